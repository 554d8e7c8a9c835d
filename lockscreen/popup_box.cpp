// The popup layer: the one box every popup shares (BoxImg at PopupX, PopupY with its icon
// on the top right corner), its fade in and out (PopupAlpha), the box stretched to fit,
// the unloaders and the closers. The lock window's thread; changes BoxImg, PopupAlpha,
// the popup's position, ScreenState and UnlockTarget.
#include <algorithm>
#include <cstring>
#include <vector>

#include "animations.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "later_screens.h"
#include "look_globals.h"
#include "popup.h"
#include "popup_box.h"
#include "text_render.h"
#include "vigil_link.h"

using namespace LockTimer;

// Carries a popup from an empty box to its unloading. An opener loads the box, renders its texts
// into their own surfaces, fits the box to them, draws them into BoxImg and calls ShowPopup. From
// then on DrawPopup advances the fade with every frame, in while ScreenState names a popup and out
// once it is ScreenNormal, and unloads at the end. The closers skip the fade and unload at once.
// Stretching must come before drawing, because it repeats the box's middle row and would smear any
// text on it.
static int S(int n) { return ScaleForDisplay(n); }

// ---- the box ---------------------------------------------------------------------------

void OpenPopupBox() {
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\ptbox.png", InstallDir);
  if (LoadSkinImage(BoxImg, PathBuf)) return;
  LogPrint(u"cannot load %s", PathBuf);
  CreateBlank(BoxImg, Display, S(220), S(120), 0x10, 1, 28);
}

// Leaves 8 scaled pixels free on each side, to match texts put at x = S(8).
int PopupTextWidth() { return BoxImg.width - S(16); }

void RenderPopupText(Surface& text, int weight, const WCHAR* line, UINT format, int width, int maxHeight) {
  // A negative width can come from a caller that subtracts a neighbouring text's width from the
  // box's. Here, as after a failed rendering, the surface is emptied so that PutPopupText skips
  // it.
  if (!line || !line[0] || width < 0 ||
      !RenderText(text, Display, FontHeight, weight, TextColour, line,
                  {.format = format,
                   .width = width,
                   .height = maxHeight,
                   .background = ShadowColour,
                   .shadow = TextShadowFlags[0],
                   .shadowOffset = TextShadowFlags[1]}))
    UnloadSurface(text, 1);
}

void PutPopupText(const Surface& text, int x, int y) {
  if (SurfaceHasPixels(text)) DrawOnSurface(BoxImg, Display, text, x, y, 0, 0, 0, 0, RopColorKey, 32);
}

void FitPopupBox(int neededHeight) {
  if (neededHeight > BoxImg.height) StretchPtBox(neededHeight);
}

void StretchPtBox(int h) {
  const int b = BoxImg.height, w = BoxImg.width;
  if (!SurfaceHasPixels(BoxImg) || h <= b) return;
  const int m = b / 2, extra = h - b;
  const bool alpha = SurfaceHasAlpha(BoxImg);
  Surface out;
  // The taller box is built in a separate surface, so running out of memory leaves BoxImg as it
  // was, only too low for its texts.
  if (!GrowPixels(out, w, h) || (alpha && !GrowAlpha(out, w, h))) {
    LogPrint(u"popup box: no memory for %d rows", h);
    return;
  }
  out.width = w;
  out.height = h;
  // With b = 5 and h = 8, m is 2 and extra is 3: rows 0 and 1 are copied, rows 2 to 4 all take
  // source row 2, and rows 5 to 7 take source rows 2 to 4. Both borders keep their shape.
  for (int y = 0; y < h; y++) {
    // Rows 0..m-1 of the box, then its row m repeated, then its rows m..b-1.
    int src = y < m ? y : y < m + extra ? m : y - extra;
    std::memcpy(out.pixels + (size_t)y * w, BoxImg.pixels + (size_t)src * w, (size_t)w * 2);
    if (alpha) std::memcpy(out.alpha + (size_t)y * w, BoxImg.alpha + (size_t)src * w, (size_t)w);
  }
  CopySurface(BoxImg, out);
}

// Call this after the box has its final height, since the box and icon positions are derived from
// it.
void ShowPopup(BYTE state, BYTE target, int iconKind) {
  PopupX = (sysWidth - BoxImg.width) / 2;
  PopupY = (sysHeight - BoxImg.height) / 2;
  // Keeps the box above the slider. With sysHeight 800, a box 500 high and SliderY 600, the
  // centred top of 150 would end at 650, so the top moves up to 100. A box higher than SliderY
  // gets a negative top.
  if (PopupY + BoxImg.height > SliderY) PopupY = SliderY - BoxImg.height;
  // The fade must start above 0, because DrawPopup takes 0 as no popup and returns before raising
  // it.
  PopupAlpha = 2;
  ScreenState = state;
  UnlockTarget = target;
  SetOffLCD(OffLCD, ACOffLCD);
  SweepCount = 1;
  // Two thirds of the icon's width lie over the box and one third sticks out to the right; half
  // its height stands above the top edge.
  PopupIconX = PopupX + BoxImg.width - (2 * NoticeW) / 3;
  PopupIconY = PopupY - NoticeImg.height / 2;
  PopupIconSrcX = iconKind * NoticeW;
  DebugLog(u"Popup %d,%d %dx%d", PopupX, PopupY, BoxImg.width, BoxImg.height);
  WakeScreenTimer(0);
}

// Asks for the size first, then reads into a zeroed buffer with one spare character, so data
// stored without a NUL is still terminated. An empty value returns true with an empty text. Five
// bytes give room for three characters, of which two count. A value that grows between the two
// queries makes the second one fail, and the result is false.
bool ReadRegText(HKEY key, const WCHAR* name, std::u16string& out, size_t cap) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) return false;
  std::vector<WCHAR> data(size / sizeof(WCHAR) + 1, 0);
  DWORD got = size;
  if (size && RegQueryValueExW(key, name, nullptr, nullptr, (LPBYTE)data.data(), &got) != ERROR_SUCCESS) return false;
  size_t n = std::min<size_t>(got, size) / sizeof(WCHAR);  // an odd last byte is no character
  out.assign(data.data(), std::find(data.data(), data.data() + n, u'\0'));
  if (cap && out.size() >= cap) out.resize(cap - 1);
  return true;
}

// ---- the layer ---------------------------------------------------------------------------

static void UnloadTargetPopup(BYTE target) {
  switch (target) {
    case TargetReminder:
      UnloadNtGfx();
      break;
    case TargetMessage:
      UnloadMsgGfx();
      break;
    case TargetTasks:
      UnloadTaskGfx();
      break;
    case TargetMissedCalls:
      UnloadMissedCallGfx();
      break;
    default:
      break;
  }
}

void DrawPopup(int a) {
  if (PopupAlpha == 0) return;
  // The popup is never drawn stronger than the frame around it or than its own fade.
  const int c = std::min<int>(a & 0xFF, PopupAlpha);
  DrawImage(BoxImg, Display, PopupX, PopupY, RopBlend, c);
  if (ButtonImg.width > 0)
    DrawPtButtons(c);
  else
    DrawImage(NoticeImg, Display, PopupIconX, PopupIconY, NoticeW, 0, PopupIconSrcX, 0, RopColorKey, c);
  if (ScreenState != ScreenNormal) {
    // Successive frames draw at 2, 8, 14, 20, 26 and 32, where the fade stops. ScreenPtOverApp is
    // left out, so its alpha isn't advanced here.
    if (ScreenState != ScreenPtOverApp) PopupAlpha = (BYTE)std::min(32, PopupAlpha + 6);
    return;
  }
  if (PopupAlpha > 6) {
    PopupAlpha = (BYTE)(PopupAlpha - 6);
    return;
  }
  // Faded out: the popup is gone.
  PopupAlpha = 0;
  // A loaded button image marks the popup as the one with buttons, which has its own unloader. For
  // the others UnlockTarget selects the unloader, so it may be cleared only afterwards.
  if (ButtonImg.width > 0)
    UnloadPtGfx(false);
  else
    UnloadTargetPopup(UnlockTarget);
  UnlockTarget = TargetNone;
}

// ---- unloaders and closers ---------------------------------------------------------------

static void UnloadPopup(const WCHAR* line) {
  DebugLog(u"%s", line);
  UnloadSurface(BoxImg, 1);
  SetSliderText(GlydText());
  UpdateNotifyFlags();
}

void UnloadNtGfx() { UnloadPopup(u"Nt Unloading gfx"); }
void UnloadMsgGfx() { UnloadPopup(u"Msg Unloading gfx"); }
void UnloadTaskGfx() { UnloadPopup(u"Task Unloading gfx"); }
void UnloadMissedCallGfx() { UnloadPopup(u"MissedCall Unloading gfx"); }

// The end of every closer: the layer drops at once, its popup is unloaded.
static void ClosePopup(void (*unload)()) {
  // With the alpha at 0, DrawPopup returns early and can't unload the same popup a second time.
  PopupAlpha = 0;
  ScreenState = ScreenNormal;
  unload();
  UnlockTarget = TargetNone;
}

void Notify2Normal() {
  // The state check makes a closer harmless while another screen is up. A dismissed popup that is
  // still fading already has ScreenNormal, so it is left to DrawPopup.
  if (ScreenState != ScreenNotify) return;
  DebugLog(u"Notify2Normal %d", ScreenState);
  KillTimer(LockWnd, NOTIFY_TIMER);
  KillTimer(LockWnd, NOTIFY_OFF_LCD_TIMER);
  ClosePopup(UnloadNtGfx);
}

void Msg2Normal() {
  if (ScreenState != ScreenMsg) return;
  DebugLog(u"Msg2Normal %d", ScreenState);
  KillTimer(LockWnd, MSG_TIMER);
  ClosePopup(UnloadMsgGfx);
}

void Task2Normal() {
  if (ScreenState == ScreenTask) ClosePopup(UnloadTaskGfx);
}

void MissedCall2Normal() {
  if (ScreenState == ScreenMissedCall) ClosePopup(UnloadMissedCallGfx);
}

void AllToNormal() {
  ShutDown2Normal(false);
  VolumeControl2Normal();
  Pt2Normal();
  Notify2Normal();
  Msg2Normal();
  Task2Normal();
  MissedCall2Normal();
}

// ---- lines the list popups share ----------------------------------------------------------

std::u16string PopupDateText(const SYSTEMTIME& date) {
  // The zeroed buffer makes a date that can't be formatted come out as an empty text.
  WCHAR text[50] = {0};
  if (AppointmentDateFormat[0])
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &date, AppointmentDateFormat, text, 50);
  else
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 50);
  return text;
}

void PutMoreLine(int y) {
  Surface more;
  RenderPopupText(more, 400, u"...", DT_SINGLELINE, PopupTextWidth(), 2 * FontHeight);
  PutPopupText(more, S(8), y);
}
