// Window classes and windows. The device-wide facts of a window live in phonesim; the
// program keeps what only it can use (the procedure, user data, extra bytes).
#include <algorithm>

#include "cestring.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "kernel/device.h"
#include "user/user_internal.h"

namespace user {
namespace {

// Keeps this program's window classes and window records, and turns the window calls into requests
// to phonesim. Creating a window looks up its class, gets a handle from the daemon, records a
// LocalWindow and then runs WM_NCCREATE and WM_CREATE on the calling thread. Destroying one sends
// WM_DESTROY from parent to children, WM_NCDESTROY from children to parent, and tells the daemon
// last. Classes and records are guarded by ce::WaitLock, which has to be released before a window
// procedure runs or a function that takes the lock itself is called.
struct ClassRec {
  WNDCLASSW wc;
  // Owns the text that wc.lpszClassName points to. Map nodes do not move, so the pointer holds
  // until the class is erased.
  std::u16string name;
};

// Makes the key of the class map, so that class names match whatever their case: "Dialog" and
// "DIALOG" are one class. ClassRec::name keeps the spelling used at registration.
std::u16string Fold(const std::u16string& s) {
  std::u16string r = s;
  for (auto& c : r) c = WcharToLower(c);
  return r;
}

std::map<std::u16string, ClassRec>& Classes() {  // WaitLock held
  // Never freed, so a call made while static objects are destroyed at exit still finds a live map.
  static auto* m = new std::map<std::u16string, ClassRec>;
  return *m;
}

// Sends a one-window op that carries the calling thread and returns inline
// notifications before its own result.
bool WinOp(wire::Op op, wire::Writer& req, wire::Reader& rest, std::vector<uint8_t>& reply) {
  return CallWithInline(op, req, reply, rest);
}

HCURSOR g_cursor = nullptr;

}  // namespace

// A null handle or a failed call returns the defaults, with exists false and ids and flags zero,
// so callers such as IsWindowVisible can use a field without checking. The reads below must keep
// the order of the reply, as each one moves the reader on.
WindowInfo GetInfo(HWND hwnd) {
  WindowInfo in;
  if (!hwnd) return in;
  wire::Writer w;
  w.u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinInfo, w, reply)) return in;
  wire::Reader r(reply);
  in.exists = r.u8();
  in.pid = r.u32();
  in.tid = r.u32();
  in.cls = r.text();
  in.title = r.text();
  in.style = r.u32();
  in.exstyle = r.u32();
  in.visible = r.u8();
  in.enabled = r.u8();
  in.rect.left = r.i32();
  in.rect.top = r.i32();
  in.rect.right = r.i32();
  in.rect.bottom = r.i32();
  in.parent = (HWND)(uintptr_t)r.u64();
  return in;
}

int CopyText(const std::u16string& s, LPWSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // One unit is kept for the NUL: "Dialog" into a buffer of 4 copies "Dia" and returns 3. The byte
  // count below is doubled because a unit is two bytes.
  int n = std::min<int>((int)s.size(), size - 1);
  std::memcpy(buf, s.data(), (size_t)n * 2);
  buf[n] = 0;
  return n;
}

HWND CreateWindowWithProc(DWORD exStyle, const std::u16string& cls, LPCWSTR title, DWORD style, int x, int y,
                          int w, int h, HWND parent, WNDPROC proc, HINSTANCE inst, LPVOID param, int wndExtra) {
  EnsureInit();
  int sw = ce::DeviceConfInt("width", 480), sh = ce::DeviceConfInt("height", 800);
  if (x == CW_USEDEFAULT) x = 0;
  if (y == CW_USEDEFAULT) y = 0;
  if (w == CW_USEDEFAULT) w = sw;
  if (h == CW_USEDEFAULT) h = sh;
  DWORD tid = Tid();
  wire::Writer req;
  // WS_VISIBLE is held back from the daemon; the window is shown at the end, once its procedure
  // has accepted the creation.
  req.u32(tid).text(cls).text(title ? title : u"").u32(style & ~(DWORD)WS_VISIBLE).u32(exStyle);
  req.i32(x).i32(y).i32(w).i32(h).u64((uintptr_t)parent);
  std::vector<uint8_t> reply;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    // Must go up before the request leaves. Another program may find the window before it is
    // recorded here, and with the count at zero its message would be treated as one for a window
    // already gone.
    S().windowsBeingMade++;
  }
  bool made = wire::Call(wire::OpWinCreate, req, reply);
  HWND hwnd = made ? (HWND)(uintptr_t)wire::Reader(reply).u64() : nullptr;
  std::vector<uint32_t> unanswered;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (hwnd) {
      LocalWindow& lw = S().windows[hwnd];
      lw.hwnd = hwnd;
      lw.parent = parent;
      lw.proc = proc;
      lw.tid = tid;
      lw.cls = cls;
      lw.inst = inst;
      lw.extra.assign((size_t)std::max(0, wndExtra), 0);
    }
    // Comes down on failure too, and under the same lock that recorded the window, so no other
    // thread sees the count lowered with the record still absent.
    S().windowsBeingMade--;
    AdoptEarlyMessages(unanswered);
  }
  AnswerZero(unanswered);
  if (!hwnd) {
    // A reply without a handle means the daemon refused the window; no reply means there was no
    // device to ask.
    SetLastError(made ? ERROR_INVALID_PARAMETER : ERROR_DEVICE_NOT_CONNECTED);
    return nullptr;
  }
  // Carries the position and size after CW_USEDEFAULT was resolved, and the style as the caller
  // gave it, WS_VISIBLE included. The name and class pointers are borrowed, so a procedure must
  // copy the text if it wants to keep it.
  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hwndParent = parent;
  cs.cx = w;
  cs.cy = h;
  cs.x = x;
  cs.y = y;
  cs.style = (LONG)style;
  cs.lpszName = title;
  cs.lpszClass = cls.c_str();
  cs.dwExStyle = exStyle;
  // The whole creation runs inside this call, WM_CREATE included, as on the device.
  if (!CallProc(hwnd, WM_NCCREATE, 0, (LPARAM)&cs) || CallProc(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    // Reached when WM_NCCREATE returns 0 or WM_CREATE returns -1. The error code is set after
    // DestroyWindow, whose handlers and calls could overwrite it.
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

}  // namespace user

using namespace user;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  std::u16string key = Fold(wc->lpszClassName);
  if (Classes().count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ClassRec& c = Classes()[key];
  c.wc = *wc;
  c.name = wc->lpszClassName;
  // The caller's string may be gone after this call, so the stored record points at its own copy
  // instead.
  c.wc.lpszClassName = c.name.c_str();
  c.wc.lpszMenuName = nullptr;
  return (ATOM)(0xC000 + Classes().size());
}

// Windows already made from the class keep working, since each holds its own procedure and extra
// bytes; only ClassBackground no longer finds a brush for them.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (Classes().erase(Fold(className))) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);  // no such class
  return FALSE;
}

// The lpszClassName handed out points into the class record, so it is valid only until the class
// is unregistered.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, LPWNDCLASSW wc) {
  if (!className || !wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  auto it = Classes().find(Fold(className));
  if (it == Classes().end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *wc = it->second.wc;
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU, HINSTANCE inst, LPVOID param) {
  if (!className) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // These are copied out under the lock and used after it is released, because
  // CreateWindowWithProc takes the lock itself and calls the procedure.
  WNDPROC proc;
  std::u16string name;
  int extra;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    auto it = Classes().find(Fold(className));
    if (it == Classes().end()) {
      SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
      return nullptr;
    }
    proc = it->second.wc.lpfnWndProc;
    name = it->second.name;
    extra = it->second.wc.cbWndExtra;
  }
  return CreateWindowWithProc(exStyle, name, title, style, x, y, width, height, parent, proc, inst, param, extra);
}

namespace {

// The program's windows whose parent is hwnd (WaitLock held).
std::vector<HWND> ChildrenOf(HWND hwnd) {
  // Returns a copy of the handles, so callers can let the lock go and run handlers that change the
  // window map.
  std::vector<HWND> kids;
  for (auto& [h, c] : S().windows)
    if (c.parent == hwnd) kids.push_back(h);
  return kids;
}

// WM_DESTROY reaches a window before its children, so the parent's handler can still
// reach them. Children of other threads get no messages here; they go with the parent.
void SendDestroy(HWND hwnd, DWORD tid) {
  CallProc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    for (HWND k : ChildrenOf(hwnd)) {
      LocalWindow* w = FindLocal(k);
      if (w->destroying) continue;
      // Marked before its WM_DESTROY is sent, so a DestroyWindow on this child from a handler
      // returns at once and no second round of messages starts. A child already marked is skipped
      // above.
      w->destroying = true;
      if (w->tid == tid) kids.push_back(k);
    }
  }
  for (HWND k : kids) SendDestroy(k, tid);
}

// WM_NCDESTROY comes once the window's children are gone; then the program forgets it.
void FinishDestroy(HWND hwnd, DWORD tid) {
  // Goes down to the deepest children first, so a parent gets WM_NCDESTROY after their records are
  // gone. A window of another thread loses its record and timers without a message.
  std::vector<HWND> kids;
  bool mine = false;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    kids = ChildrenOf(hwnd);
    LocalWindow* w = FindLocal(hwnd);
    mine = w && w->tid == tid;
  }
  for (HWND k : kids) FinishDestroy(k, tid);
  if (mine) CallProc(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  KillTimersOf(hwnd);
  // Erased only after WM_NCDESTROY, because CallProc needs the record to find the procedure.
  S().windows.erase(hwnd);
  ce::WakeAll();
}

}  // namespace

BOOL DestroyWindow(HWND hwnd) {
  EnsureInit();
  DWORD tid = Tid();
  bool local, mine = false, again = false;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    LocalWindow* w = FindLocal(hwnd);
    local = w != nullptr;
    if (w) {
      mine = w->tid == tid;
      again = w->destroying;
      // Set under the same lock that read the old value, so a nested call from a handler sees
      // again as true and does not start over.
      if (mine) w->destroying = true;
    }
  }
  if (!local) {
    // An existing window without a record here belongs to another program, so access is denied;
    // otherwise the handle is invalid.
    SetLastError(GetInfo(hwnd).exists ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!mine) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Called again from a handler of its own destruction (WM_DESTROY, WM_CLOSE): the
  // destruction under way finishes it.
  if (again) return TRUE;
  SendDestroy(hwnd, tid);
  FinishDestroy(hwnd, tid);
  wire::Writer req;
  req.u32(tid).u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  // The daemon hears of it last, so handlers can still ask for the window's title, rectangle or
  // parent while they run. The result is not needed, as the record here is already gone.
  WinOp(wire::OpWinDestroy, req, rest, reply);
  return TRUE;
}

HBRUSH user::ClassBackground(HWND hwnd) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  LocalWindow* w = FindLocal(hwnd);
  if (!w) return nullptr;
  auto it = Classes().find(Fold(w->cls));
  return it == Classes().end() ? nullptr : it->second.wc.hbrBackground;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title) {
  wire::Writer w;
  w.text(className).text(title);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinFind, w, reply)) return nullptr;  // no device: no window found, as a miss sets no code
  return (HWND)(uintptr_t)wire::Reader(reply).u64();
}

BOOL IsWindow(HWND hwnd) {
  {
    // A window of this program is answered from its record without a request; the lock is let go
    // before the daemon is asked about others.
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (FindLocal(hwnd)) return TRUE;
  }
  return GetInfo(hwnd).exists;
}

BOOL IsWindowVisible(HWND hwnd) { return GetInfo(hwnd).visible; }
BOOL IsWindowEnabled(HWND hwnd) { return GetInfo(hwnd).enabled; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  wire::Writer w;
  w.u64((uintptr_t)hwnd).u8(enable ? 1 : 0);
  std::vector<uint8_t> reply;
  // The result says whether the window was disabled, not whether the call worked, so a
  // missing device or window reads as "was enabled" and sets no code.
  if (!wire::Call(wire::OpWinEnable, w, reply)) return FALSE;
  wire::Reader r(reply);
  r.u8();              // exists
  return r.u8() != 0;  // was disabled
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinEnum, wire::Writer(), reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // no device: no windows to list
    return FALSE;
  }
  wire::Reader r(reply);
  uint32_t n = r.u32();
  std::vector<HWND> list;
  // The whole list is read before the first callback, so callbacks may create or destroy windows
  // without disturbing the loop. A reply shorter than its count ends the reading early.
  for (uint32_t i = 0; i < n && !r.failed(); i++) list.push_back((HWND)(uintptr_t)r.u64());
  for (HWND h : list)
    if (!proc(h, lParam)) break;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD pid) {
  WindowInfo in = GetInfo(hwnd);
  if (pid) *pid = in.pid;
  return in.tid;
}

int GetClassNameW(HWND hwnd, LPWSTR buf, int size) {
  WindowInfo in = GetInfo(hwnd);
  if (!in.exists) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyText(in.cls, buf, size);
}

HWND GetParent(HWND hwnd) { return GetInfo(hwnd).parent; }

HWND GetWindow(HWND hwnd, UINT cmd) {
  if (!hwnd) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  wire::Writer w;
  w.u64((uintptr_t)hwnd).u32(cmd);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinRelative, w, reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  wire::Reader r(reply);
  return (HWND)(uintptr_t)r.u64();
}

// GetDesktopWindow, GetForegroundWindow and GetFocus answer NULL for "none" as well as
// for a missing device; neither is a failure, so they set no code.
HWND GetDesktopWindow() {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinDesktop, wire::Writer(), reply)) return nullptr;
  return (HWND)(uintptr_t)wire::Reader(reply).u64();
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  EnsureInit();
  wire::Writer w;
  w.u32(Tid()).u64((uintptr_t)hwnd).i32(cmd);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  if (!WinOp(wire::OpWinShow, w, rest, reply) || !rest.u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The first byte read says whether the call worked and this one is the result, so FALSE can also
  // come from a successful call.
  return rest.u8() != 0;
}

BOOL UpdateWindow(HWND hwnd) {
  bool local = false, paint = false;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (LocalWindow* w = FindLocal(hwnd)) {
      local = true;
      // A paint runs only on the window's own thread; from another thread the flag stays set and
      // nothing is sent. The flag is not cleared here but by ValidateRect.
      paint = w->needsPaint && w->tid == Tid();
    }
  }
  // Another program's window: IsWindow takes the lock itself.
  if (!local) return IsWindow(hwnd);
  if (paint) CallProc(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (LocalWindow* w = FindLocal(hwnd)) {
      // The rectangle is not kept: the flag stands for the whole window. Waiting threads are woken
      // so that the owner can notice the paint.
      w->needsPaint = true;
      ce::WakeAll();
      return TRUE;
    }
  }
  if (!hwnd) return TRUE;
  // Another program's window: the daemon passes the paint on to its owner.
  wire::Writer w;
  w.u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  return wire::Call(wire::OpWinInvalidate, w, reply) && wire::Reader(reply).u8();
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (LocalWindow* w = FindLocal(hwnd)) {
    w->needsPaint = false;
    return TRUE;
  }
  return hwnd == nullptr;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  WindowInfo in = GetInfo(hwnd);
  if (!in.exists || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = in.rect;
  return TRUE;
}

// The window rectangle moved to the origin, with nothing taken off for a border: left 48, top 266,
// right 432, bottom 532 gives 0, 0, 384, 266.
BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  WindowInfo in = GetInfo(hwnd);
  if (!in.exists || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, in.rect.right - in.rect.left, in.rect.bottom - in.rect.top};
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  EnsureInit();
  wire::Writer w;
  // insertAfter travels as a signed value because it may be a special one such as HWND_TOPMOST,
  // which is -1.
  w.u32(Tid()).u64((uintptr_t)hwnd).i64((intptr_t)insertAfter).i32(x).i32(y).i32(cx).i32(cy).u32(flags);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  if (!WinOp(wire::OpWinSetPos, w, rest, reply) || !rest.u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The null insertAfter has no effect, since SWP_NOZORDER keeps the window's place in the order.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

HWND GetForegroundWindow() {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinForeground, wire::Writer(), reply)) return nullptr;
  return (HWND)(uintptr_t)wire::Reader(reply).u64();
}

BOOL SetForegroundWindow(HWND hwnd) {
  EnsureInit();
  // The low bit asks for the window's owned windows too; they come along with it here.
  hwnd = (HWND)((uintptr_t)hwnd & ~(uintptr_t)1);
  wire::Writer w;
  w.u32(Tid()).u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  if (!WinOp(wire::OpWinSetForeground, w, rest, reply) || !rest.u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The active window is taken to be the foreground window of the device, so the handle may belong
// to another program.
HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND SetActiveWindow(HWND hwnd) {
  // Read before the change. A null result can mean failure or that no window was in front before.
  HWND old = GetForegroundWindow();
  return SetForegroundWindow(hwnd) ? old : nullptr;
}

HWND GetFocus() {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinFocus, wire::Writer(), reply)) return nullptr;
  return (HWND)(uintptr_t)wire::Reader(reply).u64();
}

HWND SetFocus(HWND hwnd) {
  EnsureInit();
  wire::Writer w;
  w.u32(Tid()).u64((uintptr_t)hwnd);
  std::vector<uint8_t> reply;
  wire::Reader rest;
  if (!WinOp(wire::OpWinSetFocus, w, rest, reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool ok = rest.u8();
  HWND old = (HWND)(uintptr_t)rest.u64();
  if (!ok) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return old;
}

// A phone has no mouse pointer; the cursor is kept so that the wait cursor can be set
// and restored as the programs do.
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) { return (HCURSOR)(uintptr_t)name; }

// Returns the cursor set before, for the caller to put back later; the first call returns null.
// One cursor serves all threads of the program.
HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  HCURSOR old = g_cursor;
  g_cursor = cursor;
  return old;
}

// The number comes from the daemon because programs that register the same name must get the same
// message. Zero means failure.
UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  wire::Writer w;
  w.text(name);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinRegisterMsg, w, reply)) return 0;
  return wire::Reader(reply).u32();
}
