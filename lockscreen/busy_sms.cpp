// The busy-SMS prompt of the lock window: loading and unloading its box and buttons, the
// two ways it shows, its buttons, its timeout and the messaging program's start (the
// buttons' taps are touch_targets'). Lock window's thread; changes ScreenState, BoxImg,
// ButtonImg, ScratchImg, PopupX/Y, PopupAlpha, PtButtonGap, PrevForegroundWnd, WallpaperImg.
#include "busy_sms.h"

#include <algorithm>

#include "caller_globals.h"
#include "frame_render.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "overlay_common.h"
#include "text_render.h"

using namespace LockTimer;

static int S(int n) { return ScaleForDisplay(n); }
constexpr UINT kPromptMs = 12000;

// ---- pure parts ------------------------------------------------------------------------------

static void AppendQuoted(std::u16string& line, const WCHAR* value) {
  line += u'"';
  // A quote inside the value would end the argument early, so quotes are dropped. A null value
  // gives an empty pair of quotes.
  for (const WCHAR* p = value; p && *p; p++)
    if (*p != u'"') line += *p;
  line += u'"';
}

// For the number 5550100 and the body On my way this gives -service "SMS" -to "5550100" -body "On
// my way".
std::u16string BusySmsCommandLine(const WCHAR* number, const WCHAR* body) {
  std::u16string line = u"-service \"SMS\" -to ";
  AppendQuoted(line, number);
  line += u" -body ";
  AppendQuoted(line, body);
  return line;
}

// ---- loading ---------------------------------------------------------------------------------

bool LoadPtGfx(BYTE state) {
  DebugLog(u"Pt loading gfx");
  LoadGfxOrEmpty(BoxImg, u"ptbox.png");
  LoadGfxOrEmpty(ButtonImg, u"ptbutton.png");
  // The image holds two frames side by side, the released button on the left and the pressed one
  // on the right.
  ButtonFrameW = ButtonImg.width / 2;
  if (SurfaceHasPixels(BoxImg)) {
    // The question is drawn once into the box image itself, inside a margin of S(10), so later
    // frames need to draw only the box. Without a box image this is skipped, but the prompt state
    // is still entered.
    RenderText(ScratchImg, Display, FontHeight, 700, TextColour, Texts.s_SendSMS,
               {.format = DT_WORDBREAK | DT_CENTER,
                .width = BoxImg.width - S(20),
                .height = BoxImg.height,
                .background = ShadowColour,
                .shadow = TextShadowFlags[0],
                .shadowOffset = TextShadowFlags[1]});
    DrawOnSurface(BoxImg, Display, ScratchImg, S(10), S(10), 0, 0, 0, 0, RopColorKey, kAlphaFull);
    UnloadSurface(ScratchImg, 1);
  }
  PopupX = (sysWidth - BoxImg.width) / 2;
  PopupY = (sysHeight - BoxImg.height) / 2;
  // ButtonImg is two frames wide, so subtracting its width takes off both buttons and leaves three
  // equal gaps. A box of 400 and an image of 300 give gaps of 33, with the buttons at 33 and 216.
  PtButtonGap = (BoxImg.width - ButtonImg.width) / 3;
  ButtonPressed1 = ButtonPressed2 = 0;
  ScreenState = state;
  if (state == ScreenPtOverApp) {
    // The front window is noted and the screen captured before SetFocus brings in the lock window;
    // afterwards they could be the lock window and its own picture.
    PrevForegroundWnd = GetForegroundWindow();
    CaptureDimmedScreen(11, false);
    ResumeDisplay(Display);
    WakeScreenTimer(0);
    SetFocus(LockWnd);
    PopupAlpha = kAlphaFull;
  } else {
    // Over the lock screen the box starts almost transparent, while over an application it is at
    // full strength at once.
    PopupAlpha = 2;
  }
  DebugLog(u"Pt %d at %d,%d %dx%d send %d cancel %d buttons %d %dx%d", state, PopupX, PopupY, BoxImg.width,
           BoxImg.height, PopupX + PtButtonGap, PopupX + 2 * PtButtonGap + ButtonFrameW,
           PopupY + BoxImg.height - ButtonImg.height - S(6), ButtonFrameW, ButtonImg.height);
  SetSystemPowerState(nullptr, POWER_STATE_ON, 0);
  // Setting a timer again under the same id restarts it, so a second prompt gets its full 12
  // seconds.
  SetTimer(LockWnd, PT_TIMEOUT_TIMER, kPromptMs, nullptr);
  return true;
}

void UnloadPtGfx(bool restoreWallpaper) {
  DebugLog(u"Pt Unloading gfx");
  UnloadSurface(BoxImg, 1);
  UnloadSurface(ButtonImg, 1);
  // Needed after a prompt over an application, where the dimmed capture has taken the wallpaper's
  // place.
  if (restoreWallpaper) ReloadLockBackground();
}

void Pt2Normal() {
  // Outside the two prompt states this does nothing, so the images of another popup in BoxImg are
  // left alone.
  if (ScreenState != ScreenPt && ScreenState != ScreenPtOverApp) return;
  // Read before ScreenState is overwritten, because the unloading below depends on it.
  const bool overApp = ScreenState == ScreenPtOverApp;
  KillTimer(LockWnd, PT_TIMEOUT_TIMER);
  PopupAlpha = 0;
  ScreenState = ScreenNormal;
  UnloadPtGfx(overApp);
}

void PtTimeout() {
  // Over an application the prompt ends at once: the images go, the background is reloaded and the
  // front is given back last, when the state is normal again.
  if (ScreenState == ScreenPtOverApp) {
    PopupAlpha = 0;
    UnloadPtGfx(true);
    ScreenState = ScreenNormal;
    ReturnFront();
  } else if (ScreenState == ScreenPt) {
    // PopupAlpha and the images are left as they are here, because the fade still draws with them.
    SetOffLCD(OffLCD, ACOffLCD);  // the popup layer fades the box out, then unloads it
    ScreenState = ScreenNormal;
  }
}

void SendBusySms() {
  WCHAR number[MAX_PATH] = {0};
  // Without a stored number nothing is started.
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingNumber, number, MAX_PATH))) return;
  // info keeps a bare pointer into this string, so it must live until ShellExecuteExW has
  // returned.
  std::u16string params = BusySmsCommandLine(number, Texts.s_BusySMSBody);
  DebugLog(u"Busy SMS to %s", number);
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  // This flag makes the call hand over the process handle, which must then be closed here; it
  // stays null when no process was started.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = u"tmail.exe";
  info.lpParameters = params.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  if (info.hProcess) CloseHandle(info.hProcess);
}

// ---- drawing ---------------------------------------------------------------------------

static int PtButtonsY() { return PopupY + BoxImg.height - ButtonImg.height - S(6); }
// The button positions are worked out from PopupX and PtButtonGap on each call, so they are valid
// only after LoadPtGfx has set these.
static int SendButtonX() { return PopupX + PtButtonGap; }
static int CancelButtonX() { return SendButtonX() + ButtonFrameW + PtButtonGap; }

// A released button is drawn under its caption. A pressed one is blended over the caption, so the
// text is tinted by the pressed frame. c is the opacity of both parts.
static void DrawPtButton(int x, int y, const Surface& caption, bool pressed, int c) {
  const int cx = x + (ButtonFrameW - caption.width) / 2, cy = y + (ButtonImg.height - caption.height) / 2;
  if (pressed) {
    DrawImage(caption, Display, cx, cy, RopColorKey, c);
    DrawImage(ButtonImg, Display, x, y, ButtonFrameW, 0, ButtonFrameW, 0, RopBlend, c);
  } else {
    DrawImage(ButtonImg, Display, x, y, ButtonFrameW, 0, 0, 0, RopBlend, c);
    DrawImage(caption, Display, cx, cy, RopColorKey, c);
  }
}

void DrawPtButtons(int c) {
  const int y = PtButtonsY();
  DrawPtButton(SendButtonX(), y, SendTextImg, ButtonPressed1 != 0, c);
  DrawPtButton(CancelButtonX(), y, CancelTextImg, ButtonPressed2 != 0, c);
}
