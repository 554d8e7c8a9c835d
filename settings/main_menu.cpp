// The window's layout metrics, the stretched row boxes and the main menu's bitmap. Runs on
// the window thread; changes the layout globals, the scroll limits, RowBox* and MenuBitmap.
#include "main_menu.h"

#include <algorithm>

#include "bottom_bar.h"
#include "image_load.h"
#include "settings_globals.h"
#include "text_render.h"
#include "transforms.h"
#include "value_choosers.h"

// Computes the layout numbers that drawing and taps share, and paints the main menu once into
// MenuBitmap, so that a frame only has to draw it at the scroll offset. LayoutSettings comes
// first; BuildMainMenu then stretches the row boxes, sets the scroll limits and paints title and
// rows. The bitmap has half a screen of background above its content, hence HalfHeight in both
// painting and drawing. ScratchSurface is reused from step to step, so its picture must be drawn
// before the next one is made.
static int S(int n) { return ScaleForDisplay(n); }

static bool IsPortrait(int angle) { return angle == 0 || angle == 2; }

// The scroll bar's length for the current limits: the visible share of the whole range.
static int ScrollBarLength() {
  // ScrollMin is tested as well because SetScrollLimits leaves ScrollRange unchanged for a list
  // that fits. With VisibleHeight 700 and ScrollRange -1000 the bar is 490000 / 1000 = 490 long.
  if (ScrollMin == 0 || ScrollRange >= 0) return 0;
  return std::min(VisibleHeight, VisibleHeight * VisibleHeight / -ScrollRange);
}

bool LoadGfxFile(Surface& surface, const WCHAR* name) {
  swprintf(PathBuffer, MAX_PATH, u"%s\\gfx\\%s", ProgramFolder, name);
  return LoadSurface(surface, Display, PathBuffer, FitNone, 0, 0, 0);
}

void LayoutSettings() {
  // Width and height swap only between upright and sideways: angle 0 to 1 swaps, 0 to 2 does not.
  // The metrics below need the swapped sizes, and updating LayoutAngle keeps a repeated call from
  // swapping back.
  if (LayoutAngle != ScreenAngle && IsPortrait(LayoutAngle) != IsPortrait(ScreenAngle))
    std::swap(ScreenWidth, ScreenHeight);
  LayoutAngle = ScreenAngle;
  HalfWidth = ScreenWidth / 2;
  HalfHeight = ScreenHeight / 2;
  VisibleHeight = ScreenHeight - S(50);
  ListBottom = VisibleHeight + S(6);
  BarTop = ScreenHeight - S(40);
  MarqueeY = ScreenHeight - S(13);
  StatusIconsRight = ScreenWidth - S(21);
  BatteryLevelX = ScreenWidth - S(19);
  SwitchX = ScreenWidth - SwitchWidth - SizeMargin10;
  SpinnerX = ScreenWidth - SpinnerWidth - SizeMargin10;
  ScrollBarLeft = ScreenWidth - S(6);
  ScrollBarRight = ScreenWidth - SizeHairline1;
  ScrollBarHeight = ScrollBarLength();
  LayoutBottomBar();
  DebugLog(u"Rows: height %d widget %d header %d switch %d,%d spinner %d,%d,%d", (int)RowHeight, OnOffImg.height,
           (int)SizeHeader20, SwitchX, SwitchWidth, SpinnerX, SpinnerWidth, SpinnerZoneWidth);
  RefreshWallpaperRow();
  RefreshWallpaperLRow();
  RefreshLockSoundRow();
  RefreshUnlockSoundRow();
}

int SetScrollLimits(int content, int threshold, int extra) {
  if (content < threshold) {
    ScrollMin = 0;
    ScrollBarHeight = 0;
    return 2 * ScreenHeight;
  }
  // Lets the content's end rise to a quarter screen above the bottom. Height 800, content 1400 and
  // extra 0 give ScrollMin -800 and ScrollRange -1000; at offset -800 the content ends at 600. The
  // returned bitmap height, 2200, leaves half a screen above and below the content.
  ScrollMin = ScreenHeight - content - ScreenHeight / 4 - extra;
  ScrollRange = ScrollMin - ScreenHeight / 4;
  ScrollBarHeight = ScrollBarLength();
  return content + ScreenHeight;
}

// One box image as a three-slice stretch to width: its left h columns, the column at h
// stretched over the new middle, then its columns from h on.
static void StretchBox(Surface& box, int width, int h) {
  Surface column, middle, out;
  if (!CopyRegion(column, box, 1, box.height, h, 0, 0)) return;
  // The parts add up to width: a box 41 wide with h 20, stretched to 460, gets 20 columns, a
  // middle of 419 and the remaining 21 at x 439.
  const int middleWidth = width - box.width;
  if (middleWidth > 0 && !ScaleSurface(middle, Display, column, middleWidth, box.height, 0, 0)) return;
  if (!CreateBlank(out, Display, width, box.height, 0, 1, 0)) return;
  DrawOnSurface(out, Display, box, 0, 0, h, box.height, 0, 0, SRCCOPY, kAlphaFull);
  if (middleWidth > 0) DrawOnSurface(out, Display, middle, h, 0, 0, 0, 0, 0, SRCCOPY, kAlphaFull);
  DrawOnSurface(out, Display, box, h + std::max(middleWidth, 0), 0, box.width - h, box.height, h, 0, SRCCOPY,
                kAlphaFull);
  CopyRegion(box, out, 0, 0, 0, 0, 0);
}

void StretchRowBoxes(int width) {
  // RowBox.width doubles as the record of the last stretch. A new width loads the files again,
  // since stretching replaced the original images.
  if (RowBox.width == width) return;
  LoadGfxFile(RowBox, u"stbox.png");
  LoadGfxFile(RowBoxFirst, u"stfirstbox.png");
  LoadGfxFile(RowBoxLast, u"stlastbox.png");
  const int h = RowBox.width / 2;
  for (Surface* box : {&RowBox, &RowBoxFirst, &RowBoxLast})
    if (box->width > h) StretchBox(*box, width, h);
}

// Part 0 gives the first and last rows their own boxes; part 1 withholds the last box and part 2
// the first, with the plain box in its place.
void DrawMenuRowBox(int row, int x, int y, int part) {
  const Surface* box = &RowBox;
  if (row == 0 && part != 2) box = &RowBoxFirst;
  else if (row == kPageCount - 1 && part != 1) box = &RowBoxLast;
  DrawOnSurface(MenuBitmap, Display, *box, x, y, 0, 0, 0, 0, RopColorKey, kAlphaFull);
}

void DrawTextImage(Surface& bitmap, const Surface& text, int x, int y) {
  DrawOnSurface(bitmap, Display, text, x, y, 0, 0, 0, 0, RopColorKey, kAlphaFull);
}

void DrawTitle(Surface& bitmap, const WCHAR* title, int fontSize, int top, int secondDarkY) {
  const int size = S(fontSize);
  if (TextShadowFlags[0]) {
    RenderText(ScratchSurface, Display, size, 700, kWhite, title,
               {.background = kKeyGrey, .shadow = 1, .shadowOffset = 2});
    DrawTextImage(bitmap, ScratchSurface, (ScreenWidth - ScratchSurface.width) / 2, top + S(19));
    return;
  }
  // Dark text at x and x + 2 under white text at x + 1 leaves a dark edge on both sides. Both dark
  // copies are drawn before the white text replaces them in ScratchSurface.
  RenderText(ScratchSurface, Display, size, 700, kNearBlack, title, {.background = kKeyGrey});
  const int x = (ScreenWidth - ScratchSurface.width) / 2;
  DrawTextImage(bitmap, ScratchSurface, x, top + S(18));
  DrawTextImage(bitmap, ScratchSurface, x + 2, top + secondDarkY);
  RenderText(ScratchSurface, Display, size, 700, kWhite, title, {.background = kKeyGrey});
  DrawTextImage(bitmap, ScratchSurface, x + 1, top + S(19));
}

int BuildMainMenu() {
  StretchRowBoxes(ScreenWidth - SizeMargin10);
  const int content = S(40) + kPageCount * RowHeight;
  const int height = SetScrollLimits(content, VisibleHeight, 0);
  // ScrollMin and ScrollRange serve whichever list is showing; these copies let RestoreMenuScroll
  // bring back the menu's.
  MenuScrollMin = ScrollMin;
  MenuScrollRange = ScrollRange;
  if (!LoadGfxFile(ScratchSurface, u"stbg.png") ||
      !ScaleSurface(MenuBitmap, Display, ScratchSurface, ScreenWidth, height, 1, 0))
    return 0;
  DebugLog(u"Main BG height %d CH=%d MCY=%d RMCY=%d sbH=%d", content, (int)RowHeight, ScrollMin, ScrollRange,
           ScrollBarHeight);
  WCHAR title[64];
  swprintf(title, 64, u"%s %s", kToviTitle, UiText.Settings);
  DrawTitle(MenuBitmap, title, 18, HalfHeight, S(20));

  int y = HalfHeight + S(40);
  for (int i = 0; i < kPageCount; i++) {
    DrawMenuRowBox(i, SizeMargin10 / 2, y, 0);
    RenderText(ScratchSurface, Display, S(15), 500, kNearBlack, OptionTable.pages[i].title, {.background = kKeyGrey});
    DrawTextImage(MenuBitmap, ScratchSurface, S(16), y + (RowHeight - ScratchSurface.height) / 2);
    DrawOnSurface(MenuBitmap, Display, ArrowImg, ScreenWidth - S(16) - ArrowImg.width,
                  y + (RowHeight - ArrowImg.height) / 2, 0, 0, 0, 0, RopColorKey, kAlphaFull);
    y += RowHeight;
  }
  return 1;
}

void DrawPressedRow(int row, int x, int y, int alpha) {
  if (row != PressedRow) return;
  SelectBrush(Display, &BrushBlue);
  FillRectangle(Display, x + S(6), y, x + ScreenWidth - S(6), y + RowHeight, std::min(alpha, 15), Display.orientation,
                0);
}

void DrawMainMenu(int offsetX, int alpha) {
  DrawImage(MenuBitmap, Display, offsetX, ScrollOffset - HalfHeight, RopBlend, alpha);
  // The highlight must land on the painted row: with HalfHeight 400, S(40) = 80, RowHeight 100 and
  // offset -50, row 2 lies at 680 in the bitmap and shows at 680 - 450 = 230, the same as 80 - 50
  // + 200.
  if (PressedRow != kNoRow)
    DrawPressedRow(PressedRow, offsetX, S(40) + ScrollOffset + PressedRow * RowHeight, alpha);
}

void RestoreMenuScroll() {
  ScrollMin = MenuScrollMin;
  ScrollRange = MenuScrollRange;
  // Worked out from the two limits just restored, so it has to follow them.
  ScrollBarHeight = ScrollBarLength();
  ScrollOffset = MenuScrollOffset;
}
