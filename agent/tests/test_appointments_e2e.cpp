// The calendar, the agent and the lock screen together on the simulated phone: an
// appointment added with `ctl pim` is exported and shown under the clock, and goes when
// it is deleted; the next alarm counts down as the device clock moves; the open tasks are
// exported as their count changes; out of 500 appointments the six next ones are shown. Skipped, with the reason, when tovi.exe or
// the skin is not built.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "agent_test_support.h"
#include "ce.h"
#include "device_fixture.h"
#include "display_engine.h"
#include "image_load.h"
#include "pim_ctl.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;
using testsupport::PimAdd;

std::string Utf16Text(const std::string& raw) {
  std::u16string text;
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    text.push_back((char16_t)((unsigned char)raw[i] | ((unsigned char)raw[i + 1] << 8)));
  return Utf16ToUtf8(text);
}

// The lock screen's info area as it last laid it out (its DebugOn line).
struct InfoArea {
  int alarmY = 0, pairs = 0, top = 0, bottom = 0;
};

class AppointmentsE2E : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat((testsupport::BinDir() + "/tovi.exe").c_str(), &st) != 0) GTEST_SKIP() << "tovi.exe is not built";
    if (stat((testsupport::BinDir() + "/../skin/gfx-192").c_str(), &st) != 0)
      GTEST_SKIP() << "the skin is not generated (the `skin` target): the lock screen would refuse to start";
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    agenttest::SetFlag(RegValue::DebugOn, 1);
    agenttest::SetFlag(u"ShowAppointment", 6);
    agenttest::SetFlag(u"AppointmentDays", 7);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2024-03-11T09:00:00"}).status, 0);
  }
  std::string ToviLog() {
    return Utf16Text(agenttest::ReadHostFile(dev().HostPath("\\Program Files\\Tovi\\tovi.log")));
  }
  std::string AgentLog() {
    return Utf16Text(agenttest::ReadHostFile(dev().HostPath("\\Program Files\\Tovi\\Vigil2.log")));
  }
  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
  }
  // Starts the agent locked at once, with the lock screen in front.
  void StartLocked() {
    ASSERT_EQ(dev().Ctl({"run", agenttest::kAgentPath, "-show"}).status, 0);
    ASSERT_TRUE(Eventually([&] { return ToviLog().find("Vigil Locked: 1") != std::string::npos; }, 20))
        << ToviLog() << AgentLog();
  }
  // The export the lock screen or the calendar asked for: its timer runs on the device
  // clock, which the test moves on; then the lock screen reads the export.
  void ExportNow() {
    size_t before = Count(ToviLog(), "GetAP");
    // Done once the lock screen laid the info area out after reading the export.
    auto read = [&] {
      std::string log = ToviLog();
      size_t at = log.rfind("GetAP");
      return Count(log, "GetAP") > before && log.find("Info area: ", at) != std::string::npos;
    };
    for (int tries = 0; tries < 30; tries++) {
      dev().Ctl({"clock", "advance", "4000"});
      if (Eventually(read, 1)) return;
    }
    FAIL() << "no export reached the lock screen\n" << AgentLog();
  }
  InfoArea LastInfoArea() {
    InfoArea a;
    std::string log = ToviLog();
    size_t at = log.rfind("Info area: ");
    if (at != std::string::npos)
      sscanf(log.c_str() + at, "Info area: alarm %d, %d appointments %d..%d", &a.alarmY, &a.pairs, &a.top,
             &a.bottom);
    return a;
  }
  // The screen's pixels (RGB565) once the appointment lines have faded in.
  std::vector<uint16_t> Screen(const std::string& name, int* width) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    std::string ce = "\\" + name + ".png";
    EXPECT_EQ(dev().Ctl({"screenshot", dev().HostPath(ce)}).status, 0);
    if (!display_.backBuffer) InitDisplayForTests(display_, 1024, 1024, 1, 0, nullptr);
    Surface s;
    std::vector<uint16_t> px;
    if (!LoadSurface(s, display_, Utf8ToUtf16(ce).c_str(), 0, 0, 0, 0)) return px;
    *width = s.width;
    px.assign(s.pixels, s.pixels + (size_t)s.width * s.height);
    return px;
  }
  // Pixels of rows [y0, y1) that differ between two screens.
  static int Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int w, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = 0; x < w; x++) {
        size_t i = (size_t)y * w + x;
        if (i < a.size() && i < b.size() && a[i] != b[i]) n++;
      }
    return n;
  }
  std::string ExportedSubject(int n) {
    WCHAR path[64], subject[260] = {0};
    swprintf(path, 64, u"%s\\%d", RegKey::Appointments, n);
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, path, RegValue::Subject, subject, 260))) return "";
    return Utf16ToUtf8(subject);
  }
  DisplayEngine display_;
};

TEST_F(AppointmentsE2E, AnAppointmentComesAndGoesWithTheCalendar) {
  StartLocked();
  ExportNow();  // the lock screen's own request at start: nothing to show yet
  int w = 0;
  std::vector<uint16_t> before = Screen("appointments-none", &w);
  ASSERT_GT(w, 0);
  InfoArea empty = LastInfoArea();
  EXPECT_EQ(empty.pairs, 0) << ToviLog();

  uint32_t id = PimAdd({"appointment", "add", "Dentist", "2024-03-11T14:00", "2024-03-11T15:00", "--location",
                        "Main St"});
  ASSERT_NE(id, 0u);
  ExportNow();
  EXPECT_EQ(ExportedSubject(0), "Dentist");
  std::string log = ToviLog();
  EXPECT_NE(log.find("AP0 Dentist"), std::string::npos) << log;
  EXPECT_NE(log.find("AP0 2:00p-3:00p (Main St)"), std::string::npos) << log;
  InfoArea one = LastInfoArea();
  EXPECT_EQ(one.pairs, 1);
  EXPECT_GT(one.bottom, one.top);
  std::vector<uint16_t> shown = Screen("appointments-dentist", &w);
  EXPECT_GT(Changed(before, shown, w, one.top, one.bottom), w / 2) << "the two lines are drawn";

  ASSERT_EQ(dev().Ctl({"pim", "delete", std::to_string(id)}).status, 0);
  ExportNow();
  EXPECT_EQ(ExportedSubject(0), "");
  EXPECT_EQ(LastInfoArea().pairs, 0);
  std::vector<uint16_t> gone = Screen("appointments-deleted", &w);
  EXPECT_LT(Changed(before, gone, w, one.top, one.bottom), w / 20) << "the lines are gone";
}

TEST_F(AppointmentsE2E, TheNextAlarmCountsDownWithTheClock) {
  // 11:30:30 today: two and a half hours ahead, with half a minute to spare for the start.
  SYSTEMTIME st{2024, 3, 0, 11, 11, 30, 30, 0};
  FILETIME next;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &next));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::StateAlarms, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, StateValue::Next, 0, REG_BINARY, (const BYTE*)&next, 8);
  RegCloseKey(key);
  agenttest::SetFlag(RegValue::OffLCD, 0);  // the display stays on while the hours pass
  StartLocked();
  ASSERT_TRUE(Eventually([&] { return ToviLog().find("Next alarm: 11:30a (in 2 hours 30 minutes)") != std::string::npos; }))
      << ToviLog();
  EXPECT_GT(LastInfoArea().top, LastInfoArea().alarmY) << "the alarm line has a height";
  ASSERT_EQ(dev().Ctl({"clock", "advance", "3600000"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return ToviLog().find("Next alarm: 11:30a (in 1 hour 30 minutes)") != std::string::npos; }))
      << ToviLog();
  ASSERT_EQ(dev().Ctl({"clock", "advance", "5340000"}).status, 0);  // 11:29:00 and a few seconds
  EXPECT_TRUE(Eventually([&] { return ToviLog().find("Next alarm: 11:30a (in 1 minute)") != std::string::npos; }))
      << ToviLog();
  ASSERT_EQ(dev().Ctl({"clock", "advance", "120000"}).status, 0);  // past it
  EXPECT_TRUE(Eventually([&] { return ToviLog().find("Next alarm: 11:30a\r") != std::string::npos; }))
      << ToviLog();
}

// The daemon counts the open tasks into the state store; the agent's watch on that count
// runs the task export.
TEST_F(AppointmentsE2E, TheTaskExportFollowsTheCountOfOpenTasks) {
  StartLocked();
  auto exported = [&](DWORD count, std::vector<std::string> subjects) {
    return Eventually([&] {
      DWORD n = 0;
      if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, &n)) || n != count)
        return false;
      for (size_t i = 0; i < subjects.size(); i++) {
        WCHAR path[64], subject[260] = {0};
        swprintf(path, 64, u"%s\\%d", RegKey::Tasks, (int)i + 1);
        if (FAILED(RegistryGetString(HKEY_CURRENT_USER, path, RegValue::Subject, subject, 260)) ||
            Utf16ToUtf8(subject) != subjects[i])
          return false;
      }
      return true;
    }, 20);
  };
  ASSERT_NE(PimAdd({"task", "add", "Taxes", "--due", "2024-04-30"}), 0u);
  EXPECT_TRUE(exported(1, {"Taxes"})) << AgentLog();
  // A finished task changes no count; the next open one, due earlier, comes first.
  ASSERT_NE(PimAdd({"task", "add", "Done already", "--complete"}), 0u);
  ASSERT_NE(PimAdd({"task", "add", "Rent", "--due", "2024-03-31"}), 0u);
  EXPECT_TRUE(exported(2, {"Rent", "Taxes"})) << AgentLog();
}

TEST_F(AppointmentsE2E, OutOfFiveHundredTheSixNextAreShown) {
  // Every half hour from 10:00 on, added in a scrambled order: appointment k starts at
  // 10:00 + 30 k minutes; the ones before 09:00 + 1 h have ended or are about to.
  for (int i = 0; i < 500; i++) {
    int k = (i * 7919) % 500;
    int minutes = 10 * 60 + 30 * k;
    char start[32], end[32];
    snprintf(start, sizeof start, "2024-03-%02dT%02d:%02d", 11 + minutes / 1440, minutes % 1440 / 60, minutes % 60);
    snprintf(end, sizeof end, "2024-03-%02dT%02d:%02d", 11 + (minutes + 20) / 1440, (minutes + 20) % 1440 / 60,
             (minutes + 20) % 60);
    ASSERT_NE(PimAdd({"appointment", "add", "appt " + std::to_string(k), start, end}), 0u) << start;
  }
  StartLocked();
  auto started = std::chrono::steady_clock::now();
  ExportNow();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 30.0) << "the export of 500 appointments took " << seconds << " s";
  for (int n = 0; n < 6; n++) EXPECT_EQ(ExportedSubject(n), "appt " + std::to_string(n));
  EXPECT_EQ(ExportedSubject(6), "");
  std::string log = ToviLog();
  for (int n = 0; n < 6; n++)
    EXPECT_NE(log.find("AP" + std::to_string(n) + " appt " + std::to_string(n)), std::string::npos) << n;
  EXPECT_EQ(LastInfoArea().pairs, 6) << log;
}

}  // namespace
