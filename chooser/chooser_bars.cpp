// The status bar, the command bars, the popup menu, the confirmation panels, the path
// caption, the scroll indicators, the operator line, the clock, the menu captions and the
// opening slide. Window thread; changes StatusFade, BarFade, ScrollFade, MenuTop,
// PopupState (a menu back at rest), OperatorImg/OperatorX, ClockImg/ClockText,
// MenuCaptionImg and CaptureImg.
#include "chooser_bars.h"

#include <cwctype>
#include <string>

#include "chooser_frame.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "gesture.h"
#include "image_load.h"
#include "lang_file.h"
#include "status_icons.h"
#include "text_render.h"
#include "transforms.h"

static int S(int n) { return ScaleForDisplay(n); }

// "stsystem.png": each sprite's x and width at 96 dpi.
struct Sprite {
  // Index 0 is the battery's frame; 1 to 9 are the icons that StatusIcons refers to, where 0
  // stands for an empty slot.
  int x, w;
};
constexpr Sprite kSprites[10] = {{0, 21},  {23, 18},  {45, 18},  {66, 18},  {89, 13},
                                 {110, 21}, {152, 17}, {170, 18}, {188, 17}, {206, 17}};
// The battery's filling lies between sprites 5 and 6 of the same image, in two rows of 8: the
// upper one for a charge above 20 percent, the lower one for 20 and less.
constexpr int kLevelStripX = 132;

constexpr COLORREF kDarkText = 0x0A0A0A;
// Background of the rendered captions and at the same time their colour key: drawn with
// RopColorKey, the grey drops out and the letters remain.
constexpr COLORREF kKeyGrey = 0xC8C8C8;

// A skin image with an alpha plane blended by it, any other keyed on its first pixel.
static void DrawSkin(const Surface& image, int x, int y, int w, int srcX, int alpha) {
  DrawImage(image, Display, x, y, w, 0, srcX, 0, SurfaceHasAlpha(image) ? RopPixelAlpha : RopColorKey, alpha);
}

static void DrawSprite(int n, int x) {
  // Keeps an empty slot from drawing the battery frame and an unknown number from reading past the
  // table.
  if (n <= 0 || n >= 10) return;
  DrawImage(SystemImg, Display, x, 0, S(kSprites[n].w), 0, S(kSprites[n].x), 0, RopColorKey, 29);
}

// ---- status bar ----

int BatteryLevelLength(int percent) { return (percent + 2) * 8 / 50; }

void DrawChooserStatusBar() {
  // StatusFade keeps the bar alive for a few frames after BarsWanted is cleared; see the steps at
  // the end.
  if (!BarsWanted && StatusFade == 0) return;
  const int W = sysWidth;
  SelectBrush(Display, &StatusBrush);
  FillRectangle(Display, 0, 0, W, StatusBarH, kAlphaFull, Display.orientation, 0);
  DrawLine(Display, 0, StatusBarH, W, StatusBarH, Display.orientation, MakeColor(Display, 170, 170, 170), kAlphaFull);
  const int batteryX = W - S(21);
  DrawImage(SystemImg, Display, batteryX, 0, S(kSprites[0].w), 0, 0, 0, RopColorKey, 29);

  DrawImage(OperatorImg, Display, OperatorX, (StatusBarH - OperatorImg.height) / 2, RopColorKey, kAlphaFull);
  const int iconX = OperatorX + OperatorImg.width;
  // OperatorX doubles as a flag: LoadOperatorInfo leaves it at EdgeMargin in flight mode or
  // without service, and then no signal bars are drawn. Otherwise it is S(22), just right of the
  // bars, which end at S(20).
  if (OperatorX == EdgeMargin) {
    DrawSprite(StatusIcons[4], iconX);
  } else {
    // Levels 1 to 7 pick frames 0 to 6 of the strip, and higher levels stay on the last frame. At
    // level 0 the icon of slot 4 takes the place.
    if (CellularLevel > 0)
      DrawImage(ConIconImg, Display, iconX, (StatusBarH - ConIconImg.height) / 2, ConIconW, 0,
                ((CellularLevel > 7 ? 7 : CellularLevel) - 1) * ConIconW, 0, RopColorKey, kAlphaFull);
    else
      DrawSprite(StatusIcons[4], iconX);
    SelectBrush(Display, &SelectionBrush);
    // Five bars, 3 units wide and 4 apart, all standing on S(12). A lit bar starts at S(10) for
    // the first and S(2) for the fifth; an unlit one is a stub of one unit.
    for (int i = 0; i < 5; i++)
      FillRectangle(Display, S(1 + 4 * i), i < SignalBars ? S(10 - 2 * i) : S(11), S(4 + 4 * i), S(12), 29,
                    Display.orientation, 0);
  }
  DrawImage(ClockImg, Display, (W - ClockImg.width) / 2, (StatusBarH - ClockImg.height) / 2, RopColorKey, kAlphaFull);

  // The length is in 96 dpi units: 100 percent gives 102 * 8 / 50 = 16, 50 percent gives 8, and
  // below 5 percent it is 0 and nothing is filled. A value above 100 also leaves the battery
  // empty.
  const int level = BatteryPercent <= 100 ? BatteryLevelLength(BatteryPercent) : 0;
  if (level > 0)
    DrawImage(SystemImg, Display, W - S(19), S(4), S(level), S(8), S(kLevelStripX), BatteryPercent > 20 ? 0 : S(8),
              RopColorKey, kAlphaFull);
  if (BatteryState) DrawSkin(ChargeImg, W - S(17), S(4), ChargeW, BatteryState == 2 ? ChargeW : 0, kAlphaFull);

  // Icons are placed from the battery leftwards. x moves only for a slot that is drawn, so empty
  // slots leave no gap; the range test comes first because the sprite's width is read here.
  int x = batteryX;
  for (int i = 0; i < 4; i++) {
    const int n = StatusIcons[i];
    if (n <= 0 || n >= 10) continue;
    x -= S(1 + kSprites[n].w);
    DrawSprite(n, x);
  }
  // The fade is not used as an alpha here, it only counts frames. From 15, with BarsWanted
  // cleared, the bar is drawn three more times (15, 10, 5) and then no longer.
  if (BarsWanted)
    StatusFade = StatusFade + 5 > 15 ? 15 : StatusFade + 5;
  else
    StatusFade = StatusFade < 5 ? 0 : StatusFade - 5;
}

static bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Trims white space at both ends, then shortens a name of more than room characters to room - 2 of
// them and three dots. With room 9, a name of 10 letters keeps 7 and is 10 characters long again,
// so out must hold room + 2. room must be at least 2.
void CutOperatorName(const WCHAR* name, int room, WCHAR* out, size_t size) {
  std::u16string s(name);
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && IsSpace(s[start])) start++;
  s = s.substr(start);
  if ((int)s.size() > room) s = s.substr(0, (size_t)(room - 2)) + u"...";
  swprintf(out, size, u"%s", s.c_str());
}

// The name becomes part of a path, so separators, a drive colon, wildcards and ".." are refused:
// they could lead out of the operator folder or match other files. A refused name is still shown
// as text.
bool IsPlainLogoName(const WCHAR* name) {
  const std::u16string s(name);
  return !s.empty() && s.size() < 64 && s.find_first_of(u"\\/:*?") == std::u16string::npos &&
         s.find(u"..") == std::u16string::npos;
}

// Fills OperatorImg with a logo or, failing that, with rendered text, and sets OperatorX to match.
// Flight mode is tested first, then a missing operator name counts as no service, and only then is
// a logo looked for under the operator's name. A phone status that cannot be read counts as not in
// flight mode.
void LoadOperatorInfo() {
  OperatorX = EdgeMargin;
  WCHAR text[64] = u" ";
  bool logo = false;
  DWORD status = 0;
  WCHAR path[MAX_PATH];
  if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::PhoneStatus, &status)) &&
      (status & 0x10)) {
    swprintf(path, MAX_PATH, u"%s\\gfx\\stflight.png", ProgramFolder);
    logo = FileExists(path) && LoadSurface(OperatorImg, Display, path, FitNone, 0, 0, 0);
    if (!logo) wcscpy_s(text, Texts.FlightMode);
  } else {
    WCHAR name[64] = {0};
    if (FAILED(RegistryGetString(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::CurrentOperatorName, name, 64))) {
      wcscpy_s(text, Texts.NoService);
    } else {
      OperatorX = S(22);
      WCHAR trimmed[64];
      // name holds at most 63 characters, so a room of 64 only trims here and the logo is looked
      // up by the full name. The shortening for display follows below.
      CutOperatorName(name, 64, trimmed, 64);
      // The name comes from the network: it names a logo only as a plain file name.
      if (IsPlainLogoName(trimmed) && swprintf(path, MAX_PATH, u"%s\\gfx\\operator\\%s.png", ProgramFolder, trimmed) > 0) {
        DebugLog(u"Operator Logo: %s", path);
        logo = FileExistsNoLog(path) && LoadSurface(OperatorImg, Display, path, FitNone, 0, 0, 0);
      }
      // A data icon right of the name leaves space for 9 characters instead of 12, so StatusIcons
      // and CellularLevel must be up to date before this function is called.
      if (!logo) CutOperatorName(trimmed, (StatusIcons[4] || CellularLevel > 0) ? 9 : 12, text, 64);
    }
  }
  if (!logo)
    RenderText(OperatorImg, Display, S(13), 400, kDarkText, text,
               {.format = DT_SINGLELINE | DT_NOPREFIX, .background = kKeyGrey});
}

void UpdateStatusClock() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  WCHAR text[20] = {0};
  // Without a format of its own the clock uses the system's, less the seconds and the AM/PM
  // marker.
  const int n = TimeFormat[0] ? GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &now, TimeFormat, text, 20)
                              : GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOSECONDS | TIME_NOTIMEMARKER, &now,
                                               nullptr, text, 20);
  // GetTimeFormatW returns 0 when it fails, for instance when the text does not fit; the previous
  // clock picture then stays.
  if (n <= 0) return;
  // The text is rendered again only when it differs from the one shown or when there is no picture
  // yet, so frequent calls cost little.
  if (SurfaceHasPixels(ClockImg) && _wcsnicmp(text, ClockText, wcslen(text)) == 0) return;
  wcscpy_s(ClockText, text);
  RenderText(ClockImg, Display, S(13), 400, kDarkText, ClockText,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = kKeyGrey});
}

// ---- command bar, menu and panels ----

static bool IsMenuPopup() {
  return PopupState == PopupPictureMenu || PopupState == PopupGridMenu || PopupState == PopupSoundMenu;
}

static void DrawPressedOver(const RECT& r) {
  DrawImage(PressedImg, Display, r.left + (r.right - r.left - PressedImg.width) / 2,
            r.top + (r.bottom - r.top - PressedImg.height) / 2, RopPixelAlpha, kAlphaFull);
}

static void DrawBarButton(const Surface& image, const RECT& r, BYTE item, int alpha, int frameW = 0, int frame = 0) {
  DrawSkin(image, r.left, r.top, frameW, frame * frameW, alpha);
  if (PressedItem == item) DrawPressedOver(r);
}

static void DrawCentred(const Surface& caption, const RECT& r, int alpha) {
  DrawImage(caption, Display, r.left + (r.right - r.left - caption.width) / 2,
            r.top + (r.bottom - r.top - caption.height) / 2, RopColorKey, alpha);
}

static void DrawMenu(int bandAlpha) {
  const int rows = MenuRows(), rowH = MenuRowImg.height;
  DrawBand(MenuBandImg, Display, 0, MenuTop, sysWidth, 0, RopBlend, bandAlpha);
  // One pass more than there are rows: the last one, i == rows, is the Cancel row.
  for (int i = 0; i <= rows; i++) {
    const RECT r = MenuRowRect(MenuTop, i, rows);
    const bool pressed = i < rows ? PressedItem == PressMenuRow && PressedIndex == i : PressedItem == PressMenuCancel;
    DrawSkin(MenuRowImg, r.left, r.top, MenuRowW, pressed ? MenuRowW : 0, kAlphaFull);
    DrawCentred(i < rows ? MenuCaptionImg[i] : CancelImg, r, kAlphaFull);
  }
  // The slide advances two row heights per drawn frame and stops at its target. With rows 50 high,
  // a rest top of 800 and an open top of 620, the frames show 800, 700 and 620.
  if (MenuOpen) {
    const int open = MenuOpenTop(rows);
    MenuTop = MenuTop - 2 * rowH < open ? open : MenuTop - 2 * rowH;
  } else {
    MenuTop += 2 * rowH;
    // PopupState is cleared only when the menu has reached its rest position, so it keeps being
    // drawn while it slides away.
    if (MenuTop >= Layout.menuRestTop) {
      MenuTop = Layout.menuRestTop;
      PopupState = PopupNone;
    }
  }
}

static void DrawPanel(int buttons) {
  const int W = sysWidth, H = sysHeight;
  DrawBand(MenuBandImg, Display, 0, Layout.confirmBandY, W, H - Layout.confirmBandY, RopBlend, 28);
  // Cancel is PressConfirmRight in both layouts, and OK shares PressConfirmLeft with the left
  // button of three. With two buttons the third entry is not read.
  const BYTE items[3] = {PressConfirmLeft, buttons == 3 ? PressConfirmMiddle : PressConfirmRight, PressConfirmRight};
  const Surface* captions3[3] = {&ConfirmLeftImg, &ConfirmMiddleImg, &CancelImg};
  const Surface* captions2[2] = {&OkImg, &CancelImg};
  for (int i = 0; i < buttons; i++) {
    const RECT r = ConfirmButtonRect(i, buttons);
    DrawSkin(ButtonImg, r.left, r.top, ButtonW, PressedItem == items[i] ? ButtonW : 0, kAlphaFull);
    DrawCentred(buttons == 3 ? *captions3[i] : *captions2[i], r, kAlphaFull);
  }
  // The title and the question mark are centred as one piece.
  const int titleW = ConfirmTitleImg.width + QuestionImg.width, x = (W - titleW) / 2;
  DrawImage(ConfirmTitleImg, Display, x, Layout.confirmTitleY, RopColorKey, kAlphaFull);
  DrawImage(QuestionImg, Display, x + ConfirmTitleImg.width, Layout.confirmTitleY, RopColorKey, kAlphaFull);
}

static void DrawBars(int bandAlpha, int iconAlpha) {
  const int W = sysWidth;
  // The picture views have a bar at the top and one at the bottom; the other views have only the
  // bottom one, with other buttons.
  if (ViewMode == FullView || ViewMode == ZoomView) {
    DrawBand(BarImg, Display, 0, StatusBarH, W, Layout.barH, RopBlend, bandAlpha);
    DrawBarButton(BackImg, Layout.topBack, PressTopBack, iconAlpha);
    DrawBarButton(MenuImg, Layout.topMenu, PressTopMenu, iconAlpha);
    DrawBarButton(CancelWhiteImg, Layout.topClose, PressTopClose, iconAlpha);
    DrawBand(BarImg, Display, 0, Layout.bottomBarY, W, Layout.barH, RopBlend, bandAlpha);
    DrawBarButton(ZoomImg, Layout.zoomOut, PressZoomOut, iconAlpha, ZoomW, 0);
    DrawBarButton(ArrowsImg, Layout.prev, PressPrev, iconAlpha, ArrowW, 0);
    DrawBarButton(ArrowsImg, Layout.next, PressNext, iconAlpha, ArrowW, 1);
    DrawBarButton(ZoomImg, Layout.zoomIn, PressZoomIn, iconAlpha, ZoomW, 1);
    return;
  }
  DrawBand(BarImg, Display, 0, Layout.bottomBarY, W, Layout.barH, RopBlend, bandAlpha);
  DrawBarButton(BackImg, Layout.back, PressBack, iconAlpha);
  // Outside the thumbnail grid the menu button stays faint: its alpha stops at 8 while its
  // neighbours go on to full.
  DrawBarButton(MenuImg, Layout.menu, PressMenu, ViewMode == ThumbnailGrid ? iconAlpha : (iconAlpha < 8 ? iconAlpha : 8));
  DrawBarButton(CancelWhiteImg, Layout.close, PressClose, iconAlpha);
}

// The chosen file's path at the bottom; its end shows when it is wider than the screen.
static void DrawPathCaption(int alpha) {
  const bool view = ViewMode == FullView || ViewMode == ZoomView || ViewMode == MediaList;
  if (!view || PopupState == PopupFolderConfirm || IsMenuPopup() || !SurfaceHasPixels(PathCaptionImg)) return;
  // A caption 600 wide on a screen of 480 starts at -120, which puts its right end, the file name,
  // at the screen's edge.
  const int x = PathCaptionImg.width > sysWidth ? sysWidth - PathCaptionImg.width : (sysWidth - PathCaptionImg.width) / 2;
  DrawImage(PathCaptionImg, Display, x, sysHeight - PathCaptionImg.height, RopColorKey, alpha);
}

void DrawCommandBar() {
  const bool menu = IsMenuPopup();
  // A menu closed at once (a confirmation replaced it) is gone without its slide.
  if (menu && !MenuOpen && MenuTop >= Layout.menuRestTop) PopupState = PopupNone;
  // Asked again because the line above may just have cleared PopupState.
  const bool menuShown = IsMenuPopup();
  const bool panel = PopupState != PopupNone && !menuShown;
  if (!BarsShown && BarFade == 0 && !menuShown && !panel) return;
  // A menu or a panel is shown in full whatever the bars' fade.
  const int fade = menuShown || panel ? kAlphaFull : BarFade;
  // The band stops at 28 while the icons and captions on it go up to kAlphaFull.
  const int bandAlpha = fade < 28 ? fade : 28;
  if (menuShown)
    DrawMenu(bandAlpha);
  else if (panel)
    DrawPanel(PopupState == PopupWallpaperConfirm || PopupState == PopupFolderConfirm || PopupState == PopupSoundChoice
                  ? 3
                  : 2);
  else
    DrawBars(bandAlpha, fade);
  DrawPathCaption(fade);
  // The fade moves on after drawing, and also while a menu or panel covers the bars, so they
  // reappear at the fade that BarsShown calls for.
  if (BarsShown)
    BarFade = BarFade + 8 > kAlphaFull ? kAlphaFull : BarFade + 8;
  else
    BarFade = BarFade < 8 ? 0 : BarFade - 8;
}

// ---- captions ----

static void RenderRowCaption(int row, const WCHAR* text) {
  RenderText(MenuCaptionImg[row], Display, CaptionFontH, 700, kDarkText, text,
             {.format = DT_SINGLELINE | DT_NOPREFIX, .background = kKeyGrey});
}

// The menus share MenuCaptionImg, so this has to run after PopupState changes to another menu and
// before it is drawn. The number of captions (2, 4 and 3) has to agree with MenuRows, which
// decides how many DrawMenu shows.
void RenderPopupRows() {
  switch (PopupState) {
    case PopupPictureMenu:
      RenderRowCaption(0, Texts.ToviWallpaper);
      RenderRowCaption(1, Texts.Delete);
      break;
    case PopupGridMenu:
      RenderRowCaption(0, Texts.ToviWallpaperFolder);
      RenderSortRows();
      RenderRowCaption(3, Texts.Refresh);
      break;
    case PopupSoundMenu:
      RenderRowCaption(0, Texts.ToviSound);
      RenderRowCaption(1, Texts.Play);
      RenderRowCaption(2, Texts.Stop);
      break;
    default:
      break;
  }
}

void RenderSortRows() {
  const WCHAR* symbol = FileSortAscending ? Texts.AscendSymbol : Texts.DescendSymbol;
  WCHAR text[80];
  // Only the row of the current sort key carries the direction symbol. The plain "%s" leaves the
  // extra argument unused, which printf formats allow.
  swprintf(text, 80, SortByTime ? u"%s" : u"%s  %s", Texts.SortByName, symbol);
  RenderRowCaption(1, text);
  swprintf(text, 80, SortByTime ? u"%s  %s" : u"%s", Texts.SortByTime, symbol);
  RenderRowCaption(2, text);
}

// ---- scroll indicators ----

static void StepScrollFade(bool moving) {
  // Appears in four frames (4, 8, 12, 16) and fades out slowly, one step per frame over 16 frames.
  if (moving)
    ScrollFade = ScrollFade + 4 > 16 ? 16 : ScrollFade + 4;
  else if (ScrollFade > 0)
    ScrollFade--;
}

void DrawListScrollBar() {
  if (ScrollMin == 0) return;
  if (ScrollFade > 0) {
    // ScrollMin and ScrollOffset are negative, so den is too and both quotients come out positive.
    // With H 800 and ScrollMin -1400, den is -1600 and the length 400; the centre runs from 0 at
    // the top of the list to 700 at its end, so the bar reaches past the screen's edge at both
    // ends.
    const int H = sysHeight, den = ScrollMin - H / 4;
    if (den < 0) {
      const int length = -H * H / den, centre = H * ScrollOffset / den;
      SelectBrush(Display, &SelectionBrush);
      FillRectangle(Display, sysWidth - S(5), centre - length / 2, sysWidth - EdgeMargin, centre + length / 2,
                    ScrollFade, Display.orientation, 0);
    }
  }
  StepScrollFade(Dragging || Pen.swipeY != 0);
}

void DrawZoomScrollBars() {
  if (ViewMode != ZoomView) return;
  const int W = sysWidth, H = sysHeight;
  if (ScrollFade > 0) {
    SelectBrush(Display, &SelectionBrush);
    // Each direction has a bar only when the picture is larger than the screen there. With H 800,
    // viewH 1600 and panY -400, the bar goes from 200 to 600: the part of the picture in view,
    // scaled to the screen.
    if (Zoom.viewH > H) {
      const int y = -H * Zoom.panY / Zoom.viewH;
      FillRectangle(Display, W - S(5), y, W - EdgeMargin, y + H * H / Zoom.viewH, ScrollFade, Display.orientation, 0);
    }
    if (Zoom.viewW > W) {
      const int x = -W * Zoom.panX / Zoom.viewW;
      FillRectangle(Display, x, H - S(5), x + W * W / Zoom.viewW, H - EdgeMargin, ScrollFade, Display.orientation, 0);
    }
  }
  StepScrollFade(Dragging || Pen.swipeX != 0 || Pen.swipeY != 0);
}

// ---- the opening slide ----

void SlideInStart() {
  // What was in front, as a picture of the layout orientation.
  CaptureScreen(CaptureImg, Display);
  // Turning needs a source apart from its target, so the capture is copied to panel first and
  // rotated back into CaptureImg. If the copy fails, the capture stays as it was taken.
  if (Display.orientation != 0) {
    Surface panel;
    if (CopyRegion(panel, CaptureImg, 0, 0, 0, 0, 0)) RotateSurface(CaptureImg, panel, Display.orientation);
  }
  ScrollFade = 0;
  Dragging = 0;
  const int W = sysWidth;
  // The old screen moves left by a fifth of the width per frame while its alpha falls from 30 to
  // 6. At a width of 480 it stands at -96 first and at -480 last, out of sight. It is drawn after
  // the view and before the bars, so it covers the one and not the other.
  for (int i = 0; i < 5; i++) {
    const DWORD start = GetTickCount();
    ScrollOffset = 0;
    BeginDraw(Display);
    DrawViewContent();
    DrawImage(CaptureImg, Display, -(i + 1) * W / 5, 0, RopBlend, 30 - 6 * i);
    DrawChooserStatusBar();
    DrawCommandBar();
    EndDraw(Display);
    Flip(Display);
    // Each frame takes at least 50 ms, about a quarter of a second in all; a slower frame is not
    // followed by a wait. The unsigned difference stays right when the tick count wraps.
    const DWORD spent = GetTickCount() - start;
    if (spent < 50) Sleep(50 - spent);
  }
}
