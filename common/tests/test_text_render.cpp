// Rendered texts: their structure (sizes, background pixel, shadow offset, lines, colour
// conversion), never the exact glyph pixels.
#include <gtest/gtest.h>

#include "display_engine.h"
#include "text_render.h"

namespace {

// Two engines are prepared because rendered text passes through RGB555: d565_ shows the conversion
// and d555_ the pixels without it.
class TextRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitDisplayForTests(d565_, 16, 16, 1, 0, nullptr), 1);
    ASSERT_EQ(InitDisplayForTests(d555_, 16, 16, 2, 0, nullptr), 1);
  }
  // Asks GDI for the extent of one line in the same font, so the expected sizes follow the
  // installed font instead of fixed numbers.
  static SIZE Measure(const WCHAR* text, int height, int weight = FW_NORMAL) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT f = CreateTahomaFont(height, weight);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE s{};
    GetTextExtentExPointW(dc, text, (int)wcslen(text), 0, nullptr, nullptr, &s);
    // The font has to leave the DC before it is deleted, since GDI does not delete a font that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
    return s;
  }
  // Counts exact matches only, so a blended shade would count neither as ink nor as background.
  static int Count(const Surface& s, uint16_t colour) {
    int n = 0;
    for (int i = 0; i < s.width * s.height; i++) n += s.pixels[i] == colour;
    return n;
  }
  DisplayEngine d565_, d555_;
};

TEST_F(TextRenderTest, MeasuredTextIsOnePixelWider) {
  Surface s;
  ASSERT_TRUE(RenderText(s, d565_, -16, FW_NORMAL, RGB(255, 255, 255), u"Hello",
                         {.format = DT_LEFT, .background = RGB(0, 0, 255)}));
  SIZE e = Measure(u"Hello", -16);
  EXPECT_EQ(s.width, e.cx + 1);
  EXPECT_EQ(s.height, e.cy);  // what DrawText reports: one line
  EXPECT_EQ(s.alphaBytes, 0u);
  EXPECT_EQ(s.pixels[0], 0x001F);  // background blue
  EXPECT_GT(Count(s, 0xFFDF), 0);  // white on RGB565 has the low green bit clear
  EXPECT_EQ(Count(s, 0xFFFF), 0);
  EXPECT_EQ(Count(s, 0xFFDF) + Count(s, 0x001F), s.width * s.height);  // no blended pixels
}

TEST_F(TextRenderTest, Rgb555KeepsTheDibPixels) {
  Surface s;
  ASSERT_TRUE(
      RenderText(s, d555_, -16, FW_BOLD, RGB(255, 255, 255), u"Hi", {.format = DT_LEFT, .background = RGB(0, 0, 0)}));
  // 0x7FFF is white in RGB555, with five bits per channel and the top bit clear.
  EXPECT_GT(Count(s, 0x7FFF), 0);
  EXPECT_EQ(s.pixels[0], 0);
}

TEST_F(TextRenderTest, ShadowAddsTheOffset) {
  Surface plain, shadowed;
  ASSERT_TRUE(RenderText(plain, d565_, -16, FW_NORMAL, RGB(255, 255, 255), u"Hello",
                         {.format = DT_LEFT, .background = RGB(0, 0, 255)}));
  // The offset of 2 widens the surface on both axes, to make room for a second copy of the text.
  ASSERT_TRUE(RenderText(shadowed, d565_, -16, FW_NORMAL, RGB(255, 255, 255), u"Hello",
                         {.format = DT_LEFT, .background = RGB(0, 0, 255), .shadow = 1, .shadowOffset = 2}));
  EXPECT_EQ(shadowed.width, plain.width + 2);
  EXPECT_EQ(shadowed.height, plain.height + 2);
  // 90 >> 3 is 11, and green is shifted by 6 instead of 5 because its five bits fill the upper
  // part of a six-bit field. The result is 0x5ACB; the shadow's 10 >> 3 = 1 gives 0x0841 in the
  // same way.
  const uint16_t grey90 = (90 >> 3) << 11 | (90 >> 3) << 6 | (90 >> 3);  // through RGB555
  EXPECT_EQ(shadowed.pixels[0], grey90);  // whatever bgColor says
  const uint16_t shadowInk = (10 >> 3) << 11 | (10 >> 3) << 6 | (10 >> 3);
  EXPECT_GT(Count(shadowed, shadowInk), 0);
  // The shadow's ink lies 2 right and 2 down of the text's: compare bounding boxes.
  auto box = [](const Surface& s, uint16_t c) {
    // The box starts inside out, so the first matching pixel sets all four sides. With no match,
    // right and bottom stay -1.
    RECT r{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; y++)
      for (int x = 0; x < s.width; x++)
        if (s.pixels[y * s.width + x] == c) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x);
          r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  };
  // The text's position is taken from the plain rendering and the shadow's from the shadowed one,
  // so the comparison relies on both starting their glyphs at the same origin.
  RECT text = box(plain, 0xFFDF), shadow = box(shadowed, shadowInk);
  EXPECT_EQ(shadow.left, text.left + 2);
  EXPECT_EQ(shadow.top, text.top + 2);
  // The offset counts in the height even without a shadow.
  Surface offsetOnly;
  // Here shadow is left unset: the height grows by 3 but the width does not, unlike with a shadow.
  ASSERT_TRUE(RenderText(offsetOnly, d565_, -16, FW_NORMAL, RGB(255, 255, 255), u"Hello",
                         {.format = DT_LEFT, .background = RGB(0, 0, 255), .shadowOffset = 3}));
  EXPECT_EQ(offsetOnly.width, plain.width);
  EXPECT_EQ(offsetOnly.height, plain.height + 3);
}

TEST_F(TextRenderTest, WordBreakHoldsAllLines) {
  // The width used below, half of the full text plus 8, is too narrow for both words on one line,
  // which forces the break between them.
  SIZE one = Measure(u"Hello", -16);
  SIZE both = Measure(u"Hello World", -16);
  Surface s;
  ASSERT_TRUE(RenderText(s, d565_, -16, FW_NORMAL, RGB(255, 255, 255), u"Hello World",
                         {.format = DT_LEFT | DT_WORDBREAK,
                          .width = both.cx / 2 + 8,
                          .height = 100,
                          .extraWidth = 4,
                          .background = RGB(0, 0, 0)}));
  EXPECT_EQ(s.width, both.cx / 2 + 8 + 4);  // width + extraWidth
  // The requested height of 100 does not set the result; the surface shrinks to the two lines the
  // text needs.
  EXPECT_EQ(s.height, 2 * one.cy);
  // Ink in the lower line too.
  int lower = 0;
  // Starts at the first row of the second line. The background is 0, so any other value is ink.
  for (int y = one.cy; y < s.height; y++)
    for (int x = 0; x < s.width; x++) lower += s.pixels[y * s.width + x] != 0;
  EXPECT_GT(lower, 0);
}

TEST_F(TextRenderTest, CallersFontStaysTheirs) {
  HFONT f = CreateTahomaFont(20, 600);
  ASSERT_NE(f, nullptr);
  Surface s;
  ASSERT_TRUE(RenderTextWithFont(s, d565_, f, RGB(255, 0, 0), u"x",
                                 {.format = DT_CENTER, .width = 30, .height = 24, .background = RGB(0, 0, 0)}));
  EXPECT_EQ(s.width, 30);
  // The font's 20 wins over the requested height of 24, while the width of 30 is taken as given.
  EXPECT_EQ(s.height, 20);  // a positive height is the cell height
  EXPECT_GT(Count(s, 0xF800), 0);
  // DeleteObject fails on a font still selected into a DC, so success shows that the renderer put
  // the old one back and left this one alive.
  EXPECT_TRUE(DeleteObject(f));  // deselected again, so it can go
  // Null text gives false. The font is already deleted by now, so this call says nothing about
  // drawing with it.
  EXPECT_FALSE(RenderTextWithFont(s, d565_, f, RGB(255, 0, 0), nullptr));
}

}  // namespace
