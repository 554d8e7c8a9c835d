// The log file on the simulated phone: exact bytes, cuts, rotation and the last line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "log_file.h"

namespace {

namespace fs = std::filesystem;

const char kExe[] = "\\Program Files\\Tovi\\tovi.exe";

class LogFileTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    setenv("PHONESIM_EXE", kExe, 1);
    folder_ = dev().HostPath("\\Program Files\\Tovi");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    unsetenv("PHONESIM_EXE");
    DeviceTest::TearDown();
  }
  std::string HostLog(const std::string& name) { return folder_ + "/" + name; }
  // The file's bytes as UTF-16 units (little-endian, no byte-order mark expected).
  std::u16string ReadUtf16(const std::string& name) {
    std::ifstream in(HostLog(name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back((char16_t)((uint8_t)bytes[i] | (uint8_t)bytes[i + 1] << 8));
    return text;
  }
  void Write(const std::string& name, const std::string& content) {
    std::ofstream(HostLog(name), std::ios::binary) << content;
  }
  std::string ReadRaw(const std::string& name) {
    std::ifstream in(HostLog(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void SetDebugOn(DWORD v) {
    ASSERT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"DebugOn", v)));
  }
  std::string folder_;
};

// "HH:MM:SS \t": the clock part of a line, checked for shape and then taken as it is.
std::u16string ClockOf(const std::u16string& line) {
  EXPECT_GE(line.size(), 10u);
  for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(line[i] >= u'0' && line[i] <= u'9') << i;
  EXPECT_EQ(line[2], u':');
  EXPECT_EQ(line[5], u':');
  EXPECT_EQ(line.substr(8, 2), u" \t");
  return line.substr(0, 10);
}

TEST_F(LogFileTest, LongFormatLineBytesAndQuitLast) {
  {
    LogFile log(u"tovi.log");
    LogPrint(u"start %d %s", 7, u"ok");
  }
  const std::u16string text = ReadUtf16("tovi.log");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text[0], 0xFEFF);  // no byte-order mark
  const size_t firstEnd = text.find(u"\r\n");
  ASSERT_NE(firstEnd, std::u16string::npos);
  const std::u16string first = text.substr(0, firstEnd + 2);
  const std::u16string second = text.substr(firstEnd + 2);
  // 85 MB free, as the simulated phone reports it.
  EXPECT_EQ(first, ClockOf(first) + u"89128960 \tstart 7 ok\r\n");
  EXPECT_EQ(second, ClockOf(second) + u"89128960 \tquit\r\n");
}

TEST_F(LogFileTest, ShortFormatForTheAgentAndTheSettingsProgram) {
  for (const char16_t* name : {u"Vigil2.log", u"tovi Settings.log"}) {
    {
      LogFile log(name);
      LogPrint(u"%s", u"hello");
    }
    const std::u16string text = ReadUtf16(Utf16ToUtf8(name));
    const size_t end = text.find(u"\r\n");
    ASSERT_NE(end, std::u16string::npos);
    const std::u16string first = text.substr(0, end + 2);
    EXPECT_EQ(first, ClockOf(first) + u"hello\r\n");
    EXPECT_EQ(text.substr(end + 2 + 10), u"quit\r\n");
  }
}

TEST_F(LogFileTest, LongMessagesAreCut) {
  const std::u16string long300(300, u'x');
  {
    LogFile log(u"Vigil2.log");
    LogPrint(u"%s", long300.c_str());                  // message cut to 255, line to 259
    LogWrite(ProgramLog(), long300.c_str());          // line cut to 259
    LogPrint(u"%s", std::u16string(247, u'y').c_str());  // 10 + 247 + 2 = 259: fits whole
  }
  const std::u16string text = ReadUtf16("Vigil2.log");
  // A cut line loses its line end, so the lines follow each other at 259 characters.
  ASSERT_GE(text.size(), 259u * 3);
  EXPECT_EQ(text.substr(10, 249), std::u16string(249, u'x'));
  EXPECT_EQ(text[259 + 9], u'\t');
  EXPECT_EQ(text.substr(259 + 10, 249), std::u16string(249, u'x'));
  EXPECT_EQ(text.substr(2 * 259 + 10, 249), std::u16string(247, u'y') + u"\r\n");
  EXPECT_EQ(text.substr(3 * 259 + 10), u"quit\r\n");
}

TEST_F(LogFileTest, RotationWithDebugOn) {
  SetDebugOn(1);
  Write("tovi.log", "previous");
  Write("tovi.log.1", "one");
  Write("tovi.log.9", "nine");
  { LogFile log(u"tovi.log"); }
  EXPECT_EQ(ReadRaw("tovi.log.1"), "previous");
  EXPECT_EQ(ReadRaw("tovi.log.2"), "one");
  EXPECT_EQ(ReadRaw("tovi.log.9"), "nine");  // no copy 8 to move over it
  EXPECT_FALSE(fs::exists(HostLog("tovi.log.10")));
  for (int n = 3; n <= 8; n++) EXPECT_FALSE(fs::exists(HostLog("tovi.log." + std::to_string(n)))) << n;
  // The log itself starts empty: only the closing line.
  const std::u16string text = ReadUtf16("tovi.log");
  EXPECT_EQ(text.substr(10 + 10), u"quit\r\n");

  // The next start shifts the copies once more.
  { LogFile log(u"tovi.log"); }
  EXPECT_EQ(ReadRaw("tovi.log.3"), "one");
  EXPECT_EQ(ReadRaw("tovi.log.2"), "previous");
}

TEST_F(LogFileTest, NoRotationWithoutDebugOnOrForSettingsAndChooser) {
  SetDebugOn(0);
  Write("tovi.log", "previous");
  { LogFile log(u"tovi.log"); }
  EXPECT_FALSE(fs::exists(HostLog("tovi.log.1")));

  SetDebugOn(1);
  for (const char* name : {"tovi Settings.log", "tovic.log"}) {
    Write(name, "previous");
    { LogFile log(Utf8ToUtf16(name).c_str()); }
    EXPECT_FALSE(fs::exists(HostLog(std::string(name) + ".1"))) << name;
  }
  // The agent rotates like the lock screen.
  Write("Vigil2.log", "previous");
  { LogFile log(u"Vigil2.log"); }
  EXPECT_EQ(ReadRaw("Vigil2.log.1"), "previous");
}

// DebugOn is one byte as both programs read it: stored as the one byte the settings
// program writes, it rotates too.
TEST_F(LogFileTest, ByteDebugOnRotates) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  BYTE on = 1;
  ASSERT_EQ(RegSetValueExW(key, u"DebugOn", 0, REG_BINARY, &on, 1), ERROR_SUCCESS);
  RegCloseKey(key);
  Write("Vigil2.log", "previous");
  { LogFile log(u"Vigil2.log"); }
  EXPECT_EQ(ReadRaw("Vigil2.log.1"), "previous");
}

// The lines of the log, without their clock.
std::vector<std::u16string> Messages(const std::u16string& text) {
  std::vector<std::u16string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(u"\r\n", at);
    if (end == std::u16string::npos) break;
    lines.push_back(text.substr(at + 10, end - at - 10));
    at = end + 2;
  }
  return lines;
}

// A line repeated in a tight loop (a wait that keeps failing) is written a few times a
// second and counted after that, so a runaway program cannot fill the device's storage.
TEST_F(LogFileTest, RepeatedLinesAreCountedNotWritten) {
  {
    LogFile log(u"Vigil2.log");
    for (int i = 0; i < 1000; i++) LogPrint(u"Timer Notification");
    LogPrint(u"other");
    ASSERT_EQ(dev().Ctl({"clock", "advance", "1000"}).status, 0);  // the next second
    for (int i = 0; i < 5; i++) LogPrint(u"other");
  }
  std::vector<std::u16string> expected = {u"Timer Notification", u"Timer Notification", u"Timer Notification",
                                          u"repeated 997 times",  u"other",              u"other",
                                          u"other",              u"other",              u"repeated 2 times",
                                          u"quit"};
  EXPECT_EQ(Messages(ReadUtf16("Vigil2.log")), expected);
}

TEST_F(LogFileTest, NothingAfterQuitAndAnUnopenableLogIsSilent) {
  {
    LogFile log(u"tovic.log");
    LogClose(&log);
    LogPrint(u"after close");
  }
  const std::u16string text = ReadUtf16("tovic.log");
  EXPECT_EQ(text.find(u"after close"), std::u16string::npos);
  EXPECT_EQ(text.substr(text.size() - 6), u"quit\r\n");

  // A log whose folder does not exist: the open fails, nothing is made anywhere, and
  // lines, the close and the destructor after it are dropped without a fault.
  const std::string tree = dev().HostPath("\\");
  auto files = [&] {
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(tree)) all.push_back(e.path().string());
    return all;
  };
  const std::vector<std::string> before = files();
  setenv("PHONESIM_EXE", "\\No Such Folder\\tovi.exe", 1);
  {
    LogFile log(u"tovi.log");
    EXPECT_EQ(log.file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ProgramLog(), &log);
    LogPrint(u"dropped");
    LogClose(&log);
    LogPrint(u"dropped again");
  }
  EXPECT_EQ(files(), before);
  EXPECT_FALSE(fs::exists(dev().HostPath("\\No Such Folder")));
  EXPECT_EQ(ProgramLog(), nullptr);
}

}  // namespace
