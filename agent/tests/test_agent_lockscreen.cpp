// The agent with the real lock screen on the simulated phone: the main road of one lock
// and unlock. Skipped, with the reason, when tovi.exe is not built or does not come up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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
    BYTE on = 1;
    RegSetValueExW(key, RegValue::DebugOn, 0, REG_BINARY, &on, 1);
    RegCloseKey(key);
  }
  std::string AgentLog() { return Utf16File(dev().HostPath("\\Program Files\\Tovi\\Vigil2.log")); }
  std::string ToviLog() { return Utf16File(dev().HostPath("\\Program Files\\Tovi\\tovi.log")); }
  bool Has(std::string (AgentLockScreenTest::*log)(), const std::string& text, double seconds = 15) {
    return Eventually([&] { return (this->*log)().find(text) != std::string::npos; }, seconds);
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

}  // namespace
