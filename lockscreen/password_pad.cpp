// The password pad (password_pad.h). Window thread; changes the pad state of
// pad_globals.h, ScreenState, PasswordVerified and the slider's fades.
#include "password_pad.h"

#include <algorithm>
#include <cstring>

#include "animations.h"
#include "clock_date.h"
#include "emergency_pad.h"
#include "frame_render.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "pad_globals.h"
#include "slider.h"
#include "status_bar.h"
#include "text_render.h"
#include "transforms.h"
#include "unlock_flow.h"

static int S(int n) { return ScaleForDisplay(n); }

// Extended styles of the lock window: never dragged, above the start-up screen, and
// top-most while a pad is up so no other window comes between the user and the PIN.
constexpr LONG_PTR kLockExStyle = WS_EX_NODRAG | WS_EX_ABOVESTARTUP;
constexpr LONG_PTR kPadExStyle = kLockExStyle | WS_EX_TOPMOST;

// ---- pure parts ------------------------------------------------------------------------------

int PadKeyIndexAt(int x, int y, int left, int padKeyY, int keyW, int keyH) {
  if (keyW <= 0 || keyH <= 0) return -1;
  const int top = padKeyY - 3 * keyH;
  if (x < left || x >= left + 3 * keyW || y < top || y >= padKeyY + keyH) return -1;
  const int col = (x - left) / keyW;
  const int row = (y - top) / keyH;  // 0 is the top row
  const int index = 9 - 3 * row + col;
  return index >= 0 && index < kPadKeyCount ? index : -1;
}

PadKeyResult PadKeyStep(BYTE entry[PIN_DIGITS], BYTE key, bool longPress, const PinRecord& saved) {
  switch (key) {
    case kPadKeyCancel:
      return PadKeyLeave;
    case kPadKeyEmergency:
      return PadKeyEmergency;
    case kPadKeyBack:
      if (longPress) {
        memset(entry, 0, PIN_DIGITS);
      } else {
        for (int i = PIN_DIGITS - 1; i >= 0; i--) {
          if (entry[i]) {
            entry[i] = 0;
            break;
          }
        }
      }
      return PadKeyTyped;
    default:
      break;
  }
  for (int i = 0; i < PIN_DIGITS; i++) {
    if (entry[i]) continue;
    entry[i] = (BYTE)('0' + key);
    if (i < PIN_DIGITS - 1) return PadKeyTyped;
    return PinMatchesRecord(entry, saved) ? PadKeyRight : PadKeyWrong;
  }
  return PadKeyNothing;
}

int PadReleasedKeyValue(UINT vk) {
  if (vk >= '0' && vk <= '9') return (int)(vk - '0');
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return (int)(vk - VK_NUMPAD0);
  if (vk == VK_CANCEL || vk == VK_BACK || vk == VK_CLEAR) return kPadKeyCancel;
  if (vk == VK_TSTAR || vk == VK_TPOUND) return (int)vk;
  return -1;
}

int PadPhoneKeyValue(UINT vk, BYTE bottomRightValue) {
  if (vk == VK_TEND) return bottomRightValue;
  if (vk == VK_TTALK) return kPadKeyEmergency;
  return -1;
}

PadFonts ComputePadFonts(int screenHeight, int keyW, int keyH, int boxH) {
  PadFonts f;
  f.keyFontSize = (int)(keyW / 3.5);
  // A screen too low for the whole pad (landscape at high dpi) leaves no room for the
  // title; the room is then taken as none rather than wrapping round as a byte.
  int room = std::max(0, screenHeight - 4 * keyH - boxH - S(40));
  int title = S(24) < room ? S(24) : room;
  if (f.keyFontSize < title) {
    f.gap = (BYTE)S(8);
  } else {
    title = f.keyFontSize;
    f.gap = (BYTE)S(4);
  }
  f.titleSize = (BYTE)std::min(title, 255);
  return f;
}

PadMetrics ComputePadMetrics(int screenHeight, int topBarHeight, int gap, int titleH, int boxH, int keyH) {
  PadMetrics m;
  m.titleY = topBarHeight + gap;
  m.boxY = m.titleY + titleH + gap;
  // The grid starts where the curtain behind title and boxes ends.
  const int gridTop = m.boxY + boxH + gap;
  m.keyH = std::max(1, std::min(keyH, (screenHeight - gridTop) / 4));
  m.padKeyY = screenHeight - m.keyH;
  return m;
}

// ---- loading and unloading ---------------------------------------------------------------------

static void PadImagePath(WCHAR* path, const WCHAR* name) { swprintf(path, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name); }

static void LoadPadImage(Surface& surface, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  PadImagePath(path, name);
  if (!LoadSkinImage(surface, path)) LogPrint(u"PW image not loaded: %s", path);
}

// The PIN record the pad checks against; an unreadable value holds no PIN and matches
// nothing, so the pad can still be left but never opened by it.
static void ReadSavedPassword(PinRecord* record) {
  ClearPinRecord(record);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  record->size = PIN_RECORD_SIZE;
  if (RegQueryValueExW(key, RegValue::SavedPassword, nullptr, nullptr, record->bytes, &record->size) != ERROR_SUCCESS)
    ClearPinRecord(record);
  RegCloseKey(key);
}

static void WipePadSecrets() {
  memset(PasswordEntry, 0, sizeof PasswordEntry);
  ClearPinRecord(&PadSavedPassword);
}

void RenderKeyLabel(Surface& slot, int fontHeight, const WCHAR* text, UINT format, int width, int height) {
  RenderText(slot, Display, fontHeight, 700, TextColour, text,
             {.format = format,
              .width = width,
              .height = height,
              .background = ShadowColour,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
}

void LoadSpecialKeyLabels() {
  RenderKeyLabel(GlyphSlots[kPadKeyEmergency], LabelFontHeight, Texts.s_Emergency, DT_CENTER | DT_WORDBREAK,
                 PwKeyImg.width - S(6), PwKeyImg.height);
  RenderKeyLabel(GlyphSlots[kPadKeyCancel], LabelFontHeight, Texts.s_Cancel, DT_SINGLELINE, 0, 0);
}

void LayoutPasswordPad() {
  // From the skin's own key image each time: a rotation back to portrait gives the room back.
  LoadPadImage(PwKeyImg, u"pwkey.png");
  PadFonts f = ComputePadFonts(sysHeight, PwKeyImg.width, PwKeyImg.height, PwBoxImg.height);
  KeyFontSize = f.keyFontSize;
  PadTitleSize = f.titleSize;
  PadGap = f.gap;
  if (WrongShown)
    DrawPadTitle(Texts.s_WrongPw, 0, 600);
  else
    DrawPadTitle(Texts.s_EnterPw, 0, 700);
  const int topBar = S(16);  // the pad is always drawn under the status bar's own height
  PadMetrics m = ComputePadMetrics(sysHeight, topBar, PadGap, PadTitleImg.height, PwBoxImg.height, PwKeyImg.height);
  if (m.keyH != PwKeyImg.height && SurfaceHasPixels(PwKeyImg)) {
    Surface full;
    CopyRegion(full, PwKeyImg, 0, 0, 0, 0, 0);
    ScaleSurface(PwKeyImg, Display, full, full.width, m.keyH, 0, 0);
  }
  PadKeyY = m.padKeyY;
  ScaleSurface(PadCurtainImg, Display, TopBarImg, 1, 3 * PadGap + PwBoxImg.height + PadTitleImg.height, 0, 0);
  // The emergency label wraps within one key.
  if (ScreenState == ScreenPassword) LoadSpecialKeyLabels();
  const int g = (sysWidth - 4 * PwBoxImg.width) / 7;
  DebugLog(u"PW title %d,%d %dx%d boxes %d,%d %dx%d step %d", (sysWidth - PadTitleImg.width) / 2, m.titleY,
           PadTitleImg.width, PadTitleImg.height, 2 * g, m.boxY, PwBoxImg.width, PwBoxImg.height, PwBoxImg.width + g);
  DebugLog(u"PW keys %d,%d %dx%d", (sysWidth - 3 * PwKeyImg.width) / 2, PadKeyY, PwKeyImg.width, PwKeyImg.height);
}

void LoadPasswordGfx() {
  DebugLog(u"PW loading gfx");
  LoadPadImage(PwBoxImg, u"pwbox.png");
  WrongShown = 0;
  LayoutPasswordPad();
  memset(PadKeyDown, 0, sizeof PadKeyDown);
  ClearPasswordEntry();
  ReadSavedPassword(&PadSavedPassword);
  SetWindowLongW(LockWnd, GWL_EXSTYLE, kPadExStyle);
  SetAllTimer();
  PadLabelAlpha = 0;
}

void LoadPasswordKeysGfx() {
  DebugLog(u"PW Keys loading gfx");
  for (int d = 0; d <= 9; d++) {
    WCHAR label[4];
    swprintf(label, 4, u"%d", d);
    RenderKeyLabel(GlyphSlots[d], KeyFontSize, label, 0, 0, 0);
  }
  LoadSpecialKeyLabels();
  LoadPadImage(GlyphSlots[12], u"pwasterik.png");
  LoadPadImage(GlyphSlots[kPadKeyBack], u"pwback.png");
}

void UnloadPasswordGfx() {
  DebugLog(u"PW Unloading gfx");
  UnloadSurface(PadCurtainImg, 1);
  UnloadSurface(PadTitleImg, 1);
  UnloadSurface(PwBoxImg, 1);
  UnloadSurface(PwKeyImg, 1);
  WipePadSecrets();
  memset(PadKeyDown, 0, sizeof PadKeyDown);
  RestoreClock();
  SetWindowLongW(LockWnd, GWL_EXSTYLE, kLockExStyle);
}

void RestoreClock() {
  for (Surface& slot : GlyphSlots) UnloadSurface(slot, 0);
  LoadClock();
  TimeText[0] = 0;
  LastHour = LastMinute = LastHourHandPos = 255;
  ScreenState = ScreenNormal;
  UpdateTime(true);
}

void ClearPasswordEntry() {
  memset(PasswordEntry, 0, sizeof PasswordEntry);
  PadKeyValues[kPadBottomRightKey] = kPadKeyCancel;
}

// ---- keys ----------------------------------------------------------------------------------------

// A right PIN: the unlock request runs again with the PIN verified.
static void PasswordAccepted() {
  PasswordVerified = 1;
  UnlockRequest(false);
  // The request that follows a right PIN consumes it, whichever way it went; if it
  // unlocked without closing the pad, the pad closes now, so neither the flag nor the
  // typed digits outlive this unlock.
  PasswordVerified = 0;
  if (ScreenState == ScreenPassword && !LockShown) UnloadPasswordGfx();
}

static void PadKey(BYTE keyValue, bool longPress) {
  PadKeyResult result = PadKeyStep(PasswordEntry, keyValue, longPress, PadSavedPassword);
  // The bottom-right key follows the entry at once, so a key that comes before the next
  // frame (the End key right after a digit) already deletes instead of cancelling.
  PadKeyValues[kPadBottomRightKey] = PasswordEntry[0] ? kPadKeyBack : kPadKeyCancel;
  switch (result) {
    case PadKeyLeave:
      AnimateFromPassword(false);
      break;
    case PadKeyEmergency:
      Password2Emergency();
      break;
    case PadKeyRight:
      PasswordAccepted();
      break;
    case PadKeyWrong:
      WrongPassword(Texts.s_WrongPw);
      break;
    default:
      break;
  }
}

void PasswordKey(BYTE keyValue) { PadKey(keyValue, keyValue == kPadKeyBack && IsLongPress()); }

void CheckPassword() {
  if (PinMatchesRecord(PasswordEntry, PadSavedPassword))
    PasswordAccepted();
  else
    WrongPassword(Texts.s_WrongPw);
}

void PadFrame(int dx) {
  DWORD t0 = GetTickCount();
  BeginDraw(Display);
  DrawPadScreen(dx, kAlphaFull, kAlphaFull);
  EndDraw(Display);
  Flip(Display);
  PaceFrame(t0);
}

void WrongPassword(const WCHAR* titleText) {
  KillScreenTimer();
  const int g = (sysWidth - 4 * PwBoxImg.width) / 7;
  const int step = (sysWidth - 2 * g) / 5;
  for (int k = 0; k < 5; k++) PadFrame(-k * step);
  ClearPasswordEntry();
  DrawPadTitle(titleText, 0, 600);
  WrongShown = 1;
  WrongTintAlpha = 0;
  for (int k = 5; k >= 1; k--) PadFrame(k * step);
  SetScreenTimer();
}

void LeavePad(UnlockSlide how) {
  if (ScreenState == ScreenEmergency && EmergencyCallState != ECIdle) return;
  AnimateUnlock(how);
  if (ScreenState == ScreenEmergency) UnloadECGfx();
  UnloadPasswordGfx();
  HighlightPos = 0;
  Slider.KnobX = Slider.SliderStartX;
  Slider.FlingDx = 0.0;
  Slider.FlingMs = 0;
  SliderTextAlpha = 0;
  Slider.SliderDone = 0;
}

// ---- drawing -------------------------------------------------------------------------------------

void DrawPadScreen(int dx, int alpha, int backgroundAlpha) {
  DrawBackgroundLayer(backgroundAlpha);
  if (ScreenState == ScreenPassword)
    DrawPasswordPad(0, dx, alpha, std::min<int>(alpha, PadLabelAlpha));
  else if (ScreenState == ScreenEmergency)
    DrawEmergencyPad(0, dx, alpha);
  DrawTopBar(12);
  DrawStatusIcons();
  DrawTopBarCentre();
  // No credit banner here: it would run across the bottom key row.
  if (PadLabelAlpha < kAlphaFull) PadLabelAlpha = (BYTE)std::min(kAlphaFull, PadLabelAlpha + 8);
}

static void FillWith(Brush& brush, int x1, int y1, int x2, int y2, int alpha) {
  Brush* previous = SelectBrush(Display, &brush);
  FillRectangle(Display, x1, y1, x2, y2, alpha, Display.orientation, 0);
  if (previous) SelectBrush(Display, previous);
}

static void DrawCentred(const Surface& image, int x, int y, int w, int h, int alpha) {
  DrawImage(image, Display, x + (w - image.width) / 2, y + (h - image.height) / 2, RopColorKey, alpha);
}

void DrawPasswordPad(int x0, int dx, int c, int d) {
  const int curtainH = PadCurtainImg.height;
  DrawBand(PadCurtainImg, Display, x0, TopBarHeight, sysWidth, 0, RopBlend, std::min(c, 18));
  if (WrongShown) {
    FillWith(RedBrush, x0, 0, x0 + sysWidth, TopBarHeight + curtainH, std::min<int>(WrongTintAlpha, c));
    if (WrongTintAlpha < 16) WrongTintAlpha = (BYTE)std::min(16, WrongTintAlpha + 2);
  }

  int y = TopBarHeight + PadGap;
  const int boxW = PwBoxImg.width, boxH = PwBoxImg.height;
  const int g = (sysWidth - 4 * boxW) / 7;
  DrawImage(PadTitleImg, Display, x0 + dx + (sysWidth - PadTitleImg.width) / 2, y, RopColorKey, d);
  y += PadGap + PadTitleImg.height;
  int x = x0 + dx + 2 * g;
  for (int i = 0; i < PIN_DIGITS; i++) {
    DrawImage(PwBoxImg, Display, x, y, RopBlend, c);
    if (PasswordEntry[i]) DrawCentred(GlyphSlots[12], x, y, boxW, boxH, d);
    x += boxW + g;
  }

  PadKeyValues[kPadBottomRightKey] = PasswordEntry[0] ? kPadKeyBack : kPadKeyCancel;
  const int kw = PwKeyImg.width, kh = PwKeyImg.height;
  const int kx = x0 + (sysWidth - 3 * kw) / 2;
  for (int i = 0; i < kPadKeyCount; i++) {
    const int kxi = kx + (i % 3) * kw;
    const int kyi = PadKeyY - (i / 3) * kh;
    DrawImage(PwKeyImg, Display, kxi, kyi, RopBlend, std::min(c, 20));
    if (d) DrawCentred(GlyphSlots[PadKeyValues[i]], kxi, kyi, kw, kh, d);
    if (PadKeyDown[i]) FillWith(BlueBrush, kxi, kyi, kxi + kw, kyi + kh, 16);
  }
}

void DrawPadTitle(const WCHAR* text, int extraHeight, int weight) {
  RenderLockText(PadTitleImg, PadTitleSize + extraHeight, weight, TextColour, text, 0);
}

void DrawPadStatus(const WCHAR* text) {
  RenderLockText(PadStatusImg, PadTitleSize - S(2), 400, TextColour, text, 0);
}

// ---- input ---------------------------------------------------------------------------------------

int PadKeyUnderPen() {
  return PadKeyIndexAt(PenX, PenY, (sysWidth - 3 * PwKeyImg.width) / 2, PadKeyY, PwKeyImg.width, PwKeyImg.height);
}

void PasswordPadPenDown() {
  int index = PadKeyUnderPen();
  if (index < 0) return;
  memset(PadKeyDown, 0, sizeof PadKeyDown);
  PadKeyDown[index] = 1;
  RedrawWithHaptic();
  PressTick = GetTickCount();
  PressX = PenX;
  PressY = PenY;
  WakeScreenTimer(0);
}

void PasswordPadPenUp() {
  int index = PadKeyUnderPen();
  if (index >= 0 && PadKeyDown[index]) {
    memset(PadKeyDown, 0, sizeof PadKeyDown);
    PasswordKey(PadKeyValues[index]);
  }
  memset(PadKeyDown, 0, sizeof PadKeyDown);
  if (!LockShown) return;  // the key unlocked: no timers of the lock screen any more
  WakeScreenTimer(0);
  SetOffLCD(OffLCD, ACOffLCD);
}

// A hardware key acts like a tap on its key: a short press.
static void HardwarePadKey(int value) {
  if (value < 0) return;
  PadKey((BYTE)value, false);
  if (LockShown) WakeScreenTimer(0);
}

void PasswordPadKeyDown(UINT vk) { HardwarePadKey(PadPhoneKeyValue(vk, PadKeyValues[kPadBottomRightKey])); }

void PasswordPadKeyUp(UINT vk) {
  int value = PadReleasedKeyValue(vk);
  // The back keys act as the bottom-right key: cancel while nothing is typed, else delete.
  if (value == kPadKeyCancel) value = PadKeyValues[kPadBottomRightKey];
  HardwarePadKey(value);
}
