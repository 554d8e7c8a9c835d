// "tovi Settings.reg" as the Save button writes it on a simulated phone, byte for byte
// against the golden file.
#include <gtest/gtest.h>

#include <string>

#include "export_golden.h"
#include "reg_export.h"
#include "store_fixture.h"

using namespace storetest;

namespace {

// With the registry of a simulated phone.
using SettingsExportTest = StoreTest;

TEST_F(SettingsExportTest, SaveWritesTheGoldenFile) {
  GoldenSettings();
  GoldenProgramLists(true, true, true);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), Golden());
}

TEST_F(SettingsExportTest, WithoutExceptionsTheFileEndsAfterUnlockRunExe) {
  GoldenSettings();
  GoldenProgramLists(false, true, true);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), GoldenThrough(u"\"UnlockRunEXE\""));
}

TEST_F(SettingsExportTest, WithoutUnlockRunExeOrExceptionsTheFileEndsAfterDelayBootUp) {
  GoldenSettings();
  GoldenProgramLists(false, true, false);
  ASSERT_TRUE(WriteAllSettings());
  EXPECT_EQ(ReadHostFile(ExportPath()), GoldenThrough(u"\"DelayBootUpMS\""));
}

TEST_F(SettingsExportTest, ExceptionsAreExportedInSlotOrder) {
  GoldenSettings();
  GoldenProgramLists(true, false, true);
  SetText(u"ExceptionEXE12", u"b.exe", false, RegKey::Exceptions);
  SetText(u"ExceptionEXE03", u"a.exe", true, RegKey::Exceptions);
  SetText(u"ExceptionEXE07", std::u16string(130, u'e'), false, RegKey::Exceptions);  // too long: left out
  ASSERT_TRUE(WriteAllSettings());
  std::string want = GoldenThrough(u"[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi\\Exceptions]") +
                     Utf16Bytes(u"\"ExceptionEXE03\"=\"a.exe\"\r\n\"ExceptionEXE12\"=\"b.exe\"\r\n");
  EXPECT_EQ(ReadHostFile(ExportPath()), want);
}

}  // namespace
