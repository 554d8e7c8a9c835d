// The status-row readers against state-store values on a simulated phone.
#include <gtest/gtest.h>

#include "ce.h"
#include "device_fixture.h"
#include "status_icons.h"

namespace {

// The simulated phone lives for the whole suite, while the state store on it is cleared before
// each test. Tests write values with Set, run a reader and then look at the globals it fills,
// StatusIcons and CellDataType.
class StatusIconsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { device_ = new testsupport::Device(); }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
  }
  void SetUp() override {
    // A failed ASSERT returns from SetUp at once, so the registry calls below run only on a phone
    // that started.
    ASSERT_TRUE(device_->ok()) << "phonesim start failed";
    // Every case starts from a state store without any of the values.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"System\\State");
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM");
    RegDeleteKeyW(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides");
  }
  static void Set(HKEY root, const WCHAR* path, const WCHAR* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    // A null name creates the key and stores nothing in it, which lets a case tell "key present"
    // from "value present".
    if (name) {
      ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&value, 4), ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }
  static testsupport::Device* device_;
};
testsupport::Device* StatusIconsTest::device_ = nullptr;

const WCHAR* const kHardware = u"System\\State\\Hardware";
const WCHAR* const kWidcomm = u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode";

TEST_F(StatusIconsTest, TableOfCases) {
  // The Bluetooth rows fix a precedence for slot 3: 0x15 has bits 0, 2 and 4 set and gives 9,
  // while 0x11, without bit 2, gives 8. Slot 1 follows bit 0 alone, so 0x04 leaves it 0. Once the
  // WIDCOMM key exists its mask decides slot 3, and a missing mask counts as 0 even with a headset
  // present.
  struct Case {
    const char* name;
    int bluetooth, wifi, headset, widcommMask, connections, cellular;  // -1: value absent
    bool widcommKey;
    BYTE slots[5];  // slot 0 comes from the absent "Mode": ring
    BYTE cell;
  } cases[] = {
      {"nothing set", -1, -1, -1, -1, -1, -1, false, {2, 0, 0, 0, 0}, 0},
      {"bt 0x15 without widcomm", 0x15, -1, -1, -1, -1, -1, false, {2, 4, 0, 9, 0}, 0},
      {"bt 0x11", 0x11, -1, -1, -1, -1, -1, false, {2, 4, 0, 8, 0}, 0},
      {"bt 0x04 alone", 0x04, -1, -1, -1, -1, -1, false, {2, 0, 0, 9, 0}, 0},
      {"bt 1 with headset", 1, -1, 1, -1, -1, -1, false, {2, 4, 0, 6, 0}, 0},
      {"widcomm mask 0 beats headset", 1, -1, 1, 0, -1, -1, true, {2, 4, 0, 0, 0}, 0},
      {"widcomm key without mask", 0x15, -1, 1, -1, -1, -1, true, {2, 4, 0, 0, 0}, 0},
      {"widcomm mask set", 0, -1, 0, 2, -1, -1, true, {2, 0, 0, 6, 0}, 0},
      {"wifi bit 1 clear", -1, 1, -1, -1, -1, -1, false, {2, 0, 0, 0, 0}, 0},
      {"wifi on", -1, 3, -1, -1, -1, -1, false, {2, 0, 5, 0, 0}, 0},
      {"connections", -1, -1, -1, -1, 2, -1, false, {2, 0, 0, 0, 7}, 0},
      {"cellular 0x41", -1, -1, -1, -1, -1, 0x41, false, {2, 0, 0, 0, 0}, 7},
      {"cellular 0x80", -1, -1, -1, -1, -1, 0x80, false, {2, 0, 0, 0, 0}, 0},
      {"cellular 0x05", -1, -1, -1, -1, -1, 0x05, false, {2, 0, 0, 0, 0}, 3},
  };
  for (auto& c : cases) {
    // The rows share one store, so it is cleared by hand between them. Otherwise the Bluetooth
    // value of an early row would still light slot 1 in "wifi on".
    SetUp();
    if (c.bluetooth >= 0) Set(HKEY_LOCAL_MACHINE, kHardware, u"Bluetooth", (DWORD)c.bluetooth);
    if (c.wifi >= 0) Set(HKEY_LOCAL_MACHINE, kHardware, u"Wifi", (DWORD)c.wifi);
    if (c.headset >= 0) Set(HKEY_LOCAL_MACHINE, kHardware, u"Headset", (DWORD)c.headset);
    if (c.widcommKey)
      Set(HKEY_LOCAL_MACHINE, kWidcomm, c.widcommMask >= 0 ? u"ActiveProfileMask" : nullptr, (DWORD)c.widcommMask);
    if (c.connections >= 0) Set(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count", (DWORD)c.connections);
    if (c.cellular >= 0)
      Set(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Cellular System Connected", (DWORD)c.cellular);
    // The 0xEE filler matches no expected value, so an expected 0 passes only if the reader wrote
    // it.
    memset(StatusIcons, 0xEE, sizeof StatusIcons);
    CellDataType = 0xEE;
    ReadStatusIcons();
    for (int i = 0; i < 5; i++) EXPECT_EQ(StatusIcons[i], c.slots[i]) << c.name << " slot " << i;
    EXPECT_EQ(CellDataType, c.cell) << c.name;
  }
}

TEST_F(StatusIconsTest, RingerModes) {
  struct Case {
    DWORD mode;
    BYTE icon;
  } cases[] = {{0, 2}, {1, 3}, {2, 1}, {7, 1}};
  // No clearing is needed here, because each row overwrites the same value. Modes 2 and 7 share
  // icon 1.
  for (auto& c : cases) {
    Set(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", c.mode);
    StatusIcons[0] = 0;
    ReadRingerMode();
    EXPECT_EQ(StatusIcons[0], c.icon) << c.mode;
  }
}

// Bits count from 1 and only the low seven matter: 0x41 gives 7, 0x0C gives 4, and 0x80 alone
// gives 0.
TEST(HighestBitNumber, Bits) {
  struct Case {
    DWORD bits;
    int n;
  } cases[] = {{0, 0}, {1, 1}, {0x40, 7}, {0x41, 7}, {0x80, 0}, {0xFF, 7}, {0x100, 0}, {0x0C, 4}};
  for (auto& c : cases) EXPECT_EQ(HighestBitNumber(c.bits), c.n) << c.bits;
}

}  // namespace
