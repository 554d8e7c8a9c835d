// The stylus rules every view shares: which releases keep a list running (speed of the
// last two moves, the pause before the release), the inertia step (also when no time is
// left), the tap distance and the press times.
#include <gtest/gtest.h>

#include "gesture.h"

namespace {

// Moves straight up by `step` pixels every `interval` ms, `moves` times, from (100, 500)
// pressed at time 1000; then the release comes `pause` ms after the last move.
Gesture Drag(int moves, int step, DWORD interval) {
  Gesture g;
  GestureDown(g, 100, 500, 1000);
  DWORD t = 1000;
  int y = 500;
  for (int i = 0; i < moves; i++) {
    t += interval;
    y -= step;
    int dx, dy;
    GestureMove(g, 100, y, t, &dx, &dy);
    g.prevY = y;
    EXPECT_EQ(dy, step);
  }
  return g;
}

TEST(Gesture, SumsAndSpeedsOfTheMoves) {
  Gesture g = Drag(3, 10, 20);  // 10 px per 20 ms: 500 px/s
  EXPECT_DOUBLE_EQ(g.swipeY, 30);
  EXPECT_DOUBLE_EQ(g.swipeYTime, 60);
  EXPECT_DOUBLE_EQ(g.speedY, 500);
  EXPECT_DOUBLE_EQ(g.prevSpeedY, 500);
  EXPECT_EQ(g.lastInterval, 20u);
  // Two moves in one tick give no speed rather than a division by zero.
  int dx, dy;
  GestureMove(g, 100, g.prevY - 5, g.lastMoveTime, &dx, &dy);
  EXPECT_DOUBLE_EQ(g.speedY, 0);
  EXPECT_DOUBLE_EQ(g.prevSpeedY, 500);
}

TEST(Gesture, InertiaRuleOnRelease) {
  const struct {
    int moves, step;
    DWORD interval;
    bool kept;
  } cases[] = {
      {3, 10, 20, true},   // 500 px/s, 20 ms pause
      {3, 3, 50, true},    // exactly 60 px/s
      {3, 2, 50, false},   // 40 px/s on both last moves
      {3, 9, 150, true},   // 60 px/s after the longest pause that keeps it
      {3, 9, 151, false},  // a pause over 150 ms stops it whatever the speed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moves << "x" << c.step << "/" << c.interval);
    Gesture g = Drag(c.moves, c.step, c.interval);
    ApplyInertiaRule(g, false);
    if (c.kept) {
      EXPECT_DOUBLE_EQ(g.swipeY, c.moves * c.step);
    } else {
      EXPECT_EQ(g.swipeY, 0);
      EXPECT_EQ(g.swipeYTime, 0);
    }
  }
}

// Only the one-but-last move was fast: the list still runs on.
TEST(Gesture, PreviousSpeedAloneKeepsTheSum) {
  Gesture g = Drag(2, 20, 10);
  int dx, dy;
  GestureMove(g, 100, g.prevY - 1, g.lastMoveTime + 100, &dx, &dy);  // 10 px/s, 100 ms
  ApplyInertiaRule(g, false);
  EXPECT_DOUBLE_EQ(g.swipeY, 41);
}

TEST(Gesture, HorizontalSumOnlyWhenAsked) {
  Gesture g;
  GestureDown(g, 100, 100, 0);
  int dx, dy;
  GestureMove(g, 99, 100, 100, &dx, &dy);  // 10 px/s sideways, nothing vertically
  g.swipeY = 7;                            // a vertical sum the rule must also judge
  ApplyInertiaRule(g, false);
  EXPECT_DOUBLE_EQ(g.swipeX, 1);
  EXPECT_EQ(g.swipeY, 0);
  ApplyInertiaRule(g, true);
  EXPECT_EQ(g.swipeX, 0);
}

TEST(Gesture, InertiaStep) {
  Gesture g;
  g.swipeY = 30;
  g.swipeYTime = 60;
  EXPECT_EQ(InertiaStep(g), 75);  // 30 x 150 / 60
  g.swipeY = -3;
  g.swipeYTime = 1000;
  EXPECT_EQ(InertiaStep(g), 0);  // truncated: the inertia ends
  // A spring-back with no time left moves by one tick's step instead of dividing by 0.
  for (double t : {0.0, -100.0}) {
    g.swipeY = -90;
    g.swipeYTime = t;
    EXPECT_EQ(InertiaStep(g), -300);
  }
}

TEST(Gesture, TapsAndPressTimes) {
  Gesture g;
  GestureDown(g, 100, 200, 5000);
  EXPECT_TRUE(IsNearPenDown(g, 109, 191, 10));
  EXPECT_FALSE(IsNearPenDown(g, 110, 200, 10));
  EXPECT_FALSE(IsNearPenDown(g, 100, 190, 10));
  EXPECT_FALSE(PressedOver(g, 5080, 80));
  EXPECT_TRUE(PressedOver(g, 5081, 80));
  EXPECT_FALSE(PressedOver(g, 5200, 200));
  EXPECT_TRUE(PressedOver(g, 5201, 200));
  g.upX = 50;
  g.upY = 60;
  EXPECT_TRUE(IsNearPenPoint(g, 41, 69, 10));
  EXPECT_FALSE(IsNearPenPoint(g, 40, 60, 10));
}

}  // namespace
