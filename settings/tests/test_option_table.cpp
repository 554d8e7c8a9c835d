// The option table the settings window builds at start, against the pages typed from
// their description: titles, row counts, labels, kinds, dependencies and the settings the
// values come from; the language file's labels and presets; the stylus rows; Default and
// Save going through the rows.
#include <gtest/gtest.h>

#include <fstream>

#include "option_table.h"
#include "option_table_expectations.h"
#include "settings_actions.h"
#include "store_test_util.h"
#include "window_fixture.h"

namespace {

using optiontest::ExpectedRow;
using optiontest::kExpectedRows;
using settingstest::SettingsWindowTest;
using storetest::Get;
using storetest::SetByte;
using storetest::SetDword;
using storetest::SetText;

class OptionTableTest : public SettingsWindowTest {
 protected:
  // A lang.ini in the program folder: UTF-16LE lines.
  void WriteLangFile(const std::u16string& lines) {
    std::ofstream out(HostFile("lang.ini"), std::ios::binary);
    out.write("\xFF\xFE", 2);
    out.write(reinterpret_cast<const char*>(lines.data()), (std::streamsize)(lines.size() * 2));
  }
  const OptionRow& At(int page, int row) { return OptionTable.rows[page][row]; }
};

// The row's value as the settings hold it, for a row that edits a byte or a number.
int64_t SettingValue(const char* name, WORD scale = 1) {
  const SettingDef* d = FindSetting(Utf8ToUtf16(name).c_str());
  EXPECT_NE(d, nullptr) << name;
  if (!d) return -1;
  if (const BYTE* b = SettingByteIn(Settings, *d)) return *b;
  if (const DWORD* dw = SettingDwordIn(Settings, *d)) return *dw / scale;
  return -1;
}

TEST_F(OptionTableTest, EveryPageAndRowIsAsDescribed) {
  // Values that differ from the defaults, so that a row reading the wrong setting shows.
  SetByte(RegValue::OffLCD, 30);
  SetByte(RegValue::ACOffLCD, 45);
  SetByte(RegValue::AppointmentDays, 14);
  SetByte(RegValue::ShowWeather, 3);
  SetByte(RegValue::CurtainAlpha, 9);
  SetByte(RegValue::TextShadow, 2);
  SetDword(RegValue::CanonicalPrefix, 44);
  SetDword(RegValue::WakeupDelayMS, 700);
  SetDword(RegValue::BlankOnTalkDelayMS, 1200);
  SetDword(RegValue::DelayBootUpMS, 8000);
  StartWindow();

  for (int p = 0; p < kPageCount; p++) {
    EXPECT_EQ(Utf16ToUtf8(OptionTable.pages[p].title), optiontest::kExpectedPageTitles[p]);
    EXPECT_EQ(OptionTable.pages[p].rowCount, optiontest::kExpectedRowCounts[p]) << "page " << p;
  }
  int described = 0;
  for (int count : optiontest::kExpectedRowCounts) described += count;
  ASSERT_EQ((int)std::size(kExpectedRows), described);
  for (const ExpectedRow& e : kExpectedRows) {
    const OptionRow& row = At(e.page, e.row);
    const std::string where = std::to_string(e.page) + "." + std::to_string(e.row);
    EXPECT_EQ(Utf16ToUtf8(row.label), e.label) << where;
    EXPECT_EQ(row.kind, e.kind) << where;
    EXPECT_EQ(row.dependency, e.dep) << where;
    if (!e.setting) continue;
    const std::string name = e.setting;
    if (name == "PasswordTime") continue;  // a choice, below
    const WORD scale = name == "DelayBootUpMS" ? 1000 : name.find("DelayMS") != std::string::npos ? 100 : 1;
    EXPECT_EQ(row.value, SettingValue(e.setting, scale)) << where << " " << name;
  }
  EXPECT_EQ(At(1, 2).value, 30);
  EXPECT_EQ(At(1, 7).value, 45);
  EXPECT_EQ(At(4, 8).value, 44);
  EXPECT_EQ(At(11, 6).value, 7);
  EXPECT_EQ(At(11, 7).value, 12);
  EXPECT_EQ(At(11, 8).value, 8);
  EXPECT_EQ(At(2, 8).value, 3);
  // The texts' presets: the stored (here initial) texts are the first presets, no second
  // clock is its custom slot, and the empty second folder is the sixth preset.
  EXPECT_EQ(At(2, 0).value, 0);
  EXPECT_EQ(At(2, 1).value, 0);
  EXPECT_EQ(At(2, 2).value, 0);
  EXPECT_EQ(At(2, 3).value, 2);
  EXPECT_EQ(At(2, 4).value, 5);
  EXPECT_EQ(At(3, 5).value, 0);
  EXPECT_EQ(At(3, 6).value, 0);
}

TEST_F(OptionTableTest, TheRequirePasswordRowHoldsTheChoiceBelowTheStoredTime) {
  SetDword(RegValue::PasswordTime, 1000);
  StartWindow();
  EXPECT_EQ(At(0, 3).value, 3);
  EXPECT_EQ(Settings.PasswordTime, 900u);
}

TEST_F(OptionTableTest, TheStylusRowsFollowTheStylusSensor) {
  DWORD status = 1;
  storetest::SetRaw(u"StylusOutStatus", REG_DWORD, &status, 4, u"ControlPanel\\Keybd");
  StartWindow();
  EXPECT_EQ(At(10, 3).dependency, 0);
  EXPECT_EQ(At(10, 4).dependency, 4);
}

TEST_F(OptionTableTest, TheLanguageFileChangesOnlyWhatItNames) {
  const std::u16string longLabel(60, u'x');
  WriteLangFile(u"s_OffLCD=Screen off after\r\n"
                u"s_BlankScreen=" + longLabel + u"\r\n"
                u"s_DefaultTimeFormat2=HH':'mm\r\n"
                // A preset the lock screen could not show keeps the built-in one.
                u"s_DefaultTimeFormat1=h h h h h h h h h h\r\n"
                u"s_SleepMuzo=Nap\r\n");
  StartWindow();
  EXPECT_EQ(Utf16ToUtf8(At(1, 2).label), "Screen off after");
  EXPECT_EQ(Utf16ToUtf8(At(1, 7).label), "Screen off after");
  EXPECT_EQ(Utf16ToUtf8(At(1, 3).label), std::string(49, 'x'));
  EXPECT_EQ(Utf16ToUtf8(At(1, 1).label), "Lock when Backlight turns off");
  EXPECT_EQ(Utf16ToUtf8(At(7, 4).label), "Nap");
  EXPECT_EQ(Utf16ToUtf8(TimeFormatPresets.entries[1]), "HH':'mm");
  EXPECT_EQ(Utf16ToUtf8(Time2FormatPresets.entries[1]), "HH':'mm");
  EXPECT_EQ(Utf16ToUtf8(TimeFormatPresets.entries[0]), "H':'mm");
}

TEST_F(OptionTableTest, AStoredFormatTheLockScreenCannotShowIsReplacedAndNotSaved) {
  SetText(RegValue::TimeFormat, u"h h h h h h h h h h");
  SetText(RegValue::DateFormat, u"d MMMM', 'dddd");
  StartWindow();
  EXPECT_EQ(At(2, 1).value, 0);
  EXPECT_EQ(Utf16ToUtf8(Settings.TimeFormat), "H':'mm");
  EXPECT_EQ(Utf16ToUtf8(TimeFormatPresets.entries[2]), "h':'mm':'ss tt");
  EXPECT_EQ(At(2, 0).value, 2);
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(Get(RegValue::TimeFormat).bytes, storetest::Utf16Bytes(u"H':'mm"));
  EXPECT_EQ(Get(RegValue::DateFormat).bytes, storetest::Utf16Bytes(u"d MMMM', 'dddd"));
}

TEST_F(OptionTableTest, SaveTakesTheRowsAndDefaultPutsTheDefaultsIntoThem) {
  SetText(RegValue::Time2Format, u"HH:mm");
  SetText(RegValue::Clock2Path, u"");
  SetText(RegValue::LockSound, u"\\Windows\\lock.wav");
  StartWindow();
  OptionTable.rows[1][2].value = 18;   // OffLCD
  OptionTable.rows[11][6].value = 7;   // WakeupDelayMS in hundreds
  OptionTable.rows[11][8].value = 12;  // DelayBootUpMS in seconds
  OptionTable.rows[4][8].value = 358;  // CanonicalPrefix
  OptionTable.rows[0][3].value = 4;    // PasswordTime: after 1 hour
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(Get(RegValue::OffLCD).bytes, std::string("\x12", 1));
  EXPECT_EQ(Get(RegValue::OffLCD).type, (DWORD)REG_BINARY);
  DWORD dw = 0;
  memcpy(&dw, Get(RegValue::WakeupDelayMS).bytes.data(), 4);
  EXPECT_EQ(dw, 700u);
  memcpy(&dw, Get(RegValue::DelayBootUpMS).bytes.data(), 4);
  EXPECT_EQ(dw, 12000u);
  memcpy(&dw, Get(RegValue::CanonicalPrefix).bytes.data(), 4);
  EXPECT_EQ(dw, 358u);
  memcpy(&dw, Get(RegValue::PasswordTime).bytes.data(), 4);
  EXPECT_EQ(dw, 3600u);
  EXPECT_EQ(Get(RegValue::Time2Format).bytes, storetest::Utf16Bytes(u"HH:mm"));

  ResetDefaults();
  EXPECT_EQ(OptionTable.rows[1][2].value, 17);
  EXPECT_EQ(OptionTable.rows[11][6].value, 5);
  EXPECT_EQ(OptionTable.rows[11][8].value, 5);
  // Default switches a second clock on in the second folder preset.
  EXPECT_EQ(OptionTable.rows[2][3].value, 0);
  EXPECT_EQ(Utf16ToUtf8(Settings.Time2Format), "H':'mm");
  EXPECT_EQ(OptionTable.rows[2][4].value, 1);
  EXPECT_EQ(Utf16ToUtf8(Settings.Clock2Path), "clockH\\");
  // The password time and the sounds are kept.
  EXPECT_EQ(OptionTable.rows[0][3].value, 4);
  EXPECT_EQ(OptionTable.rows[8][0].value, 1);
  EXPECT_EQ(Utf16ToUtf8(Settings.LockSound), "\\Windows\\lock.wav");
}

}  // namespace
