// The sleep-timer page (SettingsScreen SleepTimerScreen): two wheels of hours and minutes,
// the Start button that stores SleepTimer and tells the agent, and the text of the
// sleep-timer row. Runs on the window thread; changes the page's globals, HourOffset,
// MinuteOffset, Settings.SleepTimer, the row's value and SleepTimerTextImg.
#include "sleep_timer_page.h"

#include <algorithm>
#include <cstring>

#include "list_scroll.h"
#include "main_menu.h"
#include "option_input.h"
#include "page_transitions.h"
#include "settings_globals.h"
#include "settings_link.h"
#include "settings_main.h"
#include "settings_timers.h"
#include "text_render.h"
#include "transforms.h"

// Keeps each wheel as one pixel offset: 0 shows value 0, and every WheelPitch further below zero
// is one value more. LoadTimerGfx must run first, because it sets the pitch that the drawing,
// snapping and time calculation divide by. Dragging and snapping change the offsets, and
// DrawSleepTimerPage splits them into a value and a remainder. Start turns them into an end time,
// which goes to the registry, then to Settings.SleepTimer, then to the agent as a message.
// RefreshSleepTimerRow reads only the copy in Settings, so whoever changes the stored value must
// update that copy before refreshing.
static int S(int n) { return ScaleForDisplay(n); }

constexpr COLORREF kWheelGrey = 0x828282;  // RGB(130, 130, 130), behind the wheels' digits
// These are 64-bit so that products with the int hours and minutes are too: one hour is already
// 36,000,000,000 ticks, beyond 32 bits.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;

// Half of buttonLG.png. Kept apart from the About page's Donate width, which another
// picture gives.
static int32_t StartButtonWidth = 0;
// The text SleepTimerTextImg was last rendered from, which lets RefreshSleepTimerRow skip
// rendering when nothing changed.
static WCHAR LastRowText[64];

static int DigitHeight() { return TimerDigitImg[0].height; }

// Converts the local wall clock without any zone shift, so the result may only be compared with
// other local times, such as the stored SleepTimer.
int64_t LocalNowTicks() {
  SYSTEMTIME st;
  FILETIME ft;
  GetLocalTime(&st);
  SystemTimeToFileTime(&st, &ft);
  return (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
}

int64_t SleepTimerTicks() {
  uint64_t v = 0;
  memcpy(&v, Settings.SleepTimer, sizeof v);
  return (int64_t)v;
}

void LoadTimerGfx() {
  DebugLog(u"Timer loading gfx");
  if (LoadGfxFile(ScratchSurface, u"stbg.png"))
    ScaleSurface(TimerPageImage, Display, ScratchSurface, ScreenWidth, ScreenHeight, 1, 0);
  // Without a background picture the page still needs a surface, since the title and the roll are
  // drawn onto it next.
  if (!SurfaceHasPixels(TimerPageImage)) CreateBlank(TimerPageImage, Display, ScreenWidth, ScreenHeight, 0, 0, 0);
  DrawTitle(TimerPageImage, UiText.SleepMuzo, 16, 0, S(19));

  LoadGfxFile(StartButtonImg, u"buttonLG.png");
  StartButtonWidth = StartButtonImg.width / 2;
  WheelTop = S(40);
  // The room between the wheels' top and the Start button, so buttonLG.png must be loaded before
  // this. Start sits S(8) above the bar, which leaves about S(8) free between wheel and button.
  int available = BarTop - WheelTop - StartButtonImg.height - S(16);
  LoadGfxFile(WheelRollImg, u"srroll.png");
  if (WheelRollImg.height > available) {
    Surface scaled;
    if (ScaleSurface(scaled, Display, WheelRollImg, WheelRollImg.width, std::max(available, 1), 1, 0))
      CopyRegion(WheelRollImg, scaled, 0, 0, 0, 0, 0);
  } else {
    // A roll that fits keeps its own height, and WheelBottom then follows the picture instead of
    // the free room.
    available = WheelRollImg.height;
  }
  WheelBottom = WheelTop + available;
  DrawOnSurface(TimerPageImage, Display, WheelRollImg, (ScreenWidth - WheelRollImg.width) / 2, WheelTop, 0, 0, 0, 0,
                RopColorKey, kAlphaFull);
  LoadGfxFile(WheelCoverImg, u"srcover.png");
  CoverY = WheelTop + (available - WheelCoverImg.height) / 2;

  int widest = 0;
  for (int d = 0; d < 10; d++) {
    const WCHAR digit[2] = {(WCHAR)(u'0' + d), 0};
    RenderText(TimerDigitImg[d], Display, S(18), 700, kNearBlack, digit,
               {.format = DT_SINGLELINE, .background = kWheelGrey});
    widest = std::max(widest, TimerDigitImg[d].width);
  }
  // The widest digit sets one column width for all, so the units digits of different values line
  // up.
  DigitWidth = widest + S(2);
  const struct {
    Surface* image;
    const WCHAR* text;
  } units[] = {{&HourTextImg, UiText.Hour}, {&HoursTextImg, UiText.Hours}, {&MinTextImg, UiText.Min},
               {&MinsTextImg, UiText.Mins}};
  for (const auto& u : units)
    RenderText(*u.image, Display, S(18), 700, kNearBlack, u.text, {.format = DT_SINGLELINE, .background = kKeyGrey});
  RenderText(StartTextImg, Display, S(18), 700, kWhite, UiText.Start,
             {.format = DT_SINGLELINE, .background = kKeyGrey});
  // The distance between two values. The minimum of 2 keeps divisions by it valid and half a pitch
  // at least one pixel. With digits 40 high and a hairline of 1 it is 78.
  WheelPitch = std::max((DigitHeight() - SizeHairline1) * 2, 2);

  StartButtonX = (ScreenWidth - StartButtonWidth) / 2;
  StartButtonY = BarTop - StartButtonImg.height - S(8);
  // Each visit starts at 0 hours and 0 minutes, whatever timer is stored.
  HourOffset = 0;
  MinuteOffset = 0;
  StartPressed = 0;
  DebugLog(u"Timer wheels %d..%d pitch %d start %d,%d %dx%d", WheelTop, WheelBottom, WheelPitch, StartButtonX,
           StartButtonY, StartButtonWidth, StartButtonImg.height);

  DrawImage(TimerPageImage, Display, 0, 0, SRCCOPY, kAlphaFull);
  SnapshotBackBuffer(TimerPageImage);
}

void UnloadTimerGfx() {
  DebugLog(u"Timer Unloading gfx");
  for (Surface* s : {&TimerPageImage, &StartButtonImg, &WheelRollImg, &WheelCoverImg, &StartTextImg, &HourTextImg,
                     &HoursTextImg, &MinTextImg, &MinsTextImg})
    UnloadSurface(*s, 1);
  for (Surface& s : TimerDigitImg) UnloadSurface(s, 1);
  StartPressed = 0;
}

// One value's digits, the units digit's left edge at xr, rows [srcY, srcY + h) of them.
static void DrawValue(int value, int xr, int y, int srcY, int h) {
  // The value must lie within 0..99, as its two digits index TimerDigitImg. There is no leading
  // zero: 7 draws one digit, 42 puts the 4 directly left of the 2.
  const Surface& units = TimerDigitImg[value % 10];
  DrawImage(units, Display, xr, y, units.width, h, 0, srcY, RopColorKey, kAlphaFull);
  if (value >= 10) {
    const Surface& tens = TimerDigitImg[value / 10];
    DrawImage(tens, Display, xr - tens.width, y, tens.width, h, 0, srcY, RopColorKey, kAlphaFull);
  }
}

// Draws value first at y, then up to three larger values below it and up to two smaller ones
// above, cutting digits at the wheel's edges.
void DrawWheel(int x, int y, int first, int count) {
  const int xr = x + DigitWidth, h = DigitHeight();
  int top = y, value = first;
  for (int n = 0; n < 4 && top < WheelBottom - 1; n++, top += WheelPitch, value++) {
    // A value outside the wheel leaves its place empty, but the loop still moves on, so the
    // following values keep their positions.
    if (value < 0 || value >= count) continue;
    // Cuts the digits at the lower edge: with WheelBottom 300 and top 280, only 19 rows of a
    // 40-row digit are drawn.
    DrawValue(value, xr, top, 0, std::min(h, WheelBottom - 1 - top));
  }
  top = y - WheelPitch;
  value = first - 1;
  for (int n = 0; n < 2 && value >= 0 && top >= WheelTop - h; n++, top -= WheelPitch, value--) {
    if (value >= count) continue;
    // The rows to leave out above the wheel's upper edge. With WheelTop 100 and top 90, cut is 11,
    // so a 40-row digit shows its last 29 rows from y 101.
    const int cut = top < WheelTop ? WheelTop + 1 - top : 0;
    if (cut < h) DrawValue(value, xr, top + cut, cut, h - cut);
  }
}

// A wheel's whole value and the pixels it stands off it (same sign as the offset).
static void SplitOffset(int32_t offset, int* value, int* rest) {
  *value = -offset / WheelPitch;
  *rest = offset % WheelPitch;
}

void DrawSleepTimerPage() {
  DrawFullScreen(TimerPageImage, Display, kAlphaFull);
  const int coverX = (ScreenWidth - WheelCoverImg.width) / 2;
  const int textY = CoverY + (WheelCoverImg.height - MinTextImg.height) / 2;
  int h, m, r;
  SplitOffset(HourOffset, &h, &r);
  // The remainder shifts the whole column. At pitch 78 an offset of -100 gives value 1 and
  // remainder -22: the 1 stands 22 pixels above the text row and the 2 follows 56 below it.
  DrawWheel(coverX + DigitWidth, textY + r, h, 24);
  DrawImage(h < 2 ? HourTextImg : HoursTextImg, Display, coverX + 3 * DigitWidth + S(2), textY, RopColorKey,
            kAlphaFull);
  SplitOffset(MinuteOffset, &m, &r);
  DrawWheel(ScreenWidth / 2 + DigitWidth, textY + r, m, 60);
  DrawImage(m < 2 ? MinTextImg : MinsTextImg, Display, ScreenWidth / 2 + 3 * DigitWidth + S(2), textY, RopColorKey,
            kAlphaFull);
  // Drawn after the digits and unit words so that it lies over them.
  DrawImage(WheelCoverImg, Display, coverX, CoverY, RopColorKey, kAlphaFull);
  // The picture holds two halves side by side. The left one is drawn each time, and the right one
  // goes over it while Start is pressed.
  for (int part = 0; part <= (StartPressed ? 1 : 0); part++)
    DrawImage(StartButtonImg, Display, StartButtonX, StartButtonY, StartButtonWidth, StartButtonImg.height,
              part * StartButtonWidth, 0, RopColorKey, kAlphaFull);
  DrawImage(StartTextImg, Display, StartButtonX + (StartButtonWidth - StartTextImg.width) / 2,
            StartButtonY + (StartButtonImg.height - StartTextImg.height) / 2, RopColorKey, kAlphaFull);
}

static bool IsMinuteSide(int x) { return x > ScreenWidth / 2; }
static int32_t& WheelOffset(int x) { return IsMinuteSide(x) ? MinuteOffset : HourOffset; }
// The offset of the last value, 23 or 59. At pitch 78 that is -1794 for hours and -4602 for
// minutes.
static int32_t LowestOffset(int x) { return -(IsMinuteSide(x) ? 59 : 23) * WheelPitch; }

void DragWheel(int x, int dy) { MoveWithSpringBack(WheelOffset(x), LowestOffset(x), dy); }

// A positive n lowers the offset and so raises the value. The half pitch allowed past each end
// still divides to a valid value: at pitch 78 the hour limit of -1833 gives 23, and +39 gives 0.
void MoveWheel(int x, int n) {
  int32_t& offset = WheelOffset(x);
  offset = std::clamp(offset - n, LowestOffset(x) - WheelPitch / 2, WheelPitch / 2);
}

// One settling step of the wheel on the side of x. A wheel left a whole number of values
// past an end is first brought back within half a value of it: the steps alone would leave
// it there, showing and storing a value beyond the wheel.
static void SnapWheel(int x) {
  MoveWheel(x, 0);
  // The digit height is the turning point between going back and going on to the next value. Half
  // a pitch is the digit height less a hairline, so a wheel pulled past its end settles inwards:
  // with height 40 and pitch 78, the furthest hour offset -1833 has remainder -39 and returns to
  // -1794.
  const int h = DigitHeight();
  const int r = WheelOffset(x) % WheelPitch;
  if (r < -h) MoveWheel(x, h - r < 3 ? 1 : 3);
  else if (r < 0) MoveWheel(x, r >= -2 ? -1 : -3);
  else if (r > h) MoveWheel(x, r - h < 3 ? -1 : -3);
  else if (r > 0) MoveWheel(x, r < 3 ? 1 : 3);
}

// The x passed here only selects the wheel: 0 is on the hour side, ScreenWidth on the minute side.
void SnapHourWheel() { SnapWheel(0); }
void SnapMinuteWheel() { SnapWheel(ScreenWidth); }

bool ComputeSleepTimer(BYTE out[SLEEP_TIMER_SIZE]) {
  int64_t at = LocalNowTicks();
  // The division drops any part of a value, so a wheel between two values counts as the lower one.
  // Zero or a positive offset adds nothing.
  const int hours = -HourOffset / WheelPitch;
  const int minutes = -MinuteOffset / WheelPitch;
  if (hours > 0) at += hours * kTicksPerHour;
  if (minutes > 0) at += minutes * kTicksPerMinute;
  // Written even when the result is false; out then holds just the current time, so callers must
  // check the result before storing it.
  memcpy(out, &at, SLEEP_TIMER_SIZE);
  return hours > 0 || minutes > 0;
}

LONG WriteSleepTimer(const BYTE value[SLEEP_TIMER_SIZE]) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  const LONG rc = RegSetValueExW(key, RegValue::SleepTimer, 0, REG_BINARY, value, SLEEP_TIMER_SIZE);
  // Flushes the value before the caller tells the agent about it.
  RegFlushKey(key);
  RegCloseKey(key);
  return rc;
}

LONG DeleteSleepTimer() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  LONG rc = RegDeleteValueW(key, RegValue::SleepTimer);
  RegCloseKey(key);
  // A value that was already absent counts as deleted, so cancelling twice succeeds.
  return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

void CancelSleepTimer() {
  // A value the store kept still ends the music: the row goes on showing it.
  if (DeleteSleepTimer() == ERROR_SUCCESS) memset(Settings.SleepTimer, 0, SLEEP_TIMER_SIZE);
  else LogPrint(u"SleepTimer could not be deleted");
  // The agent drops its notification when it finds the value gone.
  DebugLog(u"WM_ADD_SLEEPTIMER");
  PostToVigil2(WM_ADD_SLEEPTIMER, 0);
  RefreshSleepTimerRow();
}

// The slide runs while the page's images are still loaded. They are released after it, and
// SettingsScreen changes last.
static void BackToPage() {
  SlideTimerToPage();
  UnloadTimerGfx();
  SettingsScreen = PageScreen;
}

void StartSleepTimer() {
  BYTE at[SLEEP_TIMER_SIZE];
  // With both wheels at 0, Start just leaves the page; a timer stored earlier stays as it is.
  if (!ComputeSleepTimer(at)) {
    BackToPage();
    return;
  }
  if (WriteSleepTimer(at) != ERROR_SUCCESS) {
    LogPrint(u"SleepTimer could not be stored");
    BackToPage();
    return;
  }
  // Copied only after the registry write succeeded, so the row does not show a timer that was not
  // stored.
  memcpy(Settings.SleepTimer, at, SLEEP_TIMER_SIZE);
  RefreshSleepTimerRow();
  DebugLog(u"WM_ADD_SLEEPTIMER");
  if (PostToVigil2(WM_ADD_SLEEPTIMER, 0)) {
    FinishSettings();
    return;
  }
  // The agent could not be told, so the program stays open on the option page; the timer remains
  // stored.
  BackToPage();
}

static bool InStartButton(int x, int y) {
  return x >= StartButtonX && x < StartButtonX + StartButtonWidth && y >= StartButtonY &&
         y < StartButtonY + StartButtonImg.height;
}

void TimerPageDown(int x, int y) {
  StartPressed = 0;
  if (InStartButton(x, y)) {
    StartPressed = 1;
    Redraw();
  } else if (y > WheelTop && y < WheelBottom) {
    StartDrag(y, GetTickCount());
  }
}

// Start fires only when the press also began on the button. The flag is cleared first, so it does
// not survive into the next touch.
void TimerPageTap(int x, int y) {
  const bool armed = StartPressed;
  StartPressed = 0;
  if (armed && InStartButton(x, y)) StartSleepTimer();
}

int FormatSleepTimerText(int64_t remaining, WCHAR* text, int cap) {
  text[0] = 0;
  // All parts are cut, not rounded: 75,000,000,000 ticks are 2 hours and 125 minutes, whose
  // remainder by 60 is 5. Seconds appear only in the last minute. A negative time or one under a
  // second matches no branch and leaves the text empty.
  const int64_t hours = remaining / kTicksPerHour;
  const int64_t minutes = (remaining / kTicksPerMinute) % 60;
  const int64_t seconds = (remaining / kTicksPerSecond) % 60;
  if (hours >= 1) {
    swprintf(text, cap, u"%s %d %s", UiText.In, (int)hours, hours < 2 ? UiText.Hour : UiText.Hours);
    if (minutes > 0) {
      const int used = (int)wcslen(text);
      swprintf(text + used, cap - used, u" %d %s", (int)minutes, minutes < 2 ? UiText.Min : UiText.Mins);
    }
  } else if (minutes > 0) {
    swprintf(text, cap, u"%s %d %s", UiText.In, (int)minutes, minutes < 2 ? UiText.Min : UiText.Mins);
  } else if (seconds > 0) {
    swprintf(text, cap, u"%s %d s", UiText.In, (int)seconds);
  }
  return (int)wcslen(text);
}

void RefreshSleepTimerRow() {
  const RowLocator at = SleepTimerRowAt;
  // The locator may point at no row, or at one of another kind; nothing is changed then.
  if (at.page >= kPageCount || at.row >= OptionTable.pages[at.page].rowCount) return;
  OptionRow& row = OptionTable.rows[at.page][at.row];
  if (row.kind != OPT_SLEEPTIMER) return;
  WCHAR text[64] = {0};
  const int64_t stored = SleepTimerTicks();
  if (stored != 0) FormatSleepTimerText(stored - LocalNowTicks(), text, 64);
  // No timer and a timer that has run out end here alike, and the stored bytes in Settings are
  // left alone.
  if (!text[0]) {
    row.value = 0;
    LastRowText[0] = 0;
    UnloadSurface(SleepTimerTextImg, 1);
    return;
  }
  row.value = 1;
  // The text changes at most once a minute until the last minute, so most calls can stop here. The
  // pixel check forces a new rendering when the image has been unloaded.
  if (wcscmp(text, LastRowText) == 0 && SurfaceHasPixels(SleepTimerTextImg)) return;
  wcscpy_s(LastRowText, text);
  RenderText(SleepTimerTextImg, Display, SizeLabel14, 400, kNearBlack, text,
             {.format = DT_SINGLELINE, .background = kKeyGrey});
  RequestRedraw();
}
