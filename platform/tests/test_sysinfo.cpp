// System information: OEM text from the device configuration, platform, version, texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "ce.h"

namespace {

// Queries system information against a simulated device whose files live in a temporary directory
// made fresh for each test. SetUp creates that directory and points PHONESIM_ROOT at it before the
// test body runs, so a device.conf written under root_ supplies the answers. Spi turns a failed
// query into a fixed failure text, which lets success and failure be compared the same way.
// TearDown then deletes the tree.
class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tovi-sys-XXXXXX";
    // mkdtemp replaces the X characters in place, so tmpl must be a writable array and holds the
    // real path only after this call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0); }
  std::u16string Spi(UINT action, UINT bytes = 256) {
    // The default of 256 bytes is exactly these 128 two-byte units. The leading question mark
    // shows up in the result if a call succeeds without writing anything.
    WCHAR buf[128] = {u'?'};
    if (!SystemParametersInfoW(action, bytes, buf, 0)) return u"<fail>";
    return buf;
  }
  std::string root_;
};

TEST_F(SysInfoTest, OemTextComesFromTheDeviceConfiguration) {
  EXPECT_EQ(Spi(SPI_GETOEMINFO), u"PhoneSim");
  EXPECT_EQ(Spi(SPI_GETPLATFORMTYPE, 64), u"PocketPC");
  // The temporary stream is flushed and closed at the end of this statement, so the next query
  // sees the whole file. The earlier defaults must not stick, and the blanks around the oem key
  // and its value must be dropped.
  std::ofstream(root_ + "/device.conf") << "# device\nwidth=480\n oem = Acme Phone X1 \nplatform=Smartphone\n";
  EXPECT_EQ(Spi(SPI_GETOEMINFO), u"Acme Phone X1");
  EXPECT_EQ(Spi(SPI_GETPLATFORMTYPE, 64), u"Smartphone");
  // The text and its terminator must fit in the given bytes.
  EXPECT_EQ(Spi(SPI_GETOEMINFO, 28), u"Acme Phone X1");
  // The text has 13 units, so with its terminator it needs 14 * 2 = 28 bytes; 27 is one short.
  EXPECT_EQ(Spi(SPI_GETOEMINFO, 27), u"<fail>");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Spi(12345), u"<fail>");
}

TEST_F(SysInfoTest, VersionIsFiveTwo) {
  OSVERSIONINFOW v = {};
  EXPECT_FALSE(GetVersionExW(&v));  // the size must be filled in
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 2u);
  EXPECT_EQ(v.dwPlatformId, (DWORD)VER_PLATFORM_WIN32_CE);
}

TEST_F(SysInfoTest, FormatMessageGivesSystemTexts) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of this pointer,
  // hence the cast. The caller owns the block and releases it with LocalFree, which returns null
  // on success.
  LPWSTR text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, ERROR_FILE_NOT_FOUND, 0, (LPWSTR)&text, 0, nullptr);
  ASSERT_GT(n, 2u);
  ASSERT_NE(text, nullptr);
  std::u16string s(text);
  EXPECT_EQ(s.size(), n);
  EXPECT_EQ(s, u"The system cannot find the file specified.\r\n");
  EXPECT_EQ(LocalFree(text), nullptr);
  // Into a caller's buffer: it must be large enough.
  WCHAR small[8];
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, small, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  WCHAR big[128];
  EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, big, 128, nullptr), 0u);
  EXPECT_EQ(std::u16string(big), u"Access is denied.\r\n");
  // Every code the platform leaves in GetLastError has a text.
  for (DWORD code : {0u, 2u, 3u, 5u, 6u, 8u, 14u, 18u, 50u, 80u, 87u, 122u, 123u, 145u, 183u, 234u, 259u, 1006u, 1018u,
                     126u, 127u, 1167u, 1400u, 1407u, 1410u, 1460u}) {
    SCOPED_TRACE(code);
    EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, big, 128, nullptr), 0u);
  }
  // The old value points at freed memory; clearing it lets the check below prove that a failed
  // call leaves no buffer behind.
  text = nullptr;
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xDEAD, 0,
                           (LPWSTR)&text, 0, nullptr),
            0u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
