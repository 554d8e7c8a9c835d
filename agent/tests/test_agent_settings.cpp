// The settings store as the agent creates it: every value with its default and type on a
// first run, nothing overwritten on a later one, and the program lists.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "agent_globals.h"
#include "agent_settings.h"
#include "device_fixture.h"

namespace {

using testsupport::DeviceTest;

struct Stored {
  DWORD type = 0;
  std::vector<BYTE> bytes;
  bool operator==(const Stored& o) const { return type == o.type && bytes == o.bytes; }
};

bool ReadValue(const WCHAR* keyPath, const WCHAR* name, Stored* out) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  LONG r = RegQueryValueExW(key, name, nullptr, &out->type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    out->bytes.resize(size);
    r = RegQueryValueExW(key, name, nullptr, &out->type, out->bytes.data(), &size);
  }
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

std::map<std::u16string, Stored> AllValues(const WCHAR* keyPath) {
  std::map<std::u16string, Stored> all;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return all;
  for (DWORD i = 0;; i++) {
    WCHAR name[256];
    DWORD nameLen = 256;
    BYTE data[1200];
    DWORD size = sizeof data, type = 0;
    if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    all[name] = Stored{type, std::vector<BYTE>(data, data + size)};
  }
  RegCloseKey(key);
  return all;
}

void SetDword(const WCHAR* name, DWORD v) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&v, 4);
  RegCloseKey(key);
}

void SetByte(const WCHAR* key, const WCHAR* name, BYTE v) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, name, 0, REG_BINARY, &v, 1);
  RegCloseKey(k);
}

void SetText(const WCHAR* key, const WCHAR* name, const std::u16string& text) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k, name, 0, REG_SZ, (const BYTE*)text.data(), (DWORD)(text.size() * 2));
  RegCloseKey(k);
}

void DeleteValue(const WCHAR* name) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// What the agent falls back to for IncomingText on this device.
std::u16string DeviceIncomingText() {
  WCHAR text[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", text,
                               MAX_PATH)) ||
      !text[0])
    return u"Nothing";
  return text;
}

class AgentSettingsTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    agent::ResetSettingsToInitial();
    ResetAgentState();
    DetectedVibrationLED = VibrationLED = 3;
  }
};

// The expected stored form of a value's default.
Stored Expected(const SettingDef& def) {
  Stored s;
  if (def.kind == SettingKind::Flag) {
    s.type = REG_BINARY;
    s.bytes = {(BYTE)SettingDefault(def)};
  } else if (def.kind == SettingKind::Number) {
    s.type = REG_DWORD;
    DWORD v = SettingDefault(def);
    s.bytes.assign((BYTE*)&v, (BYTE*)&v + 4);
  } else {
    s.type = REG_SZ;
    s.bytes.assign((const BYTE*)def.text, (const BYTE*)def.text + wcslen(def.text) * 2);
  }
  return s;
}

TEST_F(AgentSettingsTest, FirstRunWritesEveryDefaultWithItsType) {
  LoadAgentSettings();
  auto all = AllValues(RegKey::Tovi);
  EXPECT_EQ(all.size(), kFirstRunCount);
  for (size_t i = 0; i < kFirstRunCount; i++) {
    const SettingDef* def = FindSettingDef(kFirstRunOrder[i]);
    ASSERT_NE(def, nullptr) << Utf16ToUtf8(kFirstRunOrder[i]);
    Stored got;
    ASSERT_TRUE(ReadValue(RegKey::Tovi, def->name, &got)) << Utf16ToUtf8(def->name);
    EXPECT_TRUE(got == Expected(*def)) << Utf16ToUtf8(def->name);
  }
  // Spot checks against the store's documented values, independent of the table.
  Stored v;
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"DelayBootUpMS", &v));
  EXPECT_EQ(v.type, (DWORD)REG_DWORD);
  EXPECT_EQ(*(DWORD*)v.bytes.data(), 5000u);
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"WakeupDelayMS", &v));  // the same value, other spelling
  EXPECT_EQ(*(DWORD*)v.bytes.data(), 500u);
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"AnsaEndKey", &v));
  EXPECT_EQ(v.bytes, std::vector<BYTE>{1});
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"VibrationLED", &v));
  EXPECT_EQ(v.bytes, std::vector<BYTE>{3});  // the detected LED
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"ClockPath", &v));
  EXPECT_EQ(std::u16string((const WCHAR*)v.bytes.data(), v.bytes.size() / 2), u"clock\\");
  EXPECT_FALSE(ReadValue(RegKey::Tovi, u"IncomingText", &v));  // read only: never created
  EXPECT_FALSE(ReadValue(RegKey::Tovi, u"DebugOn", &v));

  // The two first-run boxes.
  std::string events = dev().EventsLog();
  size_t boxes = 0;
  for (size_t at = events.find("msgbox title="); at != std::string::npos; at = events.find("msgbox title=", at + 1))
    boxes++;
  EXPECT_EQ(boxes, 2u);

  // The program lists.
  ASSERT_TRUE(ReadValue(RegKey::Exceptions, u"ExceptionEXE00", &v));
  EXPECT_EQ(std::u16string((const WCHAR*)v.bytes.data(), v.bytes.size() / 2), u"iexplore.exe");
  ASSERT_TRUE(ReadValue(RegKey::Exceptions, u"ExceptionEXE05", &v));
  EXPECT_EQ(std::u16string((const WCHAR*)v.bytes.data(), v.bytes.size() / 2), u"wmplayer.exe");
  ASSERT_TRUE(ReadValue(RegKey::Exceptions, u"ExceptionEXE19", &v));
  EXPECT_TRUE(v.bytes.empty());
  EXPECT_EQ(AllValues(RegKey::Exceptions).size(), 20u);
  EXPECT_EQ(std::u16string(ExceptionList[4]), u"HTCAlbum.exe");
  EXPECT_EQ(ExceptionList[6][0], 0);
  auto pixa = AllValues(RegKey::PixaEXE);
  EXPECT_EQ(pixa.size(), 18u);
  EXPECT_TRUE(pixa.count(u"0File") && pixa.count(u"8Parameters"));
}

TEST_F(AgentSettingsTest, LaterRunsAddMissingValuesAndOverwriteNothing) {
  LoadAgentSettings();
  // The user's own choices, a value an older version never wrote, and values the agent
  // only clamps in memory.
  SetByte(RegKey::Tovi, u"Autostart", 0);
  SetDword(u"DelayUnknownCallerMS", 1000);
  DeleteValue(u"DelayBootUpMS");
  SetByte(RegKey::Tovi, u"VolumeControl", 0);
  SetByte(RegKey::Tovi, u"NoKeyBoardHook", 0);
  std::u16string longText(300, u'x');  // longer than the reader's scratch buffer
  SetText(RegKey::Tovi, u"LockSound", longText);
  SetText(RegKey::Exceptions, u"ExceptionEXE02", std::u16string(60, u'y'));  // longer than a slot
  SetText(RegKey::Exceptions, u"ExceptionEXE07", u"Camera.exe");
  auto before = AllValues(RegKey::Tovi);
  auto exceptionsBefore = AllValues(RegKey::Exceptions);

  agent::ResetSettingsToInitial();
  LoadAgentSettings();
  auto after = AllValues(RegKey::Tovi);

  // Every value that was there is as it was.
  for (const auto& [name, stored] : before) {
    ASSERT_TRUE(after.count(name)) << Utf16ToUtf8(name);
    EXPECT_TRUE(after[name] == stored) << Utf16ToUtf8(name);
  }
  // The missing value came back with its default; the reader also created the values it
  // reads that the first run leaves out.
  Stored v;
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"DelayBootUpMS", &v));
  EXPECT_EQ(*(DWORD*)v.bytes.data(), 5000u);
  for (const auto& [name, stored] : after) {
    if (before.count(name) || name == u"DelayBootUpMS") continue;
    const SettingDef* def = FindSettingDef(name.c_str());
    ASSERT_NE(def, nullptr) << Utf16ToUtf8(name);
    EXPECT_FALSE(def->readOnly) << Utf16ToUtf8(name);
    EXPECT_TRUE(stored == Expected(*def)) << Utf16ToUtf8(name);
  }
  EXPECT_EQ(AllValues(RegKey::Exceptions), exceptionsBefore);

  // Memory: the stored choices, with the agent's gates applied.
  EXPECT_EQ(agent::AutoStart, 0);
  EXPECT_EQ(agent::DelayUnknownCallerMS, 4000u);
  EXPECT_EQ(agent::NoKeyBoardHook, 1);  // no hook without VolumeControl
  EXPECT_EQ(agent::DelayBootUpMS, 5000u);
  EXPECT_EQ(std::u16string(agent::IncomingText), DeviceIncomingText());
  EXPECT_EQ(ExceptionList[2][0], 0);  // too long for its slot: left stored, slot empty
  EXPECT_EQ(std::u16string(ExceptionList[7]), u"Camera.exe");

  // A third run changes nothing more.
  auto second = AllValues(RegKey::Tovi);
  LoadAgentSettings();
  EXPECT_EQ(AllValues(RegKey::Tovi), second);
}

// A value stored in another form than the agent writes is read by the rule the lock screen
// reads it by, and it is never replaced by a default: only a missing value is created.
TEST_F(AgentSettingsTest, ValuesOfAnotherFormAreReadAndKept) {
  LoadAgentSettings();
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
    const void* var;
    bool isByte;
    DWORD expected;  // in memory after the read
  } cases[] = {
      {u"PasswordLock", REG_DWORD, {1, 0, 0, 0}, &agent::PasswordLock, true, 1},  // its first byte
      {u"AutoStart", REG_DWORD, {0, 0, 0, 0}, &agent::AutoStart, true, 0},
      {u"IdleStart", REG_BINARY, {}, &agent::IdleStart, true, 1},         // empty: the default
      {u"OffLCD", REG_BINARY, {20, 9}, &agent::OffLCD, true, 20},
      {u"DisplayMode", REG_BINARY, {0xFF}, &agent::DisplayMode, true, 2},  // clamped
      {u"DelayBootUpMS", REG_BINARY, {3}, &agent::DelayBootUpMS, false, 5000},  // not four bytes
      {u"WakeUpDelayMS", REG_BINARY, {0xE8, 3, 0, 0}, &agent::WakeUpDelayMS, false, 1000},
  };
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  for (const Case& c : cases) RegSetValueExW(key, c.name, 0, c.type, c.bytes.data(), (DWORD)c.bytes.size());
  RegCloseKey(key);
  auto before = AllValues(RegKey::Tovi);
  agent::ResetSettingsToInitial();
  LoadAgentSettings();
  EXPECT_EQ(AllValues(RegKey::Tovi), before);
  for (const Case& c : cases) {
    DWORD got = c.isByte ? *(const BYTE*)c.var : *(const DWORD*)c.var;
    EXPECT_EQ(got, c.expected) << Utf16ToUtf8(c.name);
  }
}

TEST_F(AgentSettingsTest, IncomingTextFallsBackToThePhonesTitleThenNothing) {
  LoadAgentSettings();  // first run: IncomingText stays empty until the next start
  EXPECT_EQ(agent::IncomingText[0], 0);
  RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", u"Ringing");
  LoadAgentSettings();
  EXPECT_EQ(std::u16string(agent::IncomingText), u"Ringing");
  RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", u"");
  agent::IncomingText[0] = 0;
  LoadAgentSettings();
  EXPECT_EQ(std::u16string(agent::IncomingText), u"Nothing");
  SetText(RegKey::Tovi, u"IncomingText", u"Incoming");
  LoadAgentSettings();
  EXPECT_EQ(std::u16string(agent::IncomingText), u"Incoming");
}

TEST_F(AgentSettingsTest, GatesChangeOnlyMemory) {
  LoadAgentSettings();
  SetByte(RegKey::Tovi, u"ShowSMSPreview", 1);  // without LockNotification
  SetByte(RegKey::Tovi, u"ShowAppointment", 9);
  SetByte(RegKey::Tovi, u"AppointmentDays", 200);
  SetByte(RegKey::Tovi, u"DialedID", 1);  // without CallerID
  SetDword(u"CallerIDKeyDelay", 10);
  SetByte(RegKey::Tovi, u"WallpaperChangeTime", 5);
  SetText(RegKey::Tovi, u"Wallpaper", u"\\My Documents\\a.JPG");
  SetText(RegKey::Tovi, u"WallpaperL", u"\\My Documents\\pics\\");
  agent::ResetSettingsToInitial();
  LoadAgentSettings();
  EXPECT_EQ(agent::ShowSMSPreview, 0);
  EXPECT_EQ(agent::ShowAppointment, 6);
  EXPECT_EQ(agent::AppointmentDays, 100);
  EXPECT_EQ(agent::DialedID, 0);
  EXPECT_EQ(agent::CallerIDKeyDelay, 70u);
  EXPECT_EQ(agent::WallpaperChangeTime, 5);  // a folder for landscape: cycling stays
  Stored v;
  ASSERT_TRUE(ReadValue(RegKey::Tovi, u"ShowAppointment", &v));
  EXPECT_EQ(v.bytes, std::vector<BYTE>{9});

  SetText(RegKey::Tovi, u"WallpaperL", u"\\My Documents\\b.png");
  LoadAgentSettings();
  EXPECT_EQ(agent::WallpaperChangeTime, 0);  // two pictures: nothing to cycle
}

}  // namespace
