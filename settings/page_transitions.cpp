// The animations between screens: the menu sliding over a page and back, the page sliding
// aside for the sleep-timer page and the password pad, and the rise and fade-in at start.
// Each is a blocking loop on the window thread with the frame timer stopped; changes
// ScrollOffset, ScrollBarAlpha, PenIsDown, Started and ScratchSurface.
#include "page_transitions.h"

#include <algorithm>
#include <cstring>

#include "bottom_bar.h"
#include "main_menu.h"
#include "page_draw.h"
#include "password_pad.h"
#include "settings_timers.h"
#include "sleep_timer_page.h"
#include "status_bar.h"
#include "theme_page.h"

using namespace SettingsTimer;

static int S(int n) { return ScaleForDisplay(n); }

constexpr int kSlideFrames = 5;
constexpr DWORD kFrameMs = 50;

void SnapshotBackBuffer(Surface& surface) {
  const int w = Display.screenWidth, h = Display.screenHeight;
  if (!Display.backBuffer || !GrowPixels(surface, w, h)) return;
  surface.width = w;
  surface.height = h;
  surface.alphaBytes = 0;
  memcpy(surface.pixels, Display.backBuffer, std::min(surface.pixelBytes, Display.backBytes));
}

void PaceFrame(DWORD t0) {
  const DWORD elapsed = GetTickCount() - t0;
  if (elapsed < kFrameMs) Sleep(kFrameMs - elapsed);
}

// What one slide draws per frame i: its background and the moving layer.
using SlideFrame = void (*)(int i, int step);

static void RunSlide(const WCHAR* name, SlideFrame frame) {
  KillTimer(SettingsWnd, SCREEN_TIMER);
  const int step = ScreenWidth / 5;
  BeginDraw(Display);
  for (int i = 0; i < kSlideFrames; i++) {
    const DWORD t0 = GetTickCount();
    frame(i, step);
    DrawMarquee();
    DrawSettingsStatusBar();
    EndDraw(Display);
    Flip(Display);
    PaceFrame(t0);
  }
  SetScreenTimer();
  DebugLog(u"%s done", name);
}

// The menu at its own offset over whatever the frame shows behind it.
static void DrawMenuLayer(int x, int alpha) {
  const int pageOffset = ScrollOffset;
  ScrollOffset = MenuScrollOffset;
  DrawMainMenu(x, alpha);
  ScrollOffset = pageOffset;
}

void SlideMenuToPage() {
  ScrollBarAlpha = 0;
  PenIsDown = 0;
  ScrollOffset = 0;
  RunSlide(u"SlideMenuToPage", [](int i, int step) {
    DrawOptionPage(0, kAlphaFull);
    DrawMenuLayer(-i * step, 30 - 6 * i);
    DrawBottomBar(0, kAlphaFull);
  });
  ScrollOffset = 0;
}

void SlideMenuToTheme() {
  ScrollBarAlpha = 0;
  PenIsDown = 0;
  ScrollOffset = MenuScrollOffset;
  RunSlide(u"SlideMenuToTheme", [](int i, int step) {
    DrawThemePage();
    DrawMenuLayer(-i * step, 30 - 6 * i);
    DrawBottomBar(0, kAlphaFull);
  });
}

void SlidePageToMenu() {
  ScrollBarAlpha = 0;
  PenIsDown = 0;
  // The page as it was last shown stays behind the menu coming in.
  SnapshotBackBuffer(ScratchSurface);
  ScrollOffset = MenuScrollOffset;
  RunSlide(u"SlidePageToMenu", [](int i, int step) {
    DrawFullScreen(ScratchSurface, Display, kAlphaFull);
    DrawMainMenu(-ScreenWidth + i * step, 2 + 6 * i);
    DrawBottomBar(0, kAlphaFull);
  });
}

void SlidePageToTimer() {
  RunSlide(u"SlidePageToTimer", [](int i, int step) {
    DrawSleepTimerPage();
    DrawOptionPage(-i * step, 32 - 4 * i);
    DrawBottomBar(0, kAlphaFull);
  });
}

void SlideTimerToPage() {
  RunSlide(u"SlideTimerToPage", [](int i, int step) {
    DrawSleepTimerPage();
    DrawOptionPage(-ScreenWidth + i * step, 6 * i);
    DrawBottomBar(0, kAlphaFull);
  });
}

void SlidePageToPad() {
  RunSlide(u"SlidePageToPad", [](int i, int step) {
    DrawPwPad(0);
    DrawOptionPage(-i * step, 32 - 4 * i);
    DrawBottomBar(-i * step, 32 - 4 * i);
  });
}

void SlidePadToPage() {
  RunSlide(u"SlidePadToPage", [](int i, int step) {
    DrawPwPad(0);
    DrawOptionPage(-ScreenWidth + i * step, 6 * i);
    DrawBottomBar(-ScreenWidth + i * step, 6 * i);
  });
}

void DrawSlideFrame(int dy, int alpha) {
  const DWORD t0 = GetTickCount();
  ScrollOffset += dy;
  DrawCurrentScreen(0, alpha);
  DrawBottomBar(0, alpha);
  DrawMarquee();
  DrawSettingsStatusBar();
  Flip(Display);
  PaceFrame(t0);
}

void FadeInStart() {
  DebugLog(u"FadeInStart");
  HideTaskBar();
  ShowWindow(SettingsWnd, SW_SHOW);
  SetForegroundWindow(SettingsWnd);
  ResumeDisplay(Display);
  if (!Started) {
    const int saved = ScrollOffset;
    const int d = ScreenHeight / 8;
    ScrollOffset += ScreenHeight;
    DrawCurrentScreen(0, 0);
    if (SettingsScreen != PasswordScreen) DrawBottomBar(0, 0);
    DrawMarquee();
    DrawSettingsStatusBar();
    for (int a = 0; a < 32; a += 4) DrawSlideFrame(-d, a);
    for (int i = 0; i < 2; i++) DrawSlideFrame(-S(5), kAlphaFull);
    for (int i = 0; i < 4; i++) DrawSlideFrame(S(2), kAlphaFull);
    for (int i = 0; i < 2; i++) DrawSlideFrame(S(1), kAlphaFull);
    ScrollOffset = saved;
    Started = 1;
  }
  RequestRedraw();
  SetAllTimer();
}
