// The knob's motion driven by scripted pen points and times.
#include <gtest/gtest.h>

#include <vector>

#include "slider_physics.h"

namespace {

constexpr int kKnobWidth = 60;
constexpr int kKnobStep = 64;

SliderState Track() {
  SliderState s;
  s.SliderStartX = 40;
  s.SliderEndX = 344;
  s.SliderCentreX = 210;
  s.KnobX = s.SliderStartX;
  return s;
}

struct PenPoint {
  int x;
  DWORD ms;
};

// Grabs at the first point and drags through the rest; returns the last event.
SliderEvent Drag(SliderState& s, const std::vector<PenPoint>& points, bool twoWay = false) {
  GrabKnob(s, points[0].x, points[0].ms);
  SliderEvent e = SliderMoved;
  for (size_t i = 1; i < points.size(); i++) {
    int x = DragKnob(s, points[i].x, points[i].ms, kKnobWidth);
    e = PlaceKnob(s, x, twoWay);
    if (e != SliderMoved) break;
  }
  return e;
}

TEST(SliderPhysics, DragFollowsThePenWithItsSpeed) {
  SliderState s = Track();
  EXPECT_EQ(Drag(s, {{70, 1000}, {100, 1010}, {160, 1030}}), SliderMoved);
  EXPECT_EQ(s.KnobX, 160 - kKnobWidth / 2);
  EXPECT_DOUBLE_EQ(s.SliderVelocity, 3000.0);      // 60 px in 20 ms
  EXPECT_DOUBLE_EQ(s.PrevSliderVelocity, 3000.0);  // 30 px in 10 ms
  EXPECT_DOUBLE_EQ(s.FlingDx, -90.0);              // toward the end is negative
  EXPECT_EQ(s.FlingMs, 30u);
  EXPECT_EQ(s.LastPenX, 160);
}

TEST(SliderPhysics, KnobNeverGoesLeftOfTheStart) {
  SliderState s = Track();
  EXPECT_EQ(Drag(s, {{70, 0}, {200, 10}, {0, 20}}), SliderMoved);
  EXPECT_EQ(s.KnobX, s.SliderStartX);
}

TEST(SliderPhysics, ExactlyAtTheEndUnlocksOnePixelShortSpringsBack) {
  SliderState s = Track();
  EXPECT_EQ(PlaceKnob(s, s.SliderEndX, false), SliderReachedEnd);
  SliderState t = Track();
  EXPECT_EQ(PlaceKnob(t, t.SliderEndX - 1, false), SliderMoved);
  EXPECT_EQ(t.KnobX, t.SliderEndX - 1);
  // Released slowly: no fling, then the spring-back takes KnobStep per tick to the start.
  t.LastMoveTick = 0;
  ApplyReleaseRule(t, 500);
  std::vector<int> path;
  for (int tick = 0; tick < 8; tick++) {
    EXPECT_EQ(SliderStepMotion(t, kKnobStep, {}), SliderMoved);
    path.push_back(t.KnobX);
  }
  EXPECT_EQ(path, (std::vector<int>{279, 215, 151, 87, 40, 40, 40, 40}));
}

// The release rule on a table of last moves.
TEST(SliderPhysics, ReleaseRuleKeepsOnlyFastRecentFlings) {
  struct Case {
    double velocity, prevVelocity;
    DWORD lastMoveMs, releaseAfterMs;
    bool flings;
  } cases[] = {
      {3000, 3000, 10, 5, true},    // fast and recent
      {59.9, 59.9, 10, 5, false},   // slow at both of the last two moves
      {10, 60, 10, 5, true},        // the move before was fast enough
      {3000, 3000, 151, 5, false},  // too long between the last two moves
      {3000, 3000, 150, 150, true}, // at the limits
      {3000, 3000, 10, 151, false}, // the pen rested on the knob before it was lifted
  };
  for (const Case& c : cases) {
    SliderState s = Track();
    s.SliderVelocity = c.velocity;
    s.PrevSliderVelocity = c.prevVelocity;
    s.LastMoveMs = c.lastMoveMs;
    s.LastMoveTick = 1000;
    s.FlingDx = -100;
    s.FlingMs = 40;
    ApplyReleaseRule(s, 1000 + c.releaseAfterMs);
    EXPECT_EQ(s.FlingDx != 0.0 || s.FlingMs != 0, c.flings)
        << c.velocity << " " << c.prevVelocity << " " << c.lastMoveMs << " " << c.releaseAfterMs;
  }
}

TEST(SliderPhysics, InertiaCarriesAFastReleaseToTheEnd) {
  SliderState s = Track();
  // 80 px toward the end in 40 ms, released at once.
  Drag(s, {{70, 0}, {110, 20}, {150, 40}});
  ApplyReleaseRule(s, 40);
  s.SliderGrabbed = 0;
  ASSERT_DOUBLE_EQ(s.FlingDx, -80.0);
  ASSERT_EQ(s.FlingMs, 40u);
  int knob = s.KnobX;  // 120
  std::vector<int> steps;
  SliderEvent e = SliderMoved;
  int x = 0;
  while (e == SliderMoved && FlingNext(s, 1, &x)) {
    steps.push_back(x - knob);
    e = PlaceKnob(s, x, false);
    knob = s.KnobX;
  }
  // SliderInertia x 100 x FlingDx / FlingMs pixels per tick, the distance shrinking by 0.6
  // each tick: 200, then 120, which reaches the end.
  EXPECT_EQ(steps, (std::vector<int>{200, 120}));
  EXPECT_EQ(e, SliderReachedEnd);
}

TEST(SliderPhysics, FlingDecaysAndThenSpringsBack) {
  SliderState s = Track();
  s.KnobX = 100;
  s.FlingDx = -2.0;
  s.FlingMs = 1000;
  std::vector<int> positions;
  int x = 0;
  while (FlingNext(s, 10, &x)) {
    PlaceKnob(s, x, false);
    positions.push_back(s.KnobX);
  }
  // step = (int)(1000 * FlingDx / 1000): -2, then -1.2 -> -1, then -0.72 -> 0 ends it.
  EXPECT_EQ(positions, (std::vector<int>{102, 103}));
  EXPECT_EQ(s.FlingDx, 0.0);
  EXPECT_EQ(s.FlingMs, 0u);
  SliderStepMotion(s, kKnobStep, {});
  EXPECT_EQ(s.KnobX, s.SliderStartX);
}

TEST(SliderPhysics, WithoutInertiaEveryFlingEndsAtItsFirstTick) {
  SliderState s = Track();
  s.FlingDx = -500.0;
  s.FlingMs = 10;
  int x = 0;
  EXPECT_FALSE(FlingNext(s, 0, &x));
  EXPECT_EQ(s.FlingMs, 0u);
}

TEST(SliderPhysics, NoSpringBackWhileHeldOrFlinging) {
  SliderState s = Track();
  s.KnobX = 200;
  s.SliderGrabbed = 1;
  SliderStepMotion(s, kKnobStep, {});
  EXPECT_EQ(s.KnobX, 200);
  s.SliderGrabbed = 0;
  s.FlingDx = 1.0;
  s.FlingMs = 10;
  SliderStepMotion(s, kKnobStep, {});
  EXPECT_EQ(s.KnobX, 200);
  int x = 0;
  s.SliderGrabbed = 1;
  EXPECT_FALSE(FlingNext(s, 10, &x));  // a held knob does not fling
}

TEST(SliderPhysics, TwoWayTrackRestsAtTheCentre) {
  SliderState s = Track();
  s.KnobX = s.SliderCentreX + 100;
  SliderStepMotion(s, kKnobStep, {.twoWay = true});
  EXPECT_EQ(s.KnobX, s.SliderCentreX + 36);
  SliderStepMotion(s, kKnobStep, {.twoWay = true});
  EXPECT_EQ(s.KnobX, s.SliderCentreX);
  s.KnobX = s.SliderCentreX - 10;
  SliderStepMotion(s, kKnobStep, {.twoWay = true});
  EXPECT_EQ(s.KnobX, s.SliderCentreX);
  // While the answer control is held the knob goes to the start instead.
  s.KnobX = s.SliderCentreX;
  SliderStepMotion(s, kKnobStep, {.twoWay = true, .answerHeld = true});
  EXPECT_EQ(s.KnobX, s.SliderCentreX - kKnobStep);
  EXPECT_EQ(PlaceKnob(s, s.SliderStartX, true), SliderReachedStart);
  EXPECT_EQ(PlaceKnob(s, s.SliderEndX, true), SliderReachedEnd);
  EXPECT_EQ(PlaceKnob(s, s.SliderStartX + 1, true), SliderMoved);
  EXPECT_EQ(s.KnobX, s.SliderStartX + 1);
}

TEST(SliderPhysics, KeySlideStepsToTheEnd) {
  SliderState s = Track();
  s.SliderAuto = 1;
  s.SliderGrabbed = 1;
  int ticks = 0;
  SliderEvent e = SliderMoved;
  while ((e = SliderStepMotion(s, kKnobStep, {})) == SliderMoved) ticks++;
  EXPECT_EQ(e, SliderReachedEnd);
  EXPECT_EQ(ticks, 4);  // 40 -> 104 -> 168 -> 232 -> 296; 296 + 64 reaches 344
  EXPECT_EQ(s.SliderAuto, 0);
}

TEST(SliderPhysics, DoneSliderIgnoresEverything) {
  SliderState s = Track();
  s.SliderDone = 1;
  s.KnobX = 300;
  EXPECT_EQ(PlaceKnob(s, s.SliderEndX + 10, false), SliderMoved);
  SliderStepMotion(s, kKnobStep, {});
  EXPECT_EQ(s.KnobX, 300);
}

// A new grab starts its own drag: the first move's speed is measured from the grab, and
// what was left of an earlier fling does not push the knob.
TEST(SliderPhysics, GrabStartsAFreshDrag) {
  SliderState s = Track();
  s.LastMoveTick = 0;        // the last drag ended at boot
  s.FlingDx = 500.0;         // and left a fling toward the start
  s.FlingMs = 20;
  Drag(s, {{70, 60000}, {130, 60020}});
  EXPECT_EQ(s.LastMoveMs, 20u);
  EXPECT_DOUBLE_EQ(s.SliderVelocity, 3000.0);
  EXPECT_DOUBLE_EQ(s.FlingDx, -60.0);
  EXPECT_EQ(s.FlingMs, 20u);
}

}  // namespace
