// The keypad screen that sets, confirms and clears the unlock PIN. Runs on the window
// thread; changes the pad's globals (PwEntry, PwFirstEntry, PwStage, PwWrong, PwKeyPressed,
// its images), Settings.SavedPassword, the Password Lock row and SettingsScreen.
// Nothing here writes a digit, a key, a cell or a pen position to the log.
#include "password_pad.h"

#include <algorithm>
#include <cstring>

#include "main_menu.h"
#include "option_input.h"
#include "page_transitions.h"
#include "pin_record.h"
#include "settings_globals.h"
#include "settings_timers.h"
#include "status_bar.h"
#include "text_render.h"
#include "transforms.h"

using namespace SettingsTimer;

// Runs a four-box PIN keypad as a small state machine. LoadPwGfx builds the images, bakes
// background and keys into PadImage and picks the first stage: PwVerify when a PIN is stored,
// otherwise PwNew. Stylus and hardware keys both end in PwPressed, which fills PwEntry, and the
// fourth digit calls PasswordStep at once. That step either brings in another prompt through
// ShakePwPad or sets or clears the PIN and closes the pad. PwEntry has to be wiped before each new
// prompt, because a full entry takes no more digits.
static int S(int n) { return ScaleForDisplay(n); }

// The key of each cell, bottom row first: Cancel 0 Backspace, 7 8 9, 4 5 6, 1 2 3.
static const BYTE kPwKeyMap[kPwKeyCount] = {kPwCancel, 0, kPwBackspace, 7, 8, 9, 4, 5, 6, 1, 2, 3};
constexpr int kPromptHeight = 16;

// The hardware key being held, so that auto-repeat does not restart the hold.
static UINT HeldKey = 0;

// At least 1, so that PwCellAt can divide by it even when the key image has no size.
static int KeyW() { return std::max(PwKeyImg.width, 1); }
static int KeyH() { return std::max(PwKeyImg.height, 1); }
static int GridLeft() { return (ScreenWidth - 3 * KeyW()) / 2; }
// Seven gaps share the width the boxes leave: two at each side and three between. With a 480-pixel
// screen and boxes 85 wide, (480 - 340) / 7 is 20, so the boxes start at 40, 145, 250 and 355.
static int BoxGap() { return (ScreenWidth - 4 * PwBoxImg.width) / 7; }
static int BandTop() { return S(16); }

// Rows are counted from the top and then turned over, because cell 0 is at the bottom left. With
// keys of 100 by 60 on a 320 by 480 screen, left is 10 and top 240; the point 150,310 gives column
// 1 and fromTop 1, so cell (3 - 1) * 3 + 1 = 7, which carries the key 5.
int PwCellAt(int x, int y) {
  const int top = ScreenHeight - 4 * KeyH(), left = GridLeft();
  if (y <= top || x <= left || x >= left + 3 * KeyW() || y >= ScreenHeight) return -1;
  const int column = (x - left) / KeyW();
  const int fromTop = (y - top) / KeyH();
  return (3 - fromTop) * 3 + column;
}

int PwKeyOfCell(int cell) { return cell >= 0 && cell < kPwKeyCount ? kPwKeyMap[cell] : -1; }

// Zero marks an empty box. Digits are kept as characters, so a typed 0 is stored as 48 and still
// counts as filled.
void ClearPwEntry() { memset(PwEntry, 0, sizeof PwEntry); }

static void WipePwSecrets() {
  ClearPwEntry();
  memset(PwFirstEntry, 0, sizeof PwFirstEntry);
}

bool PwMatchesFirst() { return memcmp(PwEntry, PwFirstEntry, sizeof PwEntry) == 0; }

bool PwMatchesStored() { return PinMatchesRecord(PwEntry, Settings.SavedPassword); }

static void RenderPrompt(const WCHAR* text) {
  RenderText(PwPromptImg, Display, S(kPromptHeight), 600, kWhite, text,
             {.format = DT_SINGLELINE,
              .background = kKeyGrey,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
}

static bool PinStored() { return PinRecordHoldsPin(Settings.SavedPassword); }

void LoadPwGfx() {
  DebugLog(u"PW loading gfx");
  LoadGfxFile(PwBoxImg, u"pwbox.png");
  LoadGfxFile(PwKeyImg, u"pwkey.png");
  const int keyW = KeyW(), keyH = KeyH();
  if (HFONT font = CreateTahomaFont((int)(keyW / 3.5), 700)) {
    for (int d = 0; d < 10; d++) {
      const WCHAR digit[2] = {(WCHAR)(u'0' + d), 0};
      RenderTextWithFont(PwDigitImg[d], Display, font, kWhite, digit,
                         {.format = DT_SINGLELINE,
                          .background = kKeyGrey,
                          .shadow = TextShadowFlags[0],
                          .shadowOffset = TextShadowFlags[1]});
    }
    DeleteObject(font);
  }
  LoadGfxFile(PwAsteriskImg, u"pwasterik.png");
  RenderText(PwCancelImg, Display, S(13), 700, kWhite, UiText.Cancel,
             {.format = DT_SINGLELINE,
              .background = kKeyGrey,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
  LoadGfxFile(PwBackImg, u"pwback.png");
  RenderPrompt(UiText.EnterNewPw);

  // Four gaps share the height left above the keys: one over the prompt and three under it, as
  // DrawPwPad places them. The prompt must be rendered before this, since its height counts. At
  // scale 1 with screen height 480, keys 60, prompt 18 and boxes 40, a quarter of the rest is 166
  // / 4 = 41, so the limit of 12 applies.
  PwGap = std::min(S(12), (ScreenHeight - 4 * keyH - PwPromptImg.height - PwBoxImg.height - S(16)) / 4);
  ScaleSurface(PwBandImg, Display, TopBarImg, 1, std::max(2 * PwGap + PwPromptImg.height, 1), 0, 0);
  memset(PwKeyPressed, 0, sizeof PwKeyPressed);
  ClearPwEntry();
  PwGridY = ScreenHeight - keyH;

  if (LoadGfxFile(ScratchSurface, u"stbg.png")) ScaleSurface(PadImage, Display, ScratchSurface, ScreenWidth, ScreenHeight, 1, 0);
  if (!SurfaceHasPixels(PadImage)) CreateBlank(PadImage, Display, ScreenWidth, ScreenHeight, 0, 0, 0);
  const int left = GridLeft();
  for (int cell = 0; cell < kPwKeyCount; cell++) {
    const int x = left + (cell % 3) * keyW, y = PwGridY - (cell / 3) * keyH;
    DrawOnSurface(PadImage, Display, PwKeyImg, x, y, 0, 0, 0, 0, SRCCOPY, kAlphaFull);
    const int key = kPwKeyMap[cell];
    // Keys 10 and 11 have their own images and must be sorted out before PwDigitImg is indexed,
    // which holds the digits 0 to 9.
    const Surface& label = key == kPwCancel ? PwCancelImg : key == kPwBackspace ? PwBackImg : PwDigitImg[key];
    DrawOnSurface(PadImage, Display, label, x + (keyW - label.width) / 2, y + (keyH - label.height) / 2, 0, 0, 0, 0,
                  RopColorKey, kAlphaFull);
  }
  // The key grid's place is layout, not input: the tests find the keys by it.
  DebugLog(u"PW keys %d,%d %dx%d", left, PwGridY, keyW, keyH);

  if (PinStored()) {
    PwStage = PwVerify;
    RenderPrompt(UiText.EnterOldPw);
  } else {
    PwStage = PwNew;
  }
  PwWrong = 0;

  // The finished picture goes to the back buffer, the band is blended over it and the result is
  // copied back into PadImage. DrawPwPad then needs one full-screen draw per frame instead of
  // twelve keys and a blend.
  DrawImage(PadImage, Display, 0, 0, SRCCOPY, kAlphaFull);
  DrawBand(PwBandImg, Display, 0, BandTop(), ScreenWidth, PwBandImg.height, RopBlend, 18);
  SnapshotBackBuffer(PadImage);
}

void UnloadPwGfx() {
  DebugLog(u"PW Unloading gfx");
  WipePwSecrets();
  memset(PwKeyPressed, 0, sizeof PwKeyPressed);
  HeldKey = 0;
  for (Surface* s : {&PadImage, &PwBoxImg, &PwKeyImg, &PwAsteriskImg, &PwBackImg, &PwCancelImg, &PwPromptImg,
                     &PwBandImg})
    UnloadSurface(*s, 1);
  for (Surface& s : PwDigitImg) UnloadSurface(s, 1);
}

// The slide runs while the pad's images are still loaded. Unloading then wipes both entries, so
// Cancel in mid-entry leaves no digits behind.
static void ClosePad() {
  SlidePadToPage();
  UnloadPwGfx();
  SettingsScreen = PageScreen;
}

// The pad slides out to the left, the entry is wiped and the next prompt slides in.
void ShakePwPad(const WCHAR* prompt) {
  KillTimer(SettingsWnd, SCREEN_TIMER);
  const int b = BoxGap();
  const int step = (ScreenWidth - 2 * b) / 5;
  BeginDraw(Display);
  auto frame = [](int offset) {
    const DWORD t0 = GetTickCount();
    DrawPwPad(offset);
    DrawSettingsStatusBar();
    EndDraw(Display);
    Flip(Display);
    PaceFrame(t0);
  };
  for (int i = 0; i < 5; i++) frame(-i * step);
  ClearPwEntry();
  RenderPrompt(prompt);
  // DrawPwPad adds 2 * b, so the first offset puts the first box exactly at the right edge. With a
  // width of 480 and b 20 the step is 88: the way out used 0 to -352, the way in uses 440, 352,
  // 264, 176 and 88, and the next ordinary draw at 0 completes it.
  for (int i = 0; i < 5; i++) frame(ScreenWidth - 2 * b - i * step);
  SetScreenTimer();
}

// Expects a full PwEntry. Branches that return keep the pad open for another entry; those that
// break have changed the stored PIN and its row, and fall through to the wipe and ClosePad.
void PasswordStep() {
  switch (PwStage) {
    case PwVerify:
      if (!PwMatchesStored()) {
        // PwStage stays PwVerify, so the next four digits are checked again, and the flag keeps
        // the band red on every redraw until then.
        PwWrong = 1;
        ShakePwPad(UiText.EnterWrongPw);
        return;
      }
      ClearPinRecord(&Settings.SavedPassword);
      OptionTable.rows[PasswordRowAt.page][PasswordRowAt.row].value = 0;
      break;
    case PwNew:
      // Must come before ShakePwPad, which clears PwEntry.
      memcpy(PwFirstEntry, PwEntry, sizeof PwFirstEntry);
      PwWrong = 0;
      PwStage = PwConfirm;
      ShakePwPad(UiText.ReenterPw);
      return;
    default: {
      PinRecord record;
      // The comparison and the record both read the entries, so they have to precede
      // WipePwSecrets.
      const bool matches = PwMatchesFirst();
      // A record that cannot be made leaves the PIN as it was: the pad asks again.
      const bool made = matches && MakePinRecord(PwEntry, &record);
      WipePwSecrets();
      if (!made) {
        if (matches) LogPrint(u"PIN record could not be made");
        PwWrong = 0;
        PwStage = PwNew;
        ShakePwPad(UiText.EnterNewPw);
        return;
      }
      Settings.SavedPassword = record;
      ClearPinRecord(&record);
      OptionTable.rows[PasswordRowAt.page][PasswordRowAt.row].value = 1;
      break;
    }
  }
  WipePwSecrets();
  ClosePad();
}

void PwPressed(int key) {
  if (key == kPwBackspace) {
    // A long hold empties all boxes; a short press removes just the last filled one, so 4 7
    // becomes 4.
    if (IsRepeatDue()) {
      ClearPwEntry();
      return;
    }
    for (int i = 3; i >= 0; i--)
      if (PwEntry[i]) {
        PwEntry[i] = 0;
        break;
      }
    return;
  }
  if (key == kPwCancel) {
    ClosePad();
    return;
  }
  if (key < 0 || key > 9) return;
  for (int i = 0; i < 4; i++) {
    if (PwEntry[i]) continue;
    PwEntry[i] = (BYTE)('0' + key);
    if (i == 3) {
      // Cleared first so that the frames of ShakePwPad show no highlighted key. PasswordStep may
      // unload the pad, so nothing here touches it afterwards.
      memset(PwKeyPressed, 0, sizeof PwKeyPressed);
      PasswordStep();
    }
    return;
  }
}

void PwPenDown(int x, int y) {
  const int cell = PwCellAt(x, y);
  if (cell < 0) return;
  memset(PwKeyPressed, 0, sizeof PwKeyPressed);
  PwKeyPressed[cell] = 1;
  Redraw();
}

void PwReleased(int x, int y) {
  const int cell = PwCellAt(x, y);
  // A key counts only when the pen lifts in the cell where it went down; sliding off it cancels
  // the press.
  const bool armed = cell >= 0 && PwKeyPressed[cell];
  memset(PwKeyPressed, 0, sizeof PwKeyPressed);
  if (armed) PwPressed(kPwKeyMap[cell]);
}

void PwKeyDown(UINT vk) {
  // Auto-repeat sends the key down again and again: the hold counts from the first.
  if (HeldKey == vk) return;
  HeldKey = vk;
  TouchDownTime = GetTickCount();
}

int PwKeyOfVirtualKey(UINT vk) {
  if (vk == VK_CANCEL) return kPwCancel;
  if (vk == VK_BACK || vk == VK_CLEAR) return kPwBackspace;
  if (vk >= 0x30 && vk <= 0x39) return (int)(vk - 0x30);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)(vk - VK_NUMPAD0);
  return -1;
}

void PwReleasedKey(UINT vk) {
  // Reset even for keys the pad ignores, so that the next press of the same key starts a new hold.
  HeldKey = 0;
  const int key = PwKeyOfVirtualKey(vk);
  if (key >= 0) PwPressed(key);
}

// Only the prompt, boxes and asterisks follow offsetX; background, band and keys stay put.
// Presenting the frame is left to the caller, as ShakePwPad does with EndDraw and Flip.
void DrawPwPad(int offsetX) {
  DrawFullScreen(PadImage, Display, kAlphaFull);
  const int bandH = PwBandImg.height;
  if (PwWrong) {
    SelectBrush(Display, &BrushRed);
    FillRectangle(Display, 0, BandTop(), ScreenWidth, BandTop() + bandH, 16, Display.orientation, 0);
  }
  int y = BandTop() + PwGap;
  DrawImage(PwPromptImg, Display, offsetX + (ScreenWidth - PwPromptImg.width) / 2, y, RopColorKey, kAlphaFull);
  y += 3 * PwGap + PwPromptImg.height;
  const int b = BoxGap();
  int x = offsetX + 2 * b;
  for (int i = 0; i < 4; i++) {
    DrawImage(PwBoxImg, Display, x, y, RopBlend, kAlphaFull);
    if (PwEntry[i])
      DrawImage(PwAsteriskImg, Display, x + (PwBoxImg.width - PwAsteriskImg.width) / 2,
                y + (PwBoxImg.height - PwAsteriskImg.height) / 2, RopColorKey, kAlphaFull);
    x += PwBoxImg.width + b;
  }
  SelectBrush(Display, &BrushDarkBlue);
  const int left = GridLeft();
  for (int cell = 0; cell < kPwKeyCount; cell++) {
    if (!PwKeyPressed[cell]) continue;
    const int cx = left + (cell % 3) * KeyW(), cy = PwGridY - (cell / 3) * KeyH();
    FillRectangle(Display, cx, cy, cx + KeyW(), cy + KeyH(), 20, Display.orientation, 0);
  }
}
