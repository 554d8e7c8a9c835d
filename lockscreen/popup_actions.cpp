// What the user does with the popups: a tap on an unread icon opens the kind's popup (or
// only selects it as the unlock's target), a long still press on an open popup's box
// dismisses it. The lock window's thread; changes the popup state, UnlockTarget, MsgType
// and the icons' fades and pressed flags.
#include <cstdlib>

#include "animations.h"
#include "lock_globals.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "popup.h"
#include "slider.h"

using namespace LockTimer;

static int S(int n) { return ScaleForDisplay(n); }

static bool InPopupBox(int x, int y) {
  return x >= PopupX && x < PopupX + BoxImg.width && y >= PopupY && y < PopupY + BoxImg.height;
}

// The icon of a kind shows fully while its target is chosen.
static void SelectKind(int kind, BYTE target) {
  NoticeAlpha[kind] = 32;
  SetViewSlider(target);
}

void UnreadAction(int kind) {
  DebugLog(u"UnreadAction %d", kind);
  if (kind < 0 || kind >= UnreadKindCount) return;
  UnreadPressed[kind] = 0;
  if (UnlockTarget != TargetNone && kind != UnreadReminder) {
    SetUnlockSlider();
    return;
  }
  switch (kind) {
    case UnreadMissedCall:
      NoticeAlpha[kind] = 32;
      LoadMissedCallGfx(UnreadCount[kind]);
      SetViewSlider(TargetMissedCalls);
      break;
    case UnreadVoicemail:
      SelectKind(kind, TargetVoicemail);
      break;
    case UnreadSms:
    case UnreadMms:
    case UnreadEmail: {
      BYTE type = (BYTE)(kind - UnreadSms);
      if (LockNotification) {
        PostMessageW(LockWnd, WM_ShowMessage, type, 0);  // the popup opens through MSG_TIMER
      } else {
        SelectKind(kind, TargetMessage);
        MsgType = type;
      }
      break;
    }
    case UnreadFlexMail:
      SelectKind(kind, TargetFlexMail);
      break;
    case UnreadWlm:
      SelectKind(kind, TargetWindowsLive);
      break;
    case UnreadReminder:
      PostMessageW(LockWnd, WM_ShowNotification, UnreadCount[kind], 0);
      break;
    case UnreadTask:
      NoticeAlpha[kind] = 32;
      LoadTaskGfx();
      SetViewSlider(TargetTasks);
      break;
  }
}

// Every pen down on a popup starts a press, so that a dismissal always measures this one.
bool TouchPopupBox() {
  PressTick = GetTickCount();
  PressX = PenX;
  PressY = PenY;
  return InPopupBox(PenX, PenY);
}

void DismissNotify() {
  // Held more than 200 ms, moved less than 20 scaled pixels, and let go on the box.
  if (!IsLongPress() || std::abs(PenX - PressX) >= S(20) || std::abs(PenY - PressY) >= S(20) ||
      !InPopupBox(PenX, PenY))
    return;
  switch (ScreenState) {
    case ScreenNotify:
      KillTimer(LockWnd, NOTIFY_TIMER);
      KillTimer(LockWnd, NOTIFY_OFF_LCD_TIMER);
      if (AutoDismissNotification) DismissBubble();
      break;
    case ScreenMsg:
      KillTimer(LockWnd, MSG_TIMER);
      if (MsgType == MsgSms && AutoMarkReadSMS) {
        RequestMarkRead(2);
      } else if (MsgType == MsgEmail && AutoMarkReadEmail) {
        RequestMarkRead(4);
        RemoveNotification();
      } else if (AutoDismissNotification) {
        RemoveNotification();
      }
      break;
    case ScreenMissedCall:
      ResetMissedCallCount();
      break;
    default:
      break;
  }
  ScreenState = ScreenNormal;  // the layer fades out and unloads
  WakeScreenTimer(0);
  DebugLog(u"Dismiss Notify %d", UnlockTarget);
}
