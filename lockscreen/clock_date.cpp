// The big clock and the date from the skin's clock folder (clock_date.h). Window thread;
// changes the clock globals (TimeText, ClockType, the glyph and hand positions, DateX).
#include "clock_date.h"

#include <iterator>

#include "alarm_line.h"
#include "frame_render.h"
#include "lang_file.h"
#include "later_screens.h"
#include "layout.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "text_render.h"
#include "transforms.h"
#include "vigil_link.h"

// Turns the local time and date into centred images for the lock screen and rebuilds them when
// their text changes. LoadClock finds out from the files in the clock folder whether the clock is
// digital, digital on a background or analog, and resets the remembered time, so that the next
// UpdateTime rebuilds the clock. UpdateTime formats the time, compares it with TimeText and hands
// a change to the rebuild for the current ClockType. GlyphSlots is shared: a slot holds a digit or
// a hand depending on that type, so LoadClock empties the slots before it loads new ones.
static int S(int n) { return ScaleForDisplay(n); }

// "%s\gfx\%s<name>.png" of the clock folder.
static void ClockFile(WCHAR* path, const WCHAR* name) {
  swprintf(path, MAX_PATH, u"%s\\gfx\\%s%s.png", InstallDir, ClockPath, name);
}

static bool LoadClockImage(Surface& surface, const WCHAR* name) {
  WCHAR path[MAX_PATH];
  ClockFile(path, name);
  return LoadSkinImage(surface, path);
}

static bool ClockFileExists(const WCHAR* name) {
  WCHAR path[MAX_PATH];
  ClockFile(path, name);
  return FileExists(path);
}

WCHAR ClockGlyphChar(WCHAR ch) {
  if (ch >= u'0' && ch <= u'9') return ch;
  switch (ch) {
    case u'A':
    case u'B':
    case u'D':
    case u'M':
    case u'P':
    case u'a':
    case u'b':
    case u'd':
    case u'm':
    case u'p':
      return ch;
    // A file name cannot contain a colon, so the colon's image goes by a letter.
    case u':':
      return u'C';
    default:
      return u'S';
  }
}

bool Is24Hour() { return wcschr(TimeFormat, u'H') != nullptr; }

int ClockGlyphLetters(const WCHAR* time, bool blankGlyph, BYTE clockType, WCHAR* letters, bool* dColon) {
  WCHAR copy[20];
  wcsncpy_s(copy, 20, time, 19);
  *dColon = false;
  // "09:05" becomes "B9D05" on a background clock and "B9C05" on a plain one; "0:05" keeps its
  // zero. The D goes to index 2, where a two-digit hour has its colon.
  if (copy[0] == u'0' && copy[1] && copy[1] != u':' && blankGlyph) {
    copy[0] = u'B';
    if (clockType == ClockDigitalBg && copy[1] && copy[2]) {
      copy[2] = u'D';
      *dColon = true;
    }
  }
  int n = (int)wcslen(copy);
  // Fifteen letters and the terminator fill the 16-element arrays of RebuildDigitalClock.
  if (n > 15) n = 15;
  for (int i = 0; i < n; i++) letters[i] = ClockGlyphChar(copy[i]);
  letters[n] = 0;
  return n;
}

// Five positions per hour and one more for each 12 minutes: 15:24 gives 3 * 5 + 2 = 17, and 23:59
// gives the highest value, 59. Position 17 is then image 2 turned by one quarter.
int HourHandPosition(int hour, int minute) { return (hour % 12) * 5 + minute / 12; }
int HandImageIndex(int position) { return position % 15; }
int HandQuadrantOrientation(int position) {
  // The fourth quarter's orientation is 4, not 3, hence a table instead of the plain quotient.
  static const int kTurn[4] = {0, 1, 2, 4};
  return kTurn[(position / 15) & 3];
}

void LoadClock() {
  DebugLog(u"Load clock");
  for (Surface& glyph : GlyphSlots) UnloadSurface(glyph, 0);
  // An empty TimeText differs from the next formatted time, and -1 equals no hour, minute or
  // position, so the next update loads each glyph or hand afresh.
  TimeText[0] = 0;
  LastHour = LastMinute = LastHourHandPos = -1;
  ClockAmPm = 0;
  if (ClockFileExists(u"0")) {
    LoadClockImage(GlyphSlots[0], u"0");
    // Found here as "b" but loaded later as "B"; that works because Windows file names ignore
    // case.
    BlankGlyph = ClockFileExists(u"b") ? 1 : 0;
    if (ClockFileExists(u"bg")) {
      LoadClockImage(GlyphSlots[11], u"bg");
      ClockType = ClockDigitalBg;
      ClockHeight = GlyphSlots[11].height;
      ClockBgX = (sysWidth - GlyphSlots[11].width) / 2;
      if (Is24Hour()) {
        // Both formats for the background clock have a two-digit hour, which keeps the colon at
        // index 2 for ClockGlyphLetters.
        wcscpy_s(TimeFormat, u"HH':'mm");
        ClockAmPm = 0;
      } else {
        wcscpy_s(TimeFormat, u"hh':'mm");
        ClockAmPm = 1;
      }
    } else {
      ClockType = ClockDigital;
      ClockHeight = GlyphSlots[0].height;
    }
  } else {
    ClockType = ClockAnalog;
    BlankGlyph = 0;
    LoadClockImage(GlyphSlots[0], u"cc");
    ClockHeight = GlyphSlots[0].height;
    ClockX = (sysWidth - GlyphSlots[0].width) / 2;
    // An analog clock does not show this text; it only sets how often UpdateTime sees a change:
    // each second when the skin has a second hand, otherwise each minute.
    wcscpy_s(TimeFormat, ClockFileExists(u"cs0") ? u"Hmmss" : u"H':'mm");
  }
  DebugLog(u"Time Format:%s", TimeFormat);
}

// TimeText keeps the time as formatted; the blank digit and the D colon live only in the
// glyph letters, so the once-a-second comparison sees the text the user sees and a slot is
// reloaded only when the letter it shows changes.
static void RebuildDigitalClock(const WCHAR* old) {
  WCHAR letters[16], oldLetters[16];
  bool dColon = false;
  int n = ClockGlyphLetters(TimeText, BlankGlyph != 0, ClockType, letters, &dColon);
  int oldN = ClockGlyphLetters(old, BlankGlyph != 0, ClockType, oldLetters, &dColon);
  GlyphCount = (BYTE)n;
  const int g = S(3);
  int sum = 0;
  for (int i = 0; i < n; i++) {
    // The slot still holds this letter's image. From "09:59" to "10:00" on a plain clock, "B9C59"
    // becomes "10C00" and only the C in slot 2 is kept.
    if (i < oldN && oldLetters[i] == letters[i]) {
      sum += GlyphSlots[i].width + g;
      continue;
    }
    WCHAR name[2] = {letters[i], 0};
    if (LoadClockImage(GlyphSlots[i], name)) sum += GlyphSlots[i].width + g;
  }
  // A shorter time must not leave old glyphs behind. Slots 11 and 12 are spared because they hold
  // the background and the am/pm image.
  for (int i = n; i < (int)std::size(GlyphSlots); i++)
    if (i != 11 && i != 12) UnloadSurface(GlyphSlots[i], 0);
  // Each glyph added a gap, so the one after the last glyph is taken off before centring.
  ClockX = (sysWidth - (sum - g)) / 2;
  if (ClockAmPm) {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    if (now.wHour != LastHour) {
      LastHour = now.wHour;
      LoadClockImage(GlyphSlots[12], now.wHour < 12 ? u"a" : u"p");
    }
  }
}

// Loads hand image "<prefix><position mod 15>" turned into its quarter into slot; false
// when the image is missing (the previous hand stays).
static bool LoadHand(Surface& slot, const WCHAR* prefix, int position) {
  WCHAR name[8];
  swprintf(name, 8, u"%s%d", prefix, HandImageIndex(position));
  if (!LoadClockImage(ScratchImg, name)) return false;
  return RotateSurface(slot, ScratchImg, HandQuadrantOrientation(position)) != 0;
}

static void RebuildAnalogClock() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  int h = now.wHour, m = now.wMinute, s = now.wSecond;
  if (LoadHand(GlyphSlots[4], u"cs", s)) SecondHandX = (sysWidth - GlyphSlots[4].width) / 2;
  if (m != LastMinute) {
    // Remembered before the load, so a missing image is not tried again until the minute changes.
    LastMinute = m;
    if (LoadHand(GlyphSlots[3], u"cm", m)) MinuteHandX = (sysWidth - GlyphSlots[3].width) / 2;
  }
  if (h != LastHour) {
    LastHour = h;
    if (LoadClockImage(GlyphSlots[1], h < 12 ? u"ca" : u"cp")) AmPmHandX = (sysWidth - GlyphSlots[1].width) / 2;
  }
  int p = HourHandPosition(h, m);
  // The hour hand moves within the hour too, once in 12 minutes, so its position is compared and
  // not the hour.
  if (p != LastHourHandPos) {
    LastHourHandPos = p;
    if (LoadHand(GlyphSlots[2], u"ch", p)) HourHandX = (sysWidth - GlyphSlots[2].width) / 2;
  }
}

static void RenderDate(const WCHAR* text) {
  RenderLockText(DateImg, FontHeight, 500, TextColour, text, DT_SINGLELINE);
  DateX = (sysWidth - DateImg.width) / 2;
}

void UpdateTime(bool force) {
  // TimeText stays as it was during a call, so the first update afterwards sees the difference and
  // catches up.
  if (ScreenState == ScreenCaller || ScreenState == ScreenDialing) return;
  WCHAR now[20] = {0};
  // The fixed US English locale gives AM and PM as markers, letters that ClockGlyphChar passes
  // through.
  GetTimeFormatW(1033, 0, nullptr, TimeFormat, now, 20);
  DebugLog(u"time %s (%s)", now, TimeText);
  // Comparing zero characters always gives equal, so a time that became empty needs the second
  // test.
  if (_wcsnicmp(now, TimeText, wcslen(now)) != 0 || (!now[0] && TimeText[0])) {
    WCHAR old[20];
    wcscpy_s(old, TimeText);
    wcscpy_s(TimeText, now);
    // The emergency pad draws its keys from GlyphSlots, and rebuilding the big clock here would
    // overwrite them.
    if (ScreenState == ScreenPassword || ScreenState == ScreenEmergency) {
      UpdateSmallTime();
    } else {
      if (ScreenState == ScreenVolumeControl) UpdateSmallTime();
      if (ClockType == ClockAnalog)
        RebuildAnalogClock();
      else
        RebuildDigitalClock(old);
      DebugLog(u"Update Time");
      WakeScreenTimer(0);
    }
  }
  // TimeText may change each second or be in a 12-hour format, so the alarm line follows its own
  // text of hours and minutes.
  WCHAR hourMinute[10] = {0};
  GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOSECONDS | TIME_FORCE24HOURFORMAT, nullptr, nullptr, hourMinute, 10);
  if (wcscmp(hourMinute, HourMinuteText) != 0) {
    DebugLog(u"HHmm update %s", hourMinute);
    wcscpy_s(HourMinuteText, hourMinute);
    if (ShowAlarm) {
      UpdateAlarmText();
      LayoutInfoArea();
    }
  }
  WCHAR date[50] = {0};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, DateFormat, date, 50);
  if (wcscmp(date, DateText) != 0) {
    DebugLog(u"Update Date: %s", date);
    wcscpy_s(DateText, date);
    if (!MusicMode) RenderDate(date);
    if (LockWnd) SetTimer(LockWnd, LockTimer::WEATHER_TIMER, 500, nullptr);
    WakeScreenTimer(0);
    if (ShowAppointment && !force) PostToVigil(PIM_ITEM_CHANGED_REMOTE, 0, 0);
  }
}

void UpdateSmallTime() {
  WCHAR now[20] = {0};
  GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, SmallTimeFormat, now, 20);
  if (_wcsicmp(now, SmallTimeText) == 0 && SurfaceHasPixels(SmallTimeImg)) return;
  wcscpy_s(SmallTimeText, now);
  RenderText(SmallTimeImg, Display, StatusFontHeight, 400, TextColour, now,
             {.format = DT_SINGLELINE,
              .background = ShadowColour,
              .shadow = TextShadowFlags[0],
              .shadowOffset = TextShadowFlags[1]});
}

void DrawDate() {
  WCHAR date[50] = {0};
  // Renders without comparing, and stores the text so that UpdateTime does not render the same
  // date again.
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, DateFormat, date, 50);
  wcscpy_s(DateText, date);
  RenderDate(date);
}
