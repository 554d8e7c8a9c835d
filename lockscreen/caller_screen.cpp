// Opening and closing the call screens: what the agent and the phone left for them (name,
// number, label, the phone application's caller-ID window), the caller lines and picture,
// the curtains, and the slide-in and slide-out.
#include "caller_screen.h"

#include <algorithm>

#include "caller_globals.h"
#include "clock_date.h"
#include "contact_picture.h"
#include "frame_render.h"
#include "image_load.h"
#include "later_screens.h"
#include "layout.h"
#include "lock_globals.h"
#include "lock_main.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "password_pad.h"
#include "text_render.h"
#include "transforms.h"
#include "vigil_link.h"

// Carries a call screen from opening to closing. LoadCaller and LoadDialing gather the texts and
// picture, render them into shared surfaces and pass on to AwakeCallerID, which sizes the
// curtains, lays out the screen, shows the window and runs the slide-in. EndCaller undoes this and
// gives the screen back to the clock. Texts and picture must be ready before AwakeCallerID, since
// the curtain height comes from the rendered lines. The glyph slots are shared with the clock, so
// they are emptied on opening and the clock is restored on closing.
static int S(int n) { return ScaleForDisplay(n); }

// A registry text of the call; empty when it is missing or does not fit.
static void ReadCallText(HKEY root, const WCHAR* key, const WCHAR* value, WCHAR* out) {
  out[0] = 0;
  if (FAILED(RegistryGetString(root, key, value, out, kCallerTextSize))) out[0] = 0;
}

HWND FindPhoneChild(HWND parent, const WCHAR* cls, int length) {
  if (!parent) return nullptr;
  // A window list that changes under the walk must not keep it going for ever.
  int guard = 0;
  for (HWND child = GetWindow(parent, GW_CHILD); child && guard < 1000; child = GetWindow(child, GW_HWNDNEXT), guard++) {
    WCHAR name[64] = {0};
    if (GetClassNameW(child, name, 64) > 0 && _wcsnicmp(name, cls, (size_t)length) == 0) return child;
  }
  return nullptr;
}

// ---- caller lines -------------------------------------------------------------------------

void CallerNameBox(BYTE callerID, bool pictureShown, int pictureWidth, int* width, int* height, UINT* format) {
  *height = sysHeight;
  if (callerID == 1 || callerID == 3) {
    *width = sysWidth;
    *format = DT_WORDBREAK | DT_CENTER;
  } else {
    *width = sysWidth - (pictureShown ? S(15) + pictureWidth : 0);
    *format = DT_WORDBREAK;
  }
  // A picture nearly as wide as the screen would leave a zero or negative width. Normally, 240
  // pixels less a gap of 15 and a picture of 60 leave 165 for the name.
  if (*width < 1) *width = 1;
}

// One caller line in the caller-line colours; the shadow renderer with TextShadow.
static bool RenderCallerText(Surface& target, HFONT font, const WCHAR* text, UINT format, int width, int height) {
  if (TextShadow) return DrawShadowTextFont(target, font, TextColour, text, format, width, height, 0, ShadowColour);
  return RenderTextWithFont(target, Display, font, TextColour, text,
                            {.format = format, .width = width, .height = height, .background = ShadowColour});
}

void RenderCallerLines(const WCHAR* name, const WCHAR* second, bool wrapSecond) {
  HFONT font = CreateTahomaFont(S(20), 600);
  if (!font) {
    LogPrint(u"caller lines: no font");
    return;
  }
  int w = 0, h = 0;
  UINT format = 0;
  // Reads PictureShown and the picture's width, so the picture has to be loaded before the lines
  // are rendered.
  CallerNameBox(CallerID, PictureShown != 0, PictureImg.width, &w, &h, &format);
  // An empty line drops its image, so the text of an earlier caller cannot stay on the screen.
  if (name && name[0])
    RenderCallerText(GlyphSlots[0], font, name, format, w, h);
  else
    UnloadSurface(GlyphSlots[0], 0);
  if (second && second[0]) {
    if (wrapSecond && (CallerID == 1 || CallerID == 3))
      RenderCallerText(GlyphSlots[1], font, second, DT_WORDBREAK | DT_CENTER, sysWidth, sysHeight);
    else
      RenderCallerText(GlyphSlots[1], font, second, DT_SINGLELINE, 0, 0);
  } else {
    UnloadSurface(GlyphSlots[1], 0);
  }
  DeleteObject(font);
}

// Makes the one-line image that EndAndAnswer later copies for the last-call toast.
void DrawCallerLine(const WCHAR* text) {
  if (!text || !text[0]) {
    UnloadSurface(CallerNameImg, 0);
    return;
  }
  RenderLockText(CallerNameImg, FontHeight, 700, TextColour, text, DT_SINGLELINE);
}

// ---- pictures -------------------------------------------------------------------------------

void LoadCallerPicture(const WCHAR* fileName) {
  if (CallerID == 0) return;
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\%s", InstallDir, fileName);
  // CallerID 2 has a small picture beside the text, fitted to S(60) each way; the other layouts
  // load the file without fitting.
  bool ok = CallerID == 2 ? LoadSurface(PictureImg, Display, PathBuf, FitAlways, S(60), S(60), 0)
                          : LoadSurface(PictureImg, Display, PathBuf, FitNone, 0, 0, 0);
  if (!ok) LogPrint(u"cannot load %s", PathBuf);
}

// The contact's photo; with CallerID 3 the white frame behind it goes into slot 3.
static bool LoadCallerPhoto(const WCHAR* number) {
  // On failure PictureShown is left alone, and the caller decides what to show instead.
  if (!LoadContactPicture(PictureImg, Display, CallerID, number, S(60))) return false;
  PictureShown = 1;
  if (CallerID == 3) CreateBlank(GlyphSlots[3], Display, PictureImg.width + S(8), PictureImg.height + S(8), 255, 0, 0);
  return true;
}

static void FreeCallerSlots() {
  for (int i = 0; i < 4; i++) UnloadSurface(GlyphSlots[i], 0);
}

// ---- opening --------------------------------------------------------------------------------

void LoadCaller() {
  LoadCallButtons();
  ReadCallText(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingName, CallerName);
  ReadCallText(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::IncomingNumber, CallerNumber);
  CallerUnknown = 0;
  // Must come before LoadCallerPhoto, which may place the photo's frame in slot 3.
  FreeCallerSlots();
  if (!LoadCallerPhoto(CallerNumber)) {
    if (IsUnknownNumber(CallerNumber)) {
      // Replaces the number with the translated word, which IsUnknownNumber may no longer
      // recognise. From here on CallerUnknown carries that fact; it prevents formatting below and
      // the busy SMS in SendPhoneKey.
      wcscpy_s(CallerNumber, kCallerTextSize, Texts.s_Unknown);
      LoadCallerPicture(CallerID == 3 ? u"funknown.png" : u"unknown.png");
      CallerUnknown = 1;
    } else {
      LoadCallerPicture(CallerID == 3 ? u"fnopic.png" : u"nopic.png");
    }
    // A substitute picture counts as shown with CallerID 2 alone, where the name must leave room
    // for it. With CallerID 1 the flag stays 0, so the wallpaper is drawn rather than a cleared
    // screen.
    PictureShown = CallerID == 2;
  }
  // Formatting waits until the photo lookup has used the number as it was stored.
  if (!CallerUnknown && IsNumberLike(CallerNumber) && CanonicalFormat) FormatCanonicalNumber(CallerNumber);
  RenderCallerLines(CallerName, CallerNumber, false);
  AwakeCallerID();
  DrawCallerLine(CallerName[0] ? CallerName : CallerNumber);
}

void LoadDialing(HWND phoneWindow) {
  LoadDialingButton();
  HWND info = FindPhoneChild(phoneWindow, u"MS_PHONE_CALLERIDINFO", 21);
  if (!info) {
    // Nothing to show: the window procedure already switched to the dialing screen, which
    // would then stand with no call in it until the next call screen.
    DebugLog(u"LoadDialing: no caller info in 0%X", (unsigned)(uintptr_t)phoneWindow);
    if (ScreenState == ScreenDialing) ScreenState = ScreenNormal;
    if (CallerState == CallerDialing) CallerState = CallerNone;
    return;
  }
  WCHAR text[kCallerTextSize] = {0};
  GetWindowTextW(info, text, kCallerTextSize);
  SplitCallerIdText(text, CallerName, CallerNumber, kCallerTextSize);
  CallerUnknown = 0;
  // The slots still hold clock glyphs; the label and frame slots must not show them.
  FreeCallerSlots();
  if (!LoadContactPicture(PictureImg, Display, CallerID, CallerNumber, S(60))) {
    UnloadSurface(PictureImg, 1);
    PictureShown = 0;
  } else {
    PictureShown = 1;
  }
  // The 16 extra characters hold the leading word and its blank, so the longest number still fits.
  WCHAR second[kCallerTextSize + 16];
  swprintf(second, kCallerTextSize + 16, u"dialing %s", CallerNumber);
  RenderCallerLines(CallerName, second, true);
  // Keeps the name as a one-line image for the last-call toast; without a name the old image is
  // dropped.
  if (CallerName[0])
    RenderLockText(LastCallNameImg, FontHeight, 700, TextColour, CallerName, DT_SINGLELINE);
  else
    UnloadSurface(LastCallNameImg, 0);
  AwakeCallerID();
}

void MakeBottomCurtain(int height) {
  if (BottomCurtain) ScaleSurface(BottomCurtainImg, Display, TopBarImg, 1, ScaleForDisplay(height), 0, 0);
}

void AwakeCallerID() {
  KillAllTimer(0);
  HighlightPos = 0;
  if (TopCurtain) {
    // The curtain covers both text lines plus a margin, and with CallerID 2 also the S(60)
    // picture. At a scale of 1, two 20-pixel lines give 60, which is raised to 68.
    int h = S(20) + GlyphSlots[0].height + GlyphSlots[1].height;
    if (CallerID == 2) h = std::max(h, S(68));
    // One column is enough, because DrawCallBackground draws the curtain as a band across the
    // screen.
    ScaleSurface(CallerCurtainImg, Display, TopBarImg, 1, h, 0, 0);
  }
  UpdateSmallTime();
  if (!NoSoftKey) {
    // Starting from BottomCurtainY each time keeps the raise for a waiting call from adding up
    // over several calls.
    CallCurtainY = BottomCurtainY;
    if (CallerState == CallerWaiting) {
      MakeBottomCurtain(S(160));
      // Makes room for the two extra button rows, which stand S(50) apart above the slider row.
      CallCurtainY -= S(100);
    } else {
      MakeBottomCurtain(S(60));
    }
  }
  // Has to precede the slide-in, which takes the current coordinates as its resting positions.
  LayoutCallerID();
  SetTimer(LockWnd, LockTimer::CALLER_CLOCK_TIMER, 1000, nullptr);
  ShowWindow(LockWnd, SW_SHOW);
  SetForegroundWindow(LockWnd);
  StartCallerAnimation();
  // A new call cancels a busy-SMS prompt still owed to the previous one.
  BusySmsPending = 0;
}

void StartCallerAnimation() {
  ButtonPressed1 = ButtonPressed2 = BoxPressed = MuteKeyPressed = 0;
  ResumeDisplay(Display);
  CallerAnimation(true);
  // The screen timer is set after the slide-in, which blocks for at least 300 milliseconds, so
  // that time is not taken from the display's on time.
  WakeScreenTimer(0);
  SetScreenTimer();
  RepeatLockCount = 0;
}

// ---- slide in and out -----------------------------------------------------------------------

namespace {

// The values the call screens' transitions move: the top group comes from above the
// caller curtain, the bottom group from below the screen.
struct CallMotion {
  static constexpr int kMax = 4;
  int* top[kMax];
  int topFinal[kMax];
  int topCount = 0;
  int* bottom[kMax];
  int bottomFinal[kMax];
  int bottomCount = 0;

  // Stores pointers to the live coordinates together with their present values, so it must be
  // built while the layout is at rest. Restore writes those exact values back, which removes the
  // rounding error of the integer steps.
  CallMotion() {
    int* t[] = {&TopBarHeight, &CallerTopY, &CallerSecondY, &PictureY};
    // PictureY joins the top group with CallerID 2 alone, where the picture sits on the caller
    // curtain; otherwise the picture stays in place.
    int nt = CallerID == 2 ? 4 : 3;
    for (int i = 0; i < nt; i++) {
      top[topCount] = t[i];
      topFinal[topCount++] = *t[i];
    }
    int* b[] = {&CallCurtainY, &SliderY, &KnobY, &CaptionY};
    for (int* f : b) {
      bottom[bottomCount] = f;
      bottomFinal[bottomCount++] = *f;
    }
  }
  void Restore() const {
    for (int i = 0; i < topCount; i++) *top[i] = topFinal[i];
    for (int i = 0; i < bottomCount; i++) *bottom[i] = bottomFinal[i];
  }
};

// Keeps a suspended display awake for a transition and suspends it again afterwards.
struct AwakeForTransition {
  bool wasSuspended;
  AwakeForTransition() : wasSuspended(IsDisplaySuspended(Display)) {
    if (wasSuspended) ResumeDisplay(Display);
  }
  ~AwakeForTransition() {
    if (wasSuspended) SuspendDisplay(Display);
  }
};

}  // namespace

void CallerAnimation(bool fade) {
  CallMotion m;
  const int H = CallerCurtainImg.height;
  int topStep[CallMotion::kMax], bottomStep[CallMotion::kMax];
  for (int i = 0; i < m.topCount; i++) {
    // For a curtain of 68 and a resting position of 12, the step is 80 / 6 = 13. Six steps from
    // -68 end at 10, and Restore moves the value to 12.
    topStep[i] = (H + m.topFinal[i]) / 6;
    *m.top[i] = -H;
  }
  for (int i = 0; i < m.bottomCount; i++) {
    bottomStep[i] = (sysHeight - m.bottomFinal[i]) / 6;
    *m.bottom[i] = sysHeight;
  }
  // Leaves the slider captions out of the moving frames; setting the position to 0 afterwards
  // brings them back with the sweep at its start.
  HighlightPos = kHighlightOff;
  for (int frame = 1; frame <= 6; frame++) {
    DWORD start = GetTickCount();
    for (int i = 0; i < m.topCount; i++) *m.top[i] += topStep[i];
    for (int i = 0; i < m.bottomCount; i++) *m.bottom[i] -= bottomStep[i];
    int widget = 5 * frame;
    DrawScreen(widget, fade ? widget : 32);
    DWORD elapsed = GetTickCount() - start;
    // Tops a frame up to 50 milliseconds. A frame that took longer is not made up for, so slow
    // drawing lengthens the slide and skips nothing.
    if (elapsed < 50) Sleep(50 - elapsed);
  }
  HighlightPos = 0;
  m.Restore();
  TopBarHeight = S(16);
}

void EndCallerAnimation(bool fade) {
  // The display is suspended again when this object goes out of scope, after the last frame and
  // the restoring of the coordinates.
  AwakeForTransition awake;
  CallMotion m;
  const int H = CallerCurtainImg.height;
  int topStep[CallMotion::kMax], bottomStep[CallMotion::kMax];
  for (int i = 0; i < m.topCount; i++) {
    topStep[i] = (H + m.topFinal[i]) / 5;
    // The extra pixel makes up for rounding. With a curtain of 68 and a bar of 16, five steps of
    // 84 / 5 = 16 would stop at -64 and leave 4 rows visible; five steps of 17 reach -69.
    if (m.top[i] == &TopBarHeight) topStep[i]++;
  }
  // Rounded up for the same reason: from 263 on a 320-pixel screen, steps of 12 end at 323, past
  // the lower edge.
  for (int i = 0; i < m.bottomCount; i++) bottomStep[i] = (sysHeight - m.bottomFinal[i]) / 5 + 1;
  int widget = 30;
  for (int frame = 0; frame < 5; frame++) {
    DWORD start = GetTickCount();
    // Lowered before drawing, so the frames use 24, 18, 12, 6 and 0 and the last one is fully
    // faded.
    widget -= 6;
    for (int i = 0; i < m.topCount; i++) *m.top[i] -= topStep[i];
    for (int i = 0; i < m.bottomCount; i++) *m.bottom[i] += bottomStep[i];
    DrawScreen(widget, fade ? widget : 32);
    DWORD elapsed = GetTickCount() - start;
    if (elapsed < 50) Sleep(50 - elapsed);
  }
  m.Restore();
  TopBarHeight = S(16);
  HighlightPos = 0;
}

// ---- closing --------------------------------------------------------------------------------

void EndCaller(bool animate) {
  Slider.SliderDone = 0;
  KillAllTimer(0);
  KillTimer(LockWnd, LockTimer::CALLER_CLOCK_TIMER);
  // With animation the lock window stays and goes back to the clock. Without it the window is
  // hidden at once, the taskbar is asked for and drawing is suspended.
  if (animate) {
    EndCallerAnimation(true);
  } else {
    PostToVigil(WM_UnHideTaskBar, 0, 0);
    ShowWindow(LockWnd, SW_HIDE);
    SuspendDisplay(Display);
  }
  UnloadSurface(PictureImg, 1);
  UnloadSurface(ActionTextImg, 1);
  UnloadSurface(ActionButtonImg, 1);
  UnloadSurface(ButtonTextImg, 1);
  UnloadSurface(BoxImg, 1);
  UnloadSurface(ButtonImg, 1);
  PictureShown = 0;
  RestoreClock();
  // LoadCallButtons may have put the two-way knob into ArrowsImg, so the usual knob is loaded
  // again.
  if (Slide2End) LoadKnobImage();
  if (AlbumArtShown) UpdateMusicAlbum();
  // A waiting call made this curtain taller; it returns to the height used for one row.
  if (!NoSoftKey) MakeBottomCurtain(S(60));
  DebugLog(u"EndCaller: %d R=%d", animate ? 1 : 0, BusySmsPending);
  HighlightPos = 0;
  Slider.KnobX = Slider.SliderStartX;
  SliderTextAlpha = 0;
  CallerState = CallerNone;
  Slider.SliderAuto = 0;
  if (animate) {
    DrawSuspended = 1;
    SetTimer(LockWnd, LockTimer::WM_Starting, 0, nullptr);
    // The screen changes to the prompt only if it really opened; otherwise the state set so far
    // stands.
    if (BusySmsPending && LoadPtGfx(ScreenPt)) ScreenState = ScreenPt;
  } else if (BusySmsPending) {
    // The lock window has just been hidden, so the prompt is left to a timer 1.5 seconds later.
    SetTimer(LockWnd, LockTimer::BUSY_SMS_TIMER, 1500, nullptr);
  }
}

// ---- live updates ---------------------------------------------------------------------------

void UpdateCallerNumber() {
  WCHAR number[kCallerTextSize], name[kCallerTextSize];
  ReadCallText(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerNumber, number);
  // Name and number must both be present before anything is changed, so a half-filled store leaves
  // the current caller on the screen.
  if (!number[0]) return;
  ReadCallText(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerName, name);
  if (!name[0]) return;
  wcscpy_s(CallerNumber, kCallerTextSize, number);
  wcscpy_s(CallerName, kCallerTextSize, name);
  if (!LoadCallerPhoto(CallerNumber)) LoadCallerPicture(u"nopic.png");
  RenderCallerLines(CallerName, CallerNumber, false);
  LayoutCallerID();
  DrawCallerLine(CallerName);
  // Comes after the lines are rendered, because centring the label needs the new number's width.
  UpdateCallerProperty();
}

void UpdateCallerProperty() {
  WCHAR label[kCallerTextSize];
  ReadCallText(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::IncomingCallerPropName, label);
  // Without a label the number keeps the position it already has.
  if (!label[0]) return;
  HFONT font = CreateTahomaFont(S(20), 600);
  if (!font) return;
  RenderCallerText(GlyphSlots[2], font, label, DT_SINGLELINE, 0, 0);
  DeleteObject(font);
  // Centres number, gap and label as one group: on 240 pixels, widths of 120 and 55 with a gap of
  // 5 start at (240 - 180) / 2 = 30.
  CallerNumberX = (sysWidth - GlyphSlots[1].width - S(5) - GlyphSlots[2].width) / 2;
}
