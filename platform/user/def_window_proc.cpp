// DefWindowProcW, and the window text it keeps: the text lives in the daemon's window
// table (FindWindowW and other programs read it there); WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH reach it, and the text functions send those to the program's own
// windows, so a procedure that answers them itself is asked first, as on the device.
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

namespace {

bool IsLocal(HWND hwnd) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  return user::FindLocal(hwnd) != nullptr;
}

BOOL StoreText(HWND hwnd, LPCWSTR text) {
  wire::Writer w;
  w.u64((uintptr_t)hwnd).text(text ? text : u"");
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWinSetText, w, reply) || !wire::Reader(reply).u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The text as the daemon has it; false for a window it does not know.
bool StoredText(HWND hwnd, std::u16string& text) {
  user::WindowInfo in = user::GetInfo(hwnd);
  text = in.title;
  return in.exists;
}

HWND TopLevelOf(HWND hwnd) {
  for (HWND up = GetParent(hwnd); up; up = GetParent(up)) hwnd = up;
  return hwnd;
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      return StoreText(hwnd, (LPCWSTR)lParam);
    case WM_GETTEXT: {
      // wParam is the buffer's size in characters, the NUL included.
      std::u16string text;
      if (!StoredText(hwnd, text)) return 0;
      return user::CopyText(text, (LPWSTR)lParam, (int)wParam);
    }
    case WM_GETTEXTLENGTH: {
      std::u16string text;
      return StoredText(hwnd, text) ? (LRESULT)text.size() : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_ACTIVATE:
      // Activated and not minimised: the keyboard focus comes to the window. Only to a
      // window that is in front: SetFocus would bring it forward, and anyone can post
      // WM_ACTIVATE (nothing may take the front from the lock screen that way).
      if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && TopLevelOf(hwnd) == GetForegroundWindow())
        SetFocus(hwnd);
      return 0;
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND: {
      // Erased (1) only when the class has a background brush.
      HBRUSH brush = user::ClassBackground(hwnd);
      RECT rc;
      if (!brush || !wParam || !GetClientRect(hwnd, &rc)) return 0;
      return FillRect((HDC)wParam, &rc, brush) ? 1 : 0;
    }
    default:
      return 0;
  }
}

int GetWindowTextW(HWND hwnd, LPWSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  if (IsLocal(hwnd)) return (int)SendMessageW(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buf);
  // Another program's window: its text is read where the device keeps it, without
  // waiting on that program.
  std::u16string text;
  return StoredText(hwnd, text) ? user::CopyText(text, buf, size) : 0;
}

int GetWindowTextLengthW(HWND hwnd) {
  if (IsLocal(hwnd)) return (int)SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::u16string text;
  return StoredText(hwnd, text) ? (int)text.size() : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  // A pointer does not cross programs: another program's window gets its text stored.
  if (IsLocal(hwnd)) return SendMessageW(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : u"")) ? TRUE : FALSE;
  return StoreText(hwnd, text);
}
