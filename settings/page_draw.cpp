// One frame of the open option page: the bitmap at the scroll offset, every visible row's
// value widget, pressed parts and greyed cover; the scroll bar and the marquee. Runs on
// the window thread; changes ScrollBarAlpha, MarqueeX and the spinner number images.
#include "page_draw.h"

#include <algorithm>

#include "main_menu.h"
#include "option_table.h"
#include "settings_globals.h"
#include "text_render.h"

// Draws the open page afresh each frame: DrawOptionPage copies the prepared bitmap, walks the rows
// with RowAdvance, lets DrawRowValue choose a widget by the row's kind and lays the grey cover
// over the result. Rows are read from OptionTable for CurrentPage, while the widgets' texts come
// from images that are mostly rendered elsewhere; only the spinner numbers are rendered here, when
// their text changes. The y handed to the widgets is the widget line, a little below the row's
// top, and it has to follow the layout that BuildOptionPage painted. The scroll bar and the
// marquee move on by one step per call, so their speed depends on how often frames are drawn.
static int S(int n) { return ScaleForDisplay(n); }

// Dependencies count rows from 1, so both special values have to be sorted out before d - 1 or p -
// 1 is used as an index. The chain is followed for two steps: if row 5 has dependency 4 and row 3
// has dependency 2, row 5 is greyed when row 3 or row 1 is 0.
bool IsPageRowGreyed(int page, int row) {
  const OptionRow* rows = OptionTable.rows[page];
  const BYTE d = rows[row].dependency;
  if (d == kDepNone) return false;
  if (d == kDepGreyed) return true;
  const OptionRow& parent = rows[d - 1];
  const BYTE p = parent.dependency;
  if (p != kDepNone && p != kDepGreyed && rows[p - 1].value == 0) return true;
  return parent.value == 0;
}

bool IsRowGreyed(int row) { return IsPageRowGreyed(CurrentPage, row); }

static const OptionRow& Row(int row) { return OptionTable.rows[CurrentPage][row]; }

// A half (or third) of a strip image, sized w x its height, from column srcX.
static void DrawPart(const Surface& image, int x, int y, int w, int srcX, DWORD rop, int alpha) {
  DrawImage(image, Display, x, y, w, image.height, srcX, 0, rop, alpha);
}

// An image larger than the box gets a negative offset and sticks out equally on both sides.
static void DrawCentred(const Surface& image, int x, int y, int w, int h, int alpha) {
  DrawImage(image, Display, x + (w - image.width) / 2, y + (h - image.height) / 2, RopColorKey, alpha);
}

// The inactive (left) or active (right) half of the value box.
static void DrawValueBox(int boxX, int y, bool active, int alpha) {
  DrawPart(SpinnerImg, boxX, y, SpinnerWidth, active ? SpinnerWidth : 0, RopBlend, alpha);
}

// The pressed zone is copied opaquely at full alpha, so it hides what lies under it; callers draw
// it after the box and the text. With SpinnerWidth 100 and SpinnerZoneWidth 30 the plus zone goes
// to boxX + 70 and comes from source column 30.
void DrawRowMarker(int row, int boxX, int y) {
  const BYTE part = Row(row).pressedPart;
  if (part == PressedLeft) DrawPart(SpinnerZoneImg, boxX, y, SpinnerZoneWidth, 0, SRCCOPY, kAlphaFull);
  else if (part == PressedRight)
    DrawPart(SpinnerZoneImg, boxX + SpinnerWidth - SpinnerZoneWidth, y, SpinnerZoneWidth, SpinnerZoneWidth, SRCCOPY,
             kAlphaFull);
}

// The text ends where the arrow painted by BuildOptionPage begins: with rightX 480, an arrow 20
// wide and a text 50 wide it covers 390 to 440. yAdjust leads from the widget line back to the
// row's top, which DrawPressedRow is given.
void DrawValueText(int row, int x, int rightX, int y, int h, int yAdjust, int alpha) {
  const Surface& text = Row(row).value ? OnTextImg : OffTextImg;
  DrawImage(text, Display, rightX - 2 * ArrowImg.width - text.width, y + (h - text.height) / 2, RopBlend, alpha);
  DrawPressedRow(row, x, y - yAdjust, alpha);
}

// A row at 0 (off, none): the inactive box and its pressed part.
static void DrawOffValue(int row, int boxX, int y, int alpha) {
  DrawValueBox(boxX, y, false, alpha);
  DrawRowMarker(row, boxX, y);
}

// Value 0 the inactive box; otherwise the active box with the value's text.
static void DrawChoiceValue(int row, int boxX, int y, int h, const Surface* text, int alpha) {
  if (Row(row).value == 0) {
    DrawOffValue(row, boxX, y, alpha);
    return;
  }
  DrawValueBox(boxX, y, true, alpha);
  // A value without a caption, such as 3 in a two-caption row, arrives with a null text and shows
  // the active box empty.
  if (text) DrawCentred(*text, boxX, y, SpinnerWidth, h, alpha);
  DrawRowMarker(row, boxX, y);
}

// The caption for value 2 comes before the one for value 1, the reverse of DrawTriStateValue's
// order; swapped arguments would still compile and show the wrong word.
void DrawSwitchValue(int row, int boxX, int y, int h, const Surface& textWhen2, const Surface& textWhen1, int alpha) {
  // Skips a row that has left the top of the screen: with RowHeight 60, y = -60 is skipped and y =
  // -59 is drawn.
  if (y + RowHeight < 1) return;
  const int32_t v = Row(row).value;
  DrawChoiceValue(row, boxX, y, h, v == 1 ? &textWhen1 : v == 2 ? &textWhen2 : nullptr, alpha);
}

void DrawTriStateValue(int row, int boxX, int y, int h, const Surface& text1, const Surface& text2,
                       const Surface& text3, int alpha) {
  if (y + RowHeight < 1) return;
  const int32_t v = Row(row).value;
  DrawChoiceValue(row, boxX, y, h, v == 1 ? &text1 : v == 2 ? &text2 : v == 3 ? &text3 : nullptr, alpha);
}

// For kinds where 0 is a choice like the others, such as left alignment, so the box is active
// whatever the value.
void DrawImageValue(int row, int boxX, int y, int h, const Surface& image, int alpha) {
  DrawValueBox(boxX, y, true, alpha);
  DrawCentred(image, boxX, y, SpinnerWidth, h, alpha);
  DrawRowMarker(row, boxX, y);
}

// A spinner's number in its box; the text image is rendered again only when it changes.
static void DrawNumberValue(int row, int boxX, int y, int h, const WCHAR* format, int number, int alpha) {
  WCHAR text[16];
  swprintf(text, 16, format, number);
  Surface& image = NumberImg[row];
  // The images are kept by row index, not by page. Two pages can share a slot because the text is
  // compared and all numbers are rendered in the same style. An image without pixels is rendered
  // again even if its text still matches.
  if (wcscmp(text, NumberText[row]) != 0 || !SurfaceHasPixels(image)) {
    RenderText(image, Display, S(16), 700, kWhite, text,
               {.format = DT_SINGLELINE,
                .background = kCaptionBlue,
                .shadow = TextShadowFlags[0],
                .shadowOffset = TextShadowFlags[1]});
    wcscpy_s(NumberText[row], 16, text);
  }
  DrawValueBox(boxX, y, true, alpha);
  DrawCentred(image, boxX, y, SpinnerWidth, h, alpha);
  DrawRowMarker(row, boxX, y);
}

// A second-line text: centred when it fits, else its end kept in view.
static void DrawLineText(const Surface& text, int offsetX, int y, int h, int alpha) {
  if (!SurfaceHasPixels(text)) return;
  // With a ScreenWidth of 480 and S(3) = 6, a text 600 wide starts at -126 and ends at 474, so a
  // long path loses its beginning and keeps its file name. Up to 486 wide it is still centred.
  const int x = text.width > ScreenWidth + S(3) ? ScreenWidth - S(3) - text.width : (ScreenWidth - text.width) / 2;
  DrawImage(text, Display, offsetX + x, y + (h - text.height) / 2, RopColorKey, alpha);
}

// The preview or value text of a chooser row's second line.
static const Surface* SecondLineOf(BYTE kind) {
  // DrawRowValue dereferences the result without a test, so a kind added to one of its groups that
  // call this needs a case here too.
  switch (kind) {
    case OPT_DATEFMT: return &DateFormatTextImg;
    case OPT_TIMEFMT: return &TimeFormatTextImg;
    case OPT_APTTIMEFMT: return &AptTimeFormatTextImg;
    case OPT_APTDATEFMT: return &AptDateFormatTextImg;
    case OPT_TIME2FMT: return &Time2FormatTextImg;
    case OPT_WEATHER: return &WeatherTextImg;
    case OPT_CLOCKPATH: return &ClockPathTextImg;
    case OPT_PWTIME: return &PasswordTimeTextImg;
    case OPT_CLOCK2PATH: return &Clock2PathTextImg;
    case OPT_WALLPAPER: return &WallpaperTextImg;
    case OPT_WALLPAPERL: return &WallpaperLTextImg;
    case OPT_LOCKSOUND: return &LockSoundTextImg;
    case OPT_UNLOCKSOUND: return &UnlockSoundTextImg;
    case OPT_SLEEPTIMER: return &SleepTimerTextImg;
  }
  return nullptr;
}

// The clamp keeps a value outside the captions from reading past the array; it shows the first or
// last caption instead.
static const Surface& OptionCaption(int index) { return OptionImg[std::clamp(index, 0, kOptionCaptionCount - 1)]; }

// The value widget of one row whose widget line is y (w high, the row's top c above it).
static void DrawRowValue(int r, int offsetX, int y, int w, int c, int alpha) {
  const OptionRow& row = Row(r);
  const int boxX = offsetX + SpinnerX;
  const int line2 = y + RowHeight;
  switch (row.kind) {
    case OPT_SWITCH:
      // The on picture is the left half of this strip, whereas in SpinnerImg the left half is the
      // inactive one.
      DrawPart(OnOffImg, offsetX + SwitchX, y, SwitchWidth, row.value ? 0 : SwitchWidth, RopBlend, alpha);
      break;
    case OPT_SECONDS:
    case OPT_BOOTDELAY:
    case OPT_DELAYMS:
    case OPT_MINUTES:
    case OPT_NUMBER10:
    case OPT_COUNT6:
    case OPT_DAYS:
      // For these kinds 0 means off or none, so the inactive box appears without a number.
      if (row.value == 0) {
        DrawOffValue(r, boxX, y, alpha);
        break;
      }
      if (row.kind == OPT_SECONDS || row.kind == OPT_BOOTDELAY) DrawNumberValue(r, boxX, y, w, u"%d s", row.value, alpha);
      else if (row.kind == OPT_DELAYMS) DrawNumberValue(r, boxX, y, w, u"%d", row.value * 100, alpha);
      else if (row.kind == OPT_MINUTES) DrawNumberValue(r, boxX, y, w, u"%d m", row.value, alpha);
      else DrawNumberValue(r, boxX, y, w, u"%d", row.value, alpha);
      break;
    case OPT_LED:
    case OPT_ALPHA:
    case OPT_COUNTRY:
      // Here 0 is a number like the others, for instance the first LED, and is shown in the active
      // box.
      DrawNumberValue(r, boxX, y, w, u"%d", row.value, alpha);
      break;
    case OPT_CALLERID:
      DrawTriStateValue(r, boxX, y, w, ChoiceImg[ChoiceFullScreen], ChoiceImg[ChoiceThumbnail], ChoiceImg[ChoiceFramed],
                        alpha);
      break;
    case OPT_ANSWER:
      DrawSwitchValue(r, boxX, y, w, ChoiceImg[ChoiceAlways], ChoiceImg[ChoiceOnlyLocked], alpha);
      break;
    case OPT_BATTERY:
      DrawSwitchValue(r, boxX, y, w, ChoiceImg[ChoiceAlways], ChoiceImg[ChoiceCharging], alpha);
      break;
    case OPT_ACTION:
      DrawSwitchValue(r, boxX, y, w, ChoiceImg[ChoiceLock], ChoiceImg[ChoiceUnlock], alpha);
      break;
    case OPT_HPCLOSE:
      DrawSwitchValue(r, boxX, y, w, ChoiceImg[ChoiceMuzoBT], ChoiceImg[ChoiceMuzo], alpha);
      break;
    case OPT_SHADOW:
      DrawSwitchValue(r, boxX, y, w, ChoiceImg[ChoiceGlow], ChoiceImg[ChoiceNormal], alpha);
      break;
    case OPT_PASSWORD:
      DrawValueText(r, offsetX, offsetX + ScreenWidth, y, w, c, alpha);
      break;
    case OPT_DISPLAYMODE:
      // The row's value isn't looked at here, so the text image has to be rendered again whenever
      // the value changes. The same goes for AlignTextImg.
      DrawImageValue(r, boxX, y, w, DisplayModeTextImg, alpha);
      break;
    case OPT_ALIGN:
      DrawImageValue(r, boxX, y, w, AlignTextImg, alpha);
      break;
    case OPT_DATEFMT:
    case OPT_TIMEFMT:
    case OPT_APTTIMEFMT:
    case OPT_APTDATEFMT:
    case OPT_TIME2FMT:
    case OPT_CLOCKPATH:
    case OPT_PWTIME:
    case OPT_CLOCK2PATH:
      // The value picks the caption in the box directly, 0 being the first, while the second
      // line's image depends on the kind alone.
      DrawImageValue(r, boxX, y, w, OptionCaption(row.value), alpha);
      DrawLineText(*SecondLineOf(row.kind), offsetX, line2, w, alpha);
      break;
    case OPT_WEATHER:
      if (row.value == 0) {
        DrawOffValue(r, boxX, y, alpha);
        break;
      }
      // As 0 is off, source 1 uses caption 0. When off, the second line stays empty as well.
      DrawImageValue(r, boxX, y, w, OptionCaption(row.value - 1), alpha);
      DrawLineText(WeatherTextImg, offsetX, line2, w, alpha);
      break;
    case OPT_WALLPAPER:
    case OPT_WALLPAPERL:
      // There is no on or off text, so the pressed row is drawn directly, from the row's top at y
      // - c.
      DrawPressedRow(r, offsetX, y - c, alpha);
      DrawLineText(*SecondLineOf(row.kind), offsetX, line2, w, alpha);
      break;
    case OPT_LOCKSOUND:
    case OPT_UNLOCKSOUND:
    case OPT_SLEEPTIMER:
      DrawValueText(r, offsetX, offsetX + ScreenWidth, y, w, c, alpha);
      DrawLineText(*SecondLineOf(row.kind), offsetX, line2, w, alpha);
      break;
    case OPT_WEBLINK:
      if (row.pressedPart) {
        const int bx = offsetX + (ScreenWidth - BannerWidth) / 2;
        // A pressed link is shown by a line S(2) thick as wide as the banner; BannerWidth comes
        // from BuildAboutPage, which has to run first.
        SelectBrush(Display, &BrushBlue);
        FillRectangle(Display, bx, y - S(5), bx + BannerWidth, y - S(3), kAlphaFull, Display.orientation, 0);
      }
      break;
    case OPT_BUTTON: {
      const int bx = offsetX + (ScreenWidth - DonateButtonWidth) / 2, by = y + S(15);
      DrawPart(DonateButtonImg, bx, by, DonateButtonWidth, row.pressedPart ? DonateButtonWidth : 0, RopColorKey,
               alpha);
      // The caption stays on the pressed half too.
      DrawCentred(DonateTextImg, bx, by, DonateButtonWidth, DonateButtonImg.height, alpha);
      break;
    }
  }
}

void DrawOptionPage(int offsetX, int alpha) {
  DrawImage(PageBitmap, Display, offsetX, ScrollOffset - HalfHeight, RopBlend, alpha);
  const int w = OnOffImg.height;
  // Centres the widgets in a row: RowHeight 60 and a switch 40 high give c = 10, so y below is
  // always 10 under the row's top.
  const int c = (RowHeight - w) / 2;
  const int right = offsetX + ScreenWidth - S(6);
  int y = c + S(40) + ScrollOffset;
  const int count = OptionTable.pages[CurrentPage].rowCount;
  // y never decreases, so the walk can stop at the first row below the screen.
  for (int r = 0; r < count && y <= ScreenHeight; r++) {
    const OptionRow& row = Row(r);
    const int next = y + RowAdvance(row.kind);
    // Rows above the screen aren't drawn but still move y on. A two-line row counts until its
    // second line has gone too.
    if (y + (IsTwoLineKind(row.kind) ? 2 : 1) * RowHeight >= 1) DrawRowValue(r, offsetX, y, w, c, alpha);
    if (IsRowGreyed(r)) {
      SelectBrush(Display, &BrushLightGrey);
      // Drawn after the value so that it dims it. One cover ends S(6) above the next widget line
      // and the next begins S(5) above it, which keeps neighbouring covers from overlapping. The
      // alpha is at most 20 and follows the page when that is fainter, as during a slide.
      FillRectangle(Display, offsetX + SizeMargin10 / 2, y - S(5), right, next - S(6), std::min(alpha, 20),
                    Display.orientation, 0);
    }
    y = next;
  }
}

void DrawScrollBar(int offsetX) {
  // A page that can't scroll or is sliding sideways has no bar, and its fade stands still.
  if (ScrollMin == 0 || offsetX != 0) return;
  if (ScrollBarAlpha != 0 && ScrollRange != 0) {
    // Multiplying first keeps the precision of whole numbers: offset 300, range 1200 and
    // VisibleHeight 700 give 175, while dividing first would give 0. The test of ScrollRange above
    // prevents a division by zero.
    const int top = ScrollOffset * VisibleHeight / ScrollRange + SizeTitle16 - ScrollBarHeight / 4;
    SelectBrush(Display, &BrushBlue);
    FillRectangle(Display, ScrollBarLeft, top, ScrollBarRight, top + ScrollBarHeight, ScrollBarAlpha,
                  Display.orientation, 0);
  }
  // The fade changes after drawing, so it shows from the next call: four calls bring the bar from
  // 0 to 16, sixteen idle ones take it away. FlingDistance has to reach exactly 0 before the bar
  // starts to fade.
  if (!PenIsDown && FlingDistance == 0.0) {
    if (ScrollBarAlpha > 0) ScrollBarAlpha--;
  } else {
    ScrollBarAlpha = (BYTE)std::min(ScrollBarAlpha + 4, 16);
  }
}

void DrawMarquee() {
  // At -ScreenWidth or less the marquee is off, and nothing is drawn or moved.
  if (MarqueeX <= -ScreenWidth) return;
  // A positive MarqueeX is a waiting time: the image stands at the left edge until the count has
  // run down to 0.
  const int x = MarqueeX > 0 ? 0 : (int)MarqueeX;
  DrawImage(MarqueeImg, Display, x, MarqueeY, RopColorKey, 28);
  // Stops when only the last MarqueeLinkWidth columns are left on the screen: an image 400 wide
  // with a link of 150 comes to rest at about -250. The steps can be half a pixel, so MarqueeX has
  // to keep its fraction.
  if (MarqueeX > MarqueeLinkWidth - MarqueeImg.width) MarqueeX -= SizeHairline1 * 0.5;
}
