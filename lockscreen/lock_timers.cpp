// The lock window's timers (lock_timers.h). Window thread; changes ScreenState, the
// screen-off ticks, the notice and emergency-call counters, Slider.
#include "lock_timers.h"

#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "slider.h"
#include "unlock_flow.h"
#include "vigil_link.h"

using namespace LockTimer;

// Arms or stops both screen-off timers in one call; zero seconds stops that timer. Setting a timer
// that already runs restarts its countdown, so repeated calls simply push the switch-off back.
void SetOffLCD(BYTE batterySec, BYTE acSec) {
  DebugLog(u"SetOffLCD %d(AC=%d)", batterySec, acSec);
  // One tick serves both timers; OnOffLCDTimer measures from it.
  OffLCDArmTick = GetTickCount();
  if (batterySec)
    SetTimer(LockWnd, OFF_LCD_TIMER, (UINT)batterySec * 1000, nullptr);
  else
    KillTimer(LockWnd, OFF_LCD_TIMER);
  if (acSec)
    SetTimer(LockWnd, AC_OFF_LCD_TIMER, (UINT)acSec * 1000, nullptr);
  else
    KillTimer(LockWnd, AC_OFF_LCD_TIMER);
}

void KillScreenTimer() {
  KillTimer(LockWnd, SCREEN_TIMER);
  DebugLog(u"Kill Screen Timer");
}

// Stops the screen-off timers, the frame timer and the clock; the one-shot and popup timers keep
// running. A nonzero suspend also puts the display to sleep.
void KillAllTimer(BYTE suspend) {
  SetOffLCD(0, 0);
  KillScreenTimer();
  if (suspend) SuspendDisplay(Display);
  // Without this reset WakeScreenTimer would believe the frame timer still runs and never start it
  // again.
  ScreenTimerOn = 0;
  KillTimer(LockWnd, CLOCK_TIMER);
  DebugLog(u"KillAllTimer s=%d", suspend);
}

void WakeScreenTimer(BYTE screenOff) {
  // Does nothing while the display is suspended, so callers that wake the screen must call
  // ResumeDisplay first.
  if (IsDisplaySuspended(Display) || screenOff || ScreenTimerOn) return;
  // 66 ms gives about 15 frames a second.
  SetTimer(LockWnd, SCREEN_TIMER, 66, nullptr);
  ScreenTimerOn = 1;
}

void SetAllTimer() {
  // Set directly because WakeScreenTimer may return early. With a suspended display the timer then
  // runs while ScreenTimerOn stays 0, and OnScreenTimer moves the slider without drawing.
  SetTimer(LockWnd, SCREEN_TIMER, 66, nullptr);
  WakeScreenTimer(0);
  SetTimer(LockWnd, CLOCK_TIMER, 1000, nullptr);
  SetOffLCD(OffLCD, ACOffLCD);
  DebugLog(u"SetAllTimer");
}

void ResetAnimLCD() {
  SetOffLCD(OffLCD, ACOffLCD);
  SweepCount = 1;
  DebugLog(u"ResetAnimLCD");
  WakeScreenTimer(0);
}

bool OffLCDTimeReached(DWORD now, DWORD armTick, BYTE seconds) {
  // The unsigned difference survives the wrap of the tick count: armed at 0xFFFFFF00 and checked
  // at 0x00000100, it gives 0x200, or 512 ms.
  return (DWORD)(now - armTick) >= (DWORD)seconds * 1000;
}

// A reminder popup counts 0..5; a repeat-only run starts at 20 and counts to 25. A count
// that got past its limit ends too, so the timer can never run on.
bool NotifyTimerEnds(BYTE ticks) { return ticks >= 25 || (ticks >= 5 && ticks < 20); }
bool MsgTimerEnds(BYTE ticks) { return ticks >= 5; }

static bool EmergencyCallRuns() { return ScreenState == ScreenEmergency && EmergencyCallState != ECIdle; }

// Both timers may be running at once; the power source at the moment of firing decides which one
// may switch the screen off. The battery timer acts only without AC, the other only with it.
static void OnOffLCDTimer(UINT_PTR id) {
  KillTimer(LockWnd, id);
  if (GetForegroundWindow() != LockWnd) return;
  if (id == OFF_LCD_TIMER) DebugLog(u"OFF_LCD_TIMER State=%d AC=%d", ScreenState, ACOnline);
  // A call, the shutdown slider or the volume screen keeps the display on. The timer is already
  // killed, so the countdown returns only with the next SetOffLCD.
  if (ScreenState == ScreenCaller || ScreenState == ScreenDialing || ScreenState == ScreenShutDown ||
      ScreenState == ScreenVolumeControl || EmergencyCallRuns())
    return;
  BYTE seconds = id == OFF_LCD_TIMER ? OffLCD : ACOffLCD;
  // Compares with the configured seconds, not those the timer was set with: OffLCD = 10 needs
  // 10000 ms since the last arming.
  if (!OffLCDTimeReached(GetTickCount(), OffLCDArmTick, seconds)) return;
  if (id == OFF_LCD_TIMER) {
    if (!ACOnline) ScreenOff(BlankScreen != 0);
  } else if (ACOnline) {
    ScreenOff(ACBlankScreen != 0);
  }
}

static void OnScreenTimer() {
  if (!Slider.SliderDone) SliderStep();
  if (ScreenTimerOn) {
    // While a call rings, each frame pulls the window back to the front, unless a busy SMS is
    // pending.
    if (ScreenState == ScreenCaller && !BusySmsPending && IsIncomingCall()) SetForegroundWindow(LockWnd);
    DrawScreen(32, 32);
  }
  if (!Slider.SliderGrabbed) FlingStep();
}

// Closes the pads and the other popups before one popup opens.
static void ClearForPopup() {
  if (ScreenState == ScreenPassword || ScreenState == ScreenEmergency) AnimateFromPassword(false);
  if (ScreenState == ScreenPt || ScreenState == ScreenPtOverApp) UnloadPtGfx(true);
  Msg2Normal();
  Task2Normal();
  MissedCall2Normal();
}

static void OnNotifyTimer() {
  // Only a count of 0 opens the popup. A repeat-only run starts at 20, skips this block and just
  // repeats the fade-in.
  if (NotifyTicks == 0) {
    ClearForPopup();
    if (LoadNtGfx()) ScreenState = ScreenNotify;
    SetViewSlider(UnlockTarget);
    UpdateNotifyFlags();
    NoticeAlpha[UnreadReminder] = 32;
  }
  if (LockShown)
    FadeInStart(false);
  else
    KillTimer(LockWnd, NOTIFY_TIMER);
  // Tested before the count goes up, so a run from 0 ends on its sixth pass, with the count at 5,
  // and a run from 20 ends with it at 25.
  if (NotifyTimerEnds(NotifyTicks)) KillTimer(LockWnd, NOTIFY_TIMER);
  // Stops at 255, since a BYTE wrapping to 0 would open the popup again.
  if (NotifyTicks < 255) NotifyTicks++;
}

static const WCHAR* MessageExportKey(BYTE type) {
  // Any type other than MMS and email falls through to the SMS key.
  return type == MsgMms ? RegKey::MMS : type == MsgEmail ? RegKey::Message : RegKey::SMS;
}

static void OnMsgTimer() {
  if (MsgTicks == 0) {
    UpdateNotifyFlags();
    ClearForPopup();
    // State, slider and notice change only when the graphics load; after a failure the timer still
    // runs out its passes.
    if (LoadMsgGfx(MessageExportKey(MsgType))) {
      ScreenState = ScreenMsg;
      SetViewSlider(TargetMessage);
      BYTE kind = MsgType == MsgMms ? UnreadMms : MsgType == MsgEmail ? UnreadEmail : UnreadSms;
      NoticeAlpha[kind] = 32;
    }
  }
  if (LockShown)
    FadeInStart(false);
  else
    KillTimer(LockWnd, MSG_TIMER);
  if (MsgTimerEnds(MsgTicks)) KillTimer(LockWnd, MSG_TIMER);
  if (MsgTicks < 255) MsgTicks++;
}

static void OnEcStatusTimer() {
  // The timer ends itself once the emergency pad is gone, so whoever closes the pad need not stop
  // it.
  if (ScreenState != ScreenEmergency) {
    KillTimer(LockWnd, EC_STATUS_TIMER);
    return;
  }
  if (EmergencyCallState == ECConnected) {
    // Cleared on each connected pass, so a status shown after the call gets its full four ticks.
    ECStatusTicks = 0;
    // Counts passes of this timer as seconds, so the duration shown depends on the timer's
    // interval.
    ECSeconds++;
    WCHAR duration[40];
    WCHAR status[48];
    FormatDuration(ECSeconds, duration, 40);
    swprintf(status, 48, u" - %s", duration);
    DrawPadStatus(status);
    return;
  }
  ECStatusTicks++;
  ECStatusTemporary = 1;
  // Ticks 1 to 3 leave the status in place; the fourth removes it and stops the timer.
  if (ECStatusTicks >= 4) {
    KillTimer(LockWnd, EC_STATUS_TIMER);
    UnloadPadStatus();
    ECStatusTemporary = 0;
  }
}

// Window timers repeat until killed, so the one-shot cases kill theirs before acting. Some ids are
// message numbers, such as WM_Starting, used as timer ids to run a step on a later pass of the
// loop.
void OnLockTimer(UINT_PTR id) {
  switch (id) {
    case OFF_LCD_TIMER:
    case AC_OFF_LCD_TIMER:
      OnOffLCDTimer(id);
      break;
    case SCREEN_TIMER:
      OnScreenTimer();
      break;
    case CLOCK_TIMER:
      UpdateTime(false);
      break;
    case WM_Starting:
      KillTimer(LockWnd, id);
      DebugLog(u"WM_Starting");
      FadeInStart(true);
      break;
    case CALLER_CLOCK_TIMER:
      UpdateSmallTime();
      break;
    case WM_ResetLastCall:
      KillTimer(LockWnd, id);
      LastCallFadeStep = 1;  // the last-call toast starts fading out
      DebugLog(u"WM_ResetLastCall");
      WakeScreenTimer(0);
      break;
    case VOLUME_CONTROL_TIMER:
      KillTimer(LockWnd, id);
      CloseVolumeOverlay();
      break;
    case ANSWER_TIMER:
      KillTimer(LockWnd, id);
      // Called with 0, so the display stays awake while the call is being answered.
      KillAllTimer(0);
      Slider.SliderDone = 0;
      CopySurface(LastCallNameImg, CallerNameImg);
      PostToVigil(WM_PhoneKey, VK_TSOFT1, 0);
      break;
    case IGNORE_TIMER:
      KillTimer(LockWnd, id);
      SendPhoneKey(VK_TSOFT2);
      break;
    case WM_StartingNoFade:
      KillTimer(LockWnd, id);
      DebugLog(u"WM_StartingNoFade");
      FadeInStart(false);
      break;
    case BUSY_SMS_TIMER:
      KillTimer(LockWnd, id);
      // The popup waits until the call is no longer incoming, and the state changes only if its
      // graphics load.
      if (!IsIncomingCall() && LoadPtGfx(ScreenPtOverApp)) ScreenState = ScreenPtOverApp;
      break;
    case PT_TIMEOUT_TIMER:
      KillTimer(LockWnd, id);
      PtTimeout();
      break;
    case NOTIFY_TIMER:
      OnNotifyTimer();
      break;
    case NOTIFY_OFF_LCD_TIMER:
      KillTimer(LockWnd, id);
      // If another screen has taken over meanwhile, its state and countdown are left alone.
      if (ScreenState == ScreenNotify) {
        SetOffLCD(OffLCD, ACOffLCD);
        ScreenState = ScreenNormal;
      }
      break;
    case MSG_TIMER:
      OnMsgTimer();
      break;
    case WM_StartRepeatLock:
      DebugLog(u"WM_StartRepeatLock %d(%d)", LockShown, RepeatLockCount);
      if (LockShown)
        FadeInStart(false);
      else
        KillTimer(LockWnd, id);
      // Checked before the increment: counting from 0, the pass that finds 8 is the ninth and
      // last.
      if (RepeatLockCount >= 8) KillTimer(LockWnd, id);
      RepeatLockCount++;
      WakeScreenTimer(0);
      break;
    case WM_StartRepeatCallerLock:
      DebugLog(u"WM_StartRepeatCallerLock %d(%d)", LockShown, RepeatLockCount);
      if (ScreenState == ScreenShutDown) {
        SetSlideForeground();
        if (RepeatLockCount >= 8) KillTimer(LockWnd, id);
        RepeatLockCount++;
      } else {
        KillTimer(LockWnd, id);
      }
      break;
    case EC_STATUS_TIMER:
      OnEcStatusTimer();
      break;
    case SHUTDOWN_TIMER:
      KillTimer(LockWnd, id);
      ShutDown2Normal(false);
      break;
    case WEATHER_TIMER:
      KillTimer(LockWnd, id);
      UpdateWeather();
      break;
    default:
      break;
  }
}
