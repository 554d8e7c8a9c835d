// When the call slider answers, and when the screen-off and popup timers act.
#include <gtest/gtest.h>

#include <vector>

#include "lock_globals.h"
#include "lock_timers.h"
#include "unlock_flow.h"

namespace {

TEST(CallRules, SlideToAnswerByCallKind) {
  struct Case {
    BYTE slide2Answer, callerState;
    bool slides;
  } cases[] = {
      {0, CallerLocked, false},   {1, CallerLocked, true},    {1, CallerUnlocked, false},
      {2, CallerLocked, true},    {2, CallerUnlocked, true},  {1, CallerWaiting, false},
      {2, CallerWaiting, false},  {2, CallerDialing, false},  {5, CallerLocked, true},
      {5, CallerUnlocked, false}, {2, CallerNone, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SlideToAnswerFor(c.slide2Answer, c.callerState), c.slides)
        << (int)c.slide2Answer << " " << (int)c.callerState;
}

TEST(TimerRules, ScreenOffWaitsTheWholeTimeAcrossTheTickWrap) {
  EXPECT_FALSE(OffLCDTimeReached(4999, 0, 5));
  EXPECT_TRUE(OffLCDTimeReached(5000, 0, 5));
  EXPECT_TRUE(OffLCDTimeReached(0x00000400u, 0xFFFFF000u, 5));   // 5120 ms across the wrap
  EXPECT_FALSE(OffLCDTimeReached(0x00000100u, 0xFFFFF000u, 5));  // 4352 ms
}

// Each popup timer stops after its sixth tick, whichever count it started from, and a
// count that got past its limit stops too.
TEST(TimerRules, PopupTimersEnd) {
  std::vector<int> notifyEnds, msgEnds;
  for (int t = 0; t < 40; t++) {
    if (NotifyTimerEnds((BYTE)t)) notifyEnds.push_back(t);
    if (MsgTimerEnds((BYTE)t)) msgEnds.push_back(t);
  }
  ASSERT_FALSE(notifyEnds.empty());
  EXPECT_EQ(notifyEnds.front(), 5);
  for (int t = 0; t < 5; t++) EXPECT_FALSE(NotifyTimerEnds((BYTE)t));
  for (int t = 20; t < 25; t++) EXPECT_FALSE(NotifyTimerEnds((BYTE)t));
  EXPECT_TRUE(NotifyTimerEnds(25));
  EXPECT_TRUE(NotifyTimerEnds(200));
  EXPECT_TRUE(NotifyTimerEnds(12));  // past 5 without having started at 20
  EXPECT_EQ(msgEnds.front(), 5);
  EXPECT_TRUE(MsgTimerEnds(6));
}

}  // namespace
