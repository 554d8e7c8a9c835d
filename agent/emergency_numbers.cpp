// The shell's emergency-number list as the agent reads it before it dials. Runs on the
// agent's window thread; no globals.
#include "emergency_numbers.h"

#include "log_file.h"

std::vector<std::u16string> SplitEmergencyList(const WCHAR* list, size_t cch) {
  std::vector<std::u16string> out;
  size_t at = 0;
  while (at < cch && list[at]) {
    size_t end = at;
    while (end < cch && list[end]) end++;
    if (end == cch) break;  // an entry the buffer cut off counts as none
    out.emplace_back(list + at, end - at);
    at = end + 1;
  }
  return out;
}

std::vector<std::u16string> EmergencyNumbers() {
  constexpr DWORD kListSize = 1024;
  WCHAR list[kListSize] = {0};
  DWORD err = SHGetEmergencyNumbers(list, kListSize);
  if (err != 0) {
    LogPrint(u"Emergency list failed: %d", (int)err);
    return {};
  }
  return SplitEmergencyList(list, kListSize);
}
