// The decisions of the agent's shell-window procedures, its keyboard hook, the sleep
// timer's 5-second rule, the wallpaper catch-up and the wait for the music player, as
// tables of cases.
#include <gtest/gtest.h>

#include "key_hook.h"
#include "muzo_control.h"
#include "shell_windows.h"
#include "sleep_timer.h"
#include "wallpaper_cycle.h"

namespace {

// Filled by position, facts first and then the expected results. swallow and back are separate: a
// paint can be swallowed without bringing the lock screen back.
struct ShellCase {
  const char* what;
  ShellWindow window;
  UINT msg;
  ShellFacts facts;
  bool swallow, back;
  UINT_PTR timer;
  bool tick;
};

// The arguments are all bools, so a swapped pair compiles without a word. Facts(true, false,
// false, false, false, true) means locked with the slide in front, and nothing else set.
ShellFacts Facts(bool locked, bool incoming, bool callerID, bool lockNotification = false, bool backlightOff = false,
                 bool slideInFront = false) {
  ShellFacts f;
  f.locked = locked;
  f.incoming = incoming;
  f.callerID = callerID;
  f.lockNotification = lockNotification;
  f.backlightOff = backlightOff;
  f.slideInFront = slideInFront;
  return f;
}

TEST(ShellRules, EachWindowsMessagesByState) {
  using W = ShellWindow;
  // 0 stands for no timer requested, so the timer column is checked in each row, also where
  // nothing should be started.
  const UINT_PTR none = 0, closed = AgentTimer::WM_ManilaClosed, reminder = AgentTimer::WM_CheckReminder;
  // Locked and ringing gives opposite results by window: the desktop's activation passes, while
  // the home screen's is swallowed and the slide brought back. For a bubble over the lock screen,
  // LockNotification chooses between a tick and the reminder timer, and with the backlight off
  // neither is requested.
  const ShellCase cases[] = {
      {"desktop paint while locked", W::Desktop, WM_PAINT, Facts(true, false, false), true, false, none, false},
      {"desktop key during a call with CallerID", W::Desktop, WM_KEYDOWN, Facts(false, true, true), true, false, none, false},
      {"desktop key during a call without CallerID", W::Desktop, WM_KEYUP, Facts(false, true, false), false, false, none, false},
      {"desktop paint unlocked", W::Desktop, WM_PAINT, Facts(false, false, true), false, false, none, false},
      {"desktop activation while locked", W::Desktop, WM_ACTIVATE, Facts(true, false, false), true, true, none, false},
      {"desktop activation while locked and ringing", W::Desktop, WM_NCACTIVATE, Facts(true, true, true), false, false, none, false},
      {"desktop activation unlocked", W::Desktop, WM_ACTIVATE, Facts(false, false, false), false, false, none, false},
      {"home screen activation while ringing with CallerID", W::Manila, WM_ACTIVATE, Facts(false, true, true), true, true, none, false},
      {"home screen activation while locked and ringing", W::Manila, WM_NCACTIVATE, Facts(true, true, false), true, true, none, false},
      {"home screen activation unlocked", W::Manila, WM_ACTIVATE, Facts(false, false, true), false, false, none, false},
      {"home screen paint while locked", W::Manila, WM_PAINT, Facts(true, false, false), true, false, none, false},
      {"home screen closing while locked", W::Manila, WM_DESTROY, Facts(true, false, false), false, false, closed, false},
      {"home screen closing unlocked", W::Manila, WM_DESTROY, Facts(false, false, false), false, false, none, false},
      {"bubble over the lock screen, no LockNotification", W::Notify, WM_NOTIFY, Facts(true, false, false, false, false, true), false, false, none, true},
      {"bubble over the lock screen, LockNotification", W::Notify, WM_NOTIFY, Facts(true, false, false, true, false, true), false, false, reminder, false},
      {"bubble with the backlight off, LockNotification", W::Notify, WM_NOTIFY, Facts(true, false, false, true, true, true), false, false, none, false},
      {"bubble while locked, another window in front", W::Notify, WM_NOTIFY, Facts(true, false, false, false, false, false), false, false, none, false},
      {"bubble unlocked", W::Notify, WM_NOTIFY, Facts(false, false, false, false, false, true), false, false, none, false},
      {"bubble answered, unlocked", W::Notify, WM_COMMAND, Facts(false, false, false), false, false, reminder, false},
      {"notification window paint while locked", W::Notify, WM_PAINT, Facts(true, false, false), false, false, none, false},
      {"desktop command while locked", W::Desktop, WM_COMMAND, Facts(true, false, false), false, false, none, false},
  };
  for (const ShellCase& c : cases) {
    ShellStep s = DecideShellMessage(c.window, c.msg, c.facts);
    EXPECT_EQ(s.swallow, c.swallow) << c.what;
    EXPECT_EQ(s.bringSlideBack, c.back) << c.what;
    EXPECT_EQ(s.timer, c.timer) << c.what;
    EXPECT_EQ(s.notificationTick, c.tick) << c.what;
  }
  // The table has no column for the delay, so the 6000 ms of the closing timer are checked here.
  EXPECT_EQ(DecideShellMessage(ShellWindow::Manila, WM_DESTROY, Facts(true, false, false)).timerMs, 6000u);
  // Turned into a string so that the characters are compared and not two pointers. The text is
  // what tells the desktop's activation from the home screen's, as the other results are the same
  // for both.
  EXPECT_EQ(std::u16string(DecideShellMessage(ShellWindow::Desktop, WM_ACTIVATE, Facts(true, false, false)).log),
            u"Set Tovi Foreground (DT)");
  EXPECT_EQ(std::u16string(DecideShellMessage(ShellWindow::Manila, WM_ACTIVATE, Facts(true, false, false)).log),
            u"Set Tovi Foreground (Man)");
}

// Covers the setting and the state carried over from earlier keys. The camera, the slide and an
// already open volume control keep their defaults and are switched on one at a time in the test.
KeyFacts Keys(bool volumeControl, DWORD lastKey = 0, bool pending = false) {
  KeyFacts f;
  f.volumeControl = volumeControl;
  f.lastKey = lastKey;
  f.swallowPending = pending;
  return f;
}

TEST(KeyRules, TheVolumeKeysAndWhatFollowsThem) {
  struct Case {
    const char* what;
    DWORD vk;
    KeyFacts facts;
    bool swallow, open, pendingAfter;
    DWORD lastAfter;
  };
  KeyFacts camera = Keys(true);
  camera.cameraRunning = true;
  KeyFacts inFront = Keys(true);
  inFront.slideInFront = true;
  KeyFacts shown = Keys(true);
  shown.volumeControlShown = true;
  // swallowPending and lastKey are handed from one key to the next. Key 0x75 is swallowed, opens
  // the control and leaves pending set; the following 0x41 is swallowed because of that, clears
  // pending and becomes lastKey, so a second 0x41 would pass. An arrow key in between uses up
  // nothing. A lastKey of 0x5C holds back 0x75 but not 0x76.
  const Case cases[] = {
      {"volume up opens the volume control", 0x75, Keys(true), true, true, true, 0},
      {"volume down opens it too", 0x76, Keys(true, 0x30), true, true, true, 0x30},
      {"without VolumeControl", 0x75, Keys(false), false, false, false, 0},
      {"with the camera open", 0x76, camera, false, false, false, 0},
      {"the lock screen in front", 0x75, inFront, false, false, false, 0},
      {"the volume control already open", 0x76, shown, false, false, false, 0},
      {"volume up after 0x5C", 0x75, Keys(true, 0x5C), false, false, false, 0x5C},
      {"volume down after 0x5C", 0x76, Keys(true, 0x5C), true, true, true, 0x5C},
      {"0xC8 is always swallowed", 0xC8, Keys(false, 0x41), true, false, true, 0x41},
      {"the key after: swallowed once", 0x41, Keys(true, 0, true), true, false, false, 0x41},
      {"an ordinary key", 0x41, Keys(true, 0x30), false, false, false, 0x41},
      {"arrows pass and are not remembered", 0x27, Keys(true, 0x30, true), false, false, true, 0x30},
      {"the power key passes", 0xDF, Keys(true, 0x30, true), false, false, true, 0x30},
  };
  for (const Case& c : cases) {
    KeyStep s = DecideKey(c.vk, c.facts);
    EXPECT_EQ(s.swallow, c.swallow) << c.what;
    EXPECT_EQ(s.openVolumeControl, c.open) << c.what;
    EXPECT_EQ(s.swallowPending, c.pendingAfter) << c.what;
    EXPECT_EQ(s.lastKey, c.lastAfter) << c.what;
  }
}

TEST(SleepTimerRules, FiveSecondsAheadAtLeast) {
  // Times count in units of 100 nanoseconds, so one second is 10,000,000.
  const uint64_t now = 130000000000000000ULL, second = 10000000;
  EXPECT_TRUE(SleepTimeArmable(now + 5 * second, now));
  EXPECT_TRUE(SleepTimeArmable(now + 3600 * second, now));
  // The limit is inclusive: exactly 5 seconds ahead is accepted, and a single unit less is
  // refused.
  EXPECT_FALSE(SleepTimeArmable(now + 5 * second - 1, now));
  EXPECT_FALSE(SleepTimeArmable(now + 3 * second, now));
  // The values are unsigned, so taking now from an earlier time would wrap to a huge distance. A
  // time in the past has to be refused all the same.
  EXPECT_FALSE(SleepTimeArmable(now - second, now));
}

TEST(WallpaperRules, ACatchUpOnlyWhenAChangeWasMissed) {
  // Every 10 minutes, the last change at minute 1000.
  EXPECT_FALSE(WallpaperChangeMissed(1000, 10, 1005));
  // The arguments are the last change, the interval and the current minute. The next change is due
  // at 1000 + 10 = 1010, and at that very minute it does not count as missed yet; at 1011 it does.
  EXPECT_FALSE(WallpaperChangeMissed(1000, 10, 1010));
  EXPECT_TRUE(WallpaperChangeMissed(1000, 10, 1011));
  EXPECT_TRUE(WallpaperChangeMissed(1000, 10, 1030));  // slept half an hour
}

TEST(MuzoRules, TheLockScreenComesBackWhenThePlayerIsInFrontOrDoesNotCome) {
  // Plain distinct numbers, since the decision depends on which handles are equal and no real
  // windows are needed.
  HWND slide = (HWND)1, muzo = (HWND)2, other = (HWND)3;
  EXPECT_EQ(DecideWaitMuzo(true, muzo, slide, muzo, 8000), WaitMuzoStep::SlideBack);
  EXPECT_EQ(DecideWaitMuzo(true, other, slide, muzo, 9000), WaitMuzoStep::Keep);
  EXPECT_EQ(DecideWaitMuzo(true, other, slide, nullptr, 9000), WaitMuzoStep::Keep);
  // With the slide already in front there is nothing left to bring back, so the wait ends even
  // though the player's window exists.
  EXPECT_EQ(DecideWaitMuzo(true, slide, slide, muzo, 9000), WaitMuzoStep::Stop);
  EXPECT_EQ(DecideWaitMuzo(false, other, slide, muzo, 9000), WaitMuzoStep::Stop);
  // Here the window in front and the player's window are both null and therefore equal. That must
  // not be taken for the player being in front, so the wait goes on until the limit.
  EXPECT_EQ(DecideWaitMuzo(true, nullptr, slide, nullptr, kWaitMuzoLimitMs - 1), WaitMuzoStep::Keep);
  // The limit itself already gives up; one millisecond earlier the wait still continues.
  EXPECT_EQ(DecideWaitMuzo(true, nullptr, slide, nullptr, kWaitMuzoLimitMs), WaitMuzoStep::GiveUp);
  EXPECT_EQ(DecideWaitMuzo(true, other, slide, muzo, kWaitMuzoLimitMs + 5000), WaitMuzoStep::GiveUp);
}

}  // namespace
