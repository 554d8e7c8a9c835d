// The phone application of the simulated device. phonesim starts it on the first call.
//
// It owns the windows a phone's own application has: the main window "MSCprog"; the
// incoming-call dialog (class "Dialog", titled as the device's is, "Phone - Incoming..."
// unless device.conf `phone_incoming=` says otherwise) with its soft-key window
// "menu_worker" (WM_COMMAND 1 answers, 2 ignores or ends) and its skin window (class
// "Dialog", no title); and the in-call dialog (class "Dialog", titled with the phone's
// title, the text of HKCU ControlPanel\Notifications\Phone "Default" before ':') with the
// children "MS_PHONE_CALLERIDINFO" ("name\r\nnumber") and "MS_PHONE_ELAPSEDTIME". The
// windows live as long as the program: they are shown for a call and hidden after it, and
// the in-call dialog keeps the last call's texts.
//
// It is a TAPI program like any other: it owns the voice calls of the line, answers with
// lineAnswer and ends with lineDrop, and opens its line again when the device closes it.
// Keys: Talk (VK_TTALK) answers the ringing call, End (VK_TEND) rejects it or ends the
// connected call.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ce.h"
#include "ipc/ops_core.h"
#include "tapi/tapi_wire.h"
#include "tovi_protocol.h"

namespace {

constexpr UINT_PTR kElapsedTimer = 1;
constexpr UINT_PTR kReopenTimer = 2;
// Opening the line again after the device closed it: how often, and the wait between.
constexpr int kReopenTries = 10;
constexpr UINT kReopenRetryMs = 1000;

// The phone application's globals.
HWND MainWnd, IncomingDlg, MenuWorker, SkinWnd, InCallDlg, CallerInfo, Elapsed;
HLINEAPP LineApp;
HLINE Line;
HCALL Ringing, Waiting, Active, Held;
DWORD ConnectTick;
int ReopenTries;
std::u16string IncomingTitle = u"Phone - Incoming...";
std::u16string PhoneTitle = u"Phone";
std::u16string CallerName, CallerNumber;
std::u16string DialBuffer;

void Log(const std::string& text) {
  wire::Writer w;
  w.str8("phone " + text);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpCtlLog, w, reply);
}

void ReadConfig() {
  const char* root = getenv("PHONESIM_ROOT");
  if (root) {
    std::ifstream in(std::string(root) + "/device.conf");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("phone_incoming=", 0) == 0 && line.size() > 15) IncomingTitle = Utf8ToUtf16(line.substr(15));
  }
  WCHAR text[MAX_PATH] = {0};
  if (SUCCEEDED(RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", text, MAX_PATH))) {
    if (WCHAR* colon = wcschr(text, u':')) *colon = 0;
    if (text[0]) PhoneTitle = text;
  }
}

// Caller ID of a call as the line reports it.
void ReadCaller(HCALL call) {
  std::vector<uint8_t> buf(1024);
  LINECALLINFO* info = reinterpret_cast<LINECALLINFO*>(buf.data());
  info->dwTotalSize = (DWORD)buf.size();
  if (lineGetCallInfo(call, info) != 0) return;
  if (info->dwNeededSize > info->dwTotalSize) {
    buf.assign(info->dwNeededSize, 0);
    info = reinterpret_cast<LINECALLINFO*>(buf.data());
    info->dwTotalSize = (DWORD)buf.size();
    if (lineGetCallInfo(call, info) != 0) return;
  }
  auto text = [&](DWORD size, DWORD off) {
    if (!size) return std::u16string();
    return std::u16string(reinterpret_cast<const WCHAR*>(buf.data() + off));
  };
  CallerNumber = info->dwOrigin == LINECALLORIGIN_OUTBOUND ? text(info->dwCalledIDSize, info->dwCalledIDOffset)
                                                           : text(info->dwCallerIDSize, info->dwCallerIDOffset);
  CallerName = text(info->dwCallerIDNameSize, info->dwCallerIDNameOffset);
}

void ShowIncoming() {
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int bar = sh / 15;
  SetWindowPos(SkinWnd, HWND_TOP, 0, 0, sw, sh, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetWindowPos(IncomingDlg, HWND_TOP, 0, 0, sw, sh - bar, SWP_SHOWWINDOW);
  // The soft-key bar is laid out once; where another program moved it, it stays.
  static bool placed = false;
  if (!placed) SetWindowPos(MenuWorker, HWND_TOP, 0, sh - bar, sw, bar, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  else ShowWindow(MenuWorker, SW_SHOWNA);
  placed = true;
  SetForegroundWindow(IncomingDlg);
  SetFocus(IncomingDlg);
}

void HideIncoming() {
  ShowWindow(IncomingDlg, SW_HIDE);
  ShowWindow(MenuWorker, SW_HIDE);
  ShowWindow(SkinWnd, SW_HIDE);
}

void SetCallerText() {
  std::u16string first = CallerName.empty() ? CallerNumber : CallerName;
  SetWindowTextW(CallerInfo, (first + u"\r\n" + CallerNumber).c_str());
}

void UpdateElapsed() {
  DWORD s = ConnectTick ? (GetTickCount() - ConnectTick) / 1000 : 0;
  WCHAR text[32];
  swprintf(text, 32, u"%u:%02u", (unsigned)(s / 60), (unsigned)(s % 60));
  SetWindowTextW(Elapsed, text);
}

void ShowInCall() {
  SetCallerText();
  UpdateElapsed();
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(InCallDlg, HWND_TOP, 0, 0, sw, sh, SWP_SHOWWINDOW);
  SetForegroundWindow(InCallDlg);
  SetFocus(InCallDlg);
}

void EndOfCalls() {
  KillTimer(InCallDlg, kElapsedTimer);
  UpdateElapsed();
  ConnectTick = 0;
  ShowWindow(InCallDlg, SW_HIDE);
}

void Answer() {
  HCALL call = Waiting ? Waiting : Ringing;
  if (call) lineAnswer(call, nullptr, 0);
}

void IgnoreOrEnd() {
  if (Waiting) lineDrop(Waiting, nullptr, 0);
  else if (Ringing) lineDrop(Ringing, nullptr, 0);
  else if (Active) lineDrop(Active, nullptr, 0);
}

void OnCallState(HCALL call, DWORD state) {
  switch (state) {
    case LINECALLSTATE_OFFERING:
      if (Active) Waiting = call;
      else Ringing = call;
      ReadCaller(call);
      ShowIncoming();
      break;
    case LINECALLSTATE_DIALING:
      Active = call;
      ReadCaller(call);
      ConnectTick = 0;
      ShowInCall();
      break;
    case LINECALLSTATE_CONNECTED:
      if (call == Ringing) Ringing = 0;
      if (call == Waiting) Waiting = 0;
      if (call == Held) Held = 0;
      if (!Ringing && !Waiting) HideIncoming();
      Active = call;
      ReadCaller(call);
      ConnectTick = GetTickCount();
      if (!ConnectTick) ConnectTick = 1;
      ShowInCall();
      SetTimer(InCallDlg, kElapsedTimer, 1000, nullptr);
      break;
    case LINECALLSTATE_ONHOLD:
      Held = call;
      if (call == Active) Active = 0;
      break;
    case LINECALLSTATE_DISCONNECTED:
      if (call == Ringing) Ringing = 0;
      if (call == Waiting) Waiting = 0;
      if (call == Held) Held = 0;
      if (call == Active) Active = 0;
      if (!Ringing && !Waiting) HideIncoming();
      if (!Active && !Held && !Ringing) EndOfCalls();
      else if (Ringing && !Active && !Held) ShowIncoming();
      break;
  }
}

void CALLBACK LineCallback(DWORD device, DWORD msg, DWORD_PTR, DWORD_PTR p1, DWORD_PTR, DWORD_PTR) {
  if (msg == LINE_CALLSTATE) OnCallState(device, (DWORD)p1);
  else if (msg == LINE_CALLINFO && (p1 & LINECALLINFOSTATE_CALLERID)) ReadCaller(device);
  else if (msg == LINE_CLOSE) {
    // The device closed the line: open it again (from the main window's timer, outside
    // the line's own callback), or no call would reach the phone again.
    Line = 0;
    ReopenTries = 0;
    SetTimer(MainWnd, kReopenTimer, 100, nullptr);
  }
}

bool OpenLine() {
  DWORD devs = 0, version = 0x20000;
  LINEINITIALIZEEXPARAMS p{};
  p.dwTotalSize = sizeof p;
  p.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  if (lineInitializeEx(&LineApp, nullptr, LineCallback, u"phone", &devs, &version, &p) != 0 || !devs) return false;
  return lineOpen(LineApp, 0, &Line, version, 0, 0, LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR,
                  LINEMEDIAMODE_INTERACTIVEVOICE, nullptr) == 0;
}

void ReopenLine() {
  if (LineApp) lineShutdown(LineApp);
  LineApp = 0;
  if (OpenLine()) {
    Log("line reopened");
    return;
  }
  if (++ReopenTries < kReopenTries) {
    SetTimer(MainWnd, kReopenTimer, kReopenRetryMs, nullptr);
    return;
  }
  Log("line could not be reopened");
}

LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CPROG_DIALKEY) {
    DialBuffer += (WCHAR)w;
    Log("dial key " + Utf16ToUtf8(std::u16string(1, (WCHAR)w)));
    return 0;
  }
  if (m == WM_TIMER && w == kReopenTimer) {
    KillTimer(h, kReopenTimer);
    ReopenLine();
    return 0;
  }
  if (m == WM_CPROG_CALLLOG) {
    Log("call log opened");
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK IncomingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_KEYDOWN) {
    if (w == VK_TTALK) Answer();
    else if (w == VK_TEND) IgnoreOrEnd();
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK MenuWorkerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND) {
    if (LOWORD(w) == 1) Answer();
    else if (LOWORD(w) == 2) IgnoreOrEnd();
    return 0;
  }
  if (m == WM_SoftKeyBracket) return 0;
  return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK InCallProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER && w == kElapsedTimer) {
    UpdateElapsed();
    return 0;
  }
  if (m == WM_KEYDOWN) {
    if (w == VK_TEND) {
      if (Active) lineDrop(Active, nullptr, 0);
      else if (Held) lineDrop(Held, nullptr, 0);
    } else if (w == VK_TTALK && Waiting) {
      lineAnswer(Waiting, nullptr, 0);
    } else if ((w >= '0' && w <= '9') || w == VK_TSTAR || w == VK_TPOUND) {
      char key = w == VK_TSTAR ? '*' : w == VK_TPOUND ? '#' : (char)w;
      Log(std::string("key ") + key);
    }
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

bool Register(LPCWSTR cls, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  return RegisterClassW(&wc) != 0;
}

HWND Make(LPCWSTR cls, LPCWSTR title, DWORD style = WS_POPUP, HWND parent = nullptr) {
  return CreateWindowExW(0, cls, title, style, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
}

}  // namespace

int main() {
  ReadConfig();
  // "Dialog" is the class of the phone's dialogs; the incoming dialog and the in-call
  // dialog differ by their procedures, so each is made from a class of its own name and
  // the skin shares the plain one.
  if (!Register(kPhoneAppClass, MainProc) || !Register(u"Dialog", PlainProc) || !Register(u"menu_worker", MenuWorkerProc) ||
      !Register(u"MS_PHONE_CALLERIDINFO", PlainProc) || !Register(u"MS_PHONE_ELAPSEDTIME", PlainProc))
    return 1;
  MainWnd = Make(kPhoneAppClass, u"Phone");
  IncomingDlg = Make(u"Dialog", IncomingTitle.c_str());
  SkinWnd = Make(u"Dialog", u"");
  MenuWorker = Make(u"menu_worker", u"");
  InCallDlg = Make(u"Dialog", PhoneTitle.c_str());
  if (!MainWnd || !IncomingDlg || !SkinWnd || !MenuWorker || !InCallDlg) return 1;
  SetWindowLongW(IncomingDlg, GWL_WNDPROC, (LONG_PTR)IncomingProc);
  SetWindowLongW(InCallDlg, GWL_WNDPROC, (LONG_PTR)InCallProc);
  CallerInfo = Make(u"MS_PHONE_CALLERIDINFO", u"", WS_CHILD | WS_VISIBLE, InCallDlg);
  Elapsed = Make(u"MS_PHONE_ELAPSEDTIME", u"0:00", WS_CHILD | WS_VISIBLE, InCallDlg);
  if (!OpenLine()) return 1;
  std::vector<uint8_t> reply;
  wire::Call(wire::OpPhoneAttach, wire::Writer(), reply);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (LineApp) lineShutdown(LineApp);
  return 0;
}
