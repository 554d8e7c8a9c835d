// "UnlockRunEXE": what an unlock starts when no popup's application is due.
#include <gtest/gtest.h>

#include <string>

#include "device_fixture.h"
#include "lock_globals.h"
#include "unlock_flow.h"

namespace {

class UnlockExeTest : public testsupport::DeviceTest {
 protected:
  void Store(DWORD type, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, RegValue::UnlockRunEXE, 0, type, (const BYTE*)text.c_str(), (DWORD)(text.size() + 1) * 2);
    RegCloseKey(key);
  }
};

TEST_F(UnlockExeTest, NothingStartedWithoutAnExistingProgram) {
  ASSERT_TRUE(dev().Install());
  EXPECT_FALSE(RunUnlockEXE());  // no key
  Store(REG_SZ, u"");
  EXPECT_FALSE(RunUnlockEXE());
  Store(REG_SZ, u"\\Windows\\nothing.exe");
  EXPECT_FALSE(RunUnlockEXE());
  // Longer than a path can be: not cut to some other path, just absent.
  Store(REG_SZ, u"\\Windows\\probe.exe" + std::u16string(300, u'x'));
  EXPECT_FALSE(RunUnlockEXE());
  EXPECT_FALSE(dev().WaitForEvent("probe.exe", 0.5));
}

TEST_F(UnlockExeTest, StartsTheNamedProgramWhateverTheValueType) {
  ASSERT_TRUE(dev().Install());  // puts probe.exe into \Windows
  Store(REG_BINARY, u"\\Windows\\probe.exe");
  EXPECT_TRUE(RunUnlockEXE());
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\probe.exe\"")) << dev().EventsLog();
}

}  // namespace
