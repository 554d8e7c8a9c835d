// Shared by the agent's tests on the simulated phone: Vigil2.exe runs for real and a probe
// installed as tovi.exe stands in for the lock screen, recording every message it gets.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace agenttest {

inline const char kAgentPath[] = "\\Program Files\\Tovi\\Vigil2.exe";
inline const char kToviPath[] = "\\Program Files\\Tovi\\tovi.exe";

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A message number as the probe writes it ("0x0401").
inline std::string Hex(UINT msg) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%04X", msg);
  return buf;
}

// Installs a program at a CE path that runs the probe with extra leading arguments.
inline void InstallProbeAs(testsupport::Device& dev, const std::string& cePath, const std::string& args) {
  std::string host = dev.HostPath(cePath);
  std::string folder = host.substr(0, host.rfind('/'));
  ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
  unlink(host.c_str());  // never write through the installed link into the build
  std::ofstream out(host);
  out << "#!/bin/sh\nexport PHONESIM_CMDLINE=\"" << args << " $PHONESIM_CMDLINE\"\nexec '"
      << testsupport::BinDir() << "/probe.exe'\n";
  out.close();
  ASSERT_EQ(chmod(host.c_str(), 0755), 0);
}

inline void SetFlag(const WCHAR* name, BYTE value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
  RegCloseKey(key);
}

// A window of the test program that records the suite's messages (WM_APP and up) with
// their parameters and the host time each arrived.
class MessageRecorder {
 public:
  struct Got {
    UINT msg;
    WPARAM w;
    LPARAM l;
    std::chrono::steady_clock::time_point at;
    bool operator==(const Got& o) const { return msg == o.msg && w == o.w && l == o.l; }
  };
  MessageRecorder(const std::u16string& cls, const std::u16string& title)
      : window_(cls, title, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
          if (m >= WM_APP) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.push_back({m, w, l, std::chrono::steady_clock::now()});
          }
          return false;
        }) {}
  HWND hwnd() const { return window_.hwnd(); }
  std::vector<Got> All() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  // What came after the first `from` messages.
  std::vector<Got> Since(size_t from) {
    std::vector<Got> all = All();
    return std::vector<Got>(all.begin() + (ptrdiff_t)std::min(from, all.size()), all.end());
  }
  size_t Size() { return All().size(); }
  size_t Count(UINT m) {
    size_t n = 0;
    for (const Got& g : All()) n += g.msg == m;
    return n;
  }

 private:
  std::mutex mu_;
  std::vector<Got> got_;
  testsupport::WindowThread window_;
};

inline std::ostream& operator<<(std::ostream& o, const MessageRecorder::Got& g) {
  char buf[64];
  snprintf(buf, sizeof buf, "{0x%04X, %llu, %lld}", g.msg, (unsigned long long)g.w, (long long)g.l);
  return o << buf;
}

// A device per test, read through the stand-in's message log and the agent's own log.
class AgentProbeTest : public testsupport::DeviceTest {
 protected:
  // What the stand-in lock screen received: "Tovi<TAB>what<TAB>wParam<TAB>lParam" lines.
  std::string ToviMessages() { return ReadHostFile(dev().root() + "/tovi.msgs"); }
  bool ToviGot(const std::string& line, double seconds = 10) {
    return testsupport::Eventually([&] { return ToviMessages().find(line) != std::string::npos; }, seconds);
  }
  // Vigil2.log, each UTF-16 unit cut to its low byte (the agent logs ASCII).
  std::string AgentLog() {
    std::string raw = ReadHostFile(dev().HostPath("\\Program Files\\Tovi\\Vigil2.log"));
    std::string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) text += raw[i] ? raw[i] : '?';
    return text;
  }
  bool AgentLogged(const std::string& text, double seconds = 10) {
    return testsupport::Eventually([&] { return AgentLog().find(text) != std::string::npos; }, seconds);
  }
  HWND Agent() { return FindWindowW(kVigil2Class, kVigil2Title); }
};

// A device with the real agent and lock screen installed and DebugOn set; skipped when
// tovi.exe is not built.
class SuiteDeviceTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat((testsupport::BinDir() + "/tovi.exe").c_str(), &st) != 0) GTEST_SKIP() << "tovi.exe is not built";
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
    SetFlag(RegValue::DebugOn, 1);
  }
  std::string ToviLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi.log"); }
  std::string AgentLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\Vigil2.log"); }
};

// The agent installed with the stand-in lock screen (a probe logging to tovi.msgs).
class AgentDeviceTest : public AgentProbeTest {
 protected:
  void SetUp() override {
    AgentProbeTest::SetUp();
    ASSERT_TRUE(dev().Install());
    InstallProbeAs(dev(), kToviPath, "-window Tovi Tovi -log tovi.msgs");
    SetFlag(u"DebugOn", 1);  // the key exists: no first-run boxes
  }

  void StartAgent() {
    ASSERT_EQ(dev().Ctl({"run", kAgentPath}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2"));
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi"));
    // The launch is over once the agent's WM_SlideLaunched timer has run; until then a
    // lock would not start a second lock screen.
    ASSERT_TRUE(AgentLogged("Message: 0x113 0x401 "));
  }

  bool InFront(const char* cls, int seconds = 10) {
    return dev().Ctl({"wait-foreground", cls, std::to_string(seconds)}).status == 0;
  }
  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
};

}  // namespace agenttest
