// The agent's entry (agent_main.h): command line, single instance, start-up, the timer-event
// thread and the orderly exit. Main thread; sets InstanceHandle, TimerEvents, the
// vibration LED and connection counts.
#include "agent_main.h"

#include "agent_log.h"
#include "agent_settings.h"
#include "agent_wndproc.h"
#include "lang_file.h"
#include "later_services.h"
#include "lock_triggers.h"
#include "power_control.h"
#include "slide_control.h"
#include "slide_link.h"
#include "vibrate.h"

namespace {

// Compares only the flag's length and ignores case, so "-SLIDE" and "-slide now" both match
// "-slide". A shorter text fails at its terminator.
bool Flag(const WCHAR* text, const WCHAR* flag) { return _wcsnicmp(text, flag, wcslen(flag)) == 0; }

// Closes the running agent and the lock screen; wParam 1 asks the agent for its box.
void CloseRunningAgent(HWND agentWnd, WPARAM withBox) {
  // SlideWnd is still null in this newly started process, so FindSlideWnd has to run before the
  // post.
  if (FindSlideWnd()) PostMessageW(SlideWnd, WM_CLOSE, 0, 0);
  PostMessageW(agentWnd, WM_CLOSE, withBox, 0);
}

}  // namespace

// "-slide" and "-reset" are tested first because they work with or without a running agent. After
// that the same text can mean different things: "-show" starts the agent when none runs but closes
// a running one with its box, and "-nomsg" with no agent is a plain start. A null command line
// counts as empty.
AgentCommand ParseAgentCommand(const WCHAR* commandLine, bool agentRunning) {
  const WCHAR* text = commandLine ? commandLine : u"";
  while (*text == u' ' || *text == u'\t') text++;
  if (Flag(text, u"-slide")) return AgentCommand::Slide;
  if (Flag(text, u"-reset")) return AgentCommand::Reset;
  if (agentRunning) {
    if (Flag(text, u"-password")) return AgentCommand::Password;
    if (Flag(text, u"-nomsg")) return AgentCommand::CloseQuiet;
    return AgentCommand::CloseWithBox;
  }
  if (Flag(text, u"-show")) return AgentCommand::StartShow;
  return AgentCommand::Start;
}

// InstanceHandle must be set before this call, since the class is registered under it.
ATOM RegisterAgentClass() {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = AgentWndProc;
  wc.hInstance = InstanceHandle;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kVigil2Class;
  return RegisterClassW(&wc);
}

// The window is a hidden, zero-sized target for messages. Its class and title are also what the
// next start looks for in FindWindowW, so a change to either must reach both places.
int CreateAgentWindow(HINSTANCE instance, int) {
  InstanceHandle = instance;
  HWND wnd = CreateWindowExW(0, kVigil2Class, kVigil2Title, WS_BORDER, -1, -1, 0, 0, nullptr, nullptr, instance,
                             nullptr);
  if (!wnd) return 0;
  ShowWindow(wnd, SW_HIDE);
  return 1;
}

DWORD WINAPI TimerEventListener(LPVOID param) {
  HANDLE* events = (HANDLE*)param;
  for (;;) {
    // Both events are manual-reset, so without this the wait would return at once for the same
    // signal again. The early continue below also comes back through here.
    EventModify(events[0], EVENT_RESET);
    DWORD r = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0) {
      // A timer cancelled in the settings program after it was armed must not act.
      if (!SleepTimerDue()) {
        LogPrint(u"Timer Notification: no sleep timer due");
        continue;
      }
      if (LCDOff) StartUnattendedMode();
      LogPrint(u"Timer Notification");
      if (agent::DebugOn) Vibrate(150);
      StopMuzo();
      SetTimer(AgentWnd, AgentTimer::WM_SleepTimerFired, 2000, nullptr);
    } else if (r == WAIT_OBJECT_0 + 1) {
      LogPrint(u"Timer Notification: quit");
      return 0;
    } else {
      LogPrint(u"Error: TimerEventListener");
      Sleep(100);  // a wait that fails at once would otherwise spin
    }
  }
}

// The array is handed over by address and must outlive the thread. The result is 0 even if
// CreateThread fails, so callers look at *thread instead.
int StartTimerEventListener(HANDLE* events, HANDLE* thread) {
  AGENT_DEBUG(u"StartTimerEventListener");
  *thread = CreateThread(nullptr, 0, TimerEventListener, events, 0, nullptr);
  return 0;
}

int StopTimerEventListener(HANDLE* events, HANDLE* thread) {
  AGENT_DEBUG(u"StopTimerEventListener");
  if (*thread) {
    // A pulse leaves the stop event unsignalled, so a listener started later on the same events,
    // as AddSleepTimer does, does not quit at once.
    EventModify(events[1], EVENT_PULSE);
    if (WaitForSingleObject(*thread, 2000) != WAIT_OBJECT_0) TerminateThread(*thread, 0);
    CloseHandle(*thread);
    *thread = nullptr;
  }
  return 0;
}

// Needs the agent window and loaded settings, because it posts to AgentWnd and reads PasswordLock
// and DelayBootUpMS.
void ApplyBootRule(bool showFlag) {
  DWORD tick = GetTickCount();
  AGENT_DEBUG(u"Boot Tick %d", tick);
  switch (DecideBootAction(showFlag, tick, agent::PasswordLock != 0)) {
    case BootAction::ShowLocked:
      AwakeSlide(0, 0);
      // Posted rather than handled here, so OnLocked runs only once the message loop starts, after
      // ReadAllStates and SCNotify.
      PostMessageW(AgentWnd, WM_Locked, 0, 0);
      break;
    case BootAction::DelayedPassword:
      SetTimer(AgentWnd, AgentTimer::WM_DelayBootUp, agent::DelayBootUpMS, nullptr);
      break;
    case BootAction::StartHidden:
      AwakeSlide(0, 1);
      break;
  }
}

// A start with a one-shot command, or while an agent runs, does its job and returns before any
// window or thread exists. Otherwise the order is settings, window, timer events, boot rule, state
// watches, then the message loop; WM_QUIT leads to the clean-up in the lines after it.
int AgentWinMain(HINSTANCE instance, LPWSTR commandLine, int show) {
  GetPowerStatus();
  // Must come before CreateAgentWindow, or the search would find this process's own window.
  HWND running = FindWindowW(kVigil2Class, kVigil2Title);
  AgentCommand command = ParseAgentCommand(commandLine, running != nullptr);
  switch (command) {
    case AgentCommand::Slide:
      GetExePaths();
      AwakeSlide(1, 0);
      return 0;
    case AgentCommand::Reset:
      ResetUnreadCounts();
      return 0;
    case AgentCommand::Password:
      PostToSlide(WM_LOCK_PASSWORD, 0);
      return 0;
    case AgentCommand::CloseQuiet:
      CloseRunningAgent(running, 0);
      return 0;
    case AgentCommand::CloseWithBox:
      CloseRunningAgent(running, 1);
      return 0;
    case AgentCommand::StartShow:
    case AgentCommand::Start:
      break;
  }

  InstanceHandle = instance;
  if (!RegisterAgentClass()) return 0;
  LogPrint(u"%s", kVigil2VersionText);
  // Done before LoadAgentSettings because the detected LED is the default for VibrationLED.
  VibrationLED = DetectedVibrationLED = GetVibrateLED();
  LoadAgentSettings();
  if (!FileExists(ToviExePath)) return 0;

  DWORD bluetooth = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth, &bluetooth)))
    BluetoothOn = bluetooth & 1;
  DWORD connections = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StateConnections, StateValue::Count, &connections)))
    ConnectionsCount = connections;
  WCHAR oem[128] = {0};
  if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0)) LogPrint(u"%s", oem);

  if (!CreateAgentWindow(instance, show)) return 0;

  LoadOssvcs();
  GetPhoneTitle();
  if (agent::ShowAppointment) {
    SubNotify(9, 1);
    AGENT_DEBUG(u"SubNotifyApt %d", 1);
  }
  if (agent::ShowTask) {
    SubNotify(13, 1);
    AGENT_DEBUG(u"SubNotifyTask %d", 1);
  }
  StartUnattendedMode();
  ClearTimerNotification(u"Vigil2Notify", 0);
  TimerEvents[0] = CreateEventW(nullptr, TRUE, FALSE, u"Vigil2Notify");
  TimerEvents[1] = CreateEventW(nullptr, TRUE, FALSE, u"VigilNotifyStop");
  // The listener starts before AddTimer, so a timer that fires at once finds a thread waiting.
  if (TimerEvents[0] && TimerEvents[1]) StartTimerEventListener(TimerEvents, &TimerThread);
  AddTimer(u"Vigil2Notify");

  ForgetClosingSlide();
  ApplyBootRule(command == AgentCommand::StartShow);

  ReadAllStates();
  if (agent::CallerID) {
    IncomingWnd = FindIncomingWnd();
    FindIncomingSkin();
    AGENT_DEBUG(u"Incoming Wnd %0X", (unsigned)(uintptr_t)IncomingWnd);
  }
  SCNotify();
  SystemIdleTimerReset();

  MSG msg;
  for (;;) {
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0) break;
    // GetMessageW returns -1 on an error. The message is then not valid, so it is skipped and the
    // loop goes on.
    if (r < 0) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  ClearTimerNotification(u"Vigil2Notify", 0);
  // The listener waits on these handles, so it has to end before they are closed below.
  if (TimerThread) StopTimerEventListener(TimerEvents, &TimerThread);
  for (HANDLE& e : TimerEvents) {
    if (e) CloseHandle(e);
    e = nullptr;
  }
  FreeOssvcs();
  RestoreIncomingSkin();
  UnSCNotify();
  UnSCManila();
  UnSCDesktop();
  // An agent that ends while locked must not leave the user's notifications disabled.
  RestoreReminderOption();
  CoUninitialize();
  return 0;
}
