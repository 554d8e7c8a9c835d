// The navigation wheel's entry points of "HTCAPI.dll": the daemon keeps the window that
// opened the wheel and posts it WM_NAVWHEEL for each step. Any thread; no state here.
#include "ce.h"
#include "cehtc.h"
#include "input/htc_ops.h"

namespace {

int NavCall(wire::Op op, const wire::Writer& w) {
  std::vector<uint8_t> reply;
  if (!wire::Call(op, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return 0;
  }
  if (!wire::Reader(reply).u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return 1;
}

}  // namespace

int HTCNavOpen(HWND window, int mode) {
  wire::Writer w;
  w.u64((uint64_t)(uintptr_t)window).i32(mode);
  return NavCall(wire::OpNavOpen, w);
}

int HTCNavSetMode(HWND window, int mode) {
  wire::Writer w;
  w.u64((uint64_t)(uintptr_t)window).i32(mode);
  return NavCall(wire::OpNavSetMode, w);
}

int HTCNavClose(int mode) {
  wire::Writer w;
  w.i32(mode);
  return NavCall(wire::OpNavClose, w);
}
