// The shell's emergency-number list (its export by ordinal 128). phonesim keeps the list;
// any thread.
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"

DWORD SHGetEmergencyNumbers(LPWSTR buffer, DWORD cch) {
  if (!buffer || cch == 0) return ERROR_INVALID_PARAMETER;
  buffer[0] = 0;
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpShellEmergencyList, wire::Writer(), reply)) return ERROR_DEVICE_NOT_CONNECTED;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  DWORD at = 0;
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    std::u16string number = r.text();
    if (number.empty()) continue;
    // The entry, its NUL and room for the closing empty entry.
    if (at + number.size() + 2 > cch) {
      buffer[0] = 0;
      if (cch > 1) buffer[1] = 0;
      return ERROR_INSUFFICIENT_BUFFER;
    }
    for (char16_t c : number) buffer[at++] = c;
    buffer[at++] = 0;
  }
  buffer[at] = 0;
  return r.failed() ? ERROR_DEVICE_NOT_CONNECTED : 0;
}
