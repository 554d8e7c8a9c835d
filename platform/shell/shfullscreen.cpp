// SHFullScreen: the shell keeps, per window, what it hides while that window is in front.
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"

BOOL SHFullScreen(HWND hwnd, DWORD state) {
  if ((state & SHFS_SHOWTASKBAR && state & SHFS_HIDETASKBAR) ||
      (state & SHFS_SHOWSIPBUTTON && state & SHFS_HIDESIPBUTTON) ||
      (state & SHFS_SHOWSTARTICON && state & SHFS_HIDESTARTICON)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wire::Writer w;
  w.u64((uint64_t)(uintptr_t)hwnd).u32(state);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpShellFullScreen, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  wire::Reader r(reply);
  DWORD err = r.u32();
  if (err) {
    SetLastError(err);
    return FALSE;
  }
  return TRUE;
}
