// FileExists on a simulated phone: with DebugOn it writes "path (result)" to the log.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "lang_file.h"
#include "log_file.h"

namespace {

using testsupport::DeviceTest;

std::u16string ReadUtf16(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::u16string out;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back((char16_t)((unsigned char)bytes[i] | (unsigned char)bytes[i + 1] << 8));
  return out;
}

TEST_F(DeviceTest, FileExistsLogsOnlyWithDebugOn) {
  WCHAR folder[MAX_PATH];
  GetProgramFolder(folder, MAX_PATH);
  ASSERT_NE(folder[0], 0);
  // The test program's folder on the device (the log goes beside the executable).
  std::filesystem::create_directories(dev().HostPath(Utf16ToUtf8(folder)));
  std::u16string logCe = std::u16string(folder) + u"\\existence.log";
  {
    LogFile log(u"existence.log");
    DebugOn = false;
    EXPECT_TRUE(FileExists(folder));
    DebugOn = true;
    EXPECT_TRUE(FileExists(folder));
    EXPECT_FALSE(FileExists(u"\\nothing here.png"));
    DebugOn = false;
  }
  std::u16string text = ReadUtf16(dev().HostPath(Utf16ToUtf8(logCe)));
  std::u16string yes = std::u16string(folder) + u" (1)", no = u"\\nothing here.png (0)";
  EXPECT_NE(text.find(yes), std::u16string::npos) << Utf16ToUtf8(text);
  EXPECT_NE(text.find(no), std::u16string::npos) << Utf16ToUtf8(text);
  // Only the two lines written with DebugOn.
  size_t count = 0;
  for (size_t at = text.find(yes); at != std::u16string::npos; at = text.find(yes, at + 1)) count++;
  EXPECT_EQ(count, 1u);
}

}  // namespace
