// Keys a program injects, and its grab of the hardware keys. Both go to the daemon, which
// routes them as it routes the hardware's.
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"

void keybd_event(BYTE vk, BYTE, DWORD flags, DWORD_PTR) {
  wire::Writer w;
  w.u32(vk).u32(flags).u32(1);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpInputKey, w, reply);
}

namespace {

int Grab(bool on, uint32_t how) {
  wire::Writer w;
  w.u32(on ? 1 : 0).u32(how);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpDisplayKeyGrab, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return 0;
  }
  return 1;
}

}  // namespace

int GXOpenInput() { return Grab(true, 0); }
int GXCloseInput() { return Grab(false, 0); }
BOOL AllKeys(BOOL allKeys) { return Grab(allKeys != FALSE, 1); }
