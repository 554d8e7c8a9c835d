// The big clock and the date line: which glyph files a time needs (the blank leading digit
// and the background clock's D colon), the analog hands' images and quarter turns, the
// folder kinds and their 12/24-hour formats, and the date line, with the installed skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ce.h"
#include "clock_date.h"
#include "device_fixture.h"
#include "image_load.h"
#include "look_test_support.h"
#include "transforms.h"

namespace {

// A leading zero becomes the blank B only when the hour has two digits, and the D colon needs both
// that blank and the background type. So 09:05 gives B9D05 there, while 10:05 keeps the ordinary
// C.
TEST(ClockGlyphs, LettersForTimeTexts) {
  const struct {
    const char16_t* time;
    bool blank;
    BYTE type;
    const char16_t* letters;
  } cases[] = {
      {u"09:05", true, ClockDigital, u"B9C05"},
      {u"09:05", true, ClockDigitalBg, u"B9D05"},
      {u"09:05", false, ClockDigital, u"09C05"},
      {u"09:05", false, ClockDigitalBg, u"09C05"},
      {u"0:05", true, ClockDigital, u"0C05"},  // "0:" is the hour itself
      {u"10:05", true, ClockDigitalBg, u"10C05"},
      {u"9:05 AM", false, ClockDigital, u"9C05SAM"},
      {u"9:05 pm", false, ClockDigital, u"9C05Spm"},
      {u"12.30", false, ClockDigital, u"12S30"},
      {u"1234567890123456789", false, ClockDigital, u"123456789012345"},  // at most 15 glyphs
  };
  for (const auto& c : cases) {
    // Room for 15 glyphs and the terminator; the returned count leaves the terminator out.
    WCHAR letters[16];
    bool d = false;
    int n = ClockGlyphLetters(c.time, c.blank, c.type, letters, &d);
    EXPECT_EQ(std::u16string(letters), c.letters) << Utf16ToUtf8(c.time);
    EXPECT_EQ(n, (int)std::char_traits<char16_t>::length(c.letters));
  }
  EXPECT_EQ(ClockGlyphChar(u':'), u'C');
  EXPECT_EQ(ClockGlyphChar(u' '), u'S');
  // A character with no picture of its own falls back to the S glyph, as the dot in 12.30 does,
  // while the letters of AM and PM pass through unchanged.
  EXPECT_EQ(ClockGlyphChar(u'x'), u'S');
  EXPECT_EQ(ClockGlyphChar(u'm'), u'm');
}

// The hour position is (h % 12) * 5 + m / 12 on a 60-step dial. Fifteen images cover a quarter:
// position % 15 picks the image and position / 15 the turn. 21:48 gives 45 + 4 = 49, so image 4 in
// the last quarter, whose turn code is 4, not 3.
TEST(AnalogHands, PositionsImagesAndQuarterTurns) {
  const struct {
    int h, m, position, image, turn;
  } cases[] = {
      {3, 20, 16, 1, 1},    // 3 x 5 + 20 / 12: image 1 turned by 90 degrees
      {0, 0, 0, 0, 0},
      {12, 11, 0, 0, 0},
      {15, 59, 19, 4, 1},
      {6, 0, 30, 0, 2},
      {21, 48, 49, 4, 4},   // 9 x 5 + 4: the last quarter turns by 270 degrees
      {11, 59, 59, 14, 4},
  };
  for (const auto& c : cases) {
    int p = HourHandPosition(c.h, c.m);
    EXPECT_EQ(p, c.position) << c.h << ":" << c.m;
    EXPECT_EQ(HandImageIndex(p), c.image);
    EXPECT_EQ(HandQuadrantOrientation(p), c.turn);
  }
  // The minute hand at 20 is image 5 turned by 90 degrees.
  EXPECT_EQ(HandImageIndex(20), 5);
  EXPECT_EQ(HandQuadrantOrientation(20), 1);
}

// Runs the clock against the installed skin on a simulated device. Tests set the device time, load
// a clock folder, then compare the glyph slots with pictures loaded separately from the same
// folder.
class InstalledClock : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(1);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    ScreenState = ScreenNormal;
    ShowAlarm = ShowAppointment = 0;
    MusicMode = 0;
    TextShadow = 0;
    TextColour = 0xFFFFFF;
    wcscpy_s(DateFormat, u"dddd', 'd MMMM");
    wcscpy_s(SmallTimeFormat, u"H':'mm");
    // The time must be set before a test loads a clock, because loading through Use also draws the
    // current time.
    SetClock(9, 5, 7);
  }
  // The weekday is left out because SetLocalTime ignores it; the system works it out from the
  // date. A failed assert here leaves only this helper, not the calling test.
  void SetClock(int h, int m, int s) {
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 18;
    t.wHour = (WORD)h;
    t.wMinute = (WORD)m;
    t.wSecond = (WORD)s;
    ASSERT_TRUE(SetLocalTime(&t));
  }
  // Folder and format go in before LoadClock, which depends on them. TimeFormat is also rewritten
  // in place to suit the clock type, so it has to be given afresh on every load.
  void Use(const char16_t* folder, const char16_t* format) {
    wcscpy_s(ClockPath, folder);
    wcscpy_s(TimeFormat, format);
    LoadClock();
    UpdateTime(false);
  }
  // The clock folder's picture "name.png", turned by orientation.
  static void Expected(Surface& out, const char16_t* folder, const std::u16string& name, int orientation = 0) {
    std::u16string path = std::u16string(u"\\Program Files\\Tovi\\gfx\\") + folder + name + u".png";
    Surface raw;
    ASSERT_TRUE(LoadSurface(raw, Display, path.c_str(), 0, 0, 0, 0)) << Utf16ToUtf8(path.c_str());
    // The turned copy goes to the caller's surface even for orientation 0. If loading fails, the
    // function has already returned and out is left as it was.
    RotateSurface(out, raw, orientation);
  }
  static bool Same(const Surface& a, const Surface& b) {
    // Sizes are compared first so that memcmp stays inside both buffers, at two bytes a pixel. Two
    // empty surfaces do not count as the same, and alpha is not compared.
    return a.width == b.width && a.height == b.height && SurfaceHasPixels(a) &&
           memcmp(a.pixels, b.pixels, (size_t)a.width * a.height * 2) == 0;
  }
  void ExpectGlyphs(const char16_t* folder, const char16_t* letters) {
    size_t n = std::char_traits<char16_t>::length(letters);
    // The assert stops the helper on a wrong count, so the loop never compares slots the clock did
    // not fill.
    ASSERT_EQ(GlyphCount, n);
    for (size_t i = 0; i < n; i++) {
      Surface want;
      Expected(want, folder, std::u16string(1, letters[i]));
      EXPECT_TRUE(Same(GlyphSlots[i], want)) << "slot " << i << " should hold " << (char)letters[i];
    }
  }
};

TEST_F(InstalledClock, DigitalClockUsesTheBlankGlyphForALeadingZero) {
  Use(u"clock\\", u"hh':'mm");
  EXPECT_EQ(ClockType, ClockDigital);
  EXPECT_EQ(std::u16string(TimeFormat), u"hh':'mm");
  ExpectGlyphs(u"clock\\", u"B9C05");
  int total = 0;
  for (int i = 0; i < GlyphCount; i++) total += GlyphSlots[i].width + ScaleForDisplay(3);
  // The loop adds a gap after each glyph, but the last has no neighbour. Five glyphs have four
  // gaps, so one is taken off before centring.
  EXPECT_EQ(ClockX, (sysWidth - (total - ScaleForDisplay(3))) / 2);
  EXPECT_EQ(ClockHeight, GlyphSlots[0].height);
}

TEST_F(InstalledClock, BackgroundClockTakesTheDColonAndAmPmMarks) {
  Use(u"clockD\\", u"h':'mm tt");
  EXPECT_EQ(ClockType, ClockDigitalBg);
  // The tt part leaves the format and survives as ClockAmPm: the mark is drawn as a picture, not
  // as text. The hour is widened to two digits so that the glyph count stays the same all day.
  EXPECT_EQ(std::u16string(TimeFormat), u"hh':'mm");
  EXPECT_EQ(ClockAmPm, 1);
  ExpectGlyphs(u"clockD\\", u"B9D05");
  Surface am, bg;
  Expected(am, u"clockD\\", u"a");
  Expected(bg, u"clockD\\", u"bg");
  // The mark and the background sit in slots 12 and 11, beyond the five counted glyphs, so
  // ExpectGlyphs does not see them.
  EXPECT_TRUE(Same(GlyphSlots[12], am));
  EXPECT_TRUE(Same(GlyphSlots[11], bg));
  EXPECT_EQ(ClockHeight, bg.height);
  // A 24-hour format keeps 24 hours and drops the marks.
  Use(u"clockD\\", u"H':'mm");
  EXPECT_EQ(std::u16string(TimeFormat), u"HH':'mm");
  EXPECT_EQ(ClockAmPm, 0);
  ExpectGlyphs(u"clockD\\", u"B9D05");
  // At 21:05 there is no leading zero to blank, so the D colon has to give way to the ordinary C
  // again.
  SetClock(21, 5, 0);
  UpdateTime(false);
  ExpectGlyphs(u"clockD\\", u"21C05");
}

// On the background clock the blank digit and the D colon are glyphs, not part of the time:
// the once-a-second check sees "09:05" both times and loads nothing, and the next minute
// loads only the digit that changed. The glyph files are swapped behind the clock's back,
// so any reload would show.
TEST_F(InstalledClock, BackgroundClockReloadsOnlyTheDigitsThatChange) {
  Use(u"clockD\\", u"h':'mm tt");
  ExpectGlyphs(u"clockD\\", u"B9D05");
  EXPECT_EQ(std::u16string(TimeText), u"09:05") << "the time as shown, without the colon marker";
  std::vector<std::vector<uint16_t>> before;
  for (int i = 0; i < 5; i++)
    before.emplace_back(GlyphSlots[i].pixels, GlyphSlots[i].pixels + GlyphSlots[i].width * GlyphSlots[i].height);
  const std::string folder = dev().HostPath("\\Program Files\\Tovi\\gfx\\clockD");
  // These are the five glyphs now on screen, and each file becomes a picture of a 7. The file for
  // 6 stays as it was, so the digit that really changes can still be checked.
  for (const char* name : {"b.png", "D.png", "9.png", "0.png", "5.png"})
    std::filesystem::copy_file(folder + "/7.png", folder + "/" + name, std::filesystem::copy_options::overwrite_existing);
  auto unchanged = [&](int i) {
    const Surface& g = GlyphSlots[i];
    return std::vector<uint16_t>(g.pixels, g.pixels + g.width * g.height) == before[i];
  };

  // One second later the text is still 09:05, so no slot may be loaded again.
  SetClock(9, 5, 8);
  UpdateTime(false);
  for (int i = 0; i < 5; i++) EXPECT_TRUE(unchanged(i)) << "slot " << i << " reloaded within the minute";

  // 09:05 becomes 09:06: slots 0 to 3 keep B, 9, D and 0, and only slot 4 may change.
  SetClock(9, 6, 0);
  UpdateTime(false);
  for (int i = 0; i < 4; i++) EXPECT_TRUE(unchanged(i)) << "slot " << i << " reloaded for another digit";
  Surface six;
  Expected(six, u"clockD\\", u"6");
  EXPECT_TRUE(Same(GlyphSlots[4], six)) << "the minute's last digit";
}

TEST_F(InstalledClock, AnalogClockTurnsTheHandsByQuarter) {
  SetClock(3, 20, 40);
  Use(u"clockH\\", u"H':'mm");
  EXPECT_EQ(ClockType, ClockAnalog);
  EXPECT_EQ(std::u16string(TimeFormat), u"Hmmss") << "a second hand makes the text change every second";
  Surface face, hour, minute, second, am;
  Expected(face, u"clockH\\", u"cc");
  Expected(hour, u"clockH\\", u"ch1", 1);
  Expected(minute, u"clockH\\", u"cm5", 1);
  // Second 40 follows the same rule as the other hands: 40 % 15 = 10 picks the image and 40 / 15 =
  // 2 turns it by 180 degrees.
  Expected(second, u"clockH\\", u"cs10", 2);
  Expected(am, u"clockH\\", u"ca");
  // The slots follow a fixed order: face, AM/PM mark, hour, minute, second.
  EXPECT_TRUE(Same(GlyphSlots[0], face));
  EXPECT_TRUE(Same(GlyphSlots[1], am));
  EXPECT_TRUE(Same(GlyphSlots[2], hour)) << "3:20 is hour position 16";
  EXPECT_TRUE(Same(GlyphSlots[3], minute));
  EXPECT_TRUE(Same(GlyphSlots[4], second));
  // The hand is centred by its width after the turn; a quarter turn swaps width and height.
  EXPECT_EQ(HourHandX, (sysWidth - hour.width) / 2);
  Use(u"clockA\\", u"h':'mm tt");
  // Without a second hand the text changes once a minute. The hour stays in 24-hour form even for
  // a 12-hour format, and at 15:20 the afternoon mark is shown.
  EXPECT_EQ(std::u16string(TimeFormat), u"H':'mm");
  SetClock(15, 20, 0);
  UpdateTime(false);
  Surface pm;
  Expected(pm, u"clockA\\", u"cp");
  EXPECT_TRUE(Same(GlyphSlots[1], pm));
}

TEST_F(InstalledClock, DateLineAndSmallTime) {
  Use(u"clock\\", u"H':'mm");
  EXPECT_EQ(std::u16string(DateText), u"Friday, 18 December");
  EXPECT_GT(DateImg.width, 0);
  EXPECT_EQ(DateX, (sysWidth - DateImg.width) / 2);
  wcscpy_s(DateFormat, u"dddd', 'MMMM d");
  // A new date format takes effect on the next draw, without loading the clock again.
  DrawDate();
  EXPECT_EQ(std::u16string(DateText), u"Friday, December 18");
  UpdateSmallTime();
  // The small time has its own format, so its hour shows no leading zero whatever the big clock
  // does.
  EXPECT_EQ(std::u16string(SmallTimeText), u"9:05");
  EXPECT_GT(SmallTimeImg.width, 0);
}

}  // namespace
