// GDI: DCs, DIB layouts, colour conversion in BitBlt, and the structure of drawn text
// (sizes, lines, alignment, clipping; never the exact glyph pixels).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ce.h"
#include "display/display_internal.h"

namespace {

// Zeroed fields ask for the defaults, so only the sign and size of the height and the weight vary
// between callers. The caller owns the font and must select it out of its DC before deleting it.
HFONT Tahoma(int height, int weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Seven units are the six letters of the name and the terminating zero.
  memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(WCHAR));
  return CreateFontIndirectW(&lf);
}

// A memory DC with a 32-bit top-down DIB, cleared to black, and the font selected.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ oldBmp = nullptr, oldFont = nullptr;
  HFONT font = nullptr;
  uint32_t* bits = nullptr;
  int w, h;
  // Keeps the objects the new DC came with, because the destructor has to select them back before
  // it can delete its own.
  Canvas(int w_, int h_, int fontHeight = -16) : w(w_), h(h_) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    // The negative height stores the top row first, and 32-bit rows need no padding, so pixel (x,
    // y) is simply bits[y * w + x].
    bi.bmiHeader = {40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    oldBmp = SelectObject(dc, bmp);
    font = Tahoma(fontHeight);
    oldFont = SelectObject(dc, font);
    // Without this the background of the text would be painted too, and Ink would measure the text
    // cell instead of the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
  }
  // The order matters: an object still selected into a DC is not deleted. A test that selects a
  // font of its own must likewise put c.font back before deleting that font.
  ~Canvas() {
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(font);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // Bounding box of the lit pixels (left, top, right, bottom exclusive); all 0 when none.
  RECT Ink() const {
    // Starts inside out, with left and top at their largest and right and bottom at 0, so the
    // first lit pixel sets all four edges. A single pixel at (3, 5) gives {3, 5, 4, 6}.
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (bits[y * w + x] & 0xFFFFFF) {
          if (x < r.left) r.left = x;
          if (y < r.top) r.top = y;
          if (x + 1 > r.right) r.right = x + 1;
          if (y + 1 > r.bottom) r.bottom = y + 1;
        }
    // One lit pixel makes right at least 1, so 0 can only mean that nothing was drawn.
    return r.right ? r : RECT{0, 0, 0, 0};
  }
  void Clear() { memset(bits, 0, size_t(w) * h * 4); }
};

// Measures the whole string: the limit of 0 has no effect because the pointer for the fitting
// count is null. The check is an EXPECT since a gtest ASSERT cannot be used in a function that
// returns a value.
SIZE Extent(HDC dc, const std::u16string& s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentExPointW(dc, s.c_str(), int(s.size()), 0, nullptr, nullptr, &sz));
  return sz;
}

TEST(GdiScreen, ScreenDcAnswersTheDpi) {
  HDC a = GetDC(nullptr);
  // The window handle is just a number with no window created for it here, and a DC is still
  // expected.
  HDC b = GetDC(reinterpret_cast<HWND>(uintptr_t(0x1234)));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetDeviceCaps(a, LOGPIXELSX), platform::DeviceDpi());
  EXPECT_EQ(GetDeviceCaps(b, LOGPIXELSY), platform::DeviceDpi());
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
  EXPECT_EQ(ReleaseDC(nullptr, a), 1);
  // Released with a null window although it was obtained with another handle; the release must
  // count all the same.
  EXPECT_EQ(ReleaseDC(nullptr, b), 1);
}

TEST(GdiDib, BottomUpRowsPaddedToFourBytes) {
  struct Case {
    WORD bpp;
    int width;
    // Bytes per row, rounded up to a multiple of 4: three 16-bit pixels take 6 bytes and are
    // stored in 8, three 24-bit pixels take 9 and are stored in 12.
    size_t stride;
  } cases[] = {{16, 3, 8}, {16, 2, 4}, {24, 3, 12}, {24, 1, 4}};
  for (auto& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = {40, c.width, 2, 1, c.bpp, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    ASSERT_NE(dib, nullptr);
    // The check below that the bottom row is still 0 relies on this, since only the top row is
    // painted.
    for (size_t i = 0; i < c.stride * 2; i++) ASSERT_EQ(bits[i], 0) << "zero-filled";
    HGDIOBJ old = SelectObject(dc, dib);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT top{0, 0, c.width, 1};  // the top row is stored last
    FillRect(dc, &top, white);
    EXPECT_EQ(bits[0], 0) << c.bpp;
    // The second stored row begins one stride in. With a stride of 6 instead of 8 for the first
    // case, the white would start at byte 6 and this would still have to find it at 8.
    EXPECT_EQ(bits[c.stride], 0xFF) << c.bpp;
    if (c.bpp == 16) {
      EXPECT_EQ(bits[c.stride + 1], 0x7F);  // RGB555 white 0x7FFF
    }
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(dib);
    DeleteDC(dc);
  }
}

TEST(GdiBlit, DeviceBitmapToDibConvertsTheFormat) {
  struct Case {
    COLORREF colour;
    // The expected word keeps the top five bits of each channel. For grey 90, 90 >> 3 is 11, and
    // 11 << 10 | 11 << 5 | 11 is 0x2D6B. The same grey as RGB565 would be 0x5ACB, so grey also
    // shows up a copy made without conversion.
    uint16_t dib555;
  } cases[] = {{RGB(255, 255, 255), 0x7FFF}, {RGB(255, 0, 0), 0x7C00}, {RGB(0, 255, 0), 0x03E0},
               {RGB(90, 90, 90), 0x2D6B}};
  for (auto& c : cases) {
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HBITMAP ddb = CreateBitmap(2, 2, 1, 16, nullptr);
    ASSERT_NE(ddb, nullptr);
    HGDIOBJ o1 = SelectObject(src, ddb);
    HBRUSH br = CreateSolidBrush(c.colour);
    RECT r{0, 0, 2, 2};
    FillRect(src, &r, br);
    BITMAPINFO bi{};
    bi.bmiHeader = {40, 2, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    uint16_t* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dst, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ o2 = SelectObject(dst, dib);
    EXPECT_TRUE(BitBlt(dst, 0, 0, 2, 2, src, 0, 0, SRCCOPY));
    EXPECT_EQ(bits[0], c.dib555) << std::hex << c.colour;
    // Rows of two 16-bit pixels fill 4 bytes exactly, so index 3 is the second pixel of the second
    // stored row, the opposite corner from index 0.
    EXPECT_EQ(bits[3], c.dib555);
    SelectObject(src, o1);
    SelectObject(dst, o2);
    DeleteObject(ddb);
    DeleteObject(dib);
    DeleteObject(br);
    DeleteDC(src);
    DeleteDC(dst);
  }
}

TEST(GdiObjects, SelectedObjectsAreNotDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(4, 4, 1, 16, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  ASSERT_NE(old, nullptr);
  // The refusal must leave the bitmap intact, because it is selected out and deleted successfully
  // further down.
  EXPECT_FALSE(DeleteObject(b));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, b), nullptr);  // one DC at a time
  // SelectObject returns the object it displaces, which shows that b was still selected after the
  // failed delete and the failed second selection.
  EXPECT_EQ(SelectObject(dc, old), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));  // harmless
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  EXPECT_EQ(SelectObject(dc, b), nullptr);  // deleted
  DeleteDC(other);
  DeleteDC(dc);
}

TEST(GdiText, FontHeightsFollowTheSign) {
  Canvas c(10, 10);
  HFONT em = Tahoma(-20), cell = Tahoma(20);
  SelectObject(c.dc, em);
  SIZE a = Extent(c.dc, u"Hg");
  SelectObject(c.dc, cell);
  SIZE b = Extent(c.dc, u"Hg");
  // Puts the canvas font back so that neither test font is selected when it is deleted.
  SelectObject(c.dc, c.font);
  EXPECT_EQ(b.cy, 20);   // a positive height is the cell
  EXPECT_GT(a.cy, 20);   // a negative one the em, the cell being larger
  // An em of 20 gives larger glyphs than a whole cell of 20, so the same two letters are also
  // wider.
  EXPECT_GT(a.cx, b.cx);
  DeleteObject(em);
  DeleteObject(cell);
}

TEST(GdiText, MissingFaceFallsBackWithALogLine) {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  // Eleven units are the ten letters and the terminating zero.
  memcpy(lf.lfFaceName, u"NoSuchFace", 11 * sizeof(WCHAR));
  // The capture encloses only the creation of the font, so the message has to be written there and
  // not when the font is first used.
  testing::internal::CaptureStderr();
  HFONT f = CreateFontIndirectW(&lf);
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(f, nullptr);
  EXPECT_NE(log.find("\"NoSuchFace\" not found; using DejaVu Sans"), std::string::npos) << log;
  Canvas c(10, 10);
  SelectObject(c.dc, f);
  EXPECT_GT(Extent(c.dc, u"Hello").cx, 0);
  SelectObject(c.dc, c.font);
  DeleteObject(f);
  // Tahoma itself is installed (fonts-wine) and found without a word.
  testing::internal::CaptureStderr();
  HFONT t = Tahoma(-17);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  DeleteObject(t);
}

TEST(GdiText, ExtentsAddUpAndFit) {
  Canvas c(10, 10);
  SIZE one = Extent(c.dc, u"Hello"), two = Extent(c.dc, u"HelloHello");
  EXPECT_GT(one.cx, 0);
  // Exact doubling requires the width to be the plain sum of the advances, with nothing added or
  // rounded where the two words meet.
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(two.cy, one.cy);
  int fit = -1, dx[10];
  SIZE s{};
  // The limit is exactly the width of the first five characters, so it must be inclusive for fit
  // to be 5. The entries of dx are running totals and go on past the limit to the tenth character.
  EXPECT_TRUE(GetTextExtentExPointW(c.dc, u"HelloHello", 10, one.cx, &fit, dx, &s));
  EXPECT_EQ(fit, 5);
  EXPECT_EQ(dx[4], one.cx);
  EXPECT_EQ(dx[9], two.cx);
}

TEST(GdiText, BoldWeightsUseTheBoldFace) {
  // Counts the lit pixels of the same word at a given weight, as a measure of stroke thickness.
  // Each call has its own canvas, so counts never add up across weights.
  auto ink = [](int weight) {
    Canvas c(100, 40);
    HFONT f = Tahoma(-16, weight);
    SelectObject(c.dc, f);
    RECT r{0, 0, 100, 40};
    DrawTextW(c.dc, u"Hello", -1, &r, DT_SINGLELINE);
    SelectObject(c.dc, c.font);
    DeleteObject(f);
    int n = 0;
    for (int i = 0; i < 100 * 40; i++) n += (c.bits[i] & 0xFFFFFF) != 0;
    return n;
  };
  EXPECT_EQ(ink(FW_NORMAL), ink(FW_MEDIUM));
  // Bold must light over a quarter more pixels. The product is taken before the division, so 101
  // pixels give a bound of 505 / 4 = 126.
  EXPECT_GT(ink(FW_SEMIBOLD), ink(FW_NORMAL) * 5 / 4);
  EXPECT_EQ(ink(FW_SEMIBOLD), ink(FW_BOLD));
}

TEST(GdiText, DrawTextReturnsTheHeightOfAllLines) {
  Canvas c(200, 100);
  SIZE line = Extent(c.dc, u"Hello");
  RECT r{0, 0, 200, 100};
  EXPECT_EQ(DrawTextW(c.dc, u"Hello", -1, &r, DT_LEFT | DT_NOPREFIX), line.cy);
  // Two words in a box narrower than both: two lines.
  SIZE both = Extent(c.dc, u"Hello World");
  // One pixel too narrow for both words, so the line has to break at the space.
  RECT narrow{0, 0, both.cx - 1, 100};
  EXPECT_EQ(DrawTextW(c.dc, u"Hello World", -1, &narrow, DT_WORDBREAK), 2 * line.cy);
  RECT three{0, 0, 200, 100};
  // The pair "\r\n" counts as one break, hence three lines and not four.
  EXPECT_EQ(DrawTextW(c.dc, u"a\r\nb\nc", -1, &three, DT_LEFT), 3 * line.cy);
  RECT single{0, 0, 200, 100};
  EXPECT_EQ(DrawTextW(c.dc, u"a\r\nb\nc", -1, &single, DT_SINGLELINE), line.cy);
  // A word wider than the box is cut between characters, so nothing is lost.
  RECT tiny{0, 0, line.cx / 2, 100};
  // At least two lines, not exactly two: characters are not split, so room left over at the end of
  // a line can push the rest onto a third.
  EXPECT_GE(DrawTextW(c.dc, u"Hello", -1, &tiny, DT_WORDBREAK | DT_CALCRECT), 2 * line.cy);
}

TEST(GdiText, CalcRectBoundsWithoutDrawing) {
  Canvas c(200, 60);
  SIZE e = Extent(c.dc, u"Hello");
  RECT r{5, 7, 200, 60};
  EXPECT_EQ(DrawTextW(c.dc, u"Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE), e.cy);
  // The left and top edges stay as given, and right and bottom are rewritten relative to them,
  // which is why the rectangle does not start at (0, 0).
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 5 + e.cx);
  EXPECT_EQ(r.bottom, 7 + e.cy);
  EXPECT_EQ(c.Ink().right, 0);
  // Prefix processing drops the "&" unless DT_NOPREFIX.
  RECT p1{0, 0, 200, 60}, p2{0, 0, 200, 60};
  DrawTextW(c.dc, u"A&B", -1, &p1, DT_CALCRECT);
  DrawTextW(c.dc, u"AB", -1, &p2, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(p1.right, p2.right);
  RECT p3{0, 0, 200, 60};
  DrawTextW(c.dc, u"A&B", -1, &p3, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(p3.right, p2.right);
  // An ellipsis keeps a long line inside the box.
  RECT el{0, 0, 40, 60};
  DrawTextW(c.dc, u"A rather long line of text", -1, &el, DT_CALCRECT | DT_SINGLELINE | DT_WORD_ELLIPSIS);
  EXPECT_LE(el.right, 40);
  EXPECT_GT(el.right, 0);
}

TEST(GdiText, AlignmentAndClipping) {
  Canvas c(200, 40);
  // The margins of 10 make alignment to the canvas edge distinguishable from alignment to the
  // rectangle.
  RECT r{10, 0, 190, 40};
  DrawTextW(c.dc, u"Hi", -1, &r, DT_LEFT | DT_SINGLELINE);
  RECT left = c.Ink();
  c.Clear();
  DrawTextW(c.dc, u"Hi", -1, &r, DT_RIGHT | DT_SINGLELINE);
  RECT right = c.Ink();
  c.Clear();
  DrawTextW(c.dc, u"Hi", -1, &r, DT_CENTER | DT_SINGLELINE);
  RECT centre = c.Ink();
  ASSERT_GT(left.right, 0);
  EXPECT_GE(left.left, 10);
  // Glyphs may have blank space at their sides, so the ink is only required to start within ten
  // pixels of the edge.
  EXPECT_LT(left.left, 20);
  EXPECT_LE(right.right, 190);
  EXPECT_GT(right.right, 180);
  // The middle of the rectangle is (10 + 190) / 2 = 100; the tolerance takes up rounding and
  // uneven blank space beside the letters.
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 100, 4);
  // Nothing is drawn outside the rectangle.
  c.Clear();
  RECT clip{0, 0, 8, 40};
  DrawTextW(c.dc, u"Hello World", -1, &clip, DT_LEFT | DT_SINGLELINE);
  RECT ink = c.Ink();
  EXPECT_GT(ink.right, 0);
  EXPECT_LE(ink.right, 8);
}

TEST(GdiText, OpaqueModeFillsTheTextCell) {
  Canvas c(100, 40);
  SetBkMode(c.dc, OPAQUE);
  // A COLORREF has red in its low byte while a DIB pixel has blue there, so this value 0xFF0000
  // must arrive as 0x0000FF.
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 0, 0));
  RECT r{0, 0, 100, 40};
  DrawTextW(c.dc, u"x", -1, &r, DT_LEFT | DT_SINGLELINE);
  EXPECT_EQ(c.bits[0] & 0xFFFFFF, 0x0000FFu);  // top-left of the cell: background colour
  EXPECT_EQ(c.bits[99] & 0xFFFFFF, 0u);         // outside the cell: untouched
}

TEST(GdiThreads, TextAndDibsOnTwoThreads) {
  // The chooser draws text on its window thread while its thumbnail worker makes DCs and
  // DIBs of its own. Every text drawn on a thread is pixel for pixel the one drawn here
  // alone first, and every DIB holds exactly its own fill.
  auto render = [](int i) {
    Canvas c(120, 40, -12 - i % 5);
    RECT r{0, 0, 120, 40};
    DrawTextW(c.dc, u"Hello World", -1, &r, DT_WORDBREAK | DT_CENTER);
    return std::vector<uint32_t>(c.bits, c.bits + 120 * 40);
  };
  std::vector<std::vector<uint32_t>> want;
  for (int k = 0; k < 5; k++) {
    want.push_back(render(k));
    // A blank reference would match blank output from the threads, so each one must contain some
    // ink.
    ASSERT_NE(std::count(want[k].begin(), want[k].end(), 0u), (long)want[k].size()) << "no ink at size " << k;
  }
  // Atomic because two threads run the text loop and may count at the same moment. The vector want
  // needs no lock, as it is complete before the threads start and is only read afterwards.
  std::atomic<int> wrongTexts{0}, wrongDibs{0};
  auto text = [&] {
    for (int i = 0; i < 30; i++)
      if (render(i) != want[i % 5]) wrongTexts++;
  };
  auto dibs = [&] {
    for (int i = 0; i < 30; i++) {
      HDC dc = CreateCompatibleDC(nullptr);
      BITMAPINFO bi{};
      bi.bmiHeader = {40, 16, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
      HGDIOBJ old = SelectObject(dc, dib);
      // The three channels differ from each other for every i but 0, so swapped channels show. The
      // largest value is 3 * 29 = 87, well within a byte.
      HBRUSH b = CreateSolidBrush(RGB(i, 2 * i, 3 * i));
      RECT r{0, 0, 16, 16};
      FillRect(dc, &r, b);
      // 24-bit pixels, blue first; rows of 48 bytes need no padding.
      const uint8_t* p = static_cast<const uint8_t*>(bits);
      for (int k = 0; p && k < 16 * 16; k++)
        if (p[3 * k] != 3 * i || p[3 * k + 1] != 2 * i || p[3 * k + 2] != i) {
          wrongDibs++;
          break;
        }
      if (!p) wrongDibs++;
      SelectObject(dc, old);
      DeleteObject(b);
      DeleteObject(dib);
      DeleteDC(dc);
    }
  };
  std::thread a(text), b(dibs), c(text);
  // All three must be joined before the counters are read and before the locals captured by
  // reference go away.
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(wrongTexts.load(), 0);
  EXPECT_EQ(wrongDibs.load(), 0);
}

}  // namespace
