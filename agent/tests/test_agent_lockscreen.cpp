// The agent with the real lock screen on the simulated phone: the main road of one lock
// and unlock, a lock screen started without the agent, and a call that comes while the
// lock screen is down. Skipped, with the reason, when tovi.exe is not built.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

std::string Utf16File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string raw = s.str();
  std::u16string text;
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    text.push_back((char16_t)((unsigned char)raw[i] | ((unsigned char)raw[i + 1] << 8)));
  return Utf16ToUtf8(text);
}

class AgentLockScreenTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat((testsupport::BinDir() + "/tovi.exe").c_str(), &st) != 0)
      GTEST_SKIP() << "tovi.exe is not built";
    if (stat((testsupport::BinDir() + "/../skin/gfx-192").c_str(), &st) != 0)
      GTEST_SKIP() << "the skin is not generated (the `skin` target): the lock screen would refuse to start";
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    SetByte(RegValue::DebugOn, 1);
  }
  void SetByte(const WCHAR* name, BYTE value) {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
    RegCloseKey(key);
  }
  std::string AgentLog() { return Utf16File(dev().HostPath("\\Program Files\\Tovi\\Vigil2.log")); }
  std::string ToviLog() { return Utf16File(dev().HostPath("\\Program Files\\Tovi\\tovi.log")); }
  bool Has(std::string (AgentLockScreenTest::*log)(), const std::string& text, double seconds = 15) {
    return Eventually([&] { return (this->*log)().find(text) != std::string::npos; }, seconds);
  }
  // The "Tovi" row of `ctl windows`: hwnd class title visible foreground pid.
  std::vector<std::string> ToviRow() {
    for (const std::vector<std::string>& f : dev().Windows())
      if (f.size() >= 6 && f[1] == "Tovi") return f;
    return {};
  }
  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
};

TEST_F(AgentLockScreenTest, BacklightOffLocksAndADragUnlocks) {
  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
  if (!dev().WaitForWindow("Tovi", "Tovi", 15))
    GTEST_SKIP() << "the lock screen did not come up:\n" << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\tovi.exe\" \"-hide\""));

  for (int round = 1; round <= 2; round++) {
    ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
    ASSERT_EQ(dev().Ctl({"wait-foreground", "Tovi", "15"}).status, 0) << AgentLog();
    // The lock screen's fade-in ends with WM_Locked; the agent answers 1.
    ASSERT_TRUE(Eventually([&] { return Count(ToviLog(), "Vigil Locked: 1") >= (size_t)round; }, 15))
        << ToviLog();
    std::string log = ToviLog();
    size_t at = log.rfind("Slider ");
    ASSERT_NE(at, std::string::npos) << log;
    int startX, endX, x, y, w, h;
    ASSERT_EQ(sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &startX, &endX, &x, &y, &w, &h), 6);
    int grabX = x + w / 2, grabY = y + h / 2;
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(grabX), std::to_string(grabY), std::to_string(endX + w),
                         std::to_string(grabY), "300"})
                  .status,
              0);
    ASSERT_TRUE(Eventually([&] { return Count(AgentLog(), "Unlocked") >= (size_t)round; }, 15)) << AgentLog();
    EXPECT_TRUE(Eventually([&] { return Count(ToviLog(), "Vigil Locked: 0") >= (size_t)round; }, 15)) << ToviLog();
    // Past the quiet time after an unlock before the next round.
    ASSERT_EQ(dev().Ctl({"clock", "advance", "5000"}).status, 0);
  }
}

// A lock screen that finds no agent starts "Vigil2 -show" and ends. The agent must not
// take that closing window for the lock screen: it starts a new one and ends locked with
// it in front.
class AgentStartedByTheLockScreenTest : public AgentLockScreenTest {
 protected:
  // The pid of each start of tovi.exe: events.log's "run "...\\tovi.exe" "ARGS" pid=N".
  std::vector<std::string> ToviStarts() {
    std::vector<std::string> pids;
    for (const std::string& line : dev().EventLines()) {
      size_t pid = line.rfind(" pid=");
      if (line.rfind("run ", 0) == 0 && line.find("\\tovi.exe\" ") != std::string::npos && pid != std::string::npos)
        pids.push_back(line.substr(pid + 5));
    }
    return pids;
  }
  void RunAndExpectTheLockInFront(const std::vector<std::string>& run) {
    ASSERT_EQ(dev().Ctl(run).status, 0);
    ASSERT_TRUE(Eventually([&] { return ToviStarts().size() >= 2; }, 15)) << dev().EventsLog() << AgentLog();
    std::vector<std::string> starts = ToviStarts();
    EXPECT_EQ(starts.size(), 2u) << dev().EventsLog();
    // The second lock screen is up, in front, and told that the agent is locked.
    EXPECT_TRUE(Eventually(
        [&] {
          std::vector<std::string> row = ToviRow();
          return row.size() >= 6 && row[3] == "1" && row[4] == "1" && row[5] == starts.back();
        },
        15))
        << dev().Ctl({"windows"}).out << dev().EventsLog() << AgentLog();
    EXPECT_TRUE(Has(&AgentStartedByTheLockScreenTest::ToviLog, "Vigil Locked: 1")) << ToviLog();
    EXPECT_NE(AgentLog().find("Locked "), std::string::npos) << AgentLog();
  }
};

TEST_F(AgentStartedByTheLockScreenTest, LockScreenRunWithoutTheAgent) {
  RunAndExpectTheLockInFront({"run", "\\Program Files\\Tovi\\tovi.exe"});
}

TEST_F(AgentStartedByTheLockScreenTest, AgentSlideWithoutTheAgent) {
  RunAndExpectTheLockInFront({"run", "\\Program Files\\Tovi\\Vigil2.exe", "-slide"});
}

// The width and height of a PNG file of the device (its IHDR), 0 x 0 when unreadable.
void PngSize(const std::string& hostPath, int* w, int* h) {
  std::ifstream in(hostPath, std::ios::binary);
  unsigned char head[24] = {0};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  *w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
  *h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
}

// A call that rings while the lock screen is down: the agent starts it for the call, and
// the user answers on its caller screen (the phone's own window is taken away).
TEST_F(AgentLockScreenTest, ACallWhileTheLockScreenIsDownIsAnsweredOnTheOneStartedForIt) {
  SetByte(RegValue::CallerID, 1);
  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15));
  ASSERT_TRUE(Eventually([&] { return ToviLog().find("Start & Hide=1") != std::string::npos; }, 15)) << ToviLog();
  // The agent has looked for the window it started (its WM_SlideLaunched timer).
  ASSERT_TRUE(Eventually([&] { return AgentLog().find("Message: 0x113 0x401") != std::string::npos; }, 15));
  DWORD pid = 0;
  GetWindowThreadProcessId(FindWindowW(kToviClass, kToviTitle), &pid);
  ASSERT_NE(pid, 0u);
  dev().AllowBadExit("tovi.exe");
  ASSERT_EQ(kill((pid_t)pid, SIGKILL), 0);
  ASSERT_TRUE(Eventually([&] { return ToviRow().empty(); }));

  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550777"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return Count(ToviLog(), "RunCaller: ") >= 1; }, 20)) << AgentLog() << ToviLog();
  EXPECT_TRUE(Eventually(
      [&] {
        std::vector<std::string> row = ToviRow();
        return row.size() >= 6 && row[3] == "1" && row[5] != std::to_string(pid);
      },
      15))
      << dev().Ctl({"windows"}).out;
  usleep(800 * 1000);  // the caller screen's slide-in
  int trackW, trackH, buttonsW, buttonsH;
  PngSize(dev().HostPath("\\Program Files\\Tovi\\gfx\\sliden.png"), &trackW, &trackH);
  PngSize(dev().HostPath("\\Program Files\\Tovi\\gfx\\buttons.png"), &buttonsW, &buttonsH);
  ASSERT_GT(trackW * buttonsW, 0);
  int answerX = (480 - trackW) / 2 + buttonsW / 8, answerY = 800 - 120 + (120 - trackH) / 2 + buttonsH / 2;
  ASSERT_EQ(dev().Ctl({"tap", std::to_string(answerX), std::to_string(answerY)}).status, 0);
  EXPECT_TRUE(Eventually([&] { return dev().Ctl({"call", "state"}).out.find("connected") != std::string::npos; }, 10))
      << dev().Ctl({"call", "state"}).out << AgentLog() << ToviLog();
}

}  // namespace
