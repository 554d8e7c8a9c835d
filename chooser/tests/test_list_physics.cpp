// The lists' motion: which lists scroll, a drag past the ends, the spring-back after a
// pull of any size (a screen height and more included) and a fling past an end, each of
// which must come to rest exactly at the end; and the row ring, whose slots must always
// hold the rows in view in order while only the rows that enter are rendered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "chooser_globals.h"
#include "chooser_pen.h"
#include "gesture.h"
#include "list_scroll.h"
#include "row_ring.h"

namespace {

class ListPhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    sysWidth = 480;
    sysHeight = 800;
    ViewMode = FolderBrowser;
    Dragging = 0;
    Overscroll = 0;
    ScrollOffset = 0;
    Pen = Gesture();
    MediaListGeometry(100);
  }
  // SCREEN_TIMER ticks until the inertia has ended; false when it runs on and on.
  bool RunToRest(std::vector<int>* offsets = nullptr) {
    for (int i = 0; i < 500; i++) {
      if (Pen.swipeY == 0) return true;
      ListInertiaTick();
      if (offsets) offsets->push_back(ScrollOffset);
    }
    return false;
  }
};

TEST_F(ListPhysics, WhichListsScroll) {
  const int H = sysHeight, R = MediaRowH;
  const struct {
    int height, rows, scrollMin;
  } cases[] = {
      {H, H / R - 4, 0},                              // fewer than H / R - 3 rows: it fits
      {H, H / R - 3, H / 2 - (H / R - 3) * R},        // the first that scrolls
      {H, 100, H / 2 - 100 * R},                      // the last row up to the middle
      {R * 5, 2, 0},                                  // would end above the middle: it fits
      {H, 0, 0},
  };
  for (const auto& c : cases) {
    sysHeight = c.height;
    ScrollOffset = -7;
    MediaListGeometry(c.rows);
    EXPECT_EQ(ScrollMin, c.scrollMin) << c.height << " " << c.rows;
    if (c.scrollMin == 0) {
      EXPECT_EQ(ScrollOffset, 0);
      ScrollListStep(50);
      EXPECT_EQ(ScrollOffset, 0) << "a list that fits never moves";
    }
  }
}

TEST_F(ListPhysics, DragIsFreePastTheEnds) {
  Dragging = 1;
  Pen.swipeY = -300;
  ScrollListStep(-300);
  EXPECT_EQ(ScrollOffset, 300);
  EXPECT_TRUE(Overscroll);
  EXPECT_EQ(Pen.swipeY, -300) << "a drag never turns the sum round";
  ScrollListStep(600 - ScrollMin);
  EXPECT_EQ(ScrollOffset, ScrollMin - 300);
  ScrollListStep(-300);
  EXPECT_EQ(ScrollOffset, ScrollMin);
  EXPECT_FALSE(Overscroll);
}

// A release while pulled past an end springs back and rests exactly at that end, never
// beyond it, for pulls from a few pixels to more than the screen's height.
TEST_F(ListPhysics, SpringBackRestsExactlyAtTheEnd) {
  for (int pull : {1, 5, 50, 300, 799, 800, 1200}) {
    for (bool top : {true, false}) {
      SCOPED_TRACE(testing::Message() << pull << (top ? " at the top" : " at the bottom"));
      const int end = top ? 0 : ScrollMin;
      ScrollOffset = top ? pull : ScrollMin - pull;
      Overscroll = 1;
      Pen = Gesture();
      StartSpringBack();
      EXPECT_GT(Pen.swipeYTime, 0);
      std::vector<int> offsets;
      ASSERT_TRUE(RunToRest(&offsets));
      EXPECT_EQ(ScrollOffset, end);
      EXPECT_FALSE(Overscroll);
      int before = top ? pull : ScrollMin - pull;
      for (int o : offsets) {
        if (top)
          EXPECT_TRUE(o >= 0 && o <= before) << o;
        else
          EXPECT_TRUE(o <= ScrollMin && o >= before) << o;
        before = o;
      }
    }
  }
}

// A fling runs on past the end, turns back and rests exactly at the end.
TEST_F(ListPhysics, FlingPastAnEndTurnsBackToIt) {
  for (bool down : {true, false}) {
    SCOPED_TRACE(down ? "towards the last row" : "towards the first row");
    const int end = down ? ScrollMin : 0;
    ScrollOffset = down ? ScrollMin + 100 : -100;
    Overscroll = 0;
    Pen = Gesture();
    Pen.swipeY = down ? 400 : -400;
    Pen.swipeYTime = 100;
    std::vector<int> offsets;
    ASSERT_TRUE(RunToRest(&offsets));
    bool wentPast = false;
    for (int o : offsets) wentPast = wentPast || (down ? o < ScrollMin : o > 0);
    EXPECT_TRUE(wentPast);
    EXPECT_EQ(ScrollOffset, end);
    EXPECT_FALSE(Overscroll);
  }
}

TEST_F(ListPhysics, InertiaInsideTheListEndsWhereItDiesOut) {
  ScrollOffset = -1000;
  Pen.swipeY = 30;
  Pen.swipeYTime = 200;
  ASSERT_TRUE(RunToRest());
  EXPECT_LT(ScrollOffset, -1000);
  EXPECT_GT(ScrollOffset, ScrollMin);
}

// The ring against a model of the rows: after every move slot (start + i) % visible holds
// row first + i, and only rows that entered the view were rendered.
TEST(RowRingTest, SlotsHoldTheRowsInViewInOrder) {
  for (int visible : {1, 2, 7, 26}) {
    SCOPED_TRACE(visible);
    const int rows = 200;
    RowRing ring;
    std::vector<int> slotRow((size_t)visible, -1);
    int renders = 0;
    auto render = [&](int row, int slot) {
      ASSERT_GE(row, 0);
      ASSERT_LT(row, rows);
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, visible);
      slotRow[(size_t)slot] = row;
      renders++;
    };
    srand(7);
    std::vector<int> firsts = {0, 0, 1, 3, 2, visible, visible + 1, 0, rows - visible, rows - visible - 1};
    for (int i = 0; i < 300; i++) firsts.push_back(rand() % (rows - visible + 1));
    for (int i = 0; i < 50; i++) firsts.push_back(std::max(0, std::min(rows - visible, firsts.back() + rand() % 5 - 2)));
    for (int first : firsts) {
      const bool full = ring.start < 0;
      const int moved = abs(first - ring.first);
      renders = 0;
      MoveRing(ring, first, visible, render);
      EXPECT_EQ(renders, full || moved >= visible ? visible : moved) << first;
      EXPECT_EQ(ring.first, first);
      for (int k = 0; k < visible; k++) ASSERT_EQ(slotRow[(size_t)((ring.start + k) % visible)], first + k);
    }
  }
}

TEST(RowRingTest, RingIsSizedFromTheScreen) {
  RowsInView = 800 / 28 - 2;  // an 800-pixel screen at 96 dpi: 26 rows, more than 16
  SetVisibleRows(100);
  EXPECT_EQ(VisibleRows, 26);
  EXPECT_GE(Ring.slots.size(), 26u);
  EXPECT_EQ(Ring.start, -1);
  SetVisibleRows(3);
  EXPECT_EQ(VisibleRows, 3);
  SetVisibleRows(0);
  EXPECT_EQ(VisibleRows, 0);
}

}  // namespace
