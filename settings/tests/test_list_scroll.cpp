// The lists' scrolling on scripted pen and key sequences with a clock of the test's own:
// the glide after a quick drag, the dead stop after a slow or stale one, the way back from
// beyond either end, a glide that runs past an end, the arrow keys, and a list that fits.
// No device, no window: the frame ticks are called one by one.
#include <gtest/gtest.h>

#include "list_scroll.h"
#include "settings_common.h"

namespace {

constexpr int kMin = -568;  // a page of 13 row heights on 480 x 800

class ListScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScaleShift = 1;
    ScreenWidth = 480;
    ScreenHeight = 800;
    RowHeight = 89;
    SettingsScreen = PageScreen;
    ScrollMin = kMin;
    ScrollOffset = 0;
    PenIsDown = KeyScroll = SpringBack = 0;
    FlingDistance = 0.0;
    FlingTime = 0;
    DragSpeed = PreviousDragSpeed = 0.0;
    PressedRow = kNoRow;
  }
  // The pen down at y, moved to y + dy in steps every ms milliseconds, lifted release ms
  // after the last move.
  void Drag(int y, int dy, int steps, DWORD ms, DWORD release = 10) {
    TouchDownX = 240;
    TouchDownY = y;
    StartDrag(y, now_);
    for (int i = 1; i <= steps; i++) {
      now_ += ms;
      DragStepAt(240, y + dy * i / steps, now_);
    }
    now_ += release;
    FlingDecisionAt(now_);
    PenIsDown = 0;
  }
  // Frame ticks until the list rests; the offsets it passed through.
  std::vector<int> Glide(int maxTicks = 500) {
    std::vector<int> offsets;
    for (int i = 0; i < maxTicks && (FlingDistance != 0.0 || FlingTime != 0); i++) {
      FlingStep();
      offsets.push_back(ScrollOffset);
    }
    EXPECT_EQ(FlingDistance, 0.0) << "still gliding after " << maxTicks << " ticks";
    return offsets;
  }
  DWORD now_ = 100000;
};

TEST_F(ListScrollTest, AQuickDragGlidesOnEachStepShorterThanTheOneBefore) {
  ScrollMin = -5000;
  ScrollOffset = -1000;
  PressedRow = 3;
  // 40 pixels up in 64 ms: 625 pixels a second.
  Drag(600, -40, 4, 16);
  EXPECT_EQ(ScrollOffset, -1040);
  EXPECT_EQ(PressedRow, kNoRow) << "a drag is no tap";
  std::vector<int> offsets = Glide();
  ASSERT_GT(offsets.size(), 10u);
  int previous = -1040, step = 1 << 30;
  for (int o : offsets) {
    EXPECT_LE(o, previous);
    EXPECT_LE(previous - o, step);
    step = previous - o;
    previous = o;
  }
  EXPECT_LT(ScrollOffset, -1400);
  EXPECT_GT(ScrollOffset, -1700);
}

TEST_F(ListScrollTest, ASlowOrStaleReleaseStopsDead) {
  struct Case {
    const char* what;
    int steps;
    DWORD ms, release;
  } cases[] = {
      {"both last moves slower than 60 px/s", 10, 200, 10},
      {"lifted 200 ms after the last move", 4, 16, 200},
  };
  for (const Case& c : cases) {
    SetUp();
    ScrollOffset = -200;
    Drag(600, -40, c.steps, c.ms, c.release);
    EXPECT_EQ(FlingDistance, 0.0) << c.what;
    EXPECT_EQ(FlingTime, 0u) << c.what;
    FlingStep();
    EXPECT_EQ(ScrollOffset, -240) << c.what;
  }
  // A pause of 200 ms before the last quick move: that move's interval is too long.
  SetUp();
  ScrollOffset = -200;
  StartDrag(600, now_);
  DragStepAt(240, 580, now_ += 16);
  DragStepAt(240, 560, now_ += 200);
  FlingDecisionAt(now_ += 5);
  EXPECT_EQ(FlingDistance, 0.0);
}

TEST_F(ListScrollTest, AListPulledBeyondAnEndReturnsExactlyToIt) {
  struct Case {
    const char* what;
    int start, dy, end;
  } cases[] = {
      {"below the top", 0, 150, 0},
      {"a little below the top", 0, 5, 0},
      {"a whole screen below the top", 0, 800, 0},
      {"above the bottom", kMin, -150, kMin},
      {"a little above the bottom", kMin, -4, kMin},
      {"a whole screen above the bottom", kMin, -900, kMin},
  };
  for (const Case& c : cases) {
    SetUp();
    ScrollOffset = c.start;
    // Slowly, so that only the way back moves the list.
    Drag(c.dy > 0 ? 0 : 900, c.dy, 20, 100);
    ASSERT_EQ(ScrollOffset, c.start + c.dy) << c.what;
    EXPECT_EQ(SpringBack, 1) << c.what;
    std::vector<int> offsets = Glide();
    EXPECT_EQ(ScrollOffset, c.end) << c.what;
    EXPECT_EQ(SpringBack, 0) << c.what;
    for (int o : offsets) EXPECT_TRUE(c.dy > 0 ? o >= 0 : o <= kMin) << c.what << " passed the end: " << o;
  }
}

TEST_F(ListScrollTest, AGlidePastAnEndTurnsRoundAndSettlesOnIt) {
  struct Case {
    int start, dy, end;
  } cases[] = {{-500, -60, kMin}, {-60, 60, 0}};
  for (const Case& c : cases) {
    SetUp();
    ScrollOffset = c.start;
    Drag(400, c.dy, 4, 16);
    std::vector<int> offsets = Glide();
    EXPECT_EQ(ScrollOffset, c.end);
    // It went beyond the end before it came back.
    bool beyond = false;
    for (int o : offsets) beyond = beyond || o > 0 || o < kMin;
    EXPECT_TRUE(beyond);
  }
}

TEST_F(ListScrollTest, AListThatFitsNeverMoves) {
  ScrollMin = 0;
  Drag(600, -300, 4, 16);
  Glide();
  EXPECT_EQ(ScrollOffset, 0);
  KeyScrollDown(VK_DOWN);
  KeyScrollUp();
  Glide();
  EXPECT_EQ(ScrollOffset, 0);
}

TEST_F(ListScrollTest, ArrowKeysStepHalfARowAndComeBackFromBeyondTheEndTheyPassed) {
  struct Case {
    const char* what;
    int start;
    UINT vk;
    int presses;
    int low, high;  // where the list may come to rest
  } cases[] = {
      {"up at the top", 0, VK_UP, 3, 0, 0},
      {"down at the bottom", kMin, VK_DOWN, 3, kMin, kMin},
      {"down in the middle", -200, VK_DOWN, 1, kMin, -245},
      {"up in the middle", -300, VK_UP, 1, -255, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ScrollOffset = c.start;
    for (int i = 0; i < c.presses; i++) KeyScrollDown(c.vk);
    EXPECT_EQ(ScrollOffset, c.start + (c.vk == VK_UP ? 44 : -44) * c.presses) << c.what;
    EXPECT_EQ(PenIsDown, 1);
    KeyScrollUp();
    EXPECT_EQ(KeyScroll, 0);
    Glide();
    EXPECT_GE(ScrollOffset, c.low) << c.what;
    EXPECT_LE(ScrollOffset, c.high) << c.what;
  }
}

}  // namespace
