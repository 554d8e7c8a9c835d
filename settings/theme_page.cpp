// The theme page and the theme popup: images, layout, drawing, the popup's fade and its
// texts, the two buttons and the popup's button. Window thread; changes the theme page's
// images and layout values, ThemePopupAlpha, the pressed flags, ThemePopupType (the
// failure popup's button) and the abort flags.
#include "theme_page.h"

#include <algorithm>
#include <cstring>

#include "image_load.h"
#include "lang_file.h"
#include "main_menu.h"
#include "settings_link.h"
#include "text_render.h"
#include "theme_jobs.h"
#include "settings_timers.h"
#include "transforms.h"

static int S(int n) { return ScaleForDisplay(n); }

namespace {

constexpr BYTE kNothingShown = 255;
// The kinds whose texts the popup images hold now. The worker only changes ThemeTitleKind and
// ThemeFailure; DrawThemePopup compares them with these and renders again on a difference, which
// keeps the rendering on the window thread.
BYTE TitleShown = kNothingShown, FailureShown = ThemeOk;

int PopupTextWidth() { return PopupBoxImg.width - S(10); }

void RenderPopupLine(Surface& image, int weight, const WCHAR* text, UINT format, int height) {
  if (!RenderText(image, Display, S(15), weight, kWhite, text,
                  {.format = format, .width = PopupTextWidth(), .height = height}))
    UnloadSurface(image, 1);
}

void RenderTitle() {
  // Read once, so that TitleShown records the kind that was really rendered; a change by the
  // worker in between is then noticed at the next draw.
  const BYTE kind = ThemeTitleKind;
  const WCHAR* text = kind == ThemeTitleSaving     ? UiText.SavingTheme
                      : kind == ThemeTitleChecking ? UiText.CheckingTheme
                                                   : UiText.LoadingTheme;
  RenderPopupLine(PopupTitleImg, 400, text, DT_CENTER | DT_WORDBREAK, 2 * RowHeight);
  TitleShown = kind;
}

const WCHAR* FailureText(BYTE kind) {
  switch (kind) {
    case ThemeMissedFile: return UiText.InvalidTheme;
    case ThemeBrokenFile: return UiText.BrokenTheme;
    case ThemeTooLarge: return UiText.LargeTheme;
    case ThemeNotInstalled: return UiText.ThemeNotInstalled;
    case ThemeNotSaved: return UiText.ThemeNotSaved;
  }
  return nullptr;
}

// The worker sets the failure's name before its kind, so the name is whole once the kind
// is seen.
void RenderFailure() {
  const BYTE kind = ThemeFailure;
  // Noted even when the kind has no text, or every later draw would try again.
  FailureShown = kind;
  const WCHAR* text = FailureText(kind);
  if (!text) return;
  WCHAR line[MAX_PATH + 64];
  swprintf(line, MAX_PATH + 64, u"%s %s", text, ThemeFailureName);
  RenderPopupLine(PopupLine3Img, 400, line, DT_CENTER | DT_WORDBREAK, 2 * RowHeight);
}

void DrawCentred(const Surface& image, int y, int alpha) {
  DrawImage(image, Display, (ScreenWidth - image.width) / 2, y, RopColorKey, alpha);
}

// A button image of two halves side by side: the left (normal) half, the caption
// centred on it, the right (pressed) half over both when pressed (under the caption when
// captionOnTop).
struct ButtonState {
  bool pressed = false;
  bool captionOnTop = false;
};
void DrawTwoHalfButton(const Surface& button, int half, int x, int y, const Surface& caption, ButtonState state,
                       int alpha) {
  const bool pressed = state.pressed;
  // The normal half is drawn in both states, because the pressed half goes over it with the colour
  // key rather than replacing it outright.
  DrawImage(button, Display, x, y, half, button.height, 0, 0, RopColorKey, alpha);
  auto putCaption = [&] {
    DrawImage(caption, Display, x + (half - caption.width) / 2, y + (button.height - caption.height) / 2, RopColorKey,
              alpha);
  };
  if (state.captionOnTop) {
    if (pressed) DrawImage(button, Display, x, y, half, button.height, half, 0, RopColorKey, alpha);
    putCaption();
    return;
  }
  putCaption();
  if (pressed) DrawImage(button, Display, x, y, half, button.height, half, 0, RopColorKey, alpha);
}

// The right and bottom edges are outside: with left 10 and w 20, x from 10 to 29 is a hit.
bool In(int x, int y, int left, int top, int w, int h) { return x >= left && x < left + w && y >= top && y < top + h; }

bool InSaveButton(int x, int y) {
  return In(x, y, ThemeButtonX, SaveButtonY, DonateButtonWidth, DonateButtonImg.height);
}
bool InLoadButton(int x, int y) {
  return In(x, y, ThemeButtonX, LoadButtonY, DonateButtonWidth, DonateButtonImg.height);
}
bool InPopupButton(int x, int y) {
  return In(x, y, ThemePopupButtonX, ThemePopupButtonY, PopupButtonHalf, PopupButtonImg.height);
}

}  // namespace

// Grows the box without distorting its top and bottom: one pixel row from the middle is scaled to
// the extra height and put between the two halves. From 81 to 121 rows, the top 40 stay, the band
// fills rows 40 to 79 and the lower 41 start at row 80. When a step in building it fails, the box
// keeps its old size.
void StretchPopupBox(int height) {
  const int h0 = PopupBoxImg.height, w = PopupBoxImg.width, half = h0 / 2;
  if (!SurfaceHasPixels(PopupBoxImg) || height <= h0) return;
  Surface row, band, out;
  if (!CopyRegion(row, PopupBoxImg, w, 1, 0, half, 0) || !ScaleSurface(band, Display, row, w, height - h0, 0, 0) ||
      !CreateBlank(out, Display, w, height, 0, 1, 0))
    return;
  DrawOnSurface(out, Display, PopupBoxImg, 0, 0, w, half, 0, 0, SRCCOPY, kAlphaFull);
  DrawOnSurface(out, Display, band, 0, half, w, height - h0, 0, 0, SRCCOPY, kAlphaFull);
  DrawOnSurface(out, Display, PopupBoxImg, 0, half + height - h0, w, h0 - half, 0, half, SRCCOPY, kAlphaFull);
  CopyRegion(PopupBoxImg, out, 0, 0, 0, 0, 0);
}

void LoadThemeGfx() {
  if (LoadGfxFile(ScratchSurface, u"stbg.png"))
    ScaleSurface(ThemePageImage, Display, ScratchSurface, ScreenWidth, ScreenHeight, 1, 0);
  // The title is drawn into the page image itself, so it has to follow the scaling of the
  // background.
  DrawTitle(ThemePageImage, OptionTable.pages[kThemePage].title, 16, 0, S(19));
  LoadGfxFile(DonateButtonImg, u"buttonG.png");
  DonateButtonWidth = DonateButtonImg.width / 2;
  LoadGfxFile(TbarOnImg, u"tbaron.png");
  LoadGfxFile(TbarOffImg, u"tbaroff.png");
  LoadGfxFile(PopupBoxImg, u"ptbox.png");

  HFONT font = CreateTahomaFont(S(16), 700);
  RenderTextWithFont(SaveThemeTextImg, Display, font, kNearBlack, UiText.SaveTheme,
                     {.format = DT_SINGLELINE, .background = kKeyGrey});
  RenderTextWithFont(LoadThemeTextImg, Display, font, kNearBlack, UiText.LoadTheme,
                     {.format = DT_SINGLELINE, .background = kKeyGrey});
  DeleteObject(font);
  RenderText(PopupCancelImg, Display, S(15), 700, kWhite, UiText.Cancel, {.format = DT_SINGLELINE});

  // The skin's ptbuttonL.png is preferred when it exists, otherwise ptbutton.png is used.
  swprintf(PathBuffer, MAX_PATH, u"%s\\gfx\\ptbuttonL.png", ProgramFolder);
  LoadGfxFile(PopupButtonImg, FileExistsNoLog(PathBuffer) ? u"ptbuttonL.png" : u"ptbutton.png");
  PopupButtonHalf = PopupButtonImg.width / 2;

  // The stretch must come before the layout, which takes the popup's position and its button's
  // from the final box height.
  const int needed = RowHeight + ConfirmButtonHeight + S(40);
  if (PopupBoxImg.height < needed) StretchPopupBox(needed);

  // With RowHeight 40, ConfirmButtonHeight 30, no scaling, a screen 320 high and a box of 110: the
  // save button is at 60, the load button at 120, the popup at 105, its button at 179 and the bar
  // at 155.
  const int w = ScreenWidth, h = ScreenHeight;
  ThemeButtonX = (w - DonateButtonWidth) / 2;
  SaveButtonY = RowHeight + RowHeight / 2;
  LoadButtonY = SaveButtonY + RowHeight + RowHeight / 2;
  ThemePopupX = (w - PopupBoxImg.width) / 2;
  ThemePopupY = (h - PopupBoxImg.height) / 2;
  ThemePopupButtonX = (w - PopupButtonHalf) / 2;
  ThemePopupButtonY = ThemePopupY + PopupBoxImg.height - S(6) - ConfirmButtonHeight;
  ThemeBarX = (w - TbarOffImg.width) / 2;
  ThemeBarY = ThemePopupY + S(30) + RowHeight / 2;
  DebugLog(u"Theme page: save %d,%d load %d,%d (%dx%d) popup %d,%d button %d,%d (%dx%d)", ThemeButtonX, SaveButtonY,
           ThemeButtonX, LoadButtonY, DonateButtonWidth, DonateButtonImg.height, ThemePopupX, ThemePopupY,
           ThemePopupButtonX, ThemePopupButtonY, PopupButtonHalf, PopupButtonImg.height);
}

// The bar, popup button and Cancel images are not released here, so a popup that outlives the page
// can still be drawn with them.
void UnloadThemeGfx() {
  DebugLog(u"Theme Unloading gfx");
  UnloadSurface(ThemePageImage, 1);
  UnloadSurface(SaveThemeTextImg, 1);
  UnloadSurface(LoadThemeTextImg, 1);
  // The popup box stays while a popup may still be drawn over the menu.
  if (ThemePopupType == 0 && ThemePopupAlpha == 0) UnloadSurface(PopupBoxImg, 1);
}

void DrawThemePage() {
  DrawImage(ThemePageImage, Display, 0, 0, SRCCOPY, kAlphaFull);
  DrawTwoHalfButton(DonateButtonImg, DonateButtonWidth, ThemeButtonX, SaveButtonY, SaveThemeTextImg,
                    {.pressed = SaveThemePressed != 0}, kAlphaFull);
  // The load button stays pressed for as long as the chooser is open.
  DrawTwoHalfButton(DonateButtonImg, DonateButtonWidth, ThemeButtonX, LoadButtonY, LoadThemeTextImg,
                    {.pressed = LoadThemePressed || ChooserLaunched}, kAlphaFull);
}

void RenderThemePopupStart(const WCHAR* secondLine) {
  // A package chosen while another screen is open still gets its popup.
  if (!SurfaceHasPixels(PopupBoxImg)) LoadThemeGfx();
  // Needs the popup box loaded, since the text width is taken from it.
  RenderTitle();
  if (!RenderText(PopupLine2Img, Display, S(15), 700, kWhite, secondLine,
                  {.format = DT_CENTER | DT_SINGLELINE, .width = PopupTextWidth(), .height = RowHeight}))
    UnloadSurface(PopupLine2Img, 1);
  // Without a third line DrawThemePopup shows the progress bar. Resetting FailureShown as well
  // makes a failure of the same kind as last time render again, with its new file name.
  UnloadSurface(PopupLine3Img, 1);
  FailureShown = ThemeOk;
}

void DrawThemePopup() {
  // Read once, because the worker may change the type while this frame is drawn.
  const BYTE type = ThemePopupType;
  if (type == 0 && ThemePopupAlpha == 0) return;
  if (type != 0 && ThemeTitleKind != TitleShown) RenderTitle();
  // SetThemeFailure sets the type last, so once type 3 is seen the kind and the name are already
  // in place.
  if (type == 3 && ThemeFailure != FailureShown) RenderFailure();
  const int alpha = ThemePopupAlpha;
  int y = ThemePopupY + S(6);
  DrawImage(PopupBoxImg, Display, ThemePopupX, ThemePopupY, SurfaceHasAlpha(PopupBoxImg) ? RopPixelAlpha : RopBlend,
            alpha);
  DrawCentred(PopupTitleImg, y, alpha);
  y += PopupTitleImg.height;
  if (PopupLine2Img.width) {
    DrawCentred(PopupLine2Img, y, alpha);
    y += PopupLine2Img.height;
  }
  // A failure text takes the place of the progress bar.
  if (PopupLine3Img.width) {
    DrawCentred(PopupLine3Img, y, alpha);
  } else {
    DrawImage(TbarOffImg, Display, ThemeBarX, ThemeBarY, RopColorKey, alpha);
    const double progress = ThemeProgress;
    // Progress is a percentage: at 50 a bar 200 wide shows its left 100 pixels. The width is
    // capped below in case the summed steps end above 100.
    const int on = (int)(progress * TbarOnImg.width / 100.0);
    if (progress != 0.0 && on > 0)
      DrawImage(TbarOnImg, Display, ThemeBarX, ThemeBarY, std::min(on, TbarOnImg.width), 0, 0, 0, RopColorKey, alpha);
  }
  // Type 2, a running load, gets no button. SaveAbort keeps the button looking pressed after the
  // tap that asked for the stop.
  if (type == 1 || type == 3)
    DrawTwoHalfButton(PopupButtonImg, PopupButtonHalf, ThemePopupButtonX, ThemePopupButtonY, PopupCancelImg,
                      {.pressed = PopupButtonPressed || SaveAbort, .captionOnTop = true}, alpha);
  // The fade moves one step per draw and shows in the next one: a load's popup starts at 2, then
  // 8, 14 and so on. Fading out, values below 8 go straight to 0, as 5 - 8 would wrap to 253 in a
  // BYTE. The failure text is kept until then, so it fades with the box.
  if (type != 0) {
    ThemePopupAlpha = (BYTE)std::min(ThemePopupAlpha + 6, kAlphaFull);
  } else if (ThemePopupAlpha < 8) {
    ThemePopupAlpha = 0;
    UnloadSurface(PopupLine3Img, 1);
  } else {
    ThemePopupAlpha = (BYTE)(ThemePopupAlpha - 8);
  }
}

void ThemePageDown(int x, int y) {
  // Each press starts afresh; the flag set here is what ThemePageTap later requires.
  SaveThemePressed = LoadThemePressed = PopupButtonPressed = 0;
  const BYTE type = ThemePopupType;
  // While a popup is open it takes every press, so the page's buttons beneath it cannot be used.
  if (type != 0) {
    if ((type == 1 || type == 3) && InPopupButton(x, y)) {
      PopupButtonPressed = 1;
      Redraw();
    }
    return;
  }
  if (InSaveButton(x, y)) {
    SaveThemePressed = 1;
    Redraw();
  } else if (InLoadButton(x, y) && !ChooserLaunched) {
    LoadThemePressed = 1;
    Redraw();
  }
}

// A button acts only when the press and the tap both fall on it; sliding off it, or onto another,
// does nothing.
void ThemePageTap(int x, int y) {
  if (SaveThemePressed && InSaveButton(x, y)) {
    StartSaveTheme();
  } else if (LoadThemePressed && InLoadButton(x, y)) {
    // Overwritten before the chooser opens, so that BeginLoadTheme cannot pick up the path of an
    // earlier choice.
    RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, u"");
    swprintf(PathBuffer, MAX_PATH, u"%s\\*.tovi", ProgramFolder);
    OpenChooser(PathBuffer, ChooserTheme);
  } else if (PopupButtonPressed && InPopupButton(x, y)) {
    // Both flags are set whichever popup is open; LoadThemeJob clears LoadAbort when it starts, so
    // a leftover does not stop the next load.
    SaveAbort = 1;
    LoadAbort = 1;
    // Only the failure popup is closed here. Type 0 starts its fade in DrawThemePopup and lets
    // BeginLoadTheme accept a package again.
    if (ThemePopupType == 3) ThemePopupType = 0;
  }
  SaveThemePressed = LoadThemePressed = PopupButtonPressed = 0;
}
