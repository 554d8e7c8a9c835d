// The password pad on the simulated phone, with this test standing in for the agent: a
// window "Vigil2" that records what tovi.exe posts and sends to it. PasswordLock is on, the
// PIN "1234" is stored as a salted record and PasswordTime is 60 seconds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "password_pad.h"
#include "pin_record.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

using locke2e::FakeAgent;

struct Rgb {
  int r = -1, g = -1, b = -1;
};

class PadE2E : public locke2e::PinLockTest {
 protected:
  void SlideToUnlock() { DragKnobToTheEnd(); }
  // Waits for the pad (its key images loaded after the slide-in) and reads its key grid.
  bool WaitForPad() {
    if (!LogHas("PW Keys loading gfx")) return false;
    std::string log = ToviLog();
    size_t at = log.rfind("PW keys ");
    return at != std::string::npos &&
           sscanf(log.c_str() + at, "PW keys %d,%d %dx%d", &left_, &padKeyY_, &keyW_, &keyH_) == 4 && keyW_ > 0;
  }
  // Taps the key that carries value (0..9 digits, 10 emergency, 11 cancel) in the grid
  // bottom row first: 10 0 11, 7 8 9, 4 5 6, 1 2 3.
  void TapKey(int value) {
    static const int kValues[12] = {10, 0, 11, 7, 8, 9, 4, 5, 6, 1, 2, 3};
    int index = 0;
    while (kValues[index] != value) index++;
    int x = left_ + (index % 3) * keyW_ + keyW_ / 2;
    int y = padKeyY_ - (index / 3) * keyH_ + keyH_ / 2;
    ASSERT_EQ(dev().Ctl({"tap", std::to_string(x), std::to_string(y)}).status, 0);
  }
  void TapPin(const char* digits) {
    for (const char* p = digits; *p; p++) TapKey(*p - '0');
  }
  Rgb Pixel(int x, int y) {
    Rgb c;
    sscanf(dev().Ctl({"pixel", std::to_string(x), std::to_string(y)}).out.c_str(), "%d %d %d", &c.r, &c.g, &c.b);
    return c;
  }
  // The upper part of the pad (under the status bar, left of the title): red once tinted.
  Rgb TintProbe() { return Pixel(4, keyH_ * 30 / 44); }
  bool Reddened(const Rgb& before) {
    return Eventually([&] {
      Rgb now = TintProbe();
      return now.r >= before.r + 40 && now.r > now.g + 40 && now.r > now.b + 40;
    });
  }
  LONG_PTR ToviExStyle() { return GetWindowLongW(FindWindowW(kToviClass, kToviTitle), GWL_EXSTYLE); }
  // The typed PINs never reach the log: no message written since the pad opened holds
  // them (the lines before it carry unrelated numbers, such as the OS build), and the
  // pad's key and release lines are not written for it.
  void ExpectNoDigitsInLog(const std::vector<std::string>& pins) {
    std::string log = ToviLog();
    size_t opened = log.find("PW loading gfx");
    ASSERT_NE(opened, std::string::npos);
    std::istringstream in(log.substr(opened));
    std::string line;
    while (std::getline(in, line)) {
      size_t text = line.rfind('\t');  // after the time and free-memory fields
      if (text != std::string::npos) line = line.substr(text + 1);
      for (const std::string& pin : pins) EXPECT_EQ(line.find(pin), std::string::npos) << line;
      EXPECT_EQ(line.find("PW Released"), std::string::npos) << line;
      EXPECT_EQ(line.find("CheckReleasedButton"), std::string::npos) << line;
    }
  }

  int left_ = 0, padKeyY_ = 0, keyW_ = 0, keyH_ = 0;
};

TEST_F(PadE2E, WrongPinShakesRightPinUnlocks) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(WaitForPad()) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return (ToviExStyle() & WS_EX_TOPMOST) != 0; })) << std::hex << ToviExStyle();
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  usleep(300 * 1000);  // the pad's labels fade in
  Rgb before = TintProbe();

  TapPin("1235");
  EXPECT_TRUE(Reddened(before)) << "no red tint after a wrong PIN";
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  EXPECT_TRUE(ToviVisible());

  TapPin("1234");
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return !ToviVisible(); }));
  EXPECT_TRUE(LogHas("PW Unloading gfx"));
  EXPECT_EQ(ToviExStyle() & WS_EX_TOPMOST, 0);
  ExpectNoDigitsInLog({"1234", "1235"});
}

// The bottom-right key cancels while nothing is typed and deletes once a digit is.
TEST_F(PadE2E, BottomRightKeyDeletesTheLastDigit) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(WaitForPad()) << ToviLog();
  TapPin("129");
  TapKey(11);
  TapPin("34");
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

TEST_F(PadE2E, HardwareKeysTypeThePin) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(WaitForPad()) << ToviLog();
  for (const char* k : {"9", "END", "1", "2", "3", "4"}) ASSERT_EQ(dev().Ctl({"key", k}).status, 0) << k;
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  ExpectNoDigitsInLog({"1234", "9123"});
}

TEST_F(PadE2E, EndWithNothingTypedGoesBackToTheLockScreen) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(WaitForPad()) << ToviLog();
  ASSERT_EQ(dev().Ctl({"key", "END"}).status, 0);
  EXPECT_TRUE(LogHas("PW Unloading gfx")) << ToviLog();
  usleep(300 * 1000);
  EXPECT_EQ(agent.Count(WM_Unlocked), 0);
  EXPECT_TRUE(ToviVisible());
  EXPECT_EQ(ToviExStyle() & WS_EX_TOPMOST, 0);
}

TEST_F(PadE2E, NotYetDueUnlocksDirectly) {
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:30"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_EQ(ToviLog().find("PW loading gfx"), std::string::npos);
}

// Without the pad's images, or without a usable PIN record, the password is off for this
// unlock: it is logged, and the slide unlocks without a pad.
TEST_F(PadE2E, MissingPadImageTurnsThePasswordOff) {
  FakeAgent agent;
  StartLocked(agent);
  // Gone after the start-up skin check, which would refuse to start without it.
  ASSERT_EQ(std::remove(dev().HostPath("\\Program Files\\Tovi\\gfx\\pwbox.png").c_str()), 0);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(LogHas("PasswordLock: pad image missing, lock off"));
  EXPECT_EQ(ToviLog().find("PW loading gfx"), std::string::npos);
}

TEST_F(PadE2E, UnusableRecordTurnsThePasswordOff) {
  const BYTE notDigits[4] = {'1', '2', '3', 'a'};
  SetBinary(RegValue::SavedPassword, notDigits, 4);
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
  SlideToUnlock();
  ASSERT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
  EXPECT_TRUE(LogHas("PasswordLock: no usable SavedPassword, lock off"));
  EXPECT_EQ(ToviLog().find("PW loading gfx"), std::string::npos);
}

// ---- the pad's layout in both orientations at both densities ------------------------------

struct PadScreen {
  const char* name;
  std::vector<std::string> startArgs;
  int width, height;  // portrait
};

void PrintTo(const PadScreen& s, std::ostream* out) { *out << s.name; }

struct Rect {
  int x, y, w, h;
  bool Meets(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool Inside(int sw, int sh) const { return x >= 0 && y >= 0 && x + w <= sw && y + h <= sh; }
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

class PadLayoutE2E : public PadE2E, public ::testing::WithParamInterface<PadScreen> {
 protected:
  std::vector<std::string> StartArgs() const override { return GetParam().startArgs; }
  int Layouts() {
    std::string log = ToviLog();
    int n = 0;
    for (size_t at = log.find("PW keys "); at != std::string::npos; at = log.find("PW keys ", at + 1)) n++;
    return n;
  }
  // Waits for a layout after the first `seen` ones and checks it on a screen of sw x sh:
  // title, boxes and keys inside the screen and apart, and each key's centre on that key.
  void CheckLayout(int seen, int sw, int sh) {
    ASSERT_TRUE(Eventually([&] { return Layouts() > seen; })) << ToviLog();
    ASSERT_TRUE(WaitForPad());
    std::string log = ToviLog();
    size_t at = log.rfind("PW title ");
    ASSERT_NE(at, std::string::npos);
    Rect title, box;
    int step = 0;
    ASSERT_EQ(sscanf(log.c_str() + at, "PW title %d,%d %dx%d boxes %d,%d %dx%d step %d", &title.x, &title.y, &title.w,
                     &title.h, &box.x, &box.y, &box.w, &box.h, &step),
              9);
    std::vector<std::pair<std::string, Rect>> parts = {{"title", title}};
    for (int i = 0; i < 4; i++) parts.push_back({"box " + std::to_string(i), {box.x + i * step, box.y, box.w, box.h}});
    for (int k = 0; k < 12; k++) {
      Rect key = {left_ + (k % 3) * keyW_, padKeyY_ - (k / 3) * keyH_, keyW_, keyH_};
      parts.push_back({"key " + std::to_string(k), key});
      EXPECT_EQ(PadKeyIndexAt(key.x + key.w / 2, key.y + key.h / 2, left_, padKeyY_, keyW_, keyH_), k);
    }
    for (size_t a = 0; a < parts.size(); a++) {
      EXPECT_TRUE(parts[a].second.Inside(sw, sh)) << parts[a].first << " " << parts[a].second;
      for (size_t b = a + 1; b < parts.size(); b++) {
        bool twoKeys = parts[a].first.rfind("key", 0) == 0 && parts[b].first.rfind("key", 0) == 0;
        if (!twoKeys) {
          EXPECT_FALSE(parts[a].second.Meets(parts[b].second))
              << parts[a].first << " " << parts[a].second << " meets " << parts[b].first << " " << parts[b].second;
        }
      }
    }
  }
  void OpenPad() {
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:01:05"}).status, 0);
    SlideToUnlock();
  }
};

// Opened in portrait, turned to landscape and back with the pad up: laid out again each
// time, and the PIN typed on the turned pad unlocks.
TEST_P(PadLayoutE2E, PortraitPadFollowsEachRotation) {
  const PadScreen& s = GetParam();
  FakeAgent agent;
  StartLocked(agent);
  OpenPad();
  CheckLayout(0, s.width, s.height);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  CheckLayout(1, s.height, s.width);
  ASSERT_EQ(dev().Ctl({"rotate", "0"}).status, 0);
  CheckLayout(2, s.width, s.height);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  CheckLayout(3, s.height, s.width);
  TapPin("1234");
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

TEST_P(PadLayoutE2E, LandscapePad) {
  const PadScreen& s = GetParam();
  FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  ASSERT_TRUE(LogHas("WM_SETTINGCHANGE")) << ToviLog();
  OpenPad();
  CheckLayout(0, s.height, s.width);
  TapPin("1234");
  EXPECT_TRUE(agent.WaitFor(WM_Unlocked)) << ToviLog();
}

INSTANTIATE_TEST_SUITE_P(Screens, PadLayoutE2E,
                         ::testing::Values(PadScreen{"d192", {}, 480, 800},
                                           PadScreen{"d96", {"--size", "240x400", "--dpi", "96"}, 240, 400}),
                         [](const ::testing::TestParamInfo<PadScreen>& info) { return std::string(info.param.name); });

}  // namespace
