// The settings reader against stored values: absent, in range, out of range, wrong size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "lock_globals.h"
#include "lock_settings.h"

namespace {

// Each test writes raw registry values under the Tovi key, runs the reader and compares the
// globals it fills. Store and its wrappers produce the stored forms, Delete makes a value absent,
// and Read puts the globals back to their built-in state before reading, so nothing carries over
// from an earlier read. SetUp has to create the key first, because Store and Delete only open it.
class LockSettingsTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    SetBuiltInSettings();
  }
  // Type and size go to the registry unchanged, so a test can store a value of a length the reader
  // must reject. A failed ASSERT here leaves only this helper, not the test that called it.
  void Store(const WCHAR* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void StoreBytes(const WCHAR* name, std::vector<BYTE> bytes) {
    Store(name, REG_BINARY, bytes.data(), (DWORD)bytes.size());
  }
  void StoreDword(const WCHAR* name, DWORD v) { Store(name, REG_DWORD, &v, 4); }
  void StoreText(const WCHAR* name, const std::u16string& text, bool terminated = true) {
    // Registry sizes are in bytes, two for each UTF-16 unit. 19 characters give 38 bytes without
    // the terminator and 40 with it; c_str() supplies the NUL that is then counted.
    Store(name, REG_SZ, text.c_str(), (DWORD)((text.size() + (terminated ? 1 : 0)) * 2));
  }
  void Delete(const WCHAR* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The result is not checked because the tables below also delete values that were never
    // stored.
    RegDeleteValueW(key, name);
    RegCloseKey(key);
  }
  void Read() {
    // The reset must come before the read: when the key cannot be opened, these values are what
    // remains, as MissingKeyKeepsEveryBuiltInValue expects.
    SetBuiltInSettings();
    ReadLockSettings();
  }
};

// One-byte options: each stored form and the value the global ends with.
TEST_F(LockSettingsTest, ByteValuesDefaultsAndClamps) {
  struct Case {
    const WCHAR* name;
    std::vector<BYTE> stored;  // empty: absent; more bytes: the first one counts
    // Not always the global named like the value: ShowAppointment is also checked through
    // ApptShownCount, and ShowTask through UnreadIconCount, which is 8 when the value is absent
    // and 7 when it is 0.
    BYTE* global;
    int expected;
  } cases[] = {
      {RegValue::OffLCD, {}, &OffLCD, 17},
      {RegValue::OffLCD, {3}, &OffLCD, 5},
      {RegValue::OffLCD, {1}, &OffLCD, 5},
      {RegValue::OffLCD, {0}, &OffLCD, 0},
      {RegValue::OffLCD, {30}, &OffLCD, 30},
      {RegValue::OffLCD, {30, 0, 0, 0}, &OffLCD, 30},
      {RegValue::OffLCD, {3, 0, 0, 0}, &OffLCD, 5},
      {RegValue::ACOffLCD, {4}, &ACOffLCD, 5},
      {RegValue::ACOffLCD, {}, &ACOffLCD, 0},
      {RegValue::AlignAppointment, {}, &AlignAppointment, 1},
      {RegValue::AlignAppointment, {2}, &AlignAppointment, 2},
      {RegValue::AlignAppointment, {200}, &AlignAppointment, 2},
      {RegValue::SliderInertia, {7}, &SliderInertia, 7},
      {RegValue::SliderInertia, {50}, &SliderInertia, 10},
      {RegValue::ShowAppointment, {9}, &ShowAppointment, 6},
      {RegValue::ShowAppointment, {9}, &ApptShownCount, 6},
      {RegValue::ShowAppointment, {3}, &ApptShownCount, 3},
      {RegValue::GifSpeed, {25}, &GifSpeed, 10},
      {RegValue::ShowTask, {}, &UnreadIconCount, 8},
      {RegValue::ShowTask, {0}, &UnreadIconCount, 7},
      {RegValue::ShowAlarm, {}, &ShowAlarm, 1},
      {RegValue::AnsaEndKey, {}, &AnsaEndKey, 1},
      {RegValue::DisplayMode, {}, &DisplayMode, 1},
      {RegValue::DisplayMode, {2}, &DisplayMode, 2},
      {RegValue::DisplayMode, {3}, &DisplayMode, 2},
      {RegValue::DisplayMode, {0xFF}, &DisplayMode, 2},
      {RegValue::MuzoControl, {}, &MuzoControl, 1},
      {RegValue::CurtainAlpha, {}, &CurtainAlpha, 15},
      {RegValue::CurtainAlpha, {20}, &CurtainAlpha, 20},
      {RegValue::ShowWeather, {9}, &ShowWeather, 9},  // not clamped here
  };
  for (const Case& c : cases) {
    Delete(c.name);
    // An empty vector leaves the value absent instead of storing one of zero length.
    if (!c.stored.empty()) StoreBytes(c.name, c.stored);
    Read();
    EXPECT_EQ(*c.global, c.expected) << Utf16ToUtf8(c.name) << " stored " << c.stored.size() << " bytes";
    // Read loads the other options too, so a value left behind would still be in force in the rows
    // that follow.
    Delete(c.name);
  }
}

// The delay is a tenth of the clamped speed: 5 gives 0.5, while 40 is first cut to 10 and gives
// 1.0, not 4.0.
TEST_F(LockSettingsTest, GifSpeedGivesTheFrameDelay) {
  StoreBytes(RegValue::GifSpeed, {5});
  Read();
  EXPECT_DOUBLE_EQ(GifFrameDelay, 0.5);
  StoreBytes(RegValue::GifSpeed, {40});
  Read();
  EXPECT_DOUBLE_EQ(GifFrameDelay, 1.0);
}

TEST_F(LockSettingsTest, NoSoftKeyForcesTheDpadAndTurnsSlideToAnswerOff) {
  StoreBytes(RegValue::Slide2Answer, {2});
  Read();
  EXPECT_EQ(Slide2Answer, 2);
  EXPECT_EQ(DpadOn, 0);
  // Slide2Answer is still stored as 2, so the 0 expected next comes from NoSoftKey overriding it
  // and not from a missing value.
  StoreBytes(RegValue::NoSoftKey, {1});
  Read();
  EXPECT_EQ(Slide2Answer, 0);
  EXPECT_EQ(DpadOn, 1);
}

TEST_F(LockSettingsTest, LockNotificationOffTurnsTheAutoOptionsOff) {
  StoreBytes(RegValue::AutoDismissNotification, {1});
  StoreBytes(RegValue::AutoMarkReadSMS, {1});
  StoreBytes(RegValue::AutoMarkReadEmail, {1});
  Read();
  // The three bytes are added as ints, so the sum is 0 only if each of them is 0.
  EXPECT_EQ(AutoDismissNotification + AutoMarkReadSMS + AutoMarkReadEmail, 0);
  // The auto options are not stored again. They come back as 1 because the earlier read changed
  // only the globals and left the registry values as they were.
  StoreBytes(RegValue::LockNotification, {1});
  Read();
  EXPECT_EQ(AutoDismissNotification, 1);
  EXPECT_EQ(AutoMarkReadSMS, 1);
  EXPECT_EQ(AutoMarkReadEmail, 1);
}

// The bytes are stored lowest first: 2C 01 00 00 is 0x012C, or 300 seconds. A value of any other
// length than four bytes counts as absent and gives 0, even if its first bytes would make a valid
// number.
TEST_F(LockSettingsTest, FourByteValues) {
  struct Case {
    std::vector<BYTE> stored;
    int64_t passwordTime;
  } cases[] = {
      {{}, 0},
      {{0x2C, 0x01, 0, 0}, 300},
      {{0xA0, 0x86, 0x01, 0}, 86400},      // 100000 is used as one day
      {{0xFF, 0xFF, 0xFF, 0xFF}, 86400},   // unsigned: never negative
      {{60}, 0},                           // not four bytes: absent
      {{1, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    Delete(RegValue::PasswordTime);
    if (!c.stored.empty()) StoreBytes(RegValue::PasswordTime, c.stored);
    Read();
    EXPECT_EQ(PasswordTime, c.passwordTime) << c.stored.size();
  }
  // Nothing is stored for CanonicalPrefix yet, so this read shows its default of 1. Later 5000 is
  // cut to 998 and 44 is kept.
  Read();
  EXPECT_EQ(CanonicalPrefix, 1u);
  StoreDword(RegValue::CanonicalPrefix, 5000);
  Read();
  EXPECT_EQ(CanonicalPrefix, 998u);
  StoreDword(RegValue::CanonicalPrefix, 44);
  Read();
  EXPECT_EQ(CanonicalPrefix, 44u);
}

TEST_F(LockSettingsTest, ColoursAndShadowFlags) {
  StoreBytes(RegValue::TextShadow, {1});
  Read();
  EXPECT_EQ(TextColour, 0xFFFFFFu);
  EXPECT_EQ(ShadowColour, 0u);
  EXPECT_EQ(TextShadow, 1);
  // The expected flag depends on the display's scale: with ScaleUnit at 1 both flags are 0
  // although TextShadow itself is 1.
  BYTE flag = ScaleUnit > 1 ? 1 : 0;
  EXPECT_EQ(TextShadowFlags[0], flag);
  EXPECT_EQ(TextShadowFlags[1], flag);
}

TEST_F(LockSettingsTest, TextValues) {
  Read();
  EXPECT_EQ(std::u16string(TimeFormat), u"H':'mm");
  EXPECT_EQ(std::u16string(Time2Format), u"H':'mm");
  EXPECT_EQ(std::u16string(DateFormat), u"dddd', 'd MMMM");
  EXPECT_EQ(std::u16string(AppointmentTimeFormat), u"h':'mmt");
  EXPECT_EQ(std::u16string(AppointmentDateFormat), u"");
  EXPECT_EQ(std::u16string(ClockPath), u"clock\\");
  EXPECT_EQ(std::u16string(ClockPath1), u"clock\\");
  EXPECT_EQ(std::u16string(Clock2Path), u"");
  EXPECT_EQ(std::u16string(Wallpaper), u"");

  // Spaces at both ends are trimmed. SmallTimeFormat and TimeFormat1 are not stored by this test
  // and are expected to take the trimmed TimeFormat.
  StoreText(RegValue::TimeFormat, u"  HH:mm:ss ");
  StoreText(RegValue::AppointmentTimeFormat, u"   ");
  StoreText(RegValue::AppointmentDateFormat, u"");
  StoreText(RegValue::ClockPath, u"clock2\\");
  StoreText(RegValue::Wallpaper, u"\\My Documents\\a.jpg");
  Read();
  EXPECT_EQ(std::u16string(TimeFormat), u"HH:mm:ss");
  EXPECT_EQ(std::u16string(SmallTimeFormat), u"HH:mm:ss");
  EXPECT_EQ(std::u16string(TimeFormat1), u"HH:mm:ss");
  EXPECT_EQ(std::u16string(AppointmentTimeFormat), u"h':'mmt");  // empty after trimming
  EXPECT_EQ(std::u16string(AppointmentDateFormat), u"");
  EXPECT_EQ(std::u16string(ClockPath1), u"clock2\\");
  EXPECT_EQ(std::u16string(Wallpaper), u"\\My Documents\\a.jpg");
}

// A text that does not fit its buffer is absent, never cut or overflowed.
TEST_F(LockSettingsTest, TextsThatDoNotFitAreAbsent) {
  StoreText(RegValue::TimeFormat, std::u16string(20, u'H'));         // 20 + NUL > 20
  StoreText(RegValue::Time2Format, std::u16string(19, u'm'), false);  // 19 without NUL fits
  StoreText(RegValue::DateFormat, std::u16string(50, u'd'), false);   // fills it, no room for NUL
  StoreText(RegValue::Wallpaper, std::u16string(300, u'w'));
  StoreText(RegValue::ClockPath, std::u16string(40, u'c'));
  Read();
  // The default shows that the whole text was dropped; a cut one would read as a row of H.
  EXPECT_EQ(std::u16string(TimeFormat), u"H':'mm");
  EXPECT_EQ(std::u16string(Time2Format), std::u16string(19, u'm'));
  EXPECT_EQ(std::u16string(DateFormat), u"dddd', 'd MMMM");
  EXPECT_EQ(std::u16string(Wallpaper), u"");
  EXPECT_EQ(std::u16string(ClockPath), u"clock\\");
}

// Defaults come in two layers. With the key present, an absent TimeFormat becomes H':'mm and
// UnreadIconCount becomes 8; without the key the reader fills in neither, and the values from
// SetBuiltInSettings stay.
TEST_F(LockSettingsTest, MissingKeyKeepsEveryBuiltInValue) {
  RegDeleteKeyW(HKEY_CURRENT_USER, RegKey::Tovi);
  Read();
  EXPECT_EQ(OffLCD, 17);
  EXPECT_EQ(UnreadIconCount, 0);
  EXPECT_EQ(TextColour, 0u);
  EXPECT_EQ(GifFrameDelay, 0.0);
  EXPECT_EQ(std::u16string(TimeFormat), u"");
}

TEST_F(LockSettingsTest, OneByteHelpers) {
  EXPECT_TRUE(RegWriteByte(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LastMuzoControl, 1));
  BYTE b = 0;
  EXPECT_TRUE(RegReadByte(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LastMuzoControl, &b));
  EXPECT_EQ(b, 1);
  // RegWriteByte does not create a missing key; it reports failure. The write above succeeds
  // because SetUp made the Tovi key.
  EXPECT_FALSE(RegWriteByte(HKEY_CURRENT_USER, u"Software\\Kelo\\Nowhere", RegValue::LastMuzoControl, 1));
  EXPECT_FALSE(RegReadByte(HKEY_CURRENT_USER, RegKey::Tovi, u"NoSuchValue", &b));
}

}  // namespace
