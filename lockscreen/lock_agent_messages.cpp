// The messages the agent posts or sends to the lock window (state changes, lock and
// unlock, calls, popups) and the ones a second start forwards. Most carry the agent's
// display-off flag in lParam: "wake" passes it on, so nothing is drawn for a dark display.
#include "later_screens.h"
#include "alarm_line.h"
#include "appointment_lines.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_time.h"
#include "lock_timers.h"
#include "lock_wndproc.h"
#include "password_setting.h"
#include "unlock_flow.h"
#include "vigil_link.h"
#include "caller_globals.h"

using namespace LockTimer;

static void Wake(LPARAM lParam) { WakeScreenTimer(LOBYTE(lParam)); }

static bool OnPad() { return ScreenState == ScreenPassword || ScreenState == ScreenEmergency; }
static bool EmergencyCallRuns() { return ScreenState == ScreenEmergency && EmergencyCallState != ECIdle; }

static void ResetSliderFromPad() {
  HighlightPos = 0;
  ResetKnob(Slider);
  SliderTextAlpha = 0;
  Slider.SliderDone = 0;
}

// An unread counter changed: store, redraw its count, log, wake.
static void SetUnreadCount(BYTE kind, WPARAM count, LPARAM lParam, const WCHAR* name) {
  UnreadCount[kind] = (DWORD)count;
  DrawUnreadCount(kind);
  DebugLog(u"%s %d", name, (int)count);
  Wake(lParam);
}

// The message popup follows the unread count of the store it shows.
static void FollowMessageCount(WPARAM count, BYTE type) {
  if (count == 0 && (ScreenState == ScreenNormal || ScreenState == ScreenMsg)) {
    ScreenState = ScreenMsg;
    Msg2Normal();
  } else if (count > 0 && ScreenState == ScreenMsg && MsgType == type) {
    PostMessageW(LockWnd, WM_ShowMessage, type, 0);
  }
}

static void OnRunCaller(WPARAM wParam, LPARAM lParam) {
  CallerState = LOBYTE(lParam);
  DebugLog(u"RunCaller: %d(%0X)", CallerState, (unsigned)wParam);
  bool padOpen = OnPad();
  if (ScreenState == ScreenEmergency && ECDialRequested) HangUpEC();
  if (padOpen) LeavePad({.fadeWallpaper = true, .fast = true});
  AllToNormal();
  if (CallerState == CallerDialing) {
    ScreenState = ScreenDialing;
    LoadDialing((HWND)wParam);
    return;
  }
  if (LockShown && CallerState != CallerWaiting && !padOpen) AnimateUnlock({.fadeWallpaper = true, .fast = true});
  ScreenState = ScreenCaller;
  LoadCaller();
}

static void OnShowNotification(WPARAM wParam) {
  DebugLog(u"WM_ShowNotification %d", (int)wParam);
  if (ScreenState == ScreenShutDown) return;
  if (ScreenState != ScreenNotify) {
    SetTimer(LockWnd, NOTIFY_TIMER, 500, nullptr);
    NotifyTicks = wParam ? 0 : 20;
    return;
  }
  WCHAR active[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::StateReminders, StateValue::Active, active, MAX_PATH)))
    active[0] = 0;
  if (!active[0]) {
    SetTimer(LockWnd, NOTIFY_OFF_LCD_TIMER, 10000, nullptr);
  } else {
    SetTimer(LockWnd, NOTIFY_TIMER, 500, nullptr);
    NotifyTicks = _wcsnicmp(active, ShownReminder, wcslen(ShownReminder)) == 0 ? 1 : 0;
  }
  DebugLog(u"Active N:%s(%s)", active, ShownReminder);
}

static void SetPadStatusText(const WCHAR* format, const WCHAR* text) {
  WCHAR status[64];
  swprintf(status, 64, format, text);
  DrawPadStatus(status);
}

bool OnAgentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_UpdateBattery: {
      bool pluggedIn = !ACOnline && LOBYTE(lParam);
      UpdateBattery(LOBYTE(wParam), LOBYTE(lParam));
      DebugLog(u"WM_UpdateBattery");
      // lParam is the external-power flag, so a battery change on external power wakes
      // nothing; but the moment the charger is plugged in the charging view must start
      // on a still screen whose frame timer has stopped.
      Wake(pluggedIn ? 0 : lParam);
      return true;
    }
    case WM_PowerOff:
      PowerOff();
      return true;
    case WM_EndCaller:
      DebugLog(u"WM_EndCaller %d", (int)wParam);
      // The agent also posts it when an outgoing call stops dialing: it closes that screen too.
      if (ScreenState == ScreenCaller || ScreenState == ScreenDialing) {
        EndCaller(wParam == 1);
        HighlightPos = 0;
        ResetKnob(Slider);
        SliderTextAlpha = 0;
      }
      return true;
    case WM_CHANGE_SN_PHONESIGNALSTRENGTH:
      UpdateSignal(LOBYTE(wParam));
      Wake(lParam);
      return true;
    case WM_CHANGE_PHONEMISSEDCALLS:
      UnreadCount[UnreadMissedCall] = (DWORD)wParam;
      DrawUnreadCount(UnreadMissedCall);
      DebugLog(u"WM_CHANGE_PHONEMISSEDCALLS %d", (int)wParam);
      if (!DrawSuspended) Wake(lParam);
      return true;
    case WM_CHANGE_MESSAGINGSMSUNREAD:
      SetUnreadCount(UnreadSms, wParam, lParam, u"WM_CHANGE_MESSAGINGSMSUNREAD");
      FollowMessageCount(wParam, MsgSms);
      return true;
    case WM_CHANGE_MESSAGINGMMSUNREAD:
      if (ShowMMS) SetUnreadCount(UnreadMms, wParam, lParam, u"WM_CHANGE_MESSAGINGMMSUNREAD");
      return true;
    case WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD:
      SetUnreadCount(UnreadVoicemail, wParam, lParam, u"WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD");
      return true;
    case WM_CHANGE_MESSAGINGTOTALEMAILUNREAD:
      SetUnreadCount(UnreadEmail, wParam, lParam, u"WM_CHANGE_MESSAGINGTOTALEMAILUNREAD");
      FollowMessageCount(wParam, MsgEmail);
      return true;
    case WM_CallChanged:
      if (ScreenState != ScreenEmergency) return true;
      if (EmergencyCallState != ECCalling) {
        LoadECEndButton();
        ECButtonAlpha = 0;
        ECDialRequested = 0;
      }
      EmergencyCallState = ECConnected;
      SetPadStatusText(u" - %s", ConnectedText());
      SetTimer(LockWnd, EC_STATUS_TIMER, 1000, nullptr);
      SetTimer(LockWnd, WM_StartRepeatLock, 200, nullptr);
      RepeatLockCount = 0;
      WakeScreenTimer(0);
      SetOffLCD(0, 0);
      return true;
    case WM_CHANGE_SN_PHONEOPERATORNAME:
      UpdateOperator();
      DebugLog(u"WM_CHANGE_SN_PHONEOPERATORNAME");
      Wake(lParam);
      return true;
    case WM_CHANGE_NEXTALARM:
      if (ShowAlarm) {
        LoadNextAlarm();
        LayoutInfoArea();
        DebugLog(u"Change Next Alarm");
        Wake(lParam);
      }
      return true;
    case WM_StopAllTimer:
      DebugLog(u"WM_StopAllTimer");
      KillAllTimer(0);
      return true;
    case WM_Unlocked:
      if (ScreenState != ScreenPassword && ScreenState != ScreenShutDown && ScreenState != ScreenCaller)
        UnlockRequest(wParam == 1);
      return true;
    case WM_Dialing:
      if (ScreenState != ScreenEmergency) return true;
      EmergencyCallState = ECCalling;
      SetPadStatusText(u" - %s...", CallingText());
      LoadECEndButton();
      ECButtonAlpha = 0;
      ECDialRequested = 0;
      SetTimer(LockWnd, WM_StartRepeatLock, 200, nullptr);
      RepeatLockCount = 0;
      WakeScreenTimer(0);
      SetOffLCD(0, 0);
      return true;
    case WM_CHANGE_TASKSACTIVE:
      SetUnreadCount(UnreadTask, wParam, lParam, u"WM_CHANGE_TASKSACTIVE");
      return true;
    case WM_CHANGE_SN_PHONERINGER:
      ReadRingerMode();
      DebugLog(u"WM_CHANGE_SN_PHONERINGER");
      Wake(lParam);
      return true;
    case WM_CHANGE_SN_BLUETOOTH:
      StatusIcons[1] = (wParam & 1) ? 4 : 0;
      DebugLog(u"WM_CHANGE_SN_BLUETOOTH %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_CHANGE_SN_WIFI:
      StatusIcons[2] = (wParam & 2) ? 5 : 0;
      DebugLog(u"WM_CHANGE_SN_WIFI %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_RunCaller:
      OnRunCaller(wParam, lParam);
      return true;
    case WM_UpdateLastCall:
      if (GetLastElapsed((HWND)wParam)) {
        CopySurface(LastCallNameImg, CallerNameImg);
        LastCallShown = 1;
        LastCallAlpha = 32;
        LastCallFadeStep = 0;
        LayoutInfoArea();
        SetTimer(LockWnd, WM_ResetLastCall, 5000, nullptr);
        DebugLog(u"Update Last Call %d(%0X)", (int)lParam, (unsigned)wParam);
        WakeScreenTimer(0);
      }
      return true;
    case WM_NextWallpaper:
      if (ScreenState == ScreenNormal && !MusicMode) NextWallpaper();
      return true;
    case WM_CHANGE_BT_HEADPHONE:
      StatusIcons[3] = wParam ? 8 : 0;
      DebugLog(u"WM_CHANGE_BT_HEADPHONE %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_CHANGE_WALLPAPER:
      ReloadWallpaperSetting();
      ResolveWallpaperSources();
      GifPos = 1.0;
      LoadWallpaper();
      return true;
    case WM_CHANGE_CONNECTIONSCOUNT:
      StatusIcons[4] = wParam ? 7 : 0;
      UpdateOperator();
      DebugLog(u"WM_CHANGE_CONNECTIONSCOUNT %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_CHANGE_MUSICTITLE:
      UpdateMusicTitle();
      return true;
    case WM_CHANGE_MUSICALBUM:
      UpdateMusicAlbum();
      return true;
    case WM_CHANGE_MUSICSTATUS:
      MuzoStatus = LOBYTE(wParam);
      return true;
    case WM_CHANGE_MUSICVOLUME:
      MuzoVolume = (int)wParam;
      return true;
    case WM_CHANGE_USERWEATHER:
      if (ShowWeather == 5) UpdateWeather();
      return true;
    case WM_CHANGE_BT_MSHEADPHONE:
      StatusIcons[3] = (wParam & 0x10) ? 8 : 0;
      if (wParam & 0x04) StatusIcons[3] = 9;
      DebugLog(u"WM_CHANGE_BT_MSHEADPHONE %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_PlayLockSound:
      PlayLockSound();
      return true;
    case WM_CHANGE_FLEXMAILUNREAD:
      SetUnreadCount(UnreadFlexMail, wParam, lParam, u"WM_CHANGE_FLEXMAILUNREAD");
      return true;
    case WM_CHANGE_WLMUNREAD:
      SetUnreadCount(UnreadWlm, wParam, lParam, u"WM_CHANGE_WLMUNREAD");
      return true;
    case WM_VolumeControl:
      DebugLog(u"WM_VolumeControl %d", (int)wParam);
      if (wParam == 1) {
        if (ScreenState != ScreenVolumeControl && ScreenState != ScreenInCallVolume) {
          StartVolumeControl();
        }
      } else {
        SetTimer(LockWnd, VOLUME_CONTROL_TIMER, 0, nullptr);
      }
      return true;
    case WM_IsTalking:
      TalkingFlag = wParam != 0;
      return true;
    case WM_IsDialing:
      DialingFlag = wParam != 0;
      return true;
    case WM_CHANGE_CELLSYSTEMCONNECTED:
      CellDataType = LOBYTE(wParam);
      UpdateOperator();
      DebugLog(u"WM_CHANGE_CELLSYSTEMCONNECTED %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_CHANGE_ACTIVESYNC:
      SyncActive = LOBYTE(wParam);
      DebugLog(u"Active Sync %d", SyncActive);
      // The frame timer stops on a still screen, and the sync pulse runs on it.
      Wake(lParam);
      return true;
    case WM_CHANGE_OWNER:
      LoadOwnerInfo();
      return true;
    case WM_UPDATEAPPOINTMENT:
      DebugLog(u"WM_UPDATEAPPOINTMENT");
      if (ShowAppointment) {
        GetAP();
        LayoutInfoArea();
        Wake(lParam);
      }
      return true;
    case WM_LockStateChanged:
      if (ScreenState == ScreenVolumeControl || ScreenState == ScreenCaller || ScreenState == ScreenShutDown)
        return true;
      DebugLog(u"Vigil Locked: %d, %d", (int)wParam, (int)lParam);
      VigilLocked = wParam == 1;
      if (wParam == 1 && lParam == 1) KillAllTimer(0);
      return true;
    case WM_BACKLIGHT_OFF:
      DebugLog(u"WM_BACKLIGHT_OFF %d", ScreenState);
      if (EmergencyCallRuns()) return true;
      if (OnPad()) AnimateFromPassword(false);
      AllToNormal();
      if (UnlockTarget != TargetNone) SetUnlockSlider();
      return true;
    case WM_ResetLockScreen:
      if (EmergencyCallRuns()) return true;
      if (OnPad()) {
        if (ScreenState == ScreenEmergency) UnloadECGfx();
        UnloadPasswordGfx();
        ResetSliderFromPad();
      }
      AllToNormal();
      if (UnlockTarget != TargetNone) SetUnlockSlider();
      return true;
    case WM_CHANGE_CALLERPROPNAME:
      if (CallerID && ScreenState == ScreenCaller) UpdateCallerProperty();
      return true;
    case WM_PowerButtonHangUp:
      // The same rule as the call buttons: never for a caller whose number is unknown.
      if (SendBusySMS && !CallerUnknown) BusySmsPending = 1;
      return true;
    case WM_CallEndedLocked:
      LockShown = 0;
      return true;
    case WM_CHANGE_HEADPHONE:
      StatusIcons[3] = wParam ? 6 : 0;
      DebugLog(u"WM_CHANGE_HEADPHONE %d", (int)wParam);
      Wake(lParam);
      return true;
    case WM_CHANGE_REMINDER:
      SetUnreadCount(UnreadReminder, wParam, lParam, u"WM_CHANGE_REMINDER");
      if (wParam == 0 && (ScreenState == ScreenNormal || ScreenState == ScreenNotify)) {
        ScreenState = ScreenNotify;
        Notify2Normal();
      }
      return true;
    case WM_LOCK_PASSWORD:
      LoadPasswordSetting();
      DebugLog(u"WM_LOCK_PASSWORD %d", PasswordLock);
      if (PasswordLock) {
        SaveLastLockTime(GetCurrentSec() - PasswordTime);
        SetTimer(LockWnd, WM_Starting, 0, nullptr);
        PostMessageW(LockWnd, WM_PlayLockSound, 0, 0);
        LockShown = 1;
      }
      return true;
    case WM_ShowNotification:
      OnShowNotification(wParam);
      return true;
    case WM_ShowMessage:
      if (ScreenState == ScreenShutDown) return true;
      SetTimer(LockWnd, MSG_TIMER, 500, nullptr);
      MsgTicks = 0;
      MsgType = LOBYTE(wParam);
      DebugLog(u"WM_ShowMessage %d", MsgType);
      return true;
    case WM_CHANGE_CALLERNAME:
      if (CallerID && ScreenState == ScreenCaller) UpdateCallerNumber();
      return true;
    case WM_RepeatLock:
      SetTimer(LockWnd, WM_StartRepeatLock, 400, nullptr);
      RepeatLockCount = 0;
      return true;
    case WM_CallDisconnected:
      if (ScreenState != ScreenEmergency) return true;
      EmergencyCallState = ECIdle;
      if (ECSeconds == 0) UnloadPadStatus();
      UnloadSurface(ButtonTextImg, 0);
      LoadECDialButton();
      ECButtonAlpha = 0;
      Sleep(3000);
      WakeScreenTimer(0);
      SetAllTimer();
      return true;
    case WM_LineBusy:
      if (ScreenState != ScreenEmergency) return true;
      EmergencyCallState = ECIdle;
      SetPadStatusText(u" - %s", BusyText());
      WakeScreenTimer(0);
      return true;
    case WM_ShutDownScreen:
      DebugLog(u"WM_ShutDownScreen %d", (int)wParam);
      if (wParam != 0) {
        KillTimer(LockWnd, SHUTDOWN_TIMER);
        ShutDown2Normal(true);
      } else if (ScreenState != ScreenShutDown && ScreenState != ScreenCaller) {
        SavedScreenState = ScreenState;
        StartShutDown();
      }
      return true;
    default:
      (void)hwnd;
      return false;
  }
}
