// SHChangeNotifyRegister / SHChangeNotifyDeregister: the daemon watches the folder and
// posts WM_FILECHANGEINFO to the window. Any thread; no state of its own.
#include "ce.h"
#include "file/file_ops.h"

namespace {

// Registering and deregistering a folder watch each send one request that names the window by its
// handle. CallFile brings back the daemon's error code, and Result turns that into a BOOL plus the
// thread's last error.
DWORD CallFile(wire::Op op, const wire::Writer& req) {
  std::vector<uint8_t> reply;
  if (!wire::Call(op, req, reply)) return ERROR_DEVICE_NOT_CONNECTED;
  wire::Reader r(reply);
  DWORD err = r.u32();
  // A reply too short to hold the code counts as a lost connection, so its value is not taken for
  // success.
  return r.failed() ? ERROR_DEVICE_NOT_CONNECTED : err;
}

BOOL Result(DWORD err) {
  // Success leaves the last error unchanged.
  if (!err) return TRUE;
  SetLastError(err);
  return FALSE;
}

}  // namespace

BOOL SHChangeNotifyRegister(HWND hwnd, SHCHANGENOTIFYENTRY* entry) {
  if (!entry || !entry->pszWatchDir || !entry->pszWatchDir[0] || !entry->dwEventMask) return Result(ERROR_INVALID_PARAMETER);
  if (!IsWindow(hwnd)) return Result(ERROR_INVALID_WINDOW_HANDLE);
  wire::Writer w;
  w.u64((uint64_t)(uintptr_t)hwnd).u32(entry->dwEventMask).u8(entry->fRecursive ? 1 : 0).text(entry->pszWatchDir);
  return Result(CallFile(wire::OpFileNotifyRegister, w));
}

BOOL SHChangeNotifyDeregister(HWND hwnd) {
  wire::Writer w;
  w.u64((uint64_t)(uintptr_t)hwnd);
  return Result(CallFile(wire::OpFileNotifyDeregister, w));
}

void SHChangeNotifyFree(FILECHANGENOTIFY*) {}
