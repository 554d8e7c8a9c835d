// The settings window inside the test process on a simulated phone: its start and exit,
// the messages to the other programs' windows (stand-ins here), the registry watches, the
// task bar, rotation and the timers the theme workers end with.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bottom_bar.h"
#include "lang_file.h"
#include "settings_actions.h"
#include "settings_link.h"
#include "settings_timers.h"
#include "settings_wndproc.h"
#include "window_fixture.h"

namespace {

using settingstest::Received;
using settingstest::SettingsWindowTest;
using settingstest::StandIn;
using testsupport::Eventually;

// The tests read the task bar's state from its left edge: -1 while it is hidden, 0 while it is
// shown.
RECT WindowRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}

// Gives the place of the first such message, so that the order of two messages can be compared; -1
// means that it did not arrive.
int FindIndex(const std::vector<Received>& got, UINT msg) {
  for (size_t i = 0; i < got.size(); i++)
    if (got[i].msg == msg) return (int)i;
  return -1;
}

// The option has to stand at the very start, in any case of letters: a leading space or another
// word before it gives no mode, and of two options the first wins. A null line counts as empty.
TEST(SettingsCommandLine, OnlyTheBeginningChoosesThisRunsDisplayMode) {
  struct Case {
    const WCHAR* line;
    BYTE mode;
  } cases[] = {
      {u"-ddraw", CommandLineDDraw}, {u"-DDraw", CommandLineDDraw},     {u"-gdi", CommandLineGdi},
      {u"-GDI x", CommandLineGdi},   {u"-ddraw -gdi", CommandLineDDraw}, {u" -gdi", CommandLineNone},
      {u"x -ddraw", CommandLineNone}, {u"", CommandLineNone},           {nullptr, CommandLineNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseCommandLineMode(c.line), c.mode) << (c.line ? Utf16ToUtf8(c.line) : "(null)");
  // Without an option the stored mode stands. An option outranks it for this run: -ddraw gives 1
  // and -gdi gives 2, even with 0 stored.
  EXPECT_EQ(DisplayModeForRun(CommandLineNone, 1), 1);
  EXPECT_EQ(DisplayModeForRun(CommandLineDDraw, 0), 1);
  EXPECT_EQ(DisplayModeForRun(CommandLineGdi, 0), 2);
}

// A time-out of 0 is left out of the comparison: of 60, 0, 30 and 120 seconds the shortest is 30,
// less one second makes 29000 ms. If all four are 0, the period is 998000 ms and not 0.
TEST(SettingsKeepAwake, PeriodIsTheShortestTimeoutLessOneSecond) {
  EXPECT_EQ(KeepAwakePeriod(60, 0, 30, 120), 29000u);
  EXPECT_EQ(KeepAwakePeriod(0, 0, 0, 0), 998000u);
  EXPECT_EQ(KeepAwakePeriod(300, 300, 300, 45), 44000u);
  // A one-second time-out must not make a timer that fires on every idle pass.
  EXPECT_EQ(KeepAwakePeriod(1, 60, 60, 60), 1000u);
}

// Calls the handler directly, without a window. Wired and Bluetooth headphones share slot 3. For
// WM_CHANGE_BT_MSHEADPHONE, 0x14 carries both the bit that gives icon 8 and the one that gives 9,
// and the 0x04 bit wins.
TEST(SettingsMessages, ForwardedStatesSetTheStatusRow) {
  struct Case {
    UINT msg;
    WPARAM wParam;
    int slot;
    BYTE icon;
  } cases[] = {
      {WM_CHANGE_SN_BLUETOOTH, 1, 1, 4},     {WM_CHANGE_SN_BLUETOOTH, 2, 1, 0},
      {WM_CHANGE_SN_WIFI, 2, 2, 5},          {WM_CHANGE_SN_WIFI, 1, 2, 0},
      {WM_CHANGE_BT_HEADPHONE, 3, 3, 8},     {WM_CHANGE_HEADPHONE, 1, 3, 6},
      {WM_CHANGE_BT_MSHEADPHONE, 0x10, 3, 8}, {WM_CHANGE_BT_MSHEADPHONE, 0x04, 3, 9},
      {WM_CHANGE_BT_MSHEADPHONE, 0x14, 3, 9}, {WM_CHANGE_BT_MSHEADPHONE, 0x01, 3, 0},
      {WM_CHANGE_CONNECTIONSCOUNT, 2, 4, 7}, {WM_CHANGE_CONNECTIONSCOUNT, 0, 4, 0},
  };
  for (const Case& c : cases) {
    // Several rows expect icon 0, so the slot starts with a number no row uses; a handler that
    // does not write it would be noticed.
    StatusIcons[c.slot] = 0xEE;
    RedrawFlag = 0;
    EXPECT_TRUE(HandleSettingsMessage(c.msg, c.wParam, 0));
    EXPECT_EQ(StatusIcons[c.slot], c.icon) << std::hex << c.msg << " " << c.wParam;
    EXPECT_EQ(RedrawFlag, 1);
  }
  // Just the low byte counts in these messages: 0x105 gives data type 5, 0x137 gives a battery
  // value of 0x37, and 0x101 gives OnAC 1.
  EXPECT_TRUE(HandleSettingsMessage(WM_CHANGE_CELLSYSTEMCONNECTED, 0x105, 0));
  EXPECT_EQ(CellDataType, 5);
  EXPECT_TRUE(HandleSettingsMessage(WM_UpdateBattery, 0x137, 0x101));
  EXPECT_EQ(BatteryPercent, 0x37);
  EXPECT_EQ(OnAC, 1);
  // The registry watches' numbers refresh rows only; a number the window does not take
  // goes on to the default procedure.
  RedrawFlag = 0;
  EXPECT_TRUE(HandleSettingsMessage(WM_CHANGE_LOCKSOUND, 0, 0));
  EXPECT_EQ(RedrawFlag, 0);
  EXPECT_FALSE(HandleSettingsMessage(WM_Locked, 0, 0));
}

// A path that is given is passed on whatever the mode. An empty or null one becomes the default
// picture of that mode in the program folder, except for the theme chooser, which gets an empty
// argument.
TEST(SettingsLink, ChooserArgumentForEachMode) {
  wcscpy_s(ProgramFolder, MAX_PATH, u"\\Program Files\\Tovi");
  struct Case {
    const WCHAR* path;
    int mode;
    const char* argument;
  } cases[] = {
      {u"", ChooserWallpaper, "\\Program Files\\Tovi\\gfx\\wallpaper.jpg"},
      {nullptr, ChooserWallpaperL, "\\Program Files\\Tovi\\gfx\\wallpaperL.jpg"},
      {u"\\My Documents\\a.gif", ChooserWallpaperL, "\\My Documents\\a.gif"},
      {u"\\Program Files\\Tovi\\*.wav", ChooserLockSound, "\\Program Files\\Tovi\\*.wav"},
      {u"", ChooserTheme, ""},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    ChooserStartPath(c.path, c.mode, out);
    EXPECT_EQ(Utf16ToUtf8(out), c.argument) << c.mode;
  }
}

// The scheme may be in any case, but something must follow it. Paths and file addresses are
// refused because the accepted text is handed to the system to run, and a path there would start a
// program.
TEST(SettingsLink, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(IsWebAddress(u"https://kelo.example/donate"));
  EXPECT_TRUE(IsWebAddress(u"HTTP://kelo.example"));
  EXPECT_FALSE(IsWebAddress(u"https://"));
  EXPECT_FALSE(IsWebAddress(u"\\Windows\\probe.exe"));
  EXPECT_FALSE(IsWebAddress(u"file://\\Windows\\probe.exe"));
  EXPECT_FALSE(IsWebAddress(nullptr));
}

TEST_F(SettingsWindowTest, StartRegistersWithTheAgentAndExitRunsOnce) {
  StandIn agent(u"Vigil2");
  StandIn chooser(u"ToviC");
  StartWindow();
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_AddClient) == 1; })) << Log();
  std::vector<Received> got = agent.Got();
  int battery = FindIndex(got, WM_RequestBattery), client = FindIndex(got, WM_AddClient);
  // FindIndex gives -1 for a missing message, and -1 would pass the comparison below as being
  // earlier.
  ASSERT_GE(battery, 0);
  EXPECT_LT(battery, client);
  EXPECT_EQ((HWND)got[battery].wParam, SettingsWnd);
  EXPECT_EQ((HWND)got[client].wParam, SettingsWnd);

  // Closing: a tap on Save no longer opens the confirm bar.
  FinishSettings();
  const RECT& save = BottomButtonRect[BottomSave];
  LPARAM at = MAKELPARAM(save.left + 2, save.top + 2);
  // The window procedure is called directly, so the tap is handled before the next line and its
  // effect can be checked at once, while the close timer is still running.
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(ConfirmAction, ConfirmNone);
  // The close timer, a close message and the window's end all lead to the one teardown.
  ASSERT_TRUE(PumpUntil([&] { return quit_; })) << Log();
  // These arrive after the teardown is done. Each of them would normally lead to ExitSettings,
  // which must not run its work a second time.
  SettingsWndProc(SettingsWnd, WM_CLOSE, 0, 0);
  SettingsWndProc(SettingsWnd, WM_DESTROY, 0, 0);
  SettingsWndProc(SettingsWnd, WM_KEYDOWN, VK_F4, 0);
  EXPECT_EQ(ExitSettings(), 1);
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_RemoveClient) == 1; }));
  // A second unregister message would take a moment to arrive; counting at once could miss it.
  Pump(0.2);
  EXPECT_EQ(agent.Count(WM_RemoveClient), 1);
  EXPECT_EQ((HWND)agent.Got().back().wParam, SettingsWnd);
  EXPECT_EQ(DisplayOpenMode, 0);
  // A chooser this program opened ends with it.
  EXPECT_TRUE(Eventually([&] { return chooser.Count(WM_CLOSE) == 1; }));
}

// The -gdi option makes the run use mode 2, which must stay out of Settings.DisplayMode. If it got
// in, the next save would turn a choice for one run into a lasting one.
TEST_F(SettingsWindowTest, TheGdiFlagIsNeverSavedAsTheDisplayMode) {
  settingstest::SetByteValue(RegValue::DisplayMode, 0);
  CommandLineMode = CommandLineGdi;
  StartWindow();
  EXPECT_EQ(Settings.DisplayMode, 0);
  ASSERT_TRUE(SaveSettings());
  // The filler is none of the modes, so a query that does not fill the byte cannot pass for a
  // stored 0.
  BYTE stored = 0xEE;
  DWORD size = 1;
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, RegValue::DisplayMode, nullptr, nullptr, &stored, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(stored, 0);
}

// The task bar belongs to the whole phone, and this window hides it just while it is in front. The
// steps switch the front back and forth, with a delayed hide pending in between.
TEST_F(SettingsWindowTest, TheTaskBarIsNeverMovedWhileAnotherProgramIsInFront) {
  StartWindow();
  HWND bar = FindWindowW(u"HHTaskBar", nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(WindowRect(bar).left, -1) << "the start hides the task bar";
  StandIn other(u"Other");
  // Another program takes the front: the bar comes back.
  ShowWindow(other.hwnd(), SW_SHOW);
  SetForegroundWindow(other.hwnd());
  ASSERT_EQ(WindowRect(bar).left, 0);

  // Activated again, the bar's hide is due in 100 ms, but the other program comes first.
  SetForegroundWindow(SettingsWnd);
  SetForegroundWindow(other.hwnd());
  EXPECT_EQ(WindowRect(bar).left, 0);
  // KillTimer fails when there is no such timer, so a false result means that losing the front had
  // already stopped the delayed hide.
  EXPECT_FALSE(KillTimer(SettingsWnd, SettingsTimer::HIDE_TASKBAR_TIMER)) << "the pending hide was not stopped";
  Pump(0.3);
  EXPECT_EQ(WindowRect(bar).left, 0) << "a hide was still pending";
  // A hide that comes due anyway leaves the bar to the program in front.
  OnSettingsTimer(SettingsTimer::HIDE_TASKBAR_TIMER);
  EXPECT_EQ(WindowRect(bar).left, 0);

  // Back in front the bar goes again; losing the front to the chooser it opened keeps it.
  SetForegroundWindow(SettingsWnd);
  ASSERT_TRUE(PumpUntil([&] { return WindowRect(bar).left == -1; }, 3));
  // Stands for a chooser started from this window. Losing the front then counts as staying within
  // the program, and the bar remains hidden.
  ChooserLaunched = 1;
  SetForegroundWindow(other.hwnd());
  Pump(0.2);
  EXPECT_EQ(WindowRect(bar).left, -1);
}

TEST_F(SettingsWindowTest, EachMediaValueReachesTheWindowOnceUnderItsOwnNumber) {
  StartWindow();
  // Registering again replaces the four watches rather than adding four more.
  RegisterMediaNotify();
  struct Case {
    const WCHAR* value;
    UINT msg;
  } cases[] = {
      {RegValue::Wallpaper, WM_CHANGE_WALLPAPER},
      {RegValue::WallpaperL, WM_CHANGE_WALLPAPERL},
      {RegValue::LockSound, WM_CHANGE_LOCKSOUND},
      {RegValue::UnlockSound, WM_CHANGE_UNLOCKSOUND},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, c.value, u"\\My Documents\\x"), S_OK);
    int own = 0, others = 0;
    ASSERT_TRUE(Eventually([&] {
      // TakeMessages removes what it counts and the condition is tried repeatedly, so the counts
      // have to be added up.
      own += TakeMessages(c.msg);
      return own > 0;
    })) << Utf16ToUtf8(c.value);
    // Gives a duplicate or a message under a wrong number the time to arrive before the final
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    own += TakeMessages(c.msg);
    for (const Case& o : cases)
      if (o.msg != c.msg) others += TakeMessages(o.msg);
    EXPECT_EQ(own, 1) << Utf16ToUtf8(c.value);
    EXPECT_EQ(others, 0) << Utf16ToUtf8(c.value);
  }
}

// After the turn the width and height are swapped, and the bar and the menu bitmap must follow:
// the bar begins 40 scaled units above the new bottom edge, and the bitmap is as wide as the new
// screen.
TEST_F(SettingsWindowTest, ARotationLaysTheWindowOutForTheNewSides) {
  StartWindow();
  ASSERT_EQ(ScreenWidth, 480);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  ASSERT_TRUE(PumpUntil([] { return ScreenAngle == 1; })) << Log();
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 480);
  EXPECT_EQ(BarTop, 480 - ScaleForDisplay(40));
  EXPECT_EQ(MenuBitmap.width, 800);
  // Landscape to landscape: the sides stay.
  ASSERT_EQ(dev().Ctl({"rotate", "4"}).status, 0);
  // The sides do not change between the two landscape positions, so the angle is the sign that the
  // window has handled this turn.
  ASSERT_TRUE(PumpUntil([] { return ScreenAngle == 4; })) << Log();
  EXPECT_EQ(ScreenWidth, 800);
  EXPECT_EQ(ScreenHeight, 480);
}

// With a chooser already running, the mode travels in wParam, here 1 for ChooserWallpaperL, and no
// second process is started.
TEST_F(SettingsWindowTest, OpenChooserHandsTheModeToARunningChooser) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  StandIn chooser(u"ToviC");
  OpenChooser(u"", ChooserWallpaperL);
  ASSERT_TRUE(Eventually([&] { return chooser.Count(WM_OpenChooser) == 1; }));
  EXPECT_EQ(chooser.Got().back().wParam, 1u);
  EXPECT_EQ(ChooserLaunched, 1);
  EXPECT_FALSE(EventsHave("tovic.exe"));
}

TEST_F(SettingsWindowTest, OpenChooserStartsTovicOnTheModesPath) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  // Puts a program in place under the chooser's name, so that the start succeeds. With no chooser
  // window present, OpenChooser has to run it, and the empty path becomes the default picture of
  // the mode.
  InstallProbeAs("tovic.exe");
  OpenChooser(u"", ChooserWallpaperL);
  EXPECT_TRUE(dev().WaitForEvent(
      "run \"\\\\Program Files\\\\Tovi\\\\tovic.exe\" \"\\\\Program Files\\\\Tovi\\\\gfx\\\\wallpaperL.jpg\""));
  EXPECT_EQ(ChooserLaunched, 1);
}

// ChooserLaunched keeps the task bar hidden when the front is lost. If it stayed set after a
// failed start, the bar would remain hidden from the next program in front.
TEST_F(SettingsWindowTest, AChooserThatCannotStartLeavesNothingWaitingForIt) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  std::filesystem::remove(HostFile("tovic.exe"));
  OpenChooser(u"\\My Documents\\a.jpg", ChooserWallpaper);
  EXPECT_EQ(ChooserLaunched, 0);
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\tovic.exe\" failed"));
}

TEST_F(SettingsWindowTest, RestartClosesTheLockScreenAndTheAgentAndStartsTheAgent) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  InstallProbeAs("Vigil2.exe");
  StandIn lock(u"Tovi");
  StandIn agent(u"Vigil2");
  // The handle is kept because the window is expected to be gone after the restart, and the check
  // has to be about that same window.
  HWND oldAgent = agent.hwnd();
  EXPECT_TRUE(RestartVigil2());
  EXPECT_FALSE(IsWindow(oldAgent));
  // The wait is needed because RestartVigil2 does not hold on until the lock screen has dealt with
  // its message, as it does for the agent's window.
  ASSERT_TRUE(Eventually([&] { return lock.Count(WM_CLOSE) == 1; }));
  EXPECT_EQ(lock.Got().back().wParam, 0u);
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Program Files\\\\Tovi\\\\Vigil2.exe\" \"\""));
}

TEST_F(SettingsWindowTest, AnAgentThatDoesNotCloseIsNotStartedAgain) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  InstallProbeAs("Vigil2.exe");
  StandIn agent(u"Vigil2", true);
  // The ten seconds of waiting pass on the device clock.
  std::atomic<bool> done{false};
  // RestartVigil2 blocks this thread while it waits, so the device clock has to be moved on from
  // another one, half a second at a time.
  std::thread clock([&] {
    while (!done) dev().Ctl({"clock", "advance", "500"});
  });
  bool restarted = RestartVigil2();
  // The thread is stopped and joined before any check: a thread object destroyed while still
  // joinable ends the whole test program.
  done = true;
  clock.join();
  EXPECT_FALSE(restarted);
  EXPECT_TRUE(IsWindow(agent.hwnd()));
  EXPECT_TRUE(EventsHave("text=\"Cannot restart Vigil2, please soft-reset your device.\""));
  EXPECT_FALSE(EventsHave("Vigil2.exe\" \"\" pid"));
}

// The notice needs two things: caller ID was on at the start, and a save has set it to 0. The 99
// means that nothing was saved, so leaving without saving stays quiet even with caller ID on.
TEST_F(SettingsWindowTest, TheSoftResetNoticeOnlyAfterCallerIdWasSavedOff) {
  struct Case {
    BYTE atStart, saved;
    bool notice;
  } cases[] = {{1, 0, true}, {1, 99, false}, {0, 0, false}, {1, 1, false}};
  // A plain window takes the close timer, so that nothing closes between the cases.
  StandIn window(u"ToviSettings");
  SettingsWnd = window.hwnd();
  int boxes = 0;
  for (const Case& c : cases) {
    CallerIdAtStart = c.atStart;
    SavedCallerID = c.saved;
    FinishSettings();
    // FinishSettings starts the close timer each time. It is removed so that it cannot fire during
    // the next case.
    KillTimer(SettingsWnd, SettingsTimer::CLOSE_TIMER);
    // The event log keeps the boxes of earlier cases, so the running total is compared and not the
    // number for one case.
    if (c.notice) boxes++;
    auto count = [&] {
      int n = 0;
      for (const std::string& line : dev().EventLines()) n += line.find("you've just disabled the CallerID") != std::string::npos;
      return n;
    };
    EXPECT_EQ(count(), boxes) << (int)c.atStart << "/" << (int)c.saved;
  }
}

// The workers end with a timer so that popups and files are dealt with on the window's thread. The
// test calls that timer's handler directly, with the abort flags set as a worker would leave them.
TEST_F(SettingsWindowTest, ThemeJobsEndOnTheWindowThread) {
  GetProgramFolder(ProgramFolder, MAX_PATH);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next step looks at it.
  auto touch = [&](const char* name) { std::ofstream(HostFile(name)) << "x"; };
  auto exists = [&](const char* name) { return std::filesystem::exists(HostFile(name)); };

  // A cancelled save leaves no half-written package and the saved one as it was;
  // theme.reg never stays.
  touch("theme.tovi");
  touch("theme.tovi.tmp");
  touch("theme.reg");
  SaveAbort = 1;
  ThemePopupType = 1;
  OnSettingsTimer(SettingsTimer::THEME_SAVED_TIMER);
  EXPECT_TRUE(exists("theme.tovi"));
  EXPECT_FALSE(exists("theme.tovi.tmp"));
  EXPECT_FALSE(exists("theme.reg"));
  // A cancelled save closes its own popup, type 1, and sets the progress back to 0. A finished one
  // leaves it at 100.
  EXPECT_EQ(ThemePopupType, 0);
  EXPECT_EQ(ThemeProgress, 0.0);

  touch("theme.tovi");
  touch("theme.reg");
  SaveAbort = 0;
  OnSettingsTimer(SettingsTimer::THEME_SAVED_TIMER);
  EXPECT_TRUE(exists("theme.tovi"));
  EXPECT_FALSE(exists("theme.reg"));
  EXPECT_EQ(ThemeProgress, 100.0);

  // A load that stopped restarts nothing, and the invalid-theme popup stays.
  LoadAbort = 1;
  ThemePopupType = 3;
  OnSettingsTimer(SettingsTimer::THEME_LOADED_TIMER);
  EXPECT_EQ(ThemePopupType, 3);
  EXPECT_EQ(ThemeProgress, 0.0);
  // A completed load would go on to restart the agent and close this window, so both signs of that
  // have to be missing here.
  EXPECT_EQ(Closing, 0);
  EXPECT_FALSE(EventsHave("Vigil2.exe"));
}

TEST_F(SettingsWindowTest, KeepAwakeFollowsTheShortestTimeout) {
  ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Power\\Timeouts",
                             u"BattSuspendTimeout", 60),
            S_OK);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"BatteryTimeout", 30), S_OK);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\BackLight", u"ACTimeout", 120), S_OK);
  // The period is not returned, so the log line is the way to see it. The shortest of 60, 30 and
  // 120 is the battery backlight's 30, and one second less makes 29000.
  DebugOn = true;
  StartKeepAwake();
  EXPECT_TRUE(LogHas("SuspendTimout 29000")) << Log();
}

// The address is checked when it is used, not when it is stored: a missing one and a path are both
// refused, and a proper one is run as it stands.
TEST_F(SettingsWindowTest, WebAddressesAreOpenedOnlyWhenConfigured) {
  EXPECT_FALSE(OpenWebSite());
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, u"WebSiteAddress", u"\\Windows\\probe.exe"), S_OK);
  EXPECT_FALSE(OpenWebSite());
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, u"DonationAddress", u"https://kelo.example/donate"),
            S_OK);
  OpenDonationPage();
  EXPECT_TRUE(dev().WaitForEvent("run \"https://kelo.example/donate\""));
  // Searched at the end, after the donation page has shown up in the events, so a program started
  // earlier by the refused address would be there by now.
  EXPECT_FALSE(EventsHave("probe.exe"));
}

}  // namespace
