// GetWindowLong / SetWindowLong: styles through the daemon, and what only the window's
// own program holds (procedure, user data, id, extra bytes); a procedure set on another
// program's window subclasses it (subclass.cpp). Any thread; takes WaitLock.
#include <cstring>

#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

namespace {

using user::LocalWindow;

// The extra bytes are bytes: a value of `size` bytes lives at any 4-byte-aligned offset
// from which it fits, so neighbouring offsets never share storage.
bool ExtraFits(const LocalWindow& w, int index, size_t size) {
  return index >= 0 && index % 4 == 0 && (size_t)index <= w.extra.size() && size <= w.extra.size() - (size_t)index;
}

// A LONG reads back sign-extended, as the device's 32-bit LONG does; a LONG_PTR whole.
LONG_PTR ReadExtra(const LocalWindow& w, int index, size_t size) {
  if (size == sizeof(int32_t)) {
    int32_t v;
    std::memcpy(&v, &w.extra[(size_t)index], sizeof v);
    return v;
  }
  LONG_PTR v;
  std::memcpy(&v, &w.extra[(size_t)index], sizeof v);
  return v;
}

void WriteExtra(LocalWindow& w, int index, size_t size, LONG_PTR value) {
  if (size == sizeof(int32_t)) {
    int32_t v = (int32_t)value;
    std::memcpy(&w.extra[(size_t)index], &v, sizeof v);
  } else {
    std::memcpy(&w.extra[(size_t)index], &value, sizeof value);
  }
}

// extraSize: how many extra bytes an index reads (4 for the LONG calls, pointer-sized
// for the LONG_PTR ones).
LONG_PTR GetLong(HWND hwnd, int index, size_t extraSize) {
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    user::WindowInfo in = user::GetInfo(hwnd);
    if (!in.exists) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    return (LONG_PTR)(index == GWL_STYLE ? in.style : in.exstyle);
  }
  if (index == GWL_HWNDPARENT) return (LONG_PTR)GetParent(hwnd);
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  LocalWindow* w = user::FindLocal(hwnd);
  if (!w) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC:
      return (LONG_PTR)w->proc;
    case GWL_USERDATA:
      return w->userData;
    case GWL_ID:
      return w->id;
    case GWL_HINSTANCE:
      return (LONG_PTR)w->inst;
    default:
      if (ExtraFits(*w, index, extraSize)) return ReadExtra(*w, index, extraSize);
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t extraSize) {
  user::EnsureInit();
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    wire::Writer w;
    w.u32(user::Tid()).u64((uintptr_t)hwnd).i32(index).u32((DWORD)value);
    std::vector<uint8_t> reply;
    wire::Reader rest;
    if (!user::CallWithInline(wire::OpWinSetLong, w, reply, rest) || !rest.u8()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    SetLastError(0);
    return (LONG_PTR)rest.u32();
  }
  if (index == GWL_WNDPROC && !user::IsLocalWindow(hwnd))
    return user::SetForeignWndProc(hwnd, reinterpret_cast<WNDPROC>(value));
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  LocalWindow* w = user::FindLocal(hwnd);
  if (!w) {
    // Another program's window: its data are not reachable from here.
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  LONG_PTR old = 0;
  SetLastError(0);
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = (LONG_PTR)w->proc;
      w->proc = (WNDPROC)value;
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_ID:
      old = w->id;
      w->id = value;
      return old;
    default:
      if (!ExtraFits(*w, index, extraSize)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      old = ReadExtra(*w, index, extraSize);
      WriteExtra(*w, index, extraSize, value);
      return old;
  }
}

}  // namespace

LONG_PTR GetWindowLongW(HWND hwnd, int index) { return GetLong(hwnd, index, sizeof(int32_t)); }
LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) { return SetLong(hwnd, index, value, sizeof(int32_t)); }
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetLong(hwnd, index, sizeof(LONG_PTR)); }
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}
