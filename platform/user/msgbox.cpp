// Message boxes: a window of class "Dialog" with the caption as its title, recorded by
// phonesim in events.log, answered without a person (see MessageBoxW in ceuser.h).
#include "cestring.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "kernel/device.h"
#include "user/user_internal.h"

namespace user {
namespace {

// Shows a modal message box as a popup window and blocks the calling thread until an answer
// exists. MessageBoxW keeps a Box on its stack and publishes its address in Boxes(), where BoxProc
// (window messages) and OnPushMsgBox (pushes from phonesim) find it by window handle. Unless the
// reply to OpMsgBoxBegin already carries an answer, a nested message loop runs until one of them
// sets ended or the hold time runs out, which gives the default button. Once ended is set, both
// leave the answer alone.
struct Box {
  UINT type = 0;
  int answer = 0;  // set when a person (ctl) or WM_CLOSE ended it
  bool ended = false;
};

std::map<HWND, Box*>& Boxes() {  // WaitLock held
  static auto* m = new std::map<HWND, Box*>;
  return *m;
}

// The buttons of a box type, in the order they are shown.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

// The default-button bits count in steps of 0x100, so the shift gives a position from 0: MB_YESNO
// with MB_DEFBUTTON2 (0x100) gives 1, IDNO. A position past the last button falls back to the
// first.
int DefaultButton(UINT type) {
  std::vector<int> b = Buttons(type);
  size_t i = (type & MB_DEFMASK) >> 8;
  return i < b.size() ? b[i] : b[0];
}

// Closing a box gives Cancel when it has that button, OK for a lone OK, else the default.
int CloseAnswer(UINT type) {
  std::vector<int> b = Buttons(type);
  for (int x : b)
    if (x == IDCANCEL) return IDCANCEL;
  return b.size() == 1 ? b[0] : DefaultButton(type);
}

bool Allowed(UINT type, int answer) {
  for (int x : Buttons(type))
    if (x == answer) return true;
  return false;
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE || msg == WM_COMMAND) {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    auto it = Boxes().find(hwnd);
    if (it != Boxes().end() && !it->second->ended) {
      int a = msg == WM_CLOSE ? CloseAnswer(it->second->type) : (int)LOWORD(wp);
      // A WM_COMMAND id that is no button of this box is ignored and the box stays open.
      if (msg == WM_CLOSE || Allowed(it->second->type, a)) {
        it->second->answer = a;
        it->second->ended = true;
        ce::WakeAll();
      }
    }
    // WM_CLOSE must not reach DefWindowProcW, which would destroy the window while MessageBoxW
    // still uses it.
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void OnPushMsgBox(uint16_t, uint32_t, wire::Reader& r) {
  HWND hwnd = (HWND)(uintptr_t)r.u64();
  int answer = r.i32();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  auto it = Boxes().find(hwnd);
  if (it == Boxes().end() || it->second->ended) return;
  // Unlike in BoxProc, a button the box lacks still ends it, with the default.
  it->second->answer = Allowed(it->second->type, answer) ? answer : DefaultButton(it->second->type);
  it->second->ended = true;
  ce::WakeAll();
}

bool Ended(void* ctx) { return static_cast<Box*>(ctx)->ended; }

std::once_flag g_once;

}  // namespace
}  // namespace user

using namespace user;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  EnsureInit();
  std::call_once(g_once, [] { wire::SetPushHandler(wire::OpPushMsgBox, OnPushMsgBox); });
  LPCWSTR title = caption ? caption : u"Error";
  int sw = ce::DeviceConfInt("width", 480), sh = ce::DeviceConfInt("height", 800);
  DWORD ex = (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0;
  Box box;
  box.type = type;
  HWND hwnd = CreateWindowWithProc(ex, u"Dialog", title, WS_POPUP | WS_BORDER, sw / 10, sh / 3, sw * 8 / 10,
                                   sh / 3, nullptr, BoxProc, nullptr, nullptr, 0);
  if (!hwnd) return 0;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    Boxes()[hwnd] = &box;
  }
  // Remembered so that an owner the caller had already disabled stays disabled afterwards.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  ShowWindow(hwnd, SW_SHOW);
  SetForegroundWindow(hwnd);

  wire::Writer w;
  w.u64((uintptr_t)hwnd).text(title).text(text ? text : u"").u32(type);
  std::vector<uint8_t> reply;
  int queued = 0;
  int holdMs = ce::DeviceConfInt("msgbox_ms", 1000);
  if (wire::Call(wire::OpMsgBoxBegin, w, reply)) {
    wire::Reader r(reply);
    queued = r.i32();
    holdMs = r.i32();
  }
  const char* how = "timeout";
  if (queued) {
    box.answer = Allowed(type, queued) ? queued : DefaultButton(type);
    box.ended = true;
    how = "queued";
  } else {
    bool quit = !PumpUntil(Ended, &box, ce::DeadlineAfter((DWORD)holdMs));
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    // Checked again under the lock, because an answer may arrive between the end of the loop and
    // this point; it then wins over the timeout.
    if (box.ended) {
      how = "answered";
    } else {
      box.answer = DefaultButton(type);
      box.ended = true;
      how = quit ? "quit" : "timeout";
    }
  }
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    // The map points at a local variable, so the entry has to go before this function returns.
    Boxes().erase(hwnd);
  }
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  DestroyWindow(hwnd);
  wire::Writer end;
  end.u64((uintptr_t)hwnd).i32(box.answer).str8(how);
  wire::Call(wire::OpMsgBoxEnd, end, reply);
  return box.answer;
}

