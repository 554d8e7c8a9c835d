// A person setting and clearing the unlock PIN and setting and cancelling a sleep timer in
// ToviSettings.exe on the simulated phone, with the real agent and lock screen, by taps at
// the places the programs log: the PIN saved is the one the lock screen then asks for, a
// cleared PIN leaves the slide alone, two different entries set nothing, a sleep timer
// fires on the device clock and a cancelled one never does, and nothing typed on the pad
// reaches the log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "e2e_fixture.h"
#include "pin_record.h"

namespace {

using settingse2e::Point;
using settingse2e::Rows;
using settingse2e::SettingsE2E;
using testsupport::Eventually;

// The key of each pad cell, bottom row first, in both programs.
const int kCellKeys[12] = {10, 0, 11, 7, 8, 9, 4, 5, 6, 1, 2, 3};

struct PadGrid {
  int left = 0, bottomY = 0, w = 0, h = 0;
  Point Key(int key) const {
    int cell = 0;
    while (kCellKeys[cell] != key) cell++;
    return {left + (cell % 3) * w + w / 2, bottomY - (cell / 3) * h + h / 2};
  }
};

class PadTimerE2E : public SettingsE2E {
 protected:
  void SetUp() override {
    SettingsE2E::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // Past the boot minute, so the agent starts the lock screen hidden and locks on a trigger.
    ASSERT_EQ(dev().Ctl({"clock", "advance", "61000"}).status, 0);
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:00:00"}).status, 0);
  }
  std::string LockLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi.log"); }
  // The last "PW keys" layout a log holds after `from`.
  static bool ReadGrid(const std::string& log, size_t from, PadGrid* g) {
    size_t at = log.rfind("PW keys ");
    return at != std::string::npos && at >= from &&
           sscanf(log.c_str() + at, "PW keys %d,%d %dx%d", &g->left, &g->bottomY, &g->w, &g->h) == 4 && g->w > 0;
  }
  // The password row of General tapped: the pad slid in; its key grid.
  PadGrid OpenPad(const Rows& rows) {
    OpenPage(rows, 0);
    const size_t before = SettingsLog().size();
    HeldTap(rows.switchAt(rows.firstLine() + 2 * rows.height));
    EXPECT_TRUE(SlideDone("SlidePageToPad", before)) << SettingsLog();
    PadGrid g;
    EXPECT_TRUE(ReadGrid(SettingsLog(), before, &g)) << SettingsLog();
    return g;
  }
  // The suite and the settings program started and the pad open on it: the program's pid,
  // the pad's key grid and where the log stood once the pad was up.
  struct OnThePad {
    long pid;
    PadGrid pad;
    size_t before;
  };
  OnThePad StartOnThePad() {
    StartSuite();
    OnThePad on;
    on.pid = StartSettings();
    on.pad = OpenPad(ReadRows());
    on.before = SettingsLog().size();
    return on;
  }
  void TapKeys(const PadGrid& g, const char* digits) {
    for (const char* p = digits; *p; p++) Tap(g.Key(*p - '0'));
  }
  // The pad has gone after a finished entry or Cancel (the slide back has run).
  bool PadClosed(size_t from) { return SlideDone("SlidePadToPage", from); }
  // Save confirmed: the program ends and the restarted agent has a new lock screen up.
  void SaveAndWaitForTheNewSuite(long settingsPid) {
    const long lock = Pid("tovi.exe");
    Confirm(ReadBars().save);
    ASSERT_TRUE(Exited(settingsPid, 0)) << SettingsLog();
    ASSERT_TRUE(Eventually([&] { return Pid("tovi.exe") != 0 && Pid("tovi.exe") != lock; }, 15)) << dev().EventsLog();
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi", 15));
  }
  // The backlight goes off: locked. Two minutes later the slide is pulled to its end.
  void LockAndSlide() {
    const size_t before = LockLog().size();
    ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
    ASSERT_TRUE(Eventually([&] { return LockLog().find("Vigil Locked: 1", before) != std::string::npos; }, 15))
        << LockLog();
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-18T10:02:00"}).status, 0);
    int startX, endX, x, y, w, h;
    ASSERT_TRUE(Eventually([&] {
      std::string log = LockLog();
      size_t at = log.rfind("Slider ");
      return at != std::string::npos && at > before &&
             sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &startX, &endX, &x, &y, &w, &h) == 6;
    })) << LockLog();
    ASSERT_EQ(dev().Ctl({"drag", std::to_string(x + w / 2), std::to_string(y + h / 2), std::to_string(endX + w),
                         std::to_string(y + h / 2), "300"})
                  .status,
              0);
  }
  bool Unlocked(double seconds = 15) {
    return Eventually([&] { return AgentLog().find("Unlocked") != std::string::npos; }, seconds);
  }
  // The stored PIN record.
  PinRecord StoredPin() {
    PinRecord r{};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return r;
    r.size = sizeof r.bytes;
    if (RegQueryValueExW(key, RegValue::SavedPassword, nullptr, nullptr, r.bytes, &r.size) != ERROR_SUCCESS) r.size = 0;
    RegCloseKey(key);
    return r;
  }
  void StorePin(const char* digits) {
    PinRecord r;
    ASSERT_TRUE(MakePinRecord(reinterpret_cast<const BYTE*>(digits), &r));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, RegValue::SavedPassword, 0, REG_BINARY, r.bytes, r.size);
    RegCloseKey(key);
    SetByte(RegValue::PasswordLock, 1);
  }
  // No line the settings program wrote since its pad opened tells a digit typed, a pen
  // position or a key.
  void ExpectNothingTypedInTheLog(const std::vector<std::string>& pins) {
    std::string log = SettingsLog();
    size_t opened = log.find("PW loading gfx");
    ASSERT_NE(opened, std::string::npos) << log;
    size_t closed = log.find("PW Unloading gfx", opened);
    ASSERT_NE(closed, std::string::npos) << log;
    std::istringstream in(log.substr(opened, closed - opened));
    std::string line;
    while (std::getline(in, line)) {
      size_t text = line.rfind('\t');  // after the time (and any other) fields
      if (text != std::string::npos) line = line.substr(text + 1);
      for (const std::string& pin : pins) EXPECT_EQ(line.find(pin), std::string::npos) << line;
      EXPECT_EQ(line.find("x="), std::string::npos) << line;
      EXPECT_EQ(line.find("WM_KEY"), std::string::npos) << line;
    }
  }
};

TEST_F(PadTimerE2E, APinSetTwiceIsTheOneTheLockScreenAsksFor) {
  const auto [pid, pad, before] = StartOnThePad();
  TapKeys(pad, "4321");
  TapKeys(pad, "4321");
  ASSERT_TRUE(PadClosed(before)) << SettingsLog();
  ExpectNothingTypedInTheLog({"4321", "432", "321"});
  SaveAndWaitForTheNewSuite(pid);

  EXPECT_EQ(GetByte(RegValue::PasswordLock), 1);
  PinRecord stored = StoredPin();
  EXPECT_EQ(ClassifyPinRecord(stored), PinRecordSalted);
  const BYTE pin[PIN_DIGITS] = {'4', '3', '2', '1'};
  EXPECT_TRUE(PinMatchesRecord(pin, stored));

  LockAndSlide();
  ASSERT_TRUE(Eventually([&] { return LockLog().find("PW Keys loading gfx") != std::string::npos; })) << LockLog();
  EXPECT_FALSE(Unlocked(0.5)) << AgentLog();
  PadGrid lockPad;
  ASSERT_TRUE(Eventually([&] { return ReadGrid(LockLog(), 0, &lockPad); })) << LockLog();
  TapKeys(lockPad, "4321");
  EXPECT_TRUE(Unlocked()) << AgentLog() << LockLog();
}

TEST_F(PadTimerE2E, AClearedPinIsFourZeroBytesAndTheSlideUnlocks) {
  StorePin("4321");
  const auto [pid, pad, before] = StartOnThePad();
  TapKeys(pad, "4321");
  ASSERT_TRUE(PadClosed(before)) << SettingsLog();
  SaveAndWaitForTheNewSuite(pid);

  EXPECT_EQ(GetByte(RegValue::PasswordLock), 0);
  PinRecord stored = StoredPin();
  ASSERT_EQ(stored.size, 4u);
  EXPECT_EQ(stored.bytes[0] | stored.bytes[1] | stored.bytes[2] | stored.bytes[3], 0);

  LockAndSlide();
  EXPECT_TRUE(Unlocked()) << AgentLog() << LockLog();
  EXPECT_EQ(LockLog().find("PW Keys loading gfx"), std::string::npos);
}

// The first entry by stylus, the second by the hardware keypad.
TEST_F(PadTimerE2E, TwoDifferentEntriesSetNoPin) {
  const auto [pid, pad, before] = StartOnThePad();
  TapKeys(pad, "1357");
  for (const char* k : {"2", "4", "6", "8"}) ASSERT_EQ(dev().Ctl({"key", k}).status, 0) << k;
  // Still on the pad, asking for a new PIN: Cancel leaves it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(SettingsLog().find("SlidePadToPage done", before), std::string::npos) << SettingsLog();
  Tap(pad.Key(10));
  ASSERT_TRUE(PadClosed(before)) << SettingsLog();
  ExpectNothingTypedInTheLog({"1357", "2468", "135", "246"});
  SaveAndWaitForTheNewSuite(pid);

  EXPECT_EQ(GetByte(RegValue::PasswordLock), 0);
  EXPECT_EQ(ClassifyPinRecord(StoredPin()), PinRecordNone);
}

class SleepTimerE2E : public PadTimerE2E {
 protected:
  struct Wheels {
    int top = 0, bottom = 0, pitch = 0;
    Point start;
    int startW = 0, startH = 0;
  };
  bool SleepTimerStored() { return StoredTimer() != 0; }
  // Exact lines of the agent's log.
  bool AgentLine(const std::string& text) {
    std::istringstream in(AgentLog());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t tab = line.find('\t');
      if (tab != std::string::npos && line.substr(tab + 1) == text) return true;
    }
    return false;
  }
  // The Muzo page's sleep-timer row tapped; the page it opened (when it did).
  // A slow finger that rests before it lifts (no glide) from y0 to y1 at x.
  void SlowDrag(int x, int y0, int y1) {
    ASSERT_EQ(dev().Ctl({"down", std::to_string(x), std::to_string(y0)}).status, 0);
    const int steps = 8;
    for (int i = 1; i <= steps; i++) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      ASSERT_EQ(dev().Ctl({"move", std::to_string(x), std::to_string(y0 + (y1 - y0) * i / steps)}).status, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(dev().Ctl({"up", std::to_string(x), std::to_string(y1)}).status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // The Muzo page, below the screen's end in the menu: the menu is pulled up three rows.
  void OpenMuzoPage(const Rows& rows) {
    const Point row = rows.menuRow(7);
    const int up = 3 * rows.height;
    SlowDrag(row.x, row.y - rows.height, row.y - rows.height - up);
    const size_t before = SettingsLog().size();
    HeldTap({row.x, row.y - up});
    ASSERT_TRUE(SlideDone("SlideMenuToPage", before)) << SettingsLog();
  }
  Wheels TapSleepTimerRow(const Rows& rows, const char* slide) {
    OpenMuzoPage(rows);
    const size_t before = SettingsLog().size();
    HeldTap(rows.switchAt(rows.firstLine() + 4 * rows.height));
    Wheels w;
    if (!slide) return w;
    EXPECT_TRUE(SlideDone(slide, before)) << SettingsLog();
    std::string log = SettingsLog();
    size_t at = log.rfind("Timer wheels ");
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos)
      sscanf(log.c_str() + at, "Timer wheels %d..%d pitch %d start %d,%d %dx%d", &w.top, &w.bottom, &w.pitch,
             &w.start.x, &w.start.y, &w.startW, &w.startH);
    return w;
  }
  // The minute wheel turned on by n values.
  void TurnMinutes(const Rows& rows, const Wheels& w, int n) {
    const int y0 = (w.top + w.bottom) / 2 + n * w.pitch / 2;
    SlowDrag(rows.switchX, y0, y0 - n * w.pitch);  // right of the middle: the minute wheel
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the wheel settles
  }
  // One minute chosen and Start: the program ends with the timer handed to the agent.
  void StartOneMinute(long pid) {
    const Rows rows = ReadRows();
    Wheels w = TapSleepTimerRow(rows, "SlidePageToTimer");
    ASSERT_GT(w.pitch, 0);
    TurnMinutes(rows, w, 1);
    Tap(w.start.x + w.startW / 2, w.start.y + w.startH / 2);
    ASSERT_TRUE(Exited(pid, 0)) << SettingsLog();
    ASSERT_TRUE(Eventually([&] { return AgentLog().find("WM_ADD_SLEEPTIMER") != std::string::npos; })) << AgentLog();
    // A minute from now on the device's local clock, in 100 ns.
    SYSTEMTIME st;
    FILETIME ft;
    GetLocalTime(&st);
    SystemTimeToFileTime(&st, &ft);
    const int64_t now = (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
    const int64_t ahead = StoredTimer() - now;
    EXPECT_GT(ahead, 50 * 10000000LL);
    EXPECT_LE(ahead, 60 * 10000000LL);
  }
  int64_t StoredTimer() {
    HKEY key = nullptr;
    int64_t at = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    DWORD size = sizeof at;
    if (RegQueryValueExW(key, RegValue::SleepTimer, nullptr, nullptr, (BYTE*)&at, &size) != ERROR_SUCCESS || size != 8)
      at = 0;
    RegCloseKey(key);
    return at;
  }
};

TEST_F(SleepTimerE2E, ATimerOfOneMinuteFiresOnTheDeviceClock) {
  StartSuite();
  StartOneMinute(StartSettings());
  ASSERT_EQ(dev().Ctl({"clock", "advance", "30000"}).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(AgentLine("Timer Notification")) << AgentLog();
  ASSERT_EQ(dev().Ctl({"clock", "advance", "35000"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return AgentLine("Timer Notification"); })) << AgentLog();
}

TEST_F(SleepTimerE2E, ACancelledTimerNeverFires) {
  StartSuite();
  StartOneMinute(StartSettings());
  long pid = StartSettings();
  const Rows rows = ReadRows();
  const size_t before = AgentLog().size();
  TapSleepTimerRow(rows, nullptr);
  EXPECT_TRUE(Eventually([&] { return AgentLog().find("WM_ADD_SLEEPTIMER", before) != std::string::npos; }))
      << AgentLog();
  EXPECT_TRUE(Eventually([&] { return !SleepTimerStored(); }));
  ASSERT_EQ(dev().Ctl({"clock", "advance", "120000"}).status, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(AgentLine("Timer Notification")) << AgentLog();
  Confirm(ReadBars().exit);
  EXPECT_TRUE(Exited(pid, 0)) << SettingsLog();
}

}  // namespace
