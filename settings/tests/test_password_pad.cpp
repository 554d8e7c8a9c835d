// The settings program's password pad inside the settings window on a simulated phone:
// a new PIN typed twice becomes a salted record of those digits, a second entry that
// differs starts over, the stored PIN turns the lock off, Backspace by tap, hold and the
// hardware key under auto-repeat, the keys of the hardware keypad, a press that moves to
// another key, Cancel.
#include <gtest/gtest.h>

#include <cstring>

#include "option_table.h"
#include "page_build.h"
#include "pin_record.h"
#include "settings_actions.h"
#include "settings_wndproc.h"
#include "store_test_util.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;

const BYTE kPin4321[PIN_DIGITS] = {'4', '3', '2', '1'};

class PadTest : public SettingsWindowTest {
 protected:
  // The General page with the pad opened from it, as the password row's tap does.
  void OpenPad() {
    StartWindow();
    CurrentPage = (BYTE)PasswordRowAt.page;
    ASSERT_EQ(BuildOptionPage(CurrentPage), 1);
    SettingsScreen = PageScreen;
    LoadPwGfx();
    SettingsScreen = PasswordScreen;
  }
  // The pad opened with the PIN digits stored and the lock on.
  void OpenPadWithPin(const BYTE digits[PIN_DIGITS]) {
    StartWindow();
    ASSERT_TRUE(MakePinRecord(digits, &Settings.SavedPassword));
    CurrentPage = (BYTE)PasswordRowAt.page;
    ASSERT_EQ(BuildOptionPage(CurrentPage), 1);
    RowAt(PasswordRowAt).value = 1;
    SettingsScreen = PageScreen;
    LoadPwGfx();
    SettingsScreen = PasswordScreen;
  }
  void Type(const char* digits) {
    for (const char* p = digits; *p; p++) PwPressed(*p - '0');
  }
  static bool Wiped(const BYTE* bytes) {
    for (int i = 0; i < 4; i++)
      if (bytes[i]) return false;
    return true;
  }
  std::string Entry() { return std::string(reinterpret_cast<const char*>(PwEntry), strnlen((const char*)PwEntry, 4)); }
  // The middle of the cell that carries key.
  POINT KeyPoint(int key) {
    int cell = 0;
    while (PwKeyOfCell(cell) != key) cell++;
    const int left = (ScreenWidth - 3 * PwKeyImg.width) / 2;
    return {left + (cell % 3) * PwKeyImg.width + PwKeyImg.width / 2,
            PwGridY - (cell / 3) * PwKeyImg.height + PwKeyImg.height / 2};
  }
  void Pen(UINT msg, POINT p) { SettingsWndProc(SettingsWnd, msg, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  void Key(UINT msg, UINT vk) { SettingsWndProc(SettingsWnd, msg, vk, 0); }
};

TEST_F(PadTest, ANewPinTypedTwiceIsStoredAsASaltedRecordOfThoseDigitsAndSaved) {
  OpenPad();
  ASSERT_EQ(PwStage, PwNew);
  Type("4321");
  EXPECT_EQ(PwStage, PwConfirm);
  EXPECT_TRUE(Wiped(PwEntry));
  EXPECT_EQ(SettingsScreen, PasswordScreen);
  Type("4321");

  EXPECT_EQ(SettingsScreen, PageScreen);
  EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordSalted);
  EXPECT_TRUE(PinMatchesRecord(kPin4321, Settings.SavedPassword));
  const BYTE reversed[PIN_DIGITS] = {'1', '2', '3', '4'};
  EXPECT_FALSE(PinMatchesRecord(reversed, Settings.SavedPassword));
  EXPECT_EQ(RowAt(PasswordRowAt).value, 1);
  // Nothing of the digits stays behind.
  EXPECT_TRUE(Wiped(PwEntry));
  EXPECT_TRUE(Wiped(PwFirstEntry));

  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(storetest::Get(RegValue::PasswordLock).bytes, std::string(1, '\1'));
  const storetest::Stored stored = storetest::Get(RegValue::SavedPassword);
  ASSERT_EQ(stored.bytes.size(), (size_t)PIN_RECORD_SIZE);
  EXPECT_TRUE(PinMatchesRecord(kPin4321, Settings.SavedPassword));
  EXPECT_EQ(memcmp(stored.bytes.data(), Settings.SavedPassword.bytes, PIN_RECORD_SIZE), 0);
}

TEST_F(PadTest, ASecondEntryThatDiffersInAnyPlaceStartsOverWithoutTheRedBand) {
  OpenPad();
  for (const char* second : {"5321", "4221", "4331", "4320"}) {
    SCOPED_TRACE(second);
    Type("4321");
    Type(second);
    EXPECT_EQ(PwStage, PwNew);
    EXPECT_EQ(PwWrong, 0);
    EXPECT_EQ(SettingsScreen, PasswordScreen);
    EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordNone);
    EXPECT_EQ(RowAt(PasswordRowAt).value, 0);
    EXPECT_TRUE(Wiped(PwFirstEntry));
  }
  // Starting over works as a first start does.
  Type("7777");
  Type("7777");
  EXPECT_EQ(SettingsScreen, PageScreen);
  const BYTE sevens[PIN_DIGITS] = {'7', '7', '7', '7'};
  EXPECT_TRUE(PinMatchesRecord(sevens, Settings.SavedPassword));
}

TEST_F(PadTest, TheStoredPinTurnsTheLockOffAndAWrongOneShowsTheRedBand) {
  OpenPadWithPin(kPin4321);
  ASSERT_EQ(PwStage, PwVerify);
  const PinRecord before = Settings.SavedPassword;

  Type("4322");
  EXPECT_EQ(PwWrong, 1);
  EXPECT_EQ(PwStage, PwVerify);
  EXPECT_EQ(SettingsScreen, PasswordScreen);
  EXPECT_EQ(memcmp(before.bytes, Settings.SavedPassword.bytes, PIN_RECORD_SIZE), 0);
  EXPECT_TRUE(Wiped(PwEntry));

  Type("4321");
  EXPECT_EQ(SettingsScreen, PageScreen);
  EXPECT_EQ(Settings.SavedPassword.size, (DWORD)4);
  EXPECT_EQ(ClassifyPinRecord(Settings.SavedPassword), PinRecordNone);
  EXPECT_EQ(RowAt(PasswordRowAt).value, 0);
}

TEST_F(PadTest, CancelChangesNothing) {
  OpenPadWithPin(kPin4321);
  const PinRecord before = Settings.SavedPassword;
  Type("43");
  PwPressed(kPwCancel);
  EXPECT_EQ(SettingsScreen, PageScreen);
  EXPECT_EQ(memcmp(before.bytes, Settings.SavedPassword.bytes, PIN_RECORD_SIZE), 0);
  EXPECT_EQ(RowAt(PasswordRowAt).value, 1);
  EXPECT_TRUE(Wiped(PwEntry));
}

TEST_F(PadTest, BackspaceTappedRemovesOneDigitHeldRemovesAll) {
  OpenPad();
  struct Case {
    const char* typed;
    DWORD heldMs;
    const char* left;
  } cases[] = {{"432", 50, "43"}, {"432", 300, ""}, {"", 50, ""}, {"", 300, ""}, {"4", 50, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " held " + std::to_string(c.heldMs));
    ClearPwEntry();
    Type(c.typed);
    TouchDownTime = GetTickCount() - c.heldMs;
    PwPressed(kPwBackspace);
    EXPECT_EQ(Entry(), c.left);
  }
}

// Auto-repeat sends the key down again and again while it is held; the hold still counts
// from the first.
TEST_F(PadTest, TheHardwareBackspaceHeldUnderAutoRepeatClearsTheEntry) {
  OpenPad();
  Type("432");
  Key(WM_KEYDOWN, VK_BACK);
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(dev().Ctl({"clock", "advance", "100"}).status, 0);
    Key(WM_KEYDOWN, VK_BACK);
  }
  Key(WM_KEYUP, VK_BACK);
  EXPECT_EQ(Entry(), "");

  Type("43");
  Key(WM_KEYDOWN, VK_BACK);
  Key(WM_KEYUP, VK_BACK);
  EXPECT_EQ(Entry(), "4");
}

TEST_F(PadTest, HardwareKeysMapToPadKeys) {
  const struct {
    UINT vk;
    int key;
  } cases[] = {{'0', 0}, {'9', 9}, {VK_NUMPAD0, 0}, {VK_NUMPAD7, 7}, {VK_NUMPAD9, 9}, {VK_BACK, kPwBackspace},
               {VK_CLEAR, kPwBackspace}, {VK_CANCEL, kPwCancel}, {'A', -1}, {VK_RETURN, -1}, {0x3A, -1},
               {0x6A, -1}};
  for (const auto& c : cases) EXPECT_EQ(PwKeyOfVirtualKey(c.vk), c.key) << std::hex << c.vk;
}

TEST_F(PadTest, APressCountsOnlyWhenItIsReleasedOnTheSameKey) {
  OpenPad();
  Pen(WM_LBUTTONDOWN, KeyPoint(5));
  Pen(WM_LBUTTONUP, KeyPoint(6));
  EXPECT_EQ(Entry(), "");
  Pen(WM_LBUTTONDOWN, KeyPoint(5));
  Pen(WM_LBUTTONUP, KeyPoint(5));
  EXPECT_EQ(Entry(), "5");
  // Above the grid nothing is armed.
  Pen(WM_LBUTTONDOWN, {ScreenWidth / 2, ScaleForDisplay(30)});
  Pen(WM_LBUTTONUP, {ScreenWidth / 2, ScaleForDisplay(30)});
  EXPECT_EQ(Entry(), "5");
  // The grid reads 1 2 3 / 4 5 6 / 7 8 9 / Cancel 0 Backspace from the top.
  for (int key : {1, 2, 3}) {
    Pen(WM_LBUTTONDOWN, KeyPoint(key));
    Pen(WM_LBUTTONUP, KeyPoint(key));
  }
  // The fourth digit finished the first entry: the pad asks again.
  EXPECT_EQ(PwStage, PwConfirm);
  for (int key : {5, 1, 2, 3}) {
    Pen(WM_LBUTTONDOWN, KeyPoint(key));
    Pen(WM_LBUTTONUP, KeyPoint(key));
  }
  EXPECT_EQ(SettingsScreen, PageScreen);
  const BYTE digits[PIN_DIGITS] = {'5', '1', '2', '3'};
  EXPECT_TRUE(PinMatchesRecord(digits, Settings.SavedPassword));
}

}  // namespace
