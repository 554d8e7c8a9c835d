// The viewer's arithmetic and rules: the zoom's first size, its steps up to ZoomFactor
// times the full view and down to where it stops, the pan limits, a turned zoom, the
// quarter-turn order and when a turned picture is decoded again, the G-sensor's pairs
// and what it records, and the status bar's battery and operator texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chooser_bars.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_unit_support.h"
#include "gsensor_wheel.h"
#include "thumbnail_grid.h"
#include "viewer.h"
#include "viewer_zoom.h"

namespace {

constexpr int kW = 480, kH = 800, kMinWidth = 238;  // 119 at 192 dpi

ZoomState Started(UINT key, int w0, int h0) {
  ZoomState z;
  z.fullW = w0;
  z.fullH = h0;
  z.maxW = 2 * w0;
  z.maxH = 2 * h0;
  ZoomFirstSize(key, w0, h0, &z.viewW, &z.viewH);
  ZoomStartPan(kW, z.viewW, &z.limitX, &z.panX);
  ZoomStartPan(kH, z.viewH, &z.limitY, &z.panY);
  return z;
}

// Whether the pan of one axis is where its limit allows.
void ExpectPanHeld(int screen, int view, int limit, int pan) {
  if (screen - view >= 2) {
    EXPECT_EQ(limit, (screen - view) / 2) << "a view smaller than the screen is centred";
    EXPECT_EQ(pan, limit);
  } else {
    EXPECT_EQ(limit, screen - view);
    EXPECT_LE(pan, 0);
    EXPECT_GE(pan, limit) << "never past the view's far edge";
  }
}

TEST(ViewerZoom, FirstStepAndPanFromTheFullView) {
  struct Case {
    UINT key;
    int w0, h0;
    int w, h, limitX, panX, limitY, panY;
  };
  const Case cases[] = {
      // (w0 >> 5) rounded down to even: 15 -> 14, 25 -> 24; the larger view starts centred
      {VK_UP, 480, 800, 494, 824, -14, -7, -24, -12},
      // 2 x (w0 >> 6): 14 and 24 smaller, centred on the screen
      {VK_DOWN, 480, 800, 466, 776, 7, 7, 12, 12},
      // a small picture stays centred either way
      {VK_UP, 100, 60, 102, 60, 189, 189, 370, 370},
      {VK_DOWN, 100, 60, 98, 60, 191, 191, 370, 370},
      // one pixel smaller than the screen is not centred: the limit is the difference
      {VK_DOWN, 481, 800, 467, 776, 6, 6, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w0 << "x" << c.h0 << (c.key == VK_UP ? " up" : " down"));
    ZoomState z = Started(c.key, c.w0, c.h0);
    EXPECT_EQ(z.viewW, c.w);
    EXPECT_EQ(z.viewH, c.h);
    EXPECT_EQ(z.limitX, c.limitX);
    EXPECT_EQ(z.panX, c.panX);
    EXPECT_EQ(z.limitY, c.limitY);
    EXPECT_EQ(z.panY, c.panY);
  }
  int limit = 0, pan = 0;
  ZoomStartPan(480, 479, &limit, &pan);
  EXPECT_EQ(limit, 1);
  EXPECT_EQ(pan, 0);
}

TEST(ViewerZoom, ZoomingInEndsExactlyAtZoomFactorTimesTheFullView) {
  for (const auto& size : {std::pair{480, 800}, std::pair{480, 270}, std::pair{64, 48}, std::pair{12, 9}}) {
    SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
    ZoomState z = Started(VK_UP, size.first, size.second);
    int steps = 0, lastW = z.viewW;
    while (ZoomStepSize(VK_UP, z, kW, kH, kMinWidth)) {
      ASSERT_LT(++steps, 200);
      EXPECT_GT(z.viewW, lastW);
      EXPECT_LE(z.viewW, z.maxW);
      EXPECT_EQ(z.viewH, z.viewIsSource ? z.maxH : size.second * z.viewW / size.first);
      ExpectPanHeld(kW, z.viewW, z.limitX, z.panX);
      ExpectPanHeld(kH, z.viewH, z.limitY, z.panY);
      lastW = z.viewW;
    }
    EXPECT_EQ(z.viewW, z.maxW);
    EXPECT_EQ(z.viewH, z.maxH);
    EXPECT_TRUE(z.viewIsSource);
    EXPECT_FALSE(ZoomStepSize(VK_UP, z, kW, kH, kMinWidth)) << "no step past the end";
  }
}

TEST(ViewerZoom, ZoomingOutStopsAtTheStepThatReachesBothEnds) {
  struct Case {
    int w0, h0;
  };
  for (const Case& c : {Case{480, 800}, Case{300, 200}, Case{100, 60}}) {
    SCOPED_TRACE(c.w0);
    ZoomState z = Started(VK_DOWN, c.w0, c.h0);
    int before = z.viewW;
    while (ZoomStepSize(VK_DOWN, z, kW, kH, kMinWidth)) {
      EXPECT_TRUE(before > kMinWidth || before > c.w0) << "a step only while above one of the ends";
      ExpectPanHeld(kW, z.viewW, z.limitX, z.panX);
      ExpectPanHeld(kH, z.viewH, z.limitY, z.panY);
      before = z.viewW;
    }
    EXPECT_LE(z.viewW, kMinWidth);
    EXPECT_LE(z.viewW, c.w0);
  }
  ZoomState z = Started(VK_UP, 480, 800);
  EXPECT_FALSE(ZoomStepSize(VK_RETURN, z, kW, kH, kMinWidth));
}

TEST(ViewerZoom, PanIsHeldByItsLimits) {
  struct Case {
    int pan, limit, held;
  };
  const Case cases[] = {
      {5, -100, 0}, {-150, -100, -100}, {-50, -100, -50}, {-999, 20, 20}, {0, 0, 0}, {3, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldPan(c.pan, c.limit), c.held) << c.pan << " " << c.limit;

  ZoomState z;
  z.viewW = 960;
  z.viewH = 1600;
  z.limitX = -480;
  z.limitY = -800;
  z.panX = -240;
  z.panY = -400;
  PanBy(z, 300, -1000);
  EXPECT_EQ(z.panX, 0);
  EXPECT_EQ(z.panY, -800);
}

TEST(ViewerZoom, ATurnedZoomSwapsItsSizesAndKeepsThePanInside) {
  ZoomState z;
  z.fullW = 480;
  z.fullH = 270;
  z.maxW = 960;
  z.maxH = 540;
  z.viewW = 960;
  z.viewH = 540;
  z.limitX = -480;
  z.limitY = 130;
  z.panX = -300;
  z.panY = 130;
  TurnZoomState(z, kW, kH);
  EXPECT_EQ(z.viewW, 540);
  EXPECT_EQ(z.viewH, 960);
  EXPECT_EQ(z.fullW, 270);
  EXPECT_EQ(z.maxH, 960);
  ExpectPanHeld(kW, z.viewW, z.limitX, z.panX);
  ExpectPanHeld(kH, z.viewH, z.limitY, z.panY);
  EXPECT_EQ(z.panY, -300 + (kH - kW) / 2);
  EXPECT_EQ(z.panX, 130 + (kW - kH) / 2);
}

TEST(ViewerTurns, QuarterTurnsCycleAndTurnedPicturesReload) {
  BYTE code = 0;
  const BYTE forward[] = {1, 2, 4, 0};
  for (BYTE want : forward) EXPECT_EQ(code = NextRotation(code, true), want);
  const BYTE back[] = {4, 2, 1, 0};
  for (BYTE want : back) EXPECT_EQ(code = NextRotation(code, false), want);

  sysWidth = kW;
  sysHeight = kH;
  struct Case {
    bool smallerBefore;
    int w, h;
    bool reload;
  };
  const Case cases[] = {
      {false, 800, 480, true},   // a full-screen portrait picture turned is too wide
      {false, 300, 200, true},   // it was not smaller before and is now: decoded larger
      {true, 300, 200, false},   // small before and after: the turned pixels stay
      {false, 480, 288, false},  // touches the width: fits as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReloadAfterTurn(c.smallerBefore, c.w, c.h), c.reload) << c.w << "x" << c.h;
}

TEST(GSensor, PairsOfOrientationsTurnForwardOrBack) {
  const int table[4][4] = {
      // to 0  1   2   3
      {0, 0, 1, -1},   // from 0
      {0, 0, -1, 1},   // from 1
      {-1, 1, 0, 0},   // from 2
      {1, -1, 0, 0},   // from 3
  };
  for (int last = 0; last < 4; last++)
    for (int next = 0; next < 4; next++) EXPECT_EQ(GSensorTurn(last, next), table[last][next]) << last << "," << next;
}

class GSensorRecords : public chooserunit::ChooserWindowTest {};

// The first value after start, and the first after a 0, only records; a menu in front
// ignores the sensor.
TEST_F(GSensorRecords, FirstValueAndValueZeroOnlyRecord) {
  ViewMode = ThumbnailGrid;
  MenuOpen = 0;
  GSensorLast = 255;
  struct Step {
    DWORD value;
    BYTE menu;
    BYTE last;
  };
  const Step steps[] = {
      {0x12, 0, 2}, {0x10, 0, 0}, {0x00, 0, 255}, {0x13, 0, 3}, {0x11, 1, 3}, {0x11, 0, 1}, {0x1F, 0, 1},
  };
  for (const Step& s : steps) {
    MenuOpen = s.menu;
    GSensorChanged(s.value);
    EXPECT_EQ(GSensorLast, s.last) << std::hex << s.value;
  }
  MenuOpen = 0;
}

TEST(ChooserStatusBar, BatteryLengthAndOperatorNames) {
  struct Battery {
    int percent, length;
  };
  for (const Battery& b : {Battery{0, 0}, Battery{4, 0}, Battery{5, 1}, Battery{20, 3}, Battery{21, 3},
                           Battery{50, 8}, Battery{100, 16}})
    EXPECT_EQ(BatteryLevelLength(b.percent), b.length) << b.percent;

  struct Name {
    const WCHAR* name;
    int room;
    const WCHAR* shown;
  };
  const Name names[] = {
      {u"Telco Network", 12, u"Telco Netw..."},  // 13 characters
      {u"Telco Netw", 9, u"Telco N..."},         // 10 beside a data icon
      {u"  Telco  ", 12, u"Telco"},
      {u"Twelve chars", 12, u"Twelve chars"},
      {u"", 12, u""},
  };
  for (const Name& n : names) {
    WCHAR out[64];
    CutOperatorName(n.name, n.room, out, 64);
    EXPECT_EQ(std::u16string(out), std::u16string(n.shown));
  }

  struct Logo {
    const WCHAR* name;
    bool plain;
  };
  const Logo logos[] = {
      {u"Telco", true},         {u"..\\..\\gfx\\sback", false}, {u"a/b", false},
      {u"a\\b", false},         {u"", false},                   {u"x..y", false},
      {u"0123456789012345678901234567890123456789012345678901234567890123456789", false},
  };
  for (const Logo& l : logos) EXPECT_EQ(IsPlainLogoName(l.name), l.plain) << Utf16ToUtf8(l.name);
}

// A hidden chooser keeps the orientation it hears but turns nothing: its viewer is the
// one it was left in. In sight, the same change turns the picture.
TEST_F(GSensorRecords, TheHiddenChooserTurnsNothing) {
  LayoutGrid();  // the thirds of the screen
  ViewMode = FullView;
  MenuOpen = 0;
  RotationCode = 0;
  GSensorLast = 0;
  ASSERT_FALSE(IsWindowVisible(ChooserWnd));
  GSensorChanged(0x12);  // from 0 to 2: forward
  EXPECT_EQ(RotationCode, 0);
  EXPECT_EQ(GSensorLast, 2);

  ShowWindow(ChooserWnd, SW_SHOW);
  GSensorChanged(0x11);  // from 2 to 1: forward
  EXPECT_EQ(RotationCode, 1);
  EXPECT_EQ(GSensorLast, 1);
  GSensorChanged(0x13);  // from 1 to 3: forward again
  EXPECT_EQ(RotationCode, 2);
  ViewMode = ThumbnailGrid;
  GSensorChanged(0x10);  // from 3 to 0 in the grid: nothing turns
  EXPECT_EQ(RotationCode, 2);
  RotationCode = 0;
}

class ChooserDrawing : public chooserunit::ChooserWindowTest {};

// The menu rises two row heights a frame to its open top, and after Cancel sinks the
// same way; the popup ends only when it is back at rest.
TEST_F(ChooserDrawing, TheMenuSlidesOpenAndClosesOnlyAtRest) {
  ASSERT_TRUE(CreateBlank(MenuRowImg, Display, 400, 34, 0, 0, 0));
  MenuRowW = 200;
  LayoutChooser();
  const int rowH = 34, rest = Layout.menuRestTop;
  PopupState = PopupGridMenu;  // four rows and Cancel
  MenuOpen = 1;
  MenuTop = rest;
  const int open = MenuOpenTop(4);
  ASSERT_EQ(open, kH - ScaleForDisplay(15) - 5 * (rowH + ScaleForDisplay(4)));
  std::vector<int> tops;
  for (int frame = 0; frame < 8; frame++) {
    DrawCommandBar();
    tops.push_back(MenuTop);
  }
  for (size_t i = 0; i < tops.size(); i++) {
    const int want = rest - 2 * rowH * (int)(i + 1) < open ? open : rest - 2 * rowH * (int)(i + 1);
    EXPECT_EQ(tops[i], want) << "frame " << i;
  }
  MenuOpen = 0;  // Cancel
  int frames = 0;
  while (PopupState == PopupGridMenu) {
    const int before = MenuTop;
    DrawCommandBar();
    ASSERT_LT(++frames, 20);
    if (PopupState == PopupGridMenu) {
      EXPECT_EQ(MenuTop, before + 2 * rowH);
    }
  }
  EXPECT_EQ(MenuTop, rest);
  EXPECT_EQ(PopupState, PopupNone);
  EXPECT_EQ(frames, (rest - open + 2 * rowH - 1) / (2 * rowH));
  UnloadSurface(MenuRowImg, 1);
}

TEST(ThumbCache, NameReplacesEveryFirstCharacter) {
  struct Case {
    const WCHAR* path;
    const WCHAR* name;
  };
  const Case cases[] = {
      {u"\\a\\b.jpg", u"_a_b.jpg.pixa"},
      {u"\\My Pictures\\x.png", u"_My Pictures_x.png.pixa"},
      {u"ab", u"_b.pixa"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    ThumbCacheName(c.path, out, MAX_PATH);
    EXPECT_EQ(std::u16string(out), std::u16string(c.name));
  }
}

}  // namespace
