// The display engine on an in-memory back buffer: orientation mapping, presentation,
// suspension, fades, lines, rectangles and colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ce.h"
#include "display_engine.h"

namespace {

// Unequal sides make a mapping that swaps the axes wrongly show up in the expected positions.
constexpr int W = 6, H = 4;

// The vector comes before the display because the display keeps a raw pointer into it, so it must
// be built first and destroyed last. Its 0xEEEE start differs from the cleared back buffer, so a
// missing copy is visible.
struct Engine {
  std::vector<uint16_t> frame = std::vector<uint16_t>(W * H, 0xEEEE);
  DisplayEngine display;
  explicit Engine(int o = 0, int format = 1) {
    EXPECT_EQ(InitDisplayForTests(display, W, H, format, o, reinterpret_cast<uint8_t*>(frame.data())), 1);
    ClearScreen(display, 0);
  }
  uint16_t At(int x, int y) const { return display.backBuffer[y * W + x]; }
};

TEST(DisplayEngine, OrientationMapsLogicalOriginAndSize) {
  struct Case {
    int o;
    int lw, lh;
    int x0, y0;  // physical pixel of logical (0, 0)
    int x1, y1;  // physical pixel of logical (1, 0)
  } cases[] = {{0, W, H, 0, 0, 1, 0},
               {1, H, W, 0, H - 1, 0, H - 2},
               {2, W, H, W - 1, H - 1, W - 2, H - 1},
               {4, H, W, W - 1, 0, W - 1, 1},
               {3, W, H, 0, 0, 1, 0}};  // other values count as 0
  for (const Case& c : cases) {
    Engine e(c.o);
    EXPECT_EQ(e.display.logicalWidth, c.lw) << c.o;
    EXPECT_EQ(e.display.logicalHeight, c.lh) << c.o;
    EXPECT_EQ(e.display.rotated, c.o == 1 || c.o == 4) << c.o;
    auto* base = reinterpret_cast<uint8_t*>(e.display.backBuffer);
    // Offsets are in bytes, two to a pixel. In orientation 1 the origin is (3 * 6 + 0) * 2 = 36
    // and logical (1, 0) is (2 * 6 + 0) * 2 = 24, so logXStep is -12: a logical step right goes up
    // one physical row.
    EXPECT_EQ(e.display.origin - base, (c.y0 * W + c.x0) * 2) << c.o;
    EXPECT_EQ(e.display.origin + e.display.logXStep - base, (c.y1 * W + c.x1) * 2) << c.o;
  }
}

TEST(DisplayEngine, SetOrientationFlagRecordsWithoutRemapping) {
  Engine e(0);
  uint8_t* origin = e.display.origin;
  // The origin and logical size stay those of orientation 0, so drawing through them still follows
  // the old mapping.
  SetOrientationFlag(e.display, 1);
  EXPECT_EQ(e.display.orientation, 1);
  EXPECT_TRUE(e.display.rotated);
  EXPECT_EQ(e.display.origin, origin);
  EXPECT_EQ(e.display.logicalWidth, W);
}

TEST(DisplayEngine, FlipPresentsAndSuspendedFlipDoesNothing) {
  Engine e;
  for (int i = 0; i < W * H; i++) e.display.backBuffer[i] = (uint16_t)i;
  EXPECT_EQ(BeginDraw(e.display), 1);
  EXPECT_EQ(EndDraw(e.display), 1);
  EXPECT_EQ(Flip(e.display), 1);
  for (int i = 0; i < W * H; i++) ASSERT_EQ(e.frame[i], i);

  EXPECT_EQ(SuspendDisplay(e.display), 1);
  EXPECT_TRUE(IsDisplaySuspended(e.display));
  // The back buffer can still be drawn on while suspended. The frame keeps its old indices until
  // the Flip after resumption brings over the new pixels.
  ClearScreen(e.display, 0xFF);
  EXPECT_EQ(BeginDraw(e.display), 0);
  EXPECT_EQ(EndDraw(e.display), 0);
  EXPECT_EQ(Flip(e.display), 0);
  for (int i = 0; i < W * H; i++) ASSERT_EQ(e.frame[i], i);
  EXPECT_EQ(ResumeDisplay(e.display), 1);
  EXPECT_EQ(Flip(e.display), 1);
  EXPECT_EQ(e.frame[5], 0xFFFF);
}

// A frame buffer whose rows are longer than the panel's gets the back buffer row by row.
TEST(DisplayEngine, FlipCopiesRowByRowIntoAPaddedFrameBuffer) {
  const int pitch = W + 3;
  std::vector<uint16_t> padded(pitch * H, 0x7777);
  DisplayEngine d;
  ASSERT_EQ(InitDisplayForTests(d, W, H, 1, 0, reinterpret_cast<uint8_t*>(padded.data())), 1);
  // In bytes: 9 pixels make 18, against 12 for a back buffer row. Back buffer pixel 6, value 7,
  // must land at padded[9]; one block copy would put it at padded[6].
  d.presentYStep = pitch * 2;
  for (int i = 0; i < W * H; i++) d.backBuffer[i] = (uint16_t)(i + 1);
  EXPECT_EQ(Flip(d), 1);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < pitch; x++)
      ASSERT_EQ(padded[y * pitch + x], x < W ? y * W + x + 1 : 0x7777) << x << "," << y;
}

struct Passes {
  std::vector<uint16_t> values;
  std::vector<DWORD> ticks;
};

// The engine calls this at each present through onPresent, with onPresentData as the second
// argument. It samples the back buffer, so it sees one pass's result before the next pass dims it
// again.
void RecordPass(DisplayEngine& d, void* data) {
  auto* p = static_cast<Passes*>(data);
  p->values.push_back(d.backBuffer[0]);
  // The pacing check leaves out the gap before the final black frame and allows 49 for one tick of
  // rounding.
  p->ticks.push_back(GetTickCount());
}

TEST(DisplayEngine, FadeOutPassFactors) {
  struct Case {
    int step;
    std::vector<int> factors;
  } cases[] = {{5, {31, 26, 21, 16, 11, 6}}, {0, {}}, {-3, {}}};
  // Step 0 counts as step 1 and gives 26 passes. With step 5 the factor after 6 would be 1, below
  // the lower bound, so that fade ends after six passes.
  for (int f = 31; f >= 6; f--) cases[1].factors.push_back(f);
  cases[2].factors = cases[1].factors;  // a negative step fades like step 1 instead of never ending
  for (const Case& c : cases) {
    Engine e;
    Passes passes;
    e.display.onPresent = RecordPass;
    e.display.onPresentData = &passes;
    for (int i = 0; i < W * H; i++) e.display.backBuffer[i] = 0xFFFF;
    EXPECT_EQ(FadeOut(e.display, c.step), 1);
    // Each pass dims what the previous one left; then one black frame.
    std::vector<uint16_t> want;
    uint16_t v = 0xFFFF;
    // The assignment inside the call carries the dimmed value forward: factor 26 is applied to the
    // result of factor 31, not to the original white.
    for (int f : c.factors) want.push_back(v = DimPixel(v, (uint32_t)f, 16, 0x7E0F81F));
    want.push_back(0);
    EXPECT_EQ(passes.values, want) << "step " << c.step;
    // Passes are paced to 50 ms of the device clock.
    for (size_t i = 1; i + 1 < passes.ticks.size(); i++) EXPECT_GE(passes.ticks[i] - passes.ticks[i - 1], 49u);
    EXPECT_EQ(e.frame[0], 0);
  }
}

TEST(DisplayEngine, GrayScreenAveragesTheChannels) {
  for (int format : {1, 2}) {
    Engine e(0, format);
    const uint16_t red = MakeColor(e.display, 255, 0, 0);  // 31, 0, 0 -> 10
    e.display.backBuffer[0] = red;
    e.display.backBuffer[1] = MakeColor(e.display, 255, 255, 255);
    GrayScreen(e.display);
    // Green gets a five-bit average like the others. In the first format it is placed at bit 6 and
    // the lowest green bit stays 0, so white becomes 0xFFDF there and 0x7FFF in the second.
    const int gs = format == 1 ? 6 : 5;
    EXPECT_EQ(e.At(0, 0), (10 << e.display.redShift | 10 << gs | 10)) << format;
    EXPECT_EQ(e.At(1, 0), (31 << e.display.redShift | 31 << gs | 31)) << format;
  }
}

TEST(DisplayEngine, SelectBrushSlots) {
  Engine e;
  // The type picks the slot, and the slot stores the pointer itself, so a selected brush must
  // outlive its use. The return value is the slot's former occupant; null can mean an empty slot,
  // an unknown type such as 42, or a null argument.
  Brush pen{PenType, 1}, brush{BrushType, 2}, other{42, 3};
  EXPECT_EQ(SelectBrush(e.display, &brush), nullptr);
  EXPECT_EQ(SelectBrush(e.display, &pen), nullptr);
  EXPECT_EQ(e.display.brush, &brush);  // the pen left the brush slot alone
  Brush brush2;
  EXPECT_EQ(SelectBrush(e.display, &brush2), &brush);
  EXPECT_EQ(SelectBrush(e.display, &other), nullptr);
  EXPECT_EQ(SelectBrush(e.display, nullptr), nullptr);
  EXPECT_EQ(e.display.brush, &brush2);
  EXPECT_EQ(e.display.pen, &pen);
}

// Lists physical pixels row by row, so expected lists need the same order. Anything nonzero counts
// as painted, which relies on a cleared back buffer.
std::vector<std::pair<int, int>> Painted(const Engine& e) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (e.At(x, y)) out.push_back({x, y});
  return out;
}

TEST(DisplayEngine, HorizontalAndVerticalLines) {
  using P = std::vector<std::pair<int, int>>;
  // The four numbers are x, y, x2, y2. The larger end is left out whichever way round they come: 1
  // to 4 paints 1..3, and 4 to 2 paints 2..3.
  struct Case {
    bool vertical;
    int a, b, c, d;
    P want;
  } cases[] = {
      {false, 1, 2, 4, 2, P{{1, 2}, {2, 2}, {3, 2}}},
      {false, 4, 1, 2, 1, P{{2, 1}, {3, 1}}},  // ends ordered
      {false, -5, 0, W + 5, 0, P{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {false, 0, 1, 3, 2, P{}},  // y2 differs from y
      {false, 0, H, 3, H, P{}},
      {false, -3, 0, -1, 0, P{}},
      {true, 2, 1, 2, 3, P{{2, 1}, {2, 2}}},
      {true, 5, -9, 5, 99, P{{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
      {true, 2, 0, 3, 3, P{}},  // x2 differs from x
      {true, W, 0, W, 3, P{}},
  };
  for (const Case& c : cases) {
    Engine e;
    if (c.vertical)
      EXPECT_EQ(DrawVLine(e.display, c.a, c.b, c.c, c.d, 0xFFFF, 32), 1);
    else
      EXPECT_EQ(DrawHLine(e.display, c.a, c.b, c.c, c.d, 0xFFFF, 32), 1);
    EXPECT_EQ(Painted(e), c.want) << c.vertical << " " << c.a << "," << c.b << " " << c.c << "," << c.d;
  }
}

// A logical horizontal line lands on the pixels the blitters use for the same logical
// coordinates, in every orientation (in 270 degrees too, including logical row 0).
TEST(DisplayEngine, DrawLineFollowsTheBlitMapping) {
  for (int o : {0, 1, 2, 4}) {
    for (int y : {0, 1}) {
      Engine e(o);
      const int lw = e.display.logicalWidth;
      DrawLine(e.display, 1, y, lw - 1, y, o, 0xFFFF, 32);
      std::vector<std::pair<int, int>> want;
      for (int x = 1; x < lw - 1; x++) {
        // The steps are in bytes, so halving gives a pixel index, which splits into column and
        // row. In orientation 1, logical (1, 0) is at byte 36 - 12 = 24, index 12, physical (0,
        // 2).
        const ptrdiff_t at = (e.display.origin + x * e.display.logXStep + y * e.display.logYStep -
                              reinterpret_cast<uint8_t*>(e.display.backBuffer)) / 2;
        want.push_back({(int)(at % W), (int)(at / W)});
      }
      std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
      EXPECT_EQ(Painted(e), want) << "o=" << o << " y=" << y;
    }
  }
}

TEST(DisplayEngine, FillRectangleInEveryOrientation) {
  for (int o : {0, 1, 2, 4}) {
    Engine e(o);
    Brush b;
    SetBrushColor(b, 0xFFFF);
    SelectBrush(e.display, &b);
    // Logical rectangle (1, 0) .. (3, 2), exclusive ends.
    EXPECT_EQ(FillRectangle(e.display, 1, 0, 3, 2, 32, o, 0), 1);
    std::vector<std::pair<int, int>> want;
    for (int ly = 0; ly < 2; ly++)
      for (int lx = 1; lx < 3; lx++) {
        // In orientation 4 the origin is (5, 0) and a logical step right goes down a row, so the
        // four pixels are (4, 1), (5, 1), (4, 2) and (5, 2).
        const ptrdiff_t at = (e.display.origin + lx * e.display.logXStep + ly * e.display.logYStep -
                              reinterpret_cast<uint8_t*>(e.display.backBuffer)) / 2;
        want.push_back({(int)(at % W), (int)(at / W)});
      }
    std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(Painted(e), want) << "o=" << o;
  }
  Engine e;  // no brush selected: nothing to paint with
  // The result is still 1, so a caller can't learn from it that the brush was missing.
  EXPECT_EQ(FillRectangleRaw(e.display, 0, 0, W, H, 32), 1);
  EXPECT_TRUE(Painted(e).empty());
}

TEST(DisplayEngine, LinesBlendBelowFullAlpha) {
  Engine e;
  e.display.backBuffer[0] = 0x0000;
  DrawHLine(e.display, 0, 0, 1, 0, 0xFFFF, 16);
  // Full alpha is 32, so 16 mixes white evenly with the black below it.
  EXPECT_EQ(e.At(0, 0), BlendPixel(0, 0xFFFF, 16, 16, 0x7E0F81F));
}

TEST(DisplayEngine, TestEngineRefusesUnusableSizes) {
  DisplayEngine d;
  // 70000 * 70000 is 4,900,000,000, more than 32 bits hold; an unchecked product would wrap to
  // 605,032,704.
  EXPECT_LT(InitDisplayForTests(d, 70000, 70000, 1, 0, nullptr), 0);
  EXPECT_LT(InitDisplayForTests(d, 0, 10, 1, 0, nullptr), 0);
}

}  // namespace
