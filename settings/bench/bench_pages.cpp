// Frames of the settings program at 480 x 800 (192 dpi) with the default skin, each
// composed into the back buffer and presented into a frame buffer: a frame of the Phone
// page (12 rows) while the pen drags it up and down, a frame of the main menu sliding off
// over the General page, and beside them a plain copy of a full-screen picture with the
// same present. The option table and the bitmaps are built as at start, without a device
// (the registry reads fail and the built-in values stay).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list_scroll.h"
#include "main_menu.h"
#include "option_table.h"
#include "page_build.h"
#include "page_draw.h"
#include "settings_globals.h"
#include "settings_main.h"
#include "settings_store.h"
#include "settings_texts.h"
#include "settings_timers.h"
#include "bottom_bar.h"

namespace {

constexpr int kW = 480, kH = 800;
std::vector<uint8_t> g_frame(kW * kH * 2);
bool g_ready = false;

// A device folder holding the default skin, the settings program's sizes for 192 dpi, and
// everything InitSettings prepares before the first frame.
bool Prepare() {
  if (g_ready) return true;
  char tmpl[] = "/tmp/settings-pages-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  const std::string root = tmpl;
  if (system(("mkdir -p '" + root + "/fs/bench' && ln -s '" TOVI_GFX192_DIR "' '" + root + "/fs/bench/gfx'").c_str()))
    return false;
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  wcscpy_s(ProgramFolder, MAX_PATH, u"\\bench");

  ScaleShift = 1;
  SizeHairline1 = 2;
  SizeTitle16 = 32;
  SizeHeader20 = 40;
  SizeMargin10 = 20;
  SizeLabel14 = 28;
  if (InitDisplayForTests(Display, kW, kH, 1, 0, g_frame.data()) != 1) return false;
  ScreenWidth = kW;
  ScreenHeight = kH;
  HalfHeight = kH / 2;
  SetInitialSettings(Settings);
  LoadSettingsGfx();
  LoadUiTexts();
  BuildOptionTable();
  LayoutSettings();
  if (!BuildMainMenu()) return false;
  g_ready = true;
  return true;
}

void OpenPage(int page) {
  CurrentPage = (BYTE)page;
  BuildOptionPage(page);
  SettingsScreen = PageScreen;
  ScrollOffset = 0;
}

// One frame timer tick while the pen drags the Phone page: a drag step of 24 pixels
// (up for half the page's range, then down again), then the whole frame.
void BM_PageScrollFrame(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the skin or the display could not be prepared");
    return;
  }
  OpenPage(4);
  DWORD now = 1000;
  int y = 600, dy = -24;
  StartDrag(y, now);
  for (auto _ : state) {
    if (ScrollOffset < ScrollMin / 2 || ScrollOffset > 0) dy = -dy;
    y += dy;
    DragStepAt(240, y, now += 66);
    RedrawAll();
    benchmark::DoNotOptimize(g_frame.data());
  }
  PenIsDown = 0;
}

// A frame of the slide from the menu to the General page: the page under the menu, which
// moves a fifth of the screen left and fades a step with every frame.
void BM_MenuSlideFrame(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the skin or the display could not be prepared");
    return;
  }
  OpenPage(0);
  MenuScrollOffset = 0;
  int frame = 0;
  const int step = ScreenWidth / 5;
  for (auto _ : state) {
    BeginDraw(Display);
    ScrollOffset = 0;
    DrawOptionPage(0, kAlphaFull);
    ScrollOffset = MenuScrollOffset;
    DrawMainMenu(-frame * step, 30 - 6 * frame);
    DrawMarquee();
    DrawBottomBar(0, kAlphaFull);
    EndDraw(Display);
    Flip(Display);
    frame = (frame + 1) % 5;
    benchmark::DoNotOptimize(g_frame.data());
  }
}

// The yardstick: one full-screen picture copied into the back buffer and presented.
void BM_FullFrameCopy(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the skin or the display could not be prepared");
    return;
  }
  Surface picture;
  CreateBlank(picture, Display, kW, kH, 0x5A, 0, 0);
  for (auto _ : state) {
    BeginDraw(Display);
    DrawImage(picture, Display, 0, 0, 0, 0, 0, 0, SRCCOPY, kAlphaFull);
    EndDraw(Display);
    Flip(Display);
    benchmark::DoNotOptimize(g_frame.data());
  }
}

BENCHMARK(BM_PageScrollFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuSlideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
