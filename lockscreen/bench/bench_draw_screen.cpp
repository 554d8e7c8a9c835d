// One whole lock-screen frame at 480 x 800 (192 dpi) with every layer on: wallpaper,
// curtains, slider with its caption highlight, weather, nine unread badges, three
// appointments with separators, a digital clock, the alarm line, owner line, banner, date
// and the status bar with all its icons. The frame timer runs every 66 ms.
#include <benchmark/benchmark.h>

#include "animations.h"
#include "frame_render.h"
#include "layout.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "status_bar.h"
#include "text_render.h"
#include "transforms.h"

namespace {

int S(int n) { return ScaleForDisplay(n); }

// A surface with a pattern, so that colour keys and blends see real pixels.
void Patterned(Surface& s, int w, int h) {
  CreateBlank(s, Display, S(w), S(h), 0, 0, 0);
  for (int i = 0; i < s.width * s.height; i++) s.pixels[i] = (uint16_t)(0x1234 + i * 7);
  s.pixels[0] = 0;
}

void BuildFrame() {
  ScaleShift = 1;
  InitDisplayForTests(Display, 480, 800, 1, 0, nullptr);
  sysWidth = 480;
  sysHeight = 800;
  CurAngle = PrevAngle = 0;
  TopBarHeight = S(16);
  ScaleUnit = 2;
  StatusFontHeight = (BYTE)S(13);
  FontHeight = (BYTE)S(14);
  LabelFontHeight = (BYTE)S(12);
  TopIconX = S(132);
  TopIconW = (BYTE)S(8);
  AlarmIconX = S(140);
  AlarmIconW = (BYTE)S(11);
  TextColour = 0xFFFFFF;
  CurtainAlpha = 20;
  TopCurtain = BottomCurtain = TopmostCurtain = 1;
  ShowWeather = 3;
  WeatherIcon = 5;
  ShowAppointment = 3;
  AppointmentLine = 1;
  ShowAlarm = 1;
  ShowOwnerInfo = 1;
  UnreadIconCount = 8;
  Patterned(WallpaperImg, 240, 400);
  Patterned(TopBarImg, 8, 64);
  Patterned(SliderTrackImg, 202, 44);
  Patterned(ArrowsImg, 96, 40);
  KnobWidth = (BYTE)(ArrowsImg.width / 2);
  Patterned(NoticeImg, 252, 30);
  NoticeW = NoticeImg.width / 9;
  Patterned(RedCircleImg, 40, 16);
  RedCircleW = RedCircleImg.width / 2;
  Patterned(SystemImg, 224, 16);
  Patterned(ConIconImg, 98, 14);
  ConIconW = ConIconImg.width / 7;
  Patterned(WeatherIconImg, 36, 36);
  Patterned(TriangleImg, 11, 6);
  ScaleSurface(BottomCurtainImg, Display, TopBarImg, 1, S(60), 0, 0);
  for (int k = 0; k < UnreadKindCount; k++) {
    UnreadCount[k] = (DWORD)(k + 5);
    DrawUnreadCount(k);
    NoticeAlpha[k] = 22;
    NotifyIconAlpha[k] = 32;
  }
  ApptShownCount = 3;
  for (int i = 0; i < 3; i++) {
    RenderText(ApptSubjectImg[i], Display, FontHeight, 700, TextColour, u"Project meeting");
    RenderText(ApptTimeImg[i], Display, FontHeight, 400, TextColour, u"10:00 - 11:00");
  }
  RenderText(WeatherTextImg, Display, FontHeight, 400, TextColour, u"12\u00B0 Sunny");
  RenderText(AlarmImg, Display, FontHeight, 400, TextColour, u"7:00 in 8 hours");
  RenderText(OwnerImg, Display, StatusFontHeight, 400, TextColour, u"Owner: Kim (555 0100)");
  RenderText(BannerImg, Display, StatusFontHeight, 400, TextColour, kToviVersionText);
  RenderText(DateImg, Display, FontHeight, 500, TextColour, u"Friday, 18 December");
  RenderText(OperatorImg, Display, StatusFontHeight, 400, TextColour, u"Kelo");
  RenderText(SmallTimeImg, Display, StatusFontHeight, 400, TextColour, u"9:05");
  ClockType = ClockDigital;
  GlyphCount = 5;
  const int widths[5] = {38, 38, 14, 38, 38};
  for (int i = 0; i < 5; i++) Patterned(GlyphSlots[i], widths[i], 60);
  ClockHeight = GlyphSlots[0].height;
  StatusIcons[0] = 2;
  StatusIcons[1] = 4;
  StatusIcons[2] = 5;
  StatusIcons[3] = 6;
  CellDataType = 5;
  SignalBars = 4;
  OperatorX = S(22);
  BatteryPercent = 80;
  SetBrushColor(SignalBrush, MakeColor(Display, 230, 230, 230));
  SetBrushColor(BatteryBrush, MakeColor(Display, 230, 230, 230));
  SetBrushColor(TopBarBrush, MakeColor(Display, 0, 0, 0));
  LayoutScreen();
  SetSliderText(u"slide to unlock");
  LayoutInfoArea();
  WeatherIconX = S(10);
  WeatherTextX = S(50);
  BannerPos = 100.0;
  SweepCount = 1;
  ScreenState = ScreenNormal;
}

void BM_DrawScreenFullFrame(benchmark::State& state) {
  BuildFrame();
  for (auto _ : state) {
    // Keep every layer in play: the banner on screen, the caption sweeping, fades done.
    BannerPos = 100.0;
    SweepCount = 1;
    ScreenTimerOn = 1;
    DrawScreen(32, 32);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawScreenFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
