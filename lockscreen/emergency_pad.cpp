// The emergency-call pad of the lock window: its slides from and to the password pad, its
// images, the number line, the emergency-list check, dialling and hanging up through the
// agent, and its drawing (its keys and touch targets are key_input's and touch_targets').
// Lock window's thread; changes the pad's globals, ScreenState, PadKeyY, glyph slots 10, 11, 14.
#include "emergency_pad.h"

#include <algorithm>
#include <cstring>

#include "animations.h"
#include "caller_globals.h"
#include "caller_screen.h"
#include "frame_render.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "overlay_common.h"
#include "pad_globals.h"
#include "password_pad.h"
#include "slider.h"
#include "text_render.h"
#include "transforms.h"
#include "vigil_link.h"

// Lets the user type a number on the lock screen, checks it against the emergency list and asks
// the agent to dial it. Password2Emergency slides the pad in and, halfway, LoadECGfx swaps the
// images and resets the call state; Emergency2Password undoes this through UnloadECGfx. Keys
// change ECNumber, DrawECNumber renders it into PictureImg, and DrawEmergencyPad shows that image
// and advances the fades with each frame. The load and the unload must come in pairs, because one
// moves PadKeyY by a fixed distance and the other moves it back.
static int S(int n) { return ScaleForDisplay(n); }

// ---- pure parts ------------------------------------------------------------------------------

void FormatDuration(DWORD seconds, WCHAR* buffer, int size) {
  // For 3725 seconds: h = 1, m = 62 % 60 = 2 and s = 5, which gives "01:02:05".
  const unsigned h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
  if (h > 0)
    swprintf(buffer, size, u"%02d:%02d:%02d", (int)h, (int)m, (int)s);
  else
    swprintf(buffer, size, u"%02d:%02d", (int)m, (int)s);
}

static WCHAR FoldCase(WCHAR c) { return c >= u'A' && c <= u'Z' ? (WCHAR)(c - u'A' + u'a') : c; }

bool EmergencyListHas(const WCHAR* list, size_t cch, const WCHAR* number) {
  const size_t n = wcslen(number);
  // An empty entry ends the list, so an empty number can never be in it.
  if (n == 0) return false;
  size_t at = 0;
  while (at < cch && list[at]) {
    size_t len = 0;
    while (at + len < cch && list[at + len]) len++;
    if (at + len == cch) return false;  // an entry the buffer cut off matches nothing
    // Logged after the check above, because %s needs the terminator that the check has just found.
    DebugLog(u"EC list %s", list + at);
    // The lengths must be equal, so "11" does not match the entry "112".
    if (len == n) {
      size_t i = 0;
      while (i < n && FoldCase(list[at + i]) == FoldCase(number[i])) i++;
      if (i == n) return true;
    }
    // Steps over the entry and its terminator: in a list of "112" and "911" the second entry
    // starts at index 4, and the empty entry at index 8 ends the loop.
    at += len + 1;
  }
  return false;
}

bool ECKeyChar(UINT key, WCHAR* ch, UINT* tone) {
  if (key == 10 || key == VK_TSTAR) {
    *ch = u'*';
    *tone = VK_TSTAR;
  } else if (key == 11 || key == VK_TPOUND) {
    *ch = u'#';
    *tone = VK_TPOUND;
  } else if (key <= 9) {
    *ch = (WCHAR)(u'0' + key);
    *tone = u'0' + key;
  } else {
    // The outputs are left unset here, so the caller must test the result before using them.
    return false;
  }
  return true;
}

// ---- images ------------------------------------------------------------------------------------

static void RenderButtonText(Surface& target, const WCHAR* text) {
  RenderText(target, Display, ButtonFontHeight, 700, TextColour, text,
             {.background = ShadowColour, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
}

void LoadECEndButton() {
  LoadButtonGfx(u"buttonR.png");
  RenderButtonText(ButtonTextImg, Texts.s_EndCall);
}

void LoadECDialButton() { LoadButtonGfx(u"buttonB.png"); }

void UnloadPadStatus() { UnloadSurface(PadStatusImg, 0); }

// Run on entering and on leaving the pad, so that a key held during the change is not drawn as
// pressed on the next pad.
static void ClearECHeld() {
  ButtonPressed1 = ButtonPressed2 = BoxPressed = BackwardPressed = 0;
  memset(PadKeyDown, 0, sizeof PadKeyDown);
}

void LoadECGfx() {
  DebugLog(u"EC loading gfx");
  ClearPasswordEntry();
  ECNumber[0] = 0;
  // The largest size; DrawECNumber shrinks it as the number grows, and ECBackspace raises it again
  // up to this same sum.
  ECFontSize = PadTitleSize + PadGap;
  DrawPadTitle(Texts.s_Emergency, -S(2), 400);
  // The height reaches from the top bar to the lower edge of the number line as DrawEmergencyPad
  // places it. With a gap of 10 and a title 30 high, that is 90.
  ScaleSurface(PadCurtainImg, Display, TopBarImg, 1, 3 * PadGap + 2 * PadTitleImg.height, 0, 0);
  LoadGfxOrEmpty(GlyphSlots[10], u"ecasterik.png");
  RenderKeyLabel(GlyphSlots[11], KeyFontSize, u"#", 0, 0, 0);
  RenderKeyLabel(GlyphSlots[14], ButtonFontHeight, Texts.s_Cancel, 0, 0, 0);
  LoadGfxOrEmpty(ButtonImg, u"buttons.png");
  ButtonFrameW = ButtonImg.width / 4;
  LoadECDialButton();
  // Moves the key grid up when the button row is drawn at the bottom. UnloadECGfx adds the same
  // distance back; without that the grid would creep up with each visit.
  if (!NoSoftKey) PadKeyY -= S(60);
  ClearECHeld();
  PostToVigil(WM_EmergencyPad, 1, 0);
  // Number and buttons start invisible, and DrawEmergencyPad fades them in.
  ECNumberAlpha = 0;
  ECButtonAlpha = 0;
  EmergencyCallState = ECIdle;
  ECDialRequested = 0;
  ECHangUpSent = 0;
  ECStatusTemporary = 0;
  SetAllTimer();
}

void UnloadECGfx() {
  DebugLog(u"EC Unloading gfx");
  ClearPasswordEntry();
  ECNumber[0] = 0;
  KillTimer(LockWnd, LockTimer::EC_STATUS_TIMER);
  UnloadSurface(PadStatusImg, 1);
  UnloadSurface(PictureImg, 1);
  UnloadSurface(BoxImg, 1);
  UnloadSurface(ButtonImg, 1);
  UnloadSurface(ButtonTextImg, 1);
  DrawPadTitle(Texts.s_EnterPw, 0, 700);
  LoadSpecialKeyLabels();
  UnloadSurface(GlyphSlots[14], 1);
  WrongShown = 0;
  PostToVigil(WM_EmergencyPad, 0, 0);
  if (!NoSoftKey) PadKeyY += S(60);
  // The password pad has its entry box where this pad has the number, so the curtain gets its
  // height from PwBoxImg again.
  ScaleSurface(PadCurtainImg, Display, TopBarImg, 1, 3 * PadGap + PwBoxImg.height + PadTitleImg.height, 0, 0);
  ECNumberAlpha = ECButtonAlpha = 0;
  EmergencyCallState = ECIdle;
  ECDialRequested = 0;
  ECHangUpSent = 0;
  ECStatusTemporary = 0;
  ClearECHeld();
}

// ---- the slides between the pads ------------------------------------------------------------------

// Out to the left on the old pad, switch(), then in from the right while the key grid
// moves to where the new pad has it.
static void SlideBetweenPads(void (*change)(), bool fadeButtons) {
  // The slide draws its own ten frames, so the frame timer rests until it is over.
  KillScreenTimer();
  // On a width of 480 the step is 96: the old pad goes from -96 to -480, then the new one comes
  // from 384 to 0.
  const int step = sysWidth / 5;
  WrongShown = 0;
  for (int k = 1; k <= 5; k++) {
    if (fadeButtons) ECButtonAlpha = (BYTE)std::max(0, ECButtonAlpha - 8);
    PadFrame(-k * step);
  }
  const int oldY = PadKeyY;
  // Called while the old pad is fully off to the left, so the exchange of images is not seen.
  change();
  const int newY = PadKeyY;
  const int dy = (newY - oldY) / 5;
  // The change has already put the grid at its new place; it goes back to the old one so that the
  // next five frames can move it.
  PadKeyY = oldY;
  for (int k = 1; k <= 5; k++) {
    PadKeyY += dy;
    PadFrame(sysWidth - k * step);
  }
  // The division by five drops a remainder: a distance of 64 moves by 12 a frame, 60 in all, and
  // this line adds the last 4.
  PadKeyY = newY;
  SetScreenTimer();
}

void Password2Emergency() {
  DebugLog(u"Password2Emergency");
  SlideBetweenPads(
      [] {
        LoadECGfx();
        ScreenState = ScreenEmergency;
      },
      false);
}

void Emergency2Password() {
  DebugLog(u"Emergency2Password");
  // Must come before the slide, because UnloadECGfx resets the state that HangUpEC tests.
  if (ECDialRequested) HangUpEC();
  SlideBetweenPads(
      [] {
        UnloadECGfx();
        ScreenState = ScreenPassword;
      },
      true);
}

// ---- number, check, dial ----------------------------------------------------------------------------

void DrawECNumber() {
  const int room = sysWidth - GlyphSlots[kPadKeyBack].width;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateTahomaFont(ECFontSize, 400);
  if (dc && font) {
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size = {};
    while (ECFontSize > KeyFontSize) {
      // Without a pointer for the fitting count the width limit is ignored, and size gets the
      // extent of the whole number.
      if (!GetTextExtentExPointW(dc, ECNumber, (int)wcslen(ECNumber), 0, nullptr, nullptr, &size)) break;
      if (size.cx <= room) break;
      ECFontSize--;
      HFONT smaller = CreateTahomaFont(ECFontSize, 400);
      if (!smaller) break;
      // A font must not be deleted while a device context has it selected, so the smaller one goes
      // in first.
      SelectObject(dc, smaller);
      DeleteObject(font);
      font = smaller;
    }
    // Takes the font out of the measuring context so that it can be deleted below.
    SelectObject(dc, previous);
    RenderTextWithFont(PictureImg, Display, font, TextColour, ECNumber,
                       {.format = DT_RIGHT,
                        .width = room,
                        .height = 2 * ECFontSize,
                        .background = ShadowColour,
                        .shadow = TextShadowFlags[0],
                        .shadowOffset = TextShadowFlags[1]});
  }
  if (font) DeleteObject(font);
  if (dc) DeleteDC(dc);
}

void ECAppendKey(int key) {
  // Keys are ignored while a call is being set up; once it is connected they pass again.
  if (EmergencyCallState == ECCalling) return;
  WCHAR ch = 0;
  UINT tone = 0;
  if (key < 0 || !ECKeyChar((UINT)key, &ch, &tone)) return;
  const size_t n = wcslen(ECNumber);
  if (n < kECNumberSize - 1) {
    ECNumber[n] = ch;
    ECNumber[n + 1] = 0;
  }
  // A full number takes no more characters, but the tone still goes out, so keys keep working
  // during a call.
  SendDialKey(tone);
  if (n < kECNumberSize - 1) DrawECNumber();
}

void ECBackspace(bool clearAll) {
  const size_t n = wcslen(ECNumber);
  if (n == 0) return;
  const int largest = PadTitleSize + PadGap;
  if (clearAll || n == 1) {
    // An empty number has no image. DrawEmergencyPad then leaves out the backspace key too, and
    // the next number fades in from zero.
    ECNumber[0] = 0;
    ECFontSize = largest;
    UnloadSurface(PictureImg, 0);
    ECNumberAlpha = 0;
    return;
  }
  ECNumber[n - 1] = 0;
  // DrawECNumber only shrinks the font, so the size is raised first and then reduced again until
  // the number fits.
  if (ECFontSize < largest) ECFontSize = std::min(largest, ECFontSize + S(5));
  DrawECNumber();
}

bool ValidateEC() {
  constexpr DWORD kListSize = 1024;
  WCHAR list[kListSize] = {0};
  // If the list cannot be read, the number counts as invalid and is not dialled.
  if (SHGetEmergencyNumbers(list, kListSize) != 0) return false;
  bool valid = EmergencyListHas(list, kListSize, ECNumber);
  DebugLog(u"Validate EC %d", valid ? 1 : 0);
  return valid;
}

static void ShowTemporaryStatus(const WCHAR* text) {
  WCHAR status[64];
  swprintf(status, 64, u" - %s", text);
  DrawPadStatus(status);
  ECStatusTemporary = 1;  // until the next pen down on the pad
}

void DialEC() {
  if (!ECNumber[0]) return;
  if (!ValidateEC()) {
    ShowTemporaryStatus(Texts.s_Invalid);
    return;
  }
  // The message carries no number, so the number must be in the registry before the message is
  // posted.
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::DialNumber, ECNumber);
  PostToVigil(WM_DialNumber, 0, 0);
  ECDialRequested = 1;
  ECHangUpSent = 0;
  ECSeconds = 0;
}

void HangUpEC() {
  // A request the agent has not yet reported on can also be hung up; only with neither a call nor
  // a request is there nothing to send.
  if (EmergencyCallState == ECIdle && !ECDialRequested) return;
  PostToVigil(WM_DialNumber, 1, 0);
  ECHangUpSent = 1;
}

// ---- drawing ----------------------------------------------------------------------------------------

static void DrawCentredOn(const Surface& image, int x, int y, int w, int h, int alpha) {
  // An image larger than the box gets a negative offset and sticks out equally on both sides.
  DrawImage(image, Display, x + (w - image.width) / 2, y + (h - image.height) / 2, RopColorKey, alpha);
}

// A button frame with its caption: the pressed one draws the caption first, then frame 1.
static void DrawPadButton(const Surface& strip, int frameW, int frame, int x, const Surface& caption, bool pressed,
                          int alpha) {
  if (pressed) {
    DrawCentredOn(caption, x, SliderY, frameW, strip.height, alpha);
    DrawImage(strip, Display, x, SliderY, frameW, 0, frameW * (frame + 1), 0, RopColorKey, alpha);
  } else {
    DrawImage(strip, Display, x, SliderY, frameW, 0, frameW * frame, 0, RopColorKey, alpha);
    DrawCentredOn(caption, x, SliderY, frameW, strip.height, alpha);
  }
}

void DrawEmergencyPad(int x0, int dx, int a) {
  // x0 moves the curtain, the title and the keys; dx moves the title and the number line. The
  // button row below follows neither.
  DrawBand(PadCurtainImg, Display, x0, TopBarHeight, sysWidth, 0, RopBlend, std::min(a, 18));
  int y = TopBarHeight + PadGap;
  const int titleW = PadTitleImg.width, statusW = PadStatusImg.width;
  // Title and status are centred as one line: widths of 200 and 80 on a 480 screen start at 100,
  // with the status at 300.
  const int tx = x0 + dx + (sysWidth - titleW - statusW) / 2;
  DrawImage(PadTitleImg, Display, tx, y, RopColorKey, a);
  if (statusW > 0) DrawImage(PadStatusImg, Display, tx + titleW, y, RopColorKey, a);

  const Surface& back = GlyphSlots[kPadKeyBack];
  const int bx = dx + sysWidth - back.width;
  y += 2 * PadTitleImg.height + 2 * PadGap;
  const int n = std::min<int>(ECNumberAlpha, a);
  if (PictureImg.width > 0) {
    const int backY = y - back.height - back.height / 2;
    DrawImage(back, Display, bx, backY, RopColorKey, n);
    if (BackwardPressed) DrawCentredOn(PPressedImg, bx, backY, back.width, back.height, n);
    // Raised after its value was taken, so the first frame of a new number is still invisible.
    if (ECNumberAlpha < kAlphaFull) ECNumberAlpha = (BYTE)std::min(kAlphaFull, ECNumberAlpha + 8);
    DrawImage(PictureImg, Display, bx - PictureImg.width, y - PictureImg.height, RopColorKey, n);
  }

  const int kw = PwKeyImg.width, kh = PwKeyImg.height;
  const int kx = x0 + (sysWidth - 3 * kw) / 2;
  for (int i = 0; i < kPadKeyCount; i++) {
    const int kxi = kx + (i % 3) * kw;
    // Rows count upwards from PadKeyY: key 0 is at the bottom left, and key 4 is in the middle
    // column one row higher.
    const int kyi = PadKeyY - (i / 3) * kh;
    DrawImage(PwKeyImg, Display, kxi, kyi, RopBlend, std::min(a, 20));
    DrawCentredOn(GlyphSlots[PadKeyValues[i]], kxi, kyi, kw, kh, a);
    if (PadKeyDown[i]) {
      Brush* previous = SelectBrush(Display, &BlueBrush);
      FillRectangle(Display, kxi, kyi, kxi + kw, kyi + kh, 16, Display.orientation, 0);
      if (previous) SelectBrush(Display, previous);
    }
  }

  if (NoSoftKey) return;
  const int b = std::min<int>(a, ECButtonAlpha);
  DrawBand(BottomCurtainImg, Display, 0, BottomCurtainY, sysWidth, 0, RopBlend, CurtainAlpha);
  if (EmergencyCallState == ECIdle) {
    // The dial button also looks pressed while a request waits for the agent's report.
    const int frame = ButtonPressed1 || ECDialRequested ? 1 : 0;
    DrawImage(ButtonImg, Display, SliderTrackX, SliderY, ButtonFrameW, 0, frame * ButtonFrameW, 0, RopColorKey, b);
    DrawPadButton(BoxImg, BoxFrameW, 0, sysWidth - SliderTrackX - BoxFrameW, GlyphSlots[14], ButtonPressed2 != 0, b);
  } else {
    DrawPadButton(BoxImg, BoxFrameW, 0, SliderTrackX, ButtonTextImg, BoxPressed || ECHangUpSent, b);
  }
  if (ECButtonAlpha < kAlphaFull) ECButtonAlpha = (BYTE)std::min(kAlphaFull, ECButtonAlpha + 4);
}
