// The preset choosers on their built-in lists: finding the stored text's preset, each
// setting's own custom slot, texts compared with or without case, presets a setting cannot
// take, formats the lock screen could not show; and the small helpers. No device: the
// display is an in-memory one.
#include <gtest/gtest.h>

#include "settings_globals.h"
#include "settings_store.h"
#include "value_choosers.h"

namespace {

class ChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitDisplayForTests(Display, 480, 800, 1, 0, nullptr), 1);
    ScreenWidth = 480;
    RowHeight = 44;
    SetInitialSettings(Settings);
    LoadPresetLists(nullptr);
  }
  void TearDown() override { ReleaseDisplay(Display); }
};

std::string Text(const WCHAR* s) { return Utf16ToUtf8(s); }

TEST_F(ChooserTest, TheStoredTextFindsItsPresetOrBecomesTheCustomOne) {
  struct Case {
    int (*select)(int);
    WCHAR* setting;
    const char16_t* stored;
    int preset;
    const char* after;
  } cases[] = {
      {SelectTimeFormat, Settings.TimeFormat, u"h':'mm tt", 1, "h':'mm tt"},
      // Pictures are compared exactly: another case is another picture.
      {SelectTimeFormat, Settings.TimeFormat, u"h':'mm", 2, "h':'mm"},
      {SelectDateFormat, Settings.DateFormat, u"dddd', 'MMMM d", 1, "dddd', 'MMMM d"},
      {SelectDateFormat, Settings.DateFormat, u"DDDD', 'MMMM D", 2, "DDDD', 'MMMM D"},
      // Folders and appointment formats are compared without case and take the preset's.
      {SelectClockPath, Settings.ClockPath, u"CLOCKH\\", 1, "clockH\\"},
      {SelectAppointmentDateFormat, Settings.AppointmentDateFormat, u"DDD', 'D' 'MMM", 1, "ddd', 'd' 'MMM"},
      {SelectAppointmentTimeFormat, Settings.AppointmentTimeFormat, u"H':'MM", 2, "H':'mm"},
      {SelectAppointmentDateFormat, Settings.AppointmentDateFormat, u"", 0, ""},
      {SelectClock2Path, Settings.Clock2Path, u"", 5, ""},
      {SelectClock2Path, Settings.Clock2Path, u"myclock\\", 5, "myclock\\"},
  };
  for (const Case& c : cases) {
    LoadPresetLists(nullptr);
    wcscpy_s(c.setting, 20, c.stored);
    EXPECT_EQ(c.select(kFindCurrent), c.preset) << Text(c.stored);
    EXPECT_EQ(Text(c.setting), c.after) << Text(c.stored);
  }
}

TEST_F(ChooserTest, EachClockKeepsItsOwnCustomSlot) {
  wcscpy_s(Settings.TimeFormat, 20, u"HH':'mm");
  wcscpy_s(Settings.Time2Format, 20, u"");
  EXPECT_EQ(SelectTimeFormat(kFindCurrent), 2);
  EXPECT_EQ(SelectTime2Format(kFindCurrent), 2);
  // The second clock's "none" did not take the first clock's custom picture, nor the other
  // way round.
  EXPECT_EQ(Text(TimeFormatPresets.entries[2]), "HH':'mm");
  EXPECT_EQ(Text(Time2FormatPresets.entries[2]), "");
  EXPECT_EQ(SelectTime2Format(0), 0);
  EXPECT_EQ(SelectTime2Format(2), 2);
  EXPECT_EQ(Text(Settings.Time2Format), "");
  EXPECT_EQ(Text(Settings.TimeFormat), "HH':'mm");

  // The same for the two clock folders.
  wcscpy_s(Settings.ClockPath, 50, u"mine\\");
  wcscpy_s(Settings.Clock2Path, 50, u"");
  EXPECT_EQ(SelectClockPath(kFindCurrent), 5);
  EXPECT_EQ(SelectClock2Path(kFindCurrent), 5);
  EXPECT_EQ(Text(ClockPathPresets.entries[5]), "mine\\");
  EXPECT_EQ(SelectClockPath(0), 0);
  EXPECT_EQ(SelectClockPath(5), 5);
  EXPECT_EQ(Text(Settings.ClockPath), "mine\\");
}

TEST_F(ChooserTest, AClockFolderIsNeverSetEmpty) {
  // The sixth folder preset is empty until a custom folder fills it: the first clock
  // cannot take it, the second clock can (no second clock).
  EXPECT_EQ(SelectClockPath(kFindCurrent), 0);
  EXPECT_EQ(SelectClockPath(5), -1);
  EXPECT_EQ(Text(Settings.ClockPath), "clock\\");
  EXPECT_EQ(SelectClock2Path(1), 1);
  EXPECT_EQ(SelectClock2Path(5), 5);
  EXPECT_EQ(Text(Settings.Clock2Path), "");
  // Out of the list's range nothing changes.
  EXPECT_EQ(SelectTimeFormat(3), -1);
  EXPECT_EQ(SelectTimeFormat(-1), -1);
}

TEST_F(ChooserTest, AFormatTheLockScreenCannotShowFallsBackToTheFirstPreset) {
  struct Case {
    int (*select)(int);
    WCHAR* setting;
    size_t cap;
    const char16_t* stored;
    const char* after;
  } cases[] = {
      // Ten hours of two digits do not fit the clock's 20 characters.
      {SelectTimeFormat, Settings.TimeFormat, 20, u"h h h h h h h h h h", "H':'mm"},
      {SelectTime2Format, Settings.Time2Format, 20, u"h h h h h h h h h h", "H':'mm"},
      {SelectAppointmentTimeFormat, Settings.AppointmentTimeFormat, 20, u"h h h h h h h", "h':'mmt"},
      // Five September's and a month number do not fit the date's 50.
      {SelectDateFormat, Settings.DateFormat, 50, u"MMMM MMMM MMMM MMMM MMMM M", "dddd', 'd MMMM"},
      {SelectAppointmentDateFormat, Settings.AppointmentDateFormat, 50, u"dddd dddd dddd dddd dddd dd", ""},
      // An empty picture would show no clock or date at all.
      {SelectTimeFormat, Settings.TimeFormat, 20, u"", "H':'mm"},
      {SelectDateFormat, Settings.DateFormat, 50, u"", "dddd', 'd MMMM"},
  };
  for (const Case& c : cases) {
    LoadPresetLists(nullptr);
    wcscpy_s(c.setting, c.cap, c.stored);
    EXPECT_EQ(c.select(kFindCurrent), 0) << Text(c.stored);
    EXPECT_EQ(Text(c.setting), c.after) << Text(c.stored);
  }
  // The refused text did not become a custom preset either.
  EXPECT_EQ(Text(DateFormatPresets.entries[2]), "d MMMM', 'dddd");
}

TEST(FormatFits, TheWidestTimeAndDateDecide) {
  struct Case {
    const char16_t* format;
    bool time, fits;
  } cases[] = {
      {u"H':'mm", true, true},
      {u"hh':'mm':'ss tt", true, true},
      // "10 10 10 10 10 10" is 17 characters; one more hour does not fit.
      {u"h h h h h h", true, true},
      {u"h h h h h h h", true, false},
      {u"dddd', 'd MMMM", false, true},
      // 49 characters on a Wednesday in September fit with the terminator.
      {u"MMMM MMMM MMMM MMMM MMMM", false, true},
      {u"dddd dddd dddd dddd dddd", false, true},
      {u"dddd dddd dddd dddd dddd d", false, false},
      // In December the month number takes two digits.
      {u"M M M M M M M M M M M M M M M M", false, true},
      {u"M M M M M M M M M M M M M M M M M", false, false},
  };
  for (const Case& c : cases) {
    const WCHAR* f = (const WCHAR*)c.format;
    EXPECT_EQ(c.time ? TimeFormatFits(f) : DateFormatFits(f), c.fits) << Text(f);
  }
}

TEST(FileNameOf, TakesWhatFollowsTheLastBackslash) {
  struct Case {
    const char16_t* path;
    const char* name;
  } cases[] = {
      {u"\\My Documents\\themes\\blue.tovi", "blue.tovi"},
      {u"\\blue.tovi", "blue.tovi"},
      {u"xblue.tovi", "blue.tovi"},
      {u"\\folder\\", ""},
      {u"", ""},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    FileNameOf((const WCHAR*)c.path, out, MAX_PATH);
    EXPECT_EQ(Text(out), c.name) << Text((const WCHAR*)c.path);
  }
  EXPECT_EQ(AbsValue(-7), 7);
  EXPECT_EQ(AbsValue(7), 7);
}

TEST_F(ChooserTest, ValueChoosersSetTheirSettingAndStayInsideTheirTables) {
  SelectShowWeather(7);
  EXPECT_EQ(Settings.ShowWeather, 7);
  SelectPasswordTime(3);
  EXPECT_EQ(Settings.PasswordTime, 900u);
  SelectAlignAppointment(2);
  EXPECT_EQ(Settings.AlignAppointment, 2);
  // A stored display mode beyond the names shows no name (and reads no further).
  SelectDisplayMode(9);
  EXPECT_EQ(Settings.DisplayMode, 9);
  EXPECT_EQ(DisplayModeTextImg.width, 0);
  SelectDisplayMode(1);
  EXPECT_GT(DisplayModeTextImg.width, 0);
}

}  // namespace
