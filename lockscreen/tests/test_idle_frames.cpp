// The idle lock screen draws nothing: with a still wallpaper, no charging and nothing
// animating, no frame reaches the screen between two minute changes once the caption's
// sweeps, the fades and the credit banner are done; the clock still shows the next minute.
// Frames are counted by the device as tovi presents them (`phonesim ctl frames`).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

class IdleLock : public locke2e::ToviDeviceTest {
 protected:
  // Frames the program presented so far (-1 when the device does not answer).
  long long Frames(const std::string& pid) {
    testsupport::CtlResult r = dev().Ctl({"frames"});
    if (r.status != 0) return -1;
    std::istringstream in(r.out);
    std::string p;
    long long n;
    while (in >> p >> n)
      if (p == pid) return n;
    return 0;
  }
  // Waits until no frame came for `quiet` seconds; false after `limit` seconds.
  bool WaitForRest(const std::string& pid, double quiet, double limit) {
    long long last = Frames(pid);
    double still = 0, waited = 0;
    while (waited < limit) {
      usleep(250000);
      waited += 0.25;
      long long now = Frames(pid);
      still = now == last ? still + 0.25 : 0;
      last = now;
      if (still >= quiet) return true;
    }
    return false;
  }
};

TEST_F(IdleLock, NoFrameBetweenTwoMinuteChanges) {
  // The screen stays on by itself; no appointment lines (their fade then never moves);
  // the clock starts early in a minute.
  SetByte(RegValue::OffLCD, 0);
  SetByte(RegValue::ACOffLCD, 0);
  SetByte(RegValue::ShowAppointment, 0);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-03-04T10:20:00"}).status, 0);
  locke2e::FakeAgent agent;
  StartLocked(agent);
  const std::vector<std::string> row = ToviRow();
  ASSERT_GE(row.size(), 6u);
  const std::string pid = row[5];
  ASSERT_TRUE(Eventually([&] { return Frames(pid) > 0; })) << "tovi presents through DirectDraw";
  // The caption sweeps five times and the credit banner scrolls away once (some 30 s).
  ASSERT_TRUE(WaitForRest(pid, 2.0, 90)) << "the frames never stopped: " << Frames(pid);

  // A minute change redraws the clock, and then the screen is still again.
  // Counted before the change: the redraw may come before a count taken after it.
  const long long before = Frames(pid);
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-03-04T10:21:00"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return Frames(pid) > before; }, 5)) << "the clock showed no new minute";
  ASSERT_TRUE(WaitForRest(pid, 1.0, 10));

  // Five seconds within that minute: not one frame.
  const long long still = Frames(pid);
  sleep(5);
  EXPECT_EQ(Frames(pid), still) << "frames while nothing moved";

  // The clock's own timer still updates the minutes.
  ASSERT_EQ(dev().Ctl({"clock", "set", "2026-03-04T10:22:00"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return Frames(pid) > still; }, 5)) << "the next minute was not drawn";
}

}  // namespace
