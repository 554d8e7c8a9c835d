// The phone goes away under a running suite: `kill -9` of the daemon while the agent, the
// lock screen (locked) and the phone's own programs run. The lost connection is the device
// powering off: every program ends within two seconds, each says so in one line, and no
// log runs away meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "agent_test_support.h"
#include "ce.h"
#include "device_fixture.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "tovi_protocol.h"

namespace {

using agenttest::ReadHostFile;
using testsupport::Eventually;

// Gone, or a zombie nobody has reaped yet (the daemon that started it is dead).
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::string stat = ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close == std::string::npos || (close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X'));
}

off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

class DeviceGoneTest : public agenttest::SuiteDeviceTest {
 protected:
  std::string Log(const char* name) { return dev().HostPath(std::string("\\Program Files\\Tovi\\") + name); }
};

TEST_F(DeviceGoneTest, EveryProgramEndsAndNoLogRunsAway) {
  ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15)) << dev().EventsLog();
  ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
  ASSERT_EQ(dev().Ctl({"wait-foreground", "Tovi", "15"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 15));

  std::vector<pid_t> programs;
  std::istringstream ps(dev().Ctl({"ps"}).out);
  for (std::string line; std::getline(ps, line);) programs.push_back((pid_t)std::stol(line));
  ASSERT_GE(programs.size(), 2u) << dev().Ctl({"ps"}).out;
  std::vector<uint8_t> reply;
  ASSERT_TRUE(wire::Call(wire::OpCtlPing, wire::Writer(), reply));
  pid_t daemon = (pid_t)wire::Reader(reply).u32();
  ASSERT_GT(daemon, 0);
  const off_t agentLog = SizeOf(Log("Vigil2.log")), toviLog = SizeOf(Log("tovi.log"));

  ASSERT_EQ(kill(daemon, SIGKILL), 0);
  auto killed = std::chrono::steady_clock::now();
  for (pid_t pid : programs) EXPECT_TRUE(Eventually([&] { return Ended(pid); }, 2.0)) << "pid " << pid << " still runs";
  EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(2500));

  // A while later the logs have grown by a few lines at most.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(SizeOf(Log("Vigil2.log")) - agentLog, 4096) << ReadHostFile(Log("Vigil2.log"));
  EXPECT_LT(SizeOf(Log("tovi.log")) - toviLog, 4096);
  std::string said = ReadHostFile(dev().root() + "/phonesim.log");
  for (const char* exe : {"Vigil2.exe", "tovi.exe"}) {
    std::string line = std::string(exe) + " (pid ";
    size_t at = said.find(line);
    EXPECT_NE(at, std::string::npos) << exe << "\n" << said;
    if (at != std::string::npos) {
      EXPECT_EQ(said.find(line, at + 1), std::string::npos) << exe << " said it twice";
    }
  }
  wire::Reset();  // this process's own connection went with the daemon
}

}  // namespace
