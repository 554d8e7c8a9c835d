// The stylus capture. The daemon holds it, because it routes the stylus: while a window
// of the foreground window's thread holds it, every stylus message goes to that window.
// Each call sees the capture only when it belongs to the calling thread, as on the device.
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

namespace {

enum CaptureAction : uint8_t { kGet = 0, kSet = 1, kRelease = 2 };

// The window that held the capture (for this thread) before the call; WM_CAPTURECHANGED
// to a window of this thread runs before it returns.
HWND CaptureOp(CaptureAction action, HWND hwnd) {
  user::EnsureInit();
  wire::Writer w;
  w.u32(user::Tid()).u8(action).u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  if (!user::CallWithInline(wire::OpWinCapture, w, reply, rest)) return nullptr;
  return (HWND)(uintptr_t)rest.u64();
}

}  // namespace

HWND SetCapture(HWND hwnd) { return CaptureOp(kSet, hwnd); }

BOOL ReleaseCapture() {
  CaptureOp(kRelease, nullptr);
  return TRUE;
}

HWND GetCapture() { return CaptureOp(kGet, nullptr); }
