// The option pages' and the About page's bitmaps. Runs on the window thread; changes
// PageBitmap, ScratchSurface, the row boxes, the page's scroll limits, DonateButtonImg and
// the widths of the Donate button and the version banner.
#include "page_build.h"

#include "first_run_notice.h"
#include "image_load.h"
#include "main_menu.h"
#include "option_table.h"
#include "settings_globals.h"
#include "text_render.h"
#include "transforms.h"

// Paints what stays fixed on a page into PageBitmap once, so that a frame only has to copy it and
// add the live values. Both builders measure their content first, pass it to SetScrollLimits for
// the bitmap height, make the bitmap and then paint downwards from HalfHeight, the bitmap line
// that lies at ScrollOffset on the screen. ScratchSurface is the shared work surface: a text
// rendered into it replaces what it held, so it has to be drawn before the next one is rendered.
// The walk over the rows has to step as RowAdvance does, or the values would leave their boxes.
static int S(int n) { return ScaleForDisplay(n); }

constexpr COLORREF kHeadingBlue = 0xB88840;  // RGB(64, 136, 184)

// The tests for the first box come before those for the last, so a single-line row alone between
// two headers gets BoxFirst. A two-line row alone in its group gets BoxFirst for part 1 and
// BoxLast for part 2, because part 2 can't open a group and part 1 can't close one.
RowBoxKind PageRowBoxKind(int page, int row, int part) {
  const int last = OptionTable.pages[page].rowCount - 1;
  const auto isHeader = [&](int r) { return r >= 0 && r <= last && OptionTable.rows[page][r].kind == OPT_HEADER; };
  if (row == 0 && part != 2) return BoxFirst;
  if (row == last && part != 1) return BoxLast;
  if (isHeader(row - 1) && part != 2) return BoxFirst;
  if (isHeader(row + 1) && part != 1) return BoxLast;
  return BoxMiddle;
}

void DrawPageRowBox(int page, int row, int x, int y, int part) {
  const RowBoxKind kind = PageRowBoxKind(page, row, part);
  const Surface& box = kind == BoxFirst ? RowBoxFirst : kind == BoxLast ? RowBoxLast : RowBox;
  DrawOnSurface(PageBitmap, Display, box, x, y, 0, 0, 0, 0, RopColorKey, kAlphaFull);
}

// Feeds only the scroll height, not the row positions. A header, a switch, the password row and a
// date format give 1 + 1 + 2 + 2 = 6 units.
int PageContentUnits(int page) {
  int units = 0;
  for (int r = 0; r < OptionTable.pages[page].rowCount; r++) {
    const BYTE kind = OptionTable.rows[page][r].kind;
    units += kind > 29 || kind == OPT_PASSWORD ? 2 : 1;
  }
  return units;
}

// The label of a row, wrapped to width, at x = S(8), centred in a band of height at y.
static void DrawLabel(const WCHAR* label, int weight, int width, int y, int band) {
  if (!label[0]) return;
  RenderText(ScratchSurface, Display, SizeLabel14, weight, kNearBlack, label,
             {.format = DT_WORDBREAK, .width = width, .height = 2 * RowHeight, .background = kKeyGrey});
  // Centring uses the rendered height, so wrapped labels stay in the middle: 40 high in a band of
  // 60 starts at y + 10.
  DrawTextImage(PageBitmap, ScratchSurface, S(8), y + (band - ScratchSurface.height) / 2);
}

static void DrawArrow(int y) {
  DrawOnSurface(PageBitmap, Display, ArrowImg, ScreenWidth - 2 * ArrowImg.width, y + (RowHeight - ArrowImg.height) / 2,
                0, 0, 0, 0, RopColorKey, kAlphaFull);
}

int BuildOptionPage(int page) {
  StretchRowBoxes(ScreenWidth - SizeMargin10);
  const int content = PageContentUnits(page) * RowHeight;
  const int height = SetScrollLimits(content, VisibleHeight - S(40), S(50));
  // The background passes through ScratchSurface, so it has to be scaled into PageBitmap before
  // the first label overwrites it. On failure the scroll limits are already those of the new page.
  if (!LoadGfxFile(ScratchSurface, u"stbg.png") ||
      !ScaleSurface(PageBitmap, Display, ScratchSurface, ScreenWidth, height, 1, 0))
    return 0;
  DebugLog(u"BG height %d", content);
  DrawTitle(PageBitmap, OptionTable.pages[page].title, 16, HalfHeight, S(19));

  const int x = SizeMargin10 / 2;
  const int narrow = ScreenWidth - S(120), wide = ScreenWidth - S(100);
  // DrawOptionPage puts the bitmap at ScrollOffset - HalfHeight, so this line appears at S(40) +
  // ScrollOffset, where its own walk starts. The two offsets have to change together.
  int y = HalfHeight + S(40);
  for (int r = 0; r < OptionTable.pages[page].rowCount; r++) {
    const OptionRow& row = OptionTable.rows[page][r];
    const bool pathRow = row.kind >= OPT_WALLPAPER && row.kind <= OPT_SLEEPTIMER;
    if (row.kind == OPT_HEADER) {
      DrawLabel(row.label, 700, wide, y, SizeHeader20);
      y += SizeHeader20;
    } else if (IsTwoLineKind(row.kind)) {
      DrawPageRowBox(page, r, x, y, 1);
      // The rows from OPT_WALLPAPER to OPT_SLEEPTIMER have an arrow instead of a value box, which
      // leaves their label the wider wrap.
      DrawLabel(row.label, 500, pathRow ? wide : narrow, y, RowHeight);
      if (pathRow) DrawArrow(y);
      y += RowHeight;
      DrawPageRowBox(page, r, x, y, 2);
      y += RowHeight;
    } else if (row.kind != OPT_WEBLINK && row.kind != OPT_BUTTON) {
      DrawPageRowBox(page, r, x, y, 0);
      const bool noBox = row.kind == OPT_SWITCH || row.kind == OPT_PASSWORD;
      DrawLabel(row.label, 500, noBox ? wide : narrow, y, RowHeight);
      if (row.kind == OPT_PASSWORD) DrawArrow(y);
      y += RowHeight;
    }
  }
  return 1;
}

// A heading (bold, in lower case) and its text below it at y; y moves past both.
static void DrawAboutSection(const WCHAR* heading, const Surface& text, int* y) {
  // Holds 31 characters and the terminator, so a heading has to be shorter than 32. Only A to Z
  // are lowered.
  WCHAR lower[32];
  wcscpy_s(lower, 32, heading);
  for (WCHAR* c = lower; *c; c++)
    if (*c >= u'A' && *c <= u'Z') *c = (WCHAR)(*c - u'A' + u'a');
  RenderText(ScratchSurface, Display, SizeLabel14, 700, kHeadingBlue, lower,
             {.format = DT_SINGLELINE, .background = kWhite});
  DrawTextImage(PageBitmap, ScratchSurface, S(8), *y);
  *y += ScratchSurface.height;
  DrawTextImage(PageBitmap, text, S(8), *y);
  *y += text.height + SizeLabel14;
}

int BuildAboutPage() {
  // The two texts need surfaces of their own: both heights must be known before the bitmap is
  // made, and DrawAboutSection renders its heading into ScratchSurface while the text still waits
  // to be drawn.
  Surface licence, disclaimer;
  const int wrap = ScreenWidth - S(20);
  RenderText(licence, Display, SizeLabel14, 400, kNearBlack, kLicenceText,
             {.format = DT_WORDBREAK, .width = wrap, .height = ScreenHeight, .background = kWhite});
  RenderText(disclaimer, Display, SizeLabel14, 400, kNearBlack, kDisclaimerText,
             {.format = DT_WORDBREAK, .width = wrap, .height = ScreenHeight, .background = kWhite});
  const int content = 3 * SizeLabel14 + licence.height + disclaimer.height + 2 * RowHeight;
  const int height = SetScrollLimits(content, VisibleHeight - S(40), S(50));
  if (!CreateBlank(PageBitmap, Display, ScreenWidth, height, 0xFF, 0, 0)) return 0;
  DebugLog(u"BG height %d", content);

  // The version banner, the web link the About page's first row stands for, just above
  // where that row is drawn.
  RenderText(ScratchSurface, Display, S(15), 700, kHeadingBlue, kToviByline,
             {.format = DT_SINGLELINE, .background = kWhite});
  // Kept for DrawRowValue, which centres the pressed link's line with the same formula.
  BannerWidth = ScratchSurface.width;
  DrawTextImage(PageBitmap, ScratchSurface, (ScreenWidth - BannerWidth) / 2, HalfHeight + S(21));

  int y = HalfHeight + S(50) + 2 * RowHeight;
  DrawAboutSection(u"Licence", licence, &y);
  DrawAboutSection(u"Disclaimer", disclaimer, &y);

  LoadGfxFile(DonateButtonImg, u"buttonG.png");
  // The image holds the normal and the pressed button side by side; a width of 120 gives 60, which
  // is also the source column of the pressed half.
  DonateButtonWidth = DonateButtonImg.width / 2;
  return 1;
}
