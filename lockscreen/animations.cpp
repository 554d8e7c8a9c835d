// The lock screen's transitions, the charging battery view and the slider caption
// (animations.h). Window thread; changes the fades, HighlightPos, Slider and the battery view.
#include "animations.h"

#include <algorithm>

#include "frame_render.h"
#include "later_screens.h"
#include "layout.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "status_bar.h"
#include "text_render.h"
#include "vigil_link.h"

static int S(int n) { return ScaleForDisplay(n); }

// The tick counts are unsigned, so the difference stays right when the counter wraps. A frame that
// already took 50 ms or more gets no wait, and the loop then simply runs longer.
void PaceFrame(DWORD startTick) {
  DWORD elapsed = GetTickCount() - startTick;
  // The test also keeps 50 - elapsed from wrapping round to an enormous sleep.
  if (elapsed < 50) Sleep(50 - elapsed);
}

namespace {

// The fields the transitions move: the top group and the bottom group.
int* const kTopGroup[] = {&TopBarHeight, &ApptTopY, &LastCallY, &InfoTopY, &AlarmY,
                          &MusicButtonsY, &MusicBarY, &MusicBarButtonY};
int* const kBottomGroup[] = {&BottomCurtainY, &SliderY, &KnobY, &NoticeY, &WeatherIconY, &WeatherTextY, &SliderTextY};
// Both counts come from the arrays, so a field added to a group also gets its slot in the step
// arrays below.
constexpr int kTopCount = (int)(sizeof(kTopGroup) / sizeof(kTopGroup[0]));
constexpr int kBottomCount = (int)(sizeof(kBottomGroup) / sizeof(kBottomGroup[0]));

// A loop runs on a suspended display too (the lock screen appearing), and leaves it as it
// found it.
struct DisplayAwake {
  // Declared first in each transition, so the display is suspended again after the last frame and
  // the final layout.
  bool wasSuspended;
  DisplayAwake() : wasSuspended(IsDisplaySuspended(Display)) {
    if (wasSuspended) ResumeDisplay(Display);
  }
  ~DisplayAwake() {
    if (wasSuspended) SuspendDisplay(Display);
  }
};

// Steps for sliding the widgets out over n frames.
struct SlideOut {
  int top;
  int bottom[kBottomCount];
  explicit SlideOut(int n) {
    // The top group shares one step, the larger of S(30) and the curtain's height over n; n must
    // not be 0.
    top = std::max(S(30), TopCurtainImg.height / n);
    // The + 1 makes up for the division's truncation, so n steps reach the screen's edge. With
    // sysHeight 800, a field at 681 and n = 6, the step is 19 + 1 and the field ends at 801; 19
    // alone would stop it at 795.
    for (int i = 0; i < kBottomCount; i++) bottom[i] = (sysHeight - *kBottomGroup[i]) / n + 1;
  }
  void Move() const {
    for (int i = 0; i < kTopCount; i++) *kTopGroup[i] -= top;
    for (int i = 0; i < kBottomCount; i++) *kBottomGroup[i] += bottom[i];
  }
};

// Steps for bringing them in over n frames from above and below; puts every field at its
// start.
struct SlideIn {
  // The constructor takes the fields' present values as the destinations, so the layout must be in
  // place before it runs. Truncated steps can leave a field up to n - 1 pixels short, which is why
  // the callers lay out again after their loops.
  int top[kTopCount];
  int bottom[kBottomCount];
  explicit SlideIn(int n) {
    const int c = TopCurtainImg.height;
    for (int i = 0; i < kTopCount; i++) {
      int* f = kTopGroup[i];
      // The three info lines start S(30) above the screen's top and the rest a whole curtain
      // height above it.
      bool info = f == &LastCallY || f == &InfoTopY || f == &AlarmY;
      int from = info ? S(30) : c;
      // The step needs the destination, so it is taken before the field is overwritten. With from
      // = 70, a field at 35 and n = 7 it is 15, and seven steps lead from -70 back to 35.
      top[i] = (from + *f) / n;
      *f = -from;
    }
    for (int i = 0; i < kBottomCount; i++) {
      bottom[i] = (sysHeight - *kBottomGroup[i]) / n;
      *kBottomGroup[i] = sysHeight;
    }
  }
  void Move() const {
    for (int i = 0; i < kTopCount; i++) *kTopGroup[i] += top[i];
    for (int i = 0; i < kBottomCount; i++) *kBottomGroup[i] -= bottom[i];
  }
};

void RestoreLayout() {
  HighlightPos = 0;
  // TopBarHeight is itself one of the sliding fields, so it is put back by hand before the layout
  // functions run.
  TopBarHeight = S(16);
  LayoutScreen();
  LayoutInfoArea();
}

// The pad drawn over a lock frame with the status bar's own height.
void DrawPadOver(int padX, int alpha1, int alpha2) {
  // TopBarHeight is in mid-slide here. The pad is drawn with the normal height, then the sliding
  // value returns so that the next Move continues from it.
  int saved = TopBarHeight;
  TopBarHeight = S(16);
  DrawPasswordPad(padX, 0, alpha1, alpha2);
  TopBarHeight = saved;
  // The callers have already composed the lock frame, so this one flip shows frame and pad
  // together.
  EndDraw(Display);
  Flip(Display);
}

}  // namespace

void AnimateUnlock(UnlockSlide how) {
  DisplayAwake awake;
  // No caption sweep while the widgets slide out, whoever asked for the slide (an unlock
  // has set this already; an incoming call has not).
  HighlightPos = kHighlightOff;
  const int n = how.fast ? 4 : 6, s = 32 / n;
  // Starting at s * n instead of 32 lets the last frame land on exactly 0: six frames of 5 start
  // at 30, four frames of 8 at 32. A wallpaper that stays is held at 32.
  int widget = s * n, wallpaper = how.fadeWallpaper ? s * n : 32;
  SlideOut steps(n);
  // Moves the pad's keys down by at least four key heights over the loop; the + 1 again covers the
  // truncation.
  const int padStep = (4 * PwKeyImg.height) / n + 1;
  for (int f = 0; f < n; f++) {
    DWORD t0 = GetTickCount();
    widget -= s;
    if (how.fadeWallpaper) wallpaper -= s;
    steps.Move();
    PadKeyY += padStep;
    DrawScreen(widget, wallpaper);
    PaceFrame(t0);
  }
  RestoreLayout();
}

void AnimateFadeIn(bool fromBlack) {
  DisplayAwake awake;
  // 32 / 7 is 4, so seven frames reach 28. The DrawScreen after the loop supplies full opacity and
  // the exact positions.
  const int n = 7, s = 32 / 7;
  int widget = 0, wallpaper = fromBlack ? 0 : 32;
  SlideIn steps(n);
  for (int f = 0; f < n; f++) {
    DWORD t0 = GetTickCount();
    widget += s;
    if (fromBlack) wallpaper += s;
    steps.Move();
    // Set before each draw, so the caption highlight stays at its start while the widgets are
    // moving.
    HighlightPos = 0;
    DrawScreen(widget, wallpaper);
    PaceFrame(t0);
  }
  TopBarHeight = S(16);
  LayoutScreen();
  LayoutInfoArea();
  DrawScreen(32, 32);
}

void AnimateToPassword(bool fadeWallpaper) {
  DisplayAwake awake;
  // Eight steps of 4 cover the 32 levels exactly, so no closing frame is needed.
  const int n = 8, s = 4;
  int widget = 32, wallpaper = 32;
  SlideOut steps(n);
  int padX = -sysWidth;
  for (int f = 0; f < n; f++) {
    DWORD t0 = GetTickCount();
    widget -= s;
    if (fadeWallpaper) wallpaper -= s;
    steps.Move();
    padX += sysWidth / 8;
    ComposeLockFrame(widget, wallpaper);
    // The pad gains what the widgets lose: 4 against 28 in the first frame, 32 against 0 in the
    // last.
    DrawPadOver(padX, 32 - widget, 0);
    // Nothing follows the last frame, so waiting after it would just delay the return.
    if (f + 1 < n) PaceFrame(t0);
  }
  // Nothing is drawn after this, so the pad stays on the display while the lock fields return to
  // their places.
  RestoreLayout();
}

void AnimateFromPassword(bool fadeWallpaper) {
  DisplayAwake awake;
  HighlightPos = 0;
  // The knob goes back to the start of the track with no fling left, so the slider does not return
  // where the last drag put it.
  Slider.KnobX = Slider.SliderStartX;
  Slider.FlingDx = 0.0;
  Slider.FlingMs = 0;
  SliderTextAlpha = 0;
  ClockAlpha = 0;
  const int n = 8, s = 4;
  int widget = 0, wallpaper = fadeWallpaper ? 0 : 32;
  SlideIn steps(n);
  int padX = 0;
  for (int f = 0; f < n; f++) {
    DWORD t0 = GetTickCount();
    widget += s;
    if (fadeWallpaper) wallpaper += s;
    steps.Move();
    padX -= sysWidth / 8;
    ComposeLockFrame(widget, wallpaper);
    ClockAlpha = 0;  // the clock fades in only once the pad has gone
    DrawPadOver(padX, 32 - widget, 32 - widget);
    if (f + 1 < n) PaceFrame(t0);
  }
  HighlightPos = 0;
  TopBarHeight = S(16);
  // The pad is drawn up to the last frame, so its images can be unloaded only after the loop.
  if (ScreenState == ScreenEmergency) UnloadECGfx();
  UnloadPasswordGfx();
  LayoutScreen();
  LayoutInfoArea();
  Slider.SliderDone = 0;
  UnlockTarget = TargetNone;
}

void AnimateBattery(int alpha) {
  ClearScreen(Display, 0);
  // An alpha of 32 means no transition is dimming the view, so its own fade applies; any other
  // value replaces that fade.
  const int a = alpha == 32 ? BatteryViewAlpha : alpha;
  DrawImage(Battery1Img, Display, Battery1X, BatteryY, RopBlend, a);
  DrawImage(Battery2Img, Display, Battery2X, BatteryY, RopBlend, a);
  DrawImage(Battery3Img, Display, Battery3X, BatteryY, RopBlend, a);
  if (ACOnline) DrawImage(BatteryCImg, Display, Battery1X - BatteryCImg.width, BatteryY, RopBlend, a);
  const int percent = std::min<int>(BatteryPercent, 100);
  const int body = Battery2Img.width;
  int fill = (int)BatteryFill;
  // Below 21 percent the strip is cut from body pixels further right in BatteryGImg, which
  // therefore holds two fills side by side.
  if (fill > 0)
    DrawImage(BatteryGImg, Display, Battery2X, BatteryY, fill, 0, percent < 21 ? body : 0, 0, RopBlend, a);
  if (ShowBattery != 2 || ACOnline) {
    // Step and limit both grow with percent, so a sweep takes about the same number of calls at
    // any charge. With body 100 and ScaleUnit 2, 50 percent means steps of 2 up to 50 and 80
    // percent steps of 3.2 up to 80, 25 calls each. Past the limit the fill restarts at 0, or
    // stays full at 100 percent.
    BatteryFill += percent * ScaleUnit / 50.0;
    if (BatteryFill > percent * body / 100.0) BatteryFill = percent >= 100 ? body : 0;
  } else {
    BatteryFill = percent >= 100 ? body : percent * body / 100;
  }
  // Fading in takes eight calls and fading out four. The clamping is done in int, before the cast
  // to BYTE, so the value cannot wrap below 0.
  if (ChargingView || ShowBattery == 2)
    BatteryViewAlpha = (BYTE)std::min(32, BatteryViewAlpha + 4);
  else
    BatteryViewAlpha = (BYTE)std::max(0, BatteryViewAlpha - 8);
  // The images are drawn above until the fade reaches 0, so they must not be unloaded earlier.
  if (!ChargingView && BatteryViewAlpha == 0 && ShowBattery == 1) UnloadBatteryGfx();
}

void BuildHighlightFrames() { BuildSweepFrames(SliderTextFrames, false); }

void SetSliderText(const WCHAR* text) {
  if (text && text[0]) {
    HFONT font = CreateTahomaFont(S(19), 500);
    RenderTextWithFont(SliderTextImg, Display, font, RGB(0x96, 0x96, 0x96), text);
    // Frame 0 is the same caption in white, in the same font so that it matches the grey one, and
    // must exist before the sweep frames are built.
    RenderTextWithFont(SliderTextFrames[0], Display, font, RGB(0xFF, 0xFF, 0xFF), text);
    if (font) DeleteObject(font);
    BuildHighlightFrames();
  } else {
    UnloadSurface(SliderTextImg, 1);
    for (Surface& frame : SliderTextFrames) UnloadSurface(frame, 1);
  }
  // Centres the caption in the track to the right of the resting knob, using the new image's
  // width. A track at 40 of width 404, a knob of 96 and a text of 200 give 40 + 96 + 54 = 190.
  SliderTextX = SliderTrackX + KnobWidth + (SliderTrackImg.width - KnobWidth - SliderTextImg.width) / 2;
}

void SetUnlockSlider() {
  // A language without this text gets the built-in English caption.
  SetSliderText(Texts.s_GlydText[0] ? Texts.s_GlydText : u"slide to unlock");
  UnlockTarget = TargetNone;
  SweepCount = 1;
  UpdateNotifyFlags();
}

void SetViewSlider(BYTE target) {
  SetSliderText(Texts.s_PixaText[0] ? Texts.s_PixaText : u"slide to view");
  UnlockTarget = target;
  SweepCount = 1;
}

void ResetMissedCallCount() {
  RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", 0);
}
