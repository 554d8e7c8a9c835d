// The HTC extras of the simulated phone: the navigation wheel of "HTCAPI.dll" posting
// WM_NAVWHEEL for `ctl wheel` to the window that opened it, and the G-sensor service
// whose orientation value follows `ctl gsensor` once a program has started it.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

// Drives the simulated phone with control commands and checks the outcome from a program's side,
// through a registry value or window messages. One fixture starts the device with both extras
// switched on, the other adds no arguments and serves as the counterpart without them. Both main
// tests are a single sequence: each step relies on the service state, the open wheel or the last
// orientation left by the step before, so their order matters.
const WCHAR kKey[] = u"Software\\HTC\\HTCSensor\\GSensor";

class HtcDevice : public testsupport::DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--gsensor", "1", "--navwheel", "1"}; }
  // The result of the read is ignored. 0xDEAD matches no expected orientation, so a value left
  // untouched fails the comparison.
  DWORD Orientation() {
    DWORD v = 0xDEAD;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, kKey, u"EventChanged", &v);
    return v;
  }
  // Sets one of the service's events as a program does.
  static bool SetServiceEvent(const WCHAR* name) {
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, name);
    if (!e) return false;
    // CreateEventW opens an event that already has this name. The error code must be read before
    // EventModify can change it; without ERROR_ALREADY_EXISTS the event was only just made here,
    // and no service was behind it.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    EventModify(e, EVENT_SET);
    CloseHandle(e);
    return existed;
  }
};

TEST_F(HtcDevice, TheSensorServiceReportsOrientationsOnlyWhileStarted) {
  EXPECT_EQ(Orientation(), 0x10u) << "upright at boot";
  // Stopped: the value stays.
  auto r = dev().Ctl({"gsensor", "landscape-left"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("not reported"), std::string::npos) << r.out;
  EXPECT_EQ(Orientation(), 0x10u);

  ASSERT_TRUE(SetServiceEvent(u"HTC_GSENSOR_SERVICESTART")) << "the service's event exists";
  // 0x12 is the landscape-left given while the service was stopped, so starting it publishes the
  // remembered orientation without a new command.
  EXPECT_TRUE(Eventually([&] { return Orientation() == 0x12u; })) << "the current orientation once started";
  struct Case {
    std::vector<std::string> args;
    DWORD value;
  };
  // Rows with three numbers give raw axis values. In 700, 300, 0 the first is largest and yields
  // 0x12, like landscape-left; in 10, -20, -990 the third dominates and yields 0x00.
  const Case cases[] = {
      {{"portrait"}, 0x10},      {{"upside-down"}, 0x11},      {{"landscape-left"}, 0x12},
      {{"landscape-right"}, 0x13}, {{"0", "981", "0"}, 0x10}, {{"0", "-981", "120"}, 0x11},
      {{"700", "300", "0"}, 0x12}, {{"-700", "-300", "50"}, 0x13}, {{"10", "-20", "-990"}, 0x00},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cmd = {"gsensor"};
    cmd.insert(cmd.end(), c.args.begin(), c.args.end());
    auto res = dev().Ctl(cmd);
    EXPECT_EQ(res.status, 0) << res.err;
    // Read without polling: the value has to be in the registry by the time the command returns.
    EXPECT_EQ(Orientation(), c.value) << res.out;
  }
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"gsensor"}, {"gsensor", "sideways"}, {"gsensor", "1", "2"}, {"gsensor", "x", "0", "0"}})
    EXPECT_EQ(dev().Ctl(bad).status, 2);

  ASSERT_TRUE(SetServiceEvent(u"HTC_GSENSOR_SERVICESTOP"));
  EXPECT_TRUE(Eventually([&] { return dev().Ctl({"gsensor", "portrait"}).out.find("not reported") != std::string::npos; }));
  // 0x00 comes from the last row of the table; a reported portrait would have made it 0x10.
  EXPECT_EQ(Orientation(), 0x00u);
}

TEST_F(HtcDevice, TheWheelStepsGoToTheWindowThatOpenedIt) {
  // Declared before the window, so they are destroyed after it: its handler holds references to
  // both.
  std::mutex mu;
  std::vector<WPARAM> steps;
  testsupport::WindowThread window(u"WheelTest", u"WheelTest", [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_NAVWHEEL) {
      std::lock_guard<std::mutex> lk(mu);
      steps.push_back(w);
    }
    return false;
  });
  // Takes the lock itself, so it must not be called with mu held.
  auto count = [&] {
    std::lock_guard<std::mutex> lk(mu);
    return steps.size();
  };
  EXPECT_EQ(dev().Ctl({"wheel", "+1"}).status, 1) << "nobody opened the wheel";

  HMODULE htc = LoadLibraryW(u"HTCAPI.dll");
  ASSERT_NE(htc, nullptr);
  auto open = reinterpret_cast<int (*)(HWND, int)>(GetProcAddressW(htc, u"HTCNavOpen"));
  auto setMode = reinterpret_cast<int (*)(HWND, int)>(GetProcAddressW(htc, u"HTCNavSetMode"));
  auto close = reinterpret_cast<int (*)(int)>(GetProcAddressW(htc, u"HTCNavClose"));
  ASSERT_TRUE(open && setMode && close);
  // Setting a mode returns 0 here and 1 after the open below, so the open has to come first.
  EXPECT_EQ(setMode(window.hwnd(), 4), 0) << "a mode for a window that has not opened it";
  ASSERT_EQ(open(window.hwnd(), 1), 1);
  EXPECT_EQ(setMode(window.hwnd(), 4), 1);

  ASSERT_EQ(dev().Ctl({"wheel", "+3"}).status, 0);
  ASSERT_EQ(dev().Ctl({"wheel", "-2"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return count() == 5; }));
  {
    std::lock_guard<std::mutex> lk(mu);
    // One message per step, with the direction in wParam: +3 gives three 0x800, then -2 gives two
    // 0x900.
    EXPECT_EQ(steps, (std::vector<WPARAM>{0x800, 0x800, 0x800, 0x900, 0x900}));
  }
  // A sign and a non-zero number are required, and -101 is refused as well. Status 2 marks a bad
  // argument, status 1 a wheel nobody has open.
  for (const char* bad : {"3", "+0", "-101", "+x", "+"}) EXPECT_EQ(dev().Ctl({"wheel", bad}).status, 2) << bad;

  EXPECT_EQ(close(4), 1);
  EXPECT_EQ(dev().Ctl({"wheel", "+1"}).status, 1) << "closed";
  EXPECT_EQ(count(), 5u);
}

class PlainDevice : public testsupport::DeviceTest {};

TEST_F(PlainDevice, HasNeitherTheWheelNorTheSensor) {
  EXPECT_EQ(LoadLibraryW(u"HTCAPI.dll"), nullptr);
  DWORD v = 0;
  EXPECT_NE(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kKey, u"EventChanged", &v), S_OK);
  // The arguments are well formed, so the status is 1 and not 2.
  EXPECT_EQ(dev().Ctl({"gsensor", "portrait"}).status, 1);
  EXPECT_EQ(dev().Ctl({"wheel", "+1"}).status, 1);
}

}  // namespace
