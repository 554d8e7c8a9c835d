// ShellExecuteEx: starts a device program through phonesim.
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

// Checks the request, has phonesim spawn the program and translates the reply into hInstApp, the
// last error and, on request, a process handle.
BOOL ShellExecuteExW(LPSHELLEXECUTEINFO info) {
  if (!info || (info->cbSize != SHELLEXECUTEINFO_DEVICE_SIZE && info->cbSize != sizeof(SHELLEXECUTEINFO)) ||
      !info->lpFile || !*info->lpFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wire::Writer w;
  w.text(info->lpFile).text(info->lpParameters ? info->lpParameters : u"").i32(info->nShow);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcSpawn, w, reply)) {
    info->hInstApp = (HINSTANCE)(intptr_t)31;  // SE_ERR_NOASSOC: no device to run it on
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  wire::Reader r(reply);
  DWORD pid = r.u32();
  DWORD err = r.u32();
  if (!pid) {
    info->hInstApp = (HINSTANCE)(intptr_t)2;  // SE_ERR_FNF
    // The daemon's own error code wins; a zero code becomes ERROR_FILE_NOT_FOUND.
    SetLastError(err ? err : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // In hInstApp a value above 32 means success, so 33 is the smallest that does.
  info->hInstApp = (HINSTANCE)(intptr_t)33;
  info->hProcess = nullptr;
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  return TRUE;
}
