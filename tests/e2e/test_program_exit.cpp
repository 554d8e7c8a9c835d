// The suite's programs end cleanly when their window is closed: exit code 0, and no
// sanitizer report from the exit (the device fails the test on either when it stops).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

struct Program {
  const char* exe;
  const char* windowClass;
  bool needsAgentWindow;  // the lock screen starts only beside an agent's window
};

// The programs that have a window of their own to close.
const Program kPrograms[] = {
    {"tovi.exe", "Tovi", true},
    {"Vigil2.exe", "Vigil2", false},
    {"tovic.exe", "ToviC", false},
    {"ToviSettings.exe", "ToviSettings", false},
};
void PrintTo(const Program& p, std::ostream* out) { *out << p.exe; }

class ProgramExit : public testsupport::DeviceTest, public ::testing::WithParamInterface<Program> {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
  }
  // The pid of the program's window, "" while there is none.
  std::string WindowPid(const std::string& cls) {
    for (const std::vector<std::string>& f : dev().Windows())
      if (f.size() >= 6 && f[1] == cls) return f[5];
    return "";
  }
  // The exit line of that process in events.log, "" while it runs.
  std::string ExitLine(const std::string& pid) {
    for (const std::string& line : dev().EventLines())
      if (line.rfind("exit ", 0) == 0 && line.find(" pid=" + pid + " ") != std::string::npos) return line;
    return "";
  }
};

TEST_P(ProgramExit, ClosingItsWindowEndsItWithCodeZero) {
  const Program& p = GetParam();
  std::unique_ptr<testsupport::WindowThread> agent;
  if (p.needsAgentWindow) agent = std::make_unique<testsupport::WindowThread>(kVigil2Class, kVigil2Title);
  ASSERT_EQ(dev().Ctl({"run", std::string("\\Program Files\\Tovi\\") + p.exe}).status, 0);
  std::string pid;
  ASSERT_TRUE(Eventually([&] { return !(pid = WindowPid(p.windowClass)).empty(); }, 15)) << dev().EventsLog();
  HWND window = FindWindowW(Utf8ToUtf16(p.windowClass).c_str(), nullptr);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  std::string line;
  ASSERT_TRUE(Eventually([&] { return !(line = ExitLine(pid)).empty(); }, 15)) << dev().EventsLog();
  EXPECT_NE(line.find(std::string(p.exe) + "\" pid=" + pid + " code=0"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Suite, ProgramExit, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.exe;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
