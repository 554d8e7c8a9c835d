// The golden settings export and the settings it was written for.
#pragma once

#include <string>

#include "store_test_util.h"

namespace storetest {

inline std::string Golden() { return ReadHostFile(std::string(TOVI_SOURCE_DIR) + "/settings/tests/golden/tovi_settings.reg"); }

// The golden file up to and including the line that starts with `prefix`.
inline std::string GoldenThrough(const std::u16string& prefix) {
  std::string g = Golden();
  size_t at = g.find(Utf16Bytes(u"\r\n" + prefix));
  EXPECT_NE(at, std::string::npos);
  size_t end = g.find(Utf16Bytes(u"\r\n"), at + 2);
  return g.substr(0, end + 4);
}

// The settings the golden file was written for: Initial values and a few others.
inline void GoldenSettings() {
  SetInitialSettings(Settings);
  Settings.PasswordLock = 1;
  ASSERT_TRUE(MakePinRecord(reinterpret_cast<const BYTE*>("1234"), &Settings.SavedPassword));
  Settings.PasswordTime = 900;
  Settings.LockNotification = 1;
  Settings.ShowSMSPreview = 1;
  Settings.CallerID = 2;
  Settings.CanonicalPrefix = 44;
  wcscpy_s(Settings.Wallpaper, u"\\Storage Card\\My Pictures\\a.jpg");
  wcscpy_s(Settings.LockSound, u"\\Windows\\say \"hi\".wav");
  Settings.DebugOn = 1;
  Settings.DialedID = 1;
  Settings.SleepTimer[0] = 1;
}

// What the agent keeps beside the settings in the golden case.
inline void GoldenProgramLists(bool exceptions, bool pixa, bool unlockRun) {
  if (unlockRun) SetText(RegValue::UnlockRunEXE, u"\\Windows\\calc.exe");
  if (exceptions) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Exceptions, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  if (pixa) {
    SetText(u"0File", u"\\Windows\\tmail.exe", true, RegKey::PixaEXE);
    SetText(u"0Parameters", u"", false, RegKey::PixaEXE);
    SetText(u"8File", u"\\Program Files\\Tovi\\tovic.exe", false, RegKey::PixaEXE);
    // Too long for the 260-byte read: left out.
    SetText(u"5File", std::u16string(200, u'p'), false, RegKey::PixaEXE);
  }
}

}  // namespace storetest
