// The suite's messages to the agent window.
#include "agent_log.h"
#include "agent_main.h"
#include "agent_settings.h"
#include "agent_wndproc.h"
#include "lang_file.h"
#include "later_services.h"
#include "power_control.h"
#include "process_checks.h"
#include "slide_control.h"
#include "slide_link.h"
#include "status_icons.h"
#include "vibrate.h"

namespace {

// Counts arrive as DWORDs in wParam; a negative one means the counter is unknown.
bool CountKnown(WPARAM w) { return (int32_t)(DWORD)w >= 0; }

// Shared path for SMS and MMS counts. With LockNotification on and a nonzero count it reads the
// account's messages first; if the count also grew while locked and no call is on, it wakes the
// device and asks for a popup. With 2 stored, 3 can raise the popup, while 2 or 1 only takes the
// plain path at the end. popup is 0 for SMS and 1 for MMS.
void NewMessages(UINT msg, WPARAM w, const WCHAR* account, BYTE preview, DWORD& stored, WPARAM popup, bool mms) {
  if (LCDOff) StartUnattendedMode();
  if (agent::LockNotification && w != 0) {
    // Holds the window thread for half a second, so other messages wait meanwhile.
    Sleep(500);
    UnreadMessageAction(account, 0);
    if (preview && Locked && w > stored && !IsPhoneBusy()) {
      SetSystemPowerState(nullptr, POWER_STATE_ON, 0);
      PostToSlide(WM_ShowMessage, popup);
      // Stored only after the comparison above, which needs the old count.
      stored = (DWORD)w;
      PostToSlide(msg, w);
      return;
    }
  }
  stored = (DWORD)w;
  // An unknown MMS count is stored but not passed on, while an SMS count is passed on either way.
  if (!mms || CountKnown(w)) PostAndRepeatLock(msg, w);
}

// Connecting and disconnecting have separate settings, so either half can be off alone. It acts on
// each message it gets and does not remember the previous state.
void HeadsetRule(bool connected) {
  if (connected && agent::HPstartMuzo) AwakeMuzo();
  else if (!connected && agent::HPcloseMuzo != 0) CloseMuzo();
}

// Asks GetReminder for the count instead of trusting the message. The popup request can repeat
// with an unchanged count, but WM_CHANGE_REMINDER goes out only on a difference: 2 then 2 posts
// nothing, 2 then 0 posts 0.
void Reminders() {
  ReminderCount = GetReminder();
  if (ReminderCount != 0) {
    if (agent::LockNotification) {
      if (Locked && !IsPhoneBusy()) PostToSlide(WM_ShowNotification, ReminderCount);
    } else {
      NotificationTick = GetTickCount();
    }
  }
  if (ReminderCount != LastReminderCount) {
    PostToSlide(WM_CHANGE_REMINDER, ReminderCount);
    LastReminderCount = ReminderCount;
  }
  AGENT_DEBUG(u"Change_Reminder %d(%d) LCD=%d", ReminderCount, NotificationTick, LCDOff);
}

// The buffer must hold MAX_PATH characters. Kinds 2 and 3 are fixed names and 4 is read from the
// registry; other kinds, or a failed read, give an empty string, so the caller never sees leftover
// text.
void MessageAccount(WPARAM kind, WCHAR* account) {
  account[0] = 0;
  if (kind == 2) {
    wcscpy_s(account, MAX_PATH, u"SMS");
  } else if (kind == 3) {
    wcscpy_s(account, MAX_PATH, u"MMS");
  } else if (kind == 4) {
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Message, RegValue::Account, account, MAX_PATH)))
      account[0] = 0;
  }
}

// A nonzero wParam hangs up. Zero dials, but the number comes from the registry because the
// message carries none; 81 leaves room for 80 characters and the terminator.
void DialNumber(WPARAM w) {
  if (w != 0) {
    CurrentLineClose();
    return;
  }
  WCHAR number[81] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::DialNumber, number, 81)) || !number[0])
    return;
  // The number must pass this check before MakePhoneCall, since it comes from outside the agent.
  if (!DialNumberAllowed(EmergencyPadShown, number, EmergencyNumbers())) {
    LogPrint(u"Dial refused: %s (pad %d)", number, EmergencyPadShown);
    return;
  }
  MakePhoneCall(number);
}

// A power-off program that is missing or does not start: a line and a box.
void ShutDownFailed(const WCHAR* format, const WCHAR* path) {
  // The lock screen waits on WM_ShutDown: answer it before the box holds this thread.
  if (InSendMessage()) ReplyMessage(0);
  WCHAR text[MAX_PATH + 64];
  swprintf(text, MAX_PATH + 64, format, path);
  LogPrint(u"ShutDownEXE failed: %s", path);
  MessageBoxW(nullptr, text, kVigil2Title, MB_ICONERROR | MB_SETFOREGROUND);
}

// Does nothing when no program is set. A missing file is caught before Locked, the subclassed
// windows and the reminder options are touched, so that failure leaves the lock as it was.
void ShutDown() {
  WCHAR path[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::ShutDownEXE, path, MAX_PATH)) || !path[0])
    return;
  if (!FileExists(path)) return ShutDownFailed(u"Power-off program not found:\n%s", path);
  Locked = 0;
  UnSCManila();
  UnSCDesktop();
  RestoreReminderOption();
  CurrentLineClose();
  AGENT_DEBUG(u"Shut Down");
  // The program itself, started directly: the setting names a program, never a command line.
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
    return ShutDownFailed(u"Power-off program could not be started:\n%s", path);
  // The comparison keeps one handle from being closed twice when both fields hold the same value.
  if (pi.hThread && pi.hThread != pi.hProcess) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  Sleep(500);
}

// Reloads the settings, closes the lock screen and has it started again by timer, so that it comes
// up with the new values.
void RefreshSetting(HWND hwnd) {
  AGENT_DEBUG(u"WM_RefreshSetting");
  LoadAgentSettings();
  SetChangeWallpaper();
  // Sent, not posted, so the lock screen has handled the close before SlideWnd is cleared below.
  if (FindSlideWnd()) SendMessageW(SlideWnd, WM_CLOSE, 0, 0);
  // While locked the phone stays locked: the closed lock screen is started again shown
  // (by the watch on its process, or by WM_RestartSlide), with its PIN rule intact.
  if (Locked) LogPrint(u"Settings refreshed while locked: Tovi restarts locked");
  SlideWnd = nullptr;
  ReRegisterSMS();
  // Setting the same timer again restarts it, so several refreshes within 800 ms lead to one
  // restart.
  SetTimer(hwnd, AgentTimer::WM_RestartSlide, 800, nullptr);
}

// Replaces the whole sleep timer: the old registration goes first, then the listener is restarted
// on the same two events, and AddTimer comes last so that a thread is already waiting.
void AddSleepTimer() {
  AGENT_DEBUG(u"WM_ADD_SLEEPTIMER");
  ClearTimerNotification(u"Vigil2Notify", 0);
  if (TimerThread) StopTimerEventListener(TimerEvents, &TimerThread);
  if (TimerEvents[0] && TimerEvents[1]) StartTimerEventListener(TimerEvents, &TimerThread);
  AddTimer(u"Vigil2Notify");
}

void PimNotification(HWND hwnd, UINT msg, LPARAM folder) {
  AGENT_DEBUG(u"POOM Msg:%0X %d", msg, IsAptExportBusy());
  if (folder == 13) {
    // Feeds the stored count back through HandleSuiteMessage, which exports the tasks again if it
    // is not 0.
    if (msg == PIM_ITEM_CHANGED_REMOTE) PostMessageW(hwnd, WM_CHANGE_TASKSACTIVE, TasksActive, 0);
    return;
  }
  // Each notification restarts the timer, so a burst of ten changes ends in one refresh 3.5
  // seconds after the last.
  SetTimer(hwnd, AgentTimer::WM_RefreshApt, 3500, nullptr);
}

}  // namespace

// Allows a call only while the emergency pad is up and only on an exact match. If the list holds
// "112", then "112" passes but "0112" and "112 " do not.
bool DialNumberAllowed(bool padShown, const WCHAR* number, const std::vector<std::u16string>& emergencyNumbers) {
  if (!padShown || !number || !number[0]) return false;
  for (const std::u16string& e : emergencyNumbers)
    if (!e.empty() && e == number) return true;
  return false;
}

// Replays the stored values to a lock screen that has just asked for them, without querying the
// system again. The music title, album and status go out only while the player's window exists;
// the volume goes out regardless.
void ReplyRequestStates() {
  PostToSlide(WM_CHANGE_TASKSACTIVE, TasksActive);
  PostToSlide(WM_CHANGE_PHONEMISSEDCALLS, MissedCalls);
  PostToSlide(WM_CHANGE_MESSAGINGSMSUNREAD, SmsUnread);
  PostToSlide(WM_CHANGE_MESSAGINGMMSUNREAD, MmsUnread);
  PostToSlide(WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, VoicemailUnread);
  PostToSlide(WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, EmailUnread);
  PostToSlide(WM_CHANGE_FLEXMAILUNREAD, FlexMailUnread);
  PostToSlide(WM_CHANGE_WLMUNREAD, WlmUnread);
  PostToSlide(WM_CHANGE_REMINDER, ReminderCount);
  PostToSlide(WM_CHANGE_ACTIVESYNC, SyncActive);
  if (FindWindowW(kMuzoClass, kMuzoTitle)) {
    PostToSlide(WM_CHANGE_MUSICTITLE, 0);
    PostToSlide(WM_CHANGE_MUSICALBUM, 0);
    PostToSlide(WM_CHANGE_MUSICSTATUS, MuzoStatus);
  }
  PostToSlide(WM_CHANGE_MUSICVOLUME, MusicVolumeState);
}

// Returns true for a message it has dealt with and false for one it does not know, so the caller
// can handle the rest. It runs on the window thread, so a slow case holds up the others.
bool HandleSuiteMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  WCHAR account[MAX_PATH];
  switch (msg) {
    case WM_RefreshSlideWnd:
      FindSlideWnd();
      return true;
    case WM_OffDisplay:
      AGENT_DEBUG(u"WM_OffDisplay");
      PoweringSuspend(1);
      return true;
    case WM_BroadcastBattery:
      BroadcastBattery();
      return true;
    case WM_PowerOff:
      AGENT_DEBUG(u"WM_PowerOff");
      PoweringSuspend(0);
      return true;
    case WM_PhoneKey:
      PhoneKey(w);
      return true;
    case WM_RequestPowerOff:
      // With music playing or suspend forbidden, only the display goes off, through this window's
      // own WM_OffDisplay. Otherwise the request goes to the lock screen as WM_PowerOff.
      if (agent::NoPowerSuspend || MusicIsRunning()) PostMessageW(hwnd, WM_OffDisplay, 0, 0);
      else PostToSlide(WM_PowerOff, 0);
      return true;
    case WM_CallerReady:
      FindSlideWnd();
      if (CallerShown && !IsSystemLocked()) RunCaller(1);
      return true;
    case WM_CHANGE_SN_PHONESIGNALSTRENGTH:
    case WM_CHANGE_SN_PHONEOPERATORNAME:
    case WM_CHANGE_SN_PHONERINGER:
    case WM_CHANGE_SN_WIFI:
      ForwardState(msg, w);
      return true;
    case WM_CHANGE_PHONEMISSEDCALLS:
      AGENT_DEBUG(u"WM_CHANGE_PHONEMISSEDCALLS %d", (int)w);
      MissedCalls = (DWORD)w;
      PostToSlide(msg, w);
      // The lock is repeated only for a nonzero count outside a call, so a cleared counter or a
      // running conversation does not disturb the screen.
      if (w != 0 && !Talking) PostToSlide(WM_RepeatLock, 0);
      return true;
    case WM_CHANGE_MESSAGINGSMSUNREAD:
      NewMessages(msg, w, u"SMS", agent::ShowSMSPreview, SmsUnread, 0, false);
      return true;
    case WM_CHANGE_MESSAGINGMMSUNREAD:
      NewMessages(msg, w, u"MMS", agent::ShowMMSPreview, MmsUnread, 1, true);
      return true;
    case WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD:
      if (LCDOff) StartUnattendedMode();
      VoicemailUnread = (DWORD)w;
      // An unknown voicemail count is kept in the variable but not shown.
      if (CountKnown(w)) PostAndRepeatLock(msg, w);
      return true;
    case WM_CHANGE_MESSAGINGTOTALEMAILUNREAD:
      AGENT_DEBUG(u"WM_CHANGE_MESSAGINGTOTALEMAILUNREAD %d(%d)", (int)w, EmailUnread);
      if (LCDOff) StartUnattendedMode();
      EmailUnread = (DWORD)w;
      if (agent::LockNotification) {
        PostToSlide(msg, w);
        // The test is signed, so an unknown count of -1 cancels a waiting preview just as 0 does.
        // Each new positive count restarts the 3 seconds.
        if ((int32_t)(DWORD)w > 0) SetTimer(hwnd, AgentTimer::WM_EmailPreview, 3000, nullptr);
        else KillTimer(hwnd, AgentTimer::WM_EmailPreview);
      } else {
        PostAndRepeatLock(msg, w);
      }
      return true;
    case WM_CHANGE_APPOINTMENTS:
      // Same timer id as in PimNotification, so the later of the two calls sets the delay.
      SetTimer(hwnd, AgentTimer::WM_RefreshApt, 3000, nullptr);
      return true;
    case WM_CallChanged:
      OnCallChanged(w, l);
      return true;
    case WM_PhoneIncoming:
      OnPhoneIncoming(w, l);
      return true;
    case WM_CHANGE_NEXTALARM:
    case WM_CHANGE_WALLPAPER:
    case WM_CHANGE_MUSICTITLE:
    case WM_CHANGE_MUSICALBUM:
    case WM_CHANGE_MUSICSTATUS:
    case WM_CHANGE_MUSICVOLUME:
    case WM_CHANGE_USERWEATHER:
    case WM_CHANGE_OWNER:
      PostToSlide(msg, w);
      return true;
    case WM_Unlocked:
      OnUnlocked();
      return true;
    case WM_Locked:
      OnLocked();
      return true;
    case WM_Dialing:
      OnDialing(w, l);
      return true;
    case WM_CHANGE_TASKSACTIVE:
      TasksActive = (DWORD)w;
      // The export runs before the post, so the lock screen hears of the count only after
      // ExportTasks has returned.
      if (w != 0) ExportTasks(5);
      PostToSlide(msg, w);
      return true;
    case WM_PressDialogKey:
      if (PhoneDialogKnown()) PressDialogKey(w);
      return true;
    case WM_CHANGE_SN_BLUETOOTH:
      BluetoothOn = w & 1;
      ForwardState(msg, w);
      return true;
    case WM_RequestStates:
      ReplyRequestStates();
      return true;
    case WM_RequestBattery:
      PostBatteryTo((HWND)w);
      return true;
    case WM_CHANGE_BT_HEADPHONE:
    case WM_CHANGE_HEADPHONE:
      AGENT_DEBUG(u"WM_CHANGE_BT_HEADPHONE %d", (int)w);
      ForwardState(msg, w);
      HeadsetRule(w != 0);
      return true;
    case WM_PixaBattery:
      PostBatteryToPixa();
      return true;
    case WM_StopWallpaperChange:
      KillTimer(hwnd, AgentTimer::WM_ChangeWallpaper);
      // Cleared along with the timer, so code that reads the setting also sees the change as off.
      // Only the value in memory changes here.
      agent::WallpaperChangeTime = 0;
      return true;
    case WM_RefreshSetting:
      RefreshSetting(hwnd);
      return true;
    case WM_CHANGE_CONNECTIONSCOUNT:
      ConnectionsCount = (DWORD)w;
      ForwardState(msg, w);
      return true;
    case WM_AddClient:
      AddClient((HWND)w);
      return true;
    case WM_RemoveClient:
      RemoveClient((HWND)w);
      return true;
    case WM_CHANGE_BT_MSHEADPHONE:
      AGENT_DEBUG(u"WM_CHANGE_BT_MSHEADPHONE %d", (int)w);
      // Only bit 0x4 counts as the headset here: 0x14 forwards 4 and applies the connect rule,
      // while 0x10 forwards 0 and counts as disconnected.
      ForwardState(msg, w & 0x4);
      HeadsetRule((w & 0x4) != 0);
      return true;
    case WM_CHANGE_FLEXMAILUNREAD:
      // The count is fetched afresh; wParam is ignored.
      FlexMailUnread = GetFMUnread();
      PostToSlide(msg, FlexMailUnread);
      return true;
    case WM_CHANGE_WLMUNREAD:
      WlmUnread = (DWORD)w;
      PostToSlide(msg, w);
      return true;
    case WM_VolumeControl:
      VolumeControlShown = w != 0;
      return true;
    case WM_Vibrate:
      // Another program chooses the duration; the window thread sleeps through it.
      Vibrate(ClampVibrateMs(w));
      return true;
    case WM_CHANGE_CELLSYSTEMCONNECTED:
      // Stores and forwards the bit's number, not the mask itself.
      CellLevel = (BYTE)HighestBitNumber((DWORD)w);
      ForwardState(msg, CellLevel);
      return true;
    case WM_CHANGE_ACTIVESYNC:
      SyncActive = (BYTE)w;
      PostToSlide(msg, w);
      return true;
    case WM_CHANGE_DEVICELOCK:
      DeviceLock = LOBYTE(w);
      AGENT_DEBUG(u"DLStatus %d", DeviceLock);
      return true;
    case WM_CHANGE_STYLUS:
      StylusOut = LOBYTE(w);
      if (StylusOut && agent::StylusOutUnlock) DelayUnlock();
      else if (!StylusOut && agent::StylusOutUnlock && agent::StylusInLock) ForceLock();
      return true;
    case WM_UnHideTaskBar:
      UnHideTaskBar();
      return true;
    case WM_CHANGE_CALLERPROPNAME:
      // Only for a known caller, and once until PropNamePosted is cleared. WM_CHANGE_CALLERNAME
      // below serves the unknown caller instead.
      if (Incoming && !UnknownCaller && !PropNamePosted) {
        PropNamePosted = 1;
        PostToSlide(msg, w);
      }
      return true;
    case WM_CHANGE_BT_MASK10:
      // Goes out under the same message as the 0x4 case, so the receiver tells the two apart by
      // the bit. The headset rule is not applied here.
      ForwardState(WM_CHANGE_BT_MSHEADPHONE, w & 0x10);
      return true;
    case WM_CHANGE_REMINDER:
      Reminders();
      return true;
    case WM_CHANGE_CALLERNAME:
      if (Incoming && UnknownCaller) PostToSlide(msg, w);
      return true;
    case WM_CHANGE_REMINDERSACTIVE:
      SetTimer(hwnd, AgentTimer::WM_CheckReminder, 1000, nullptr);
      return true;
    case WM_OpenMessage:
      // The messaging program would come up over the locked phone: the lock screen asks
      // only once it is unlocked.
      if (Locked) {
        LogPrint(u"WM_OpenMessage %d refused: locked", (int)w);
        return true;
      }
      MessageAccount(w, account);
      UnreadMessageAction(account, 1);
      return true;
    case WM_DTMFTone:
      PlayDtmfKey(w);
      return true;
    case WM_EmergencyPad:
      // Only 1 means shown. Any other value closes the pad, and DialNumber then refuses to dial.
      EmergencyPadShown = w == 1;
      return true;
    case WM_DialNumber:
      DialNumber(w);
      return true;
    case WM_ShutDownScreen:
      // The sense is reversed against WM_VolumeControl: here 0 means shown.
      ShutDownShown = w == 0;
      return true;
    case WM_ShutDown:
      ShutDown();
      return true;
    case WM_ADD_SLEEPTIMER:
      AddSleepTimer();
      return true;
    case WM_MarkReadMessage:
      MessageAccount(w, account);
      UnreadMessageAction(account, 2);
      return true;
    case PIM_ITEM_CREATED_REMOTE:
    case PIM_ITEM_DELETED_REMOTE:
    case PIM_ITEM_CHANGED_REMOTE:
      PimNotification(hwnd, msg, l);
      return true;
  }
  return false;
}
