// The agent's shell subclassing, keyboard hook and small services on the simulated phone,
// with a probe standing in for the lock screen: the desktop and the home screen kept
// behind it while locked, the volume keys, the hook's failure box, a killed agent leaving
// nothing behind, the sleep timer, wallpaper cycling, the music player and the
// notification options.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "agent_test_support.h"
#include "ce.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

using agenttest::Hex;
using agenttest::InstallProbeAs;
using agenttest::kAgentPath;
using agenttest::ReadHostFile;
using agenttest::SetFlag;

const char kMuzoPath[] = "\\Program Files\\Tovi\\muzo.exe";

class ServicesTest : public agenttest::AgentDeviceTest {
 protected:
  // The lock screen up and the lock reported, as the real one does after its fade-in.
  void Lock() {
    ASSERT_EQ(dev().Ctl({"power", "backlight-off"}).status, 0);
    ASSERT_TRUE(InFront("Tovi"));
    PostMessageW(Agent(), WM_Locked, 0, 0);
    ASSERT_TRUE(ToviGot("Tovi\t" + Hex(WM_LockStateChanged) + "\t1\t"));
  }
  bool Advance(int ms) { return dev().Ctl({"clock", "advance", std::to_string(ms)}).status == 0; }
  DWORD AgentPid() {
    DWORD pid = 0;
    GetWindowThreadProcessId(Agent(), &pid);
    return pid;
  }
  RECT TaskBar() {
    RECT r{};
    GetWindowRect(FindWindowW(u"HHTaskBar", nullptr), &r);
    return r;
  }
};

// ---- the shell's windows while locked ----

TEST_F(ServicesTest, WhileLockedTheDesktopCannotComeInFront) {
  SetFlag(u"DontHideTaskBar", 0);  // a phone without a stylus sensor keeps its bars otherwise
  StartAgent();
  Lock();
  EXPECT_TRUE(AgentLogged("SCDesktop OK"));
  EXPECT_TRUE(dev().WaitForEvent("\"DesktopExplorerWindow\" by pid"));
  // Another program brings the desktop forward: the agent puts the lock screen back, the
  // bars go off the screen.
  SetForegroundWindow(GetDesktopWindow());
  EXPECT_TRUE(AgentLogged("Set Tovi Foreground (DT)"));
  EXPECT_TRUE(InFront("Tovi"));
  EXPECT_EQ(TaskBar().left, -1);
  // Unlocked, the subclass is off, the bars are back and the desktop may come.
  SendMessageW(Agent(), WM_Unlocked, 0, 0);
  EXPECT_TRUE(dev().WaitForEvent("\"DesktopExplorerWindow\" taken off by pid"));
  EXPECT_EQ(TaskBar().left, 0);
  size_t refronts = Count(AgentLog(), "Set Tovi Foreground (DT)");
  SetForegroundWindow(GetDesktopWindow());
  EXPECT_TRUE(InFront("DesktopExplorerWindow"));
  EXPECT_EQ(Count(AgentLog(), "Set Tovi Foreground (DT)"), refronts);
}

TEST_F(ServicesTest, WithDontHideTaskBarTheBarsStay) {
  SetFlag(u"DontHideTaskBar", 1);
  StartAgent();
  Lock();
  SetForegroundWindow(GetDesktopWindow());
  EXPECT_TRUE(AgentLogged("Set Tovi Foreground (DT)"));
  EXPECT_TRUE(InFront("Tovi"));
  EXPECT_EQ(TaskBar().left, 0);
  EXPECT_EQ(AgentLog().find("Hide TaskBar"), std::string::npos);
}

// The home screen re-made while locked: the old one's end is heard, and six seconds later
// the new one is subclassed in its turn.
TEST_F(ServicesTest, TheHomeScreenIsKeptBehindEvenWhenItComesBackAsANewWindow) {
  ASSERT_EQ(dev().Ctl({"shell", "restart-home"}).status, 0);
  StartAgent();
  Lock();
  EXPECT_TRUE(AgentLogged("SCManila OK"));
  HWND first = FindWindowW(u"Manila", nullptr);
  SetForegroundWindow(first);
  EXPECT_TRUE(AgentLogged("Set Tovi Foreground (Man)"));
  EXPECT_TRUE(InFront("Tovi"));

  ASSERT_EQ(dev().Ctl({"shell", "restart-home"}).status, 0);
  EXPECT_TRUE(AgentLogged("Manila closing"));
  HWND second = FindWindowW(u"Manila", nullptr);
  ASSERT_TRUE(second && second != first);
  ASSERT_TRUE(Advance(6000));
  ASSERT_TRUE(Eventually([&] { return Count(AgentLog(), "SCManila OK") >= 2; })) << AgentLog();
  SetForegroundWindow(second);
  EXPECT_TRUE(Eventually([&] { return Count(AgentLog(), "Set Tovi Foreground (Man)") >= 2; }));
  EXPECT_TRUE(InFront("Tovi"));
}

// ---- the keyboard hook ----

class HookedServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    SetFlag(u"VolumeControl", 1);
    SetFlag(u"NoKeyBoardHook", 0);
  }
  size_t ProbeKeys(const std::string& log, UINT vk) {
    return Count(ReadHostFile(dev().root() + "/" + log), "WM_KEYDOWN\t" + std::to_string(vk) + "\t");
  }
};

TEST_F(HookedServicesTest, VolumeKeysWhileUnlockedAskTheLockScreenForItsVolumeControl) {
  StartAgent();
  EXPECT_TRUE(dev().WaitForEvent("key hook set by pid"));
  ASSERT_TRUE(InFront("DesktopExplorerWindow"));
  ASSERT_EQ(dev().Ctl({"key", "VOLUP"}).status, 0);
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_VolumeControl) + "\t1\t"));
  EXPECT_TRUE(dev().WaitForEvent("key 0x75 down swallowed by the hook of pid"));
  EXPECT_TRUE(dev().WaitForEvent("key 0x75 up swallowed by the hook of pid"));
  size_t asked = Count(ToviMessages(), Hex(WM_VolumeControl));  // the key's down and up
  // A camera keeps the volume keys for itself.
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "camera", "Camera", "-log", "camera.log"}).status, 0);
  ASSERT_TRUE(InFront("camera"));
  ASSERT_EQ(dev().Ctl({"key", "VOLDOWN"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return ProbeKeys("camera.log", 0x76) == 1; }));
  EXPECT_EQ(Count(ToviMessages(), Hex(WM_VolumeControl)), asked);
}

// Keys go through the hook while the agent's window thread is busy (vibrating for eight
// seconds here): none waits for it, none is passed over for want of an answer.
TEST_F(HookedServicesTest, AKeyStormWhileTheAgentIsBusy) {
  StartAgent();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\probe.exe", "-window", "Front", "Front", "-log", "front.log"}).status, 0);
  ASSERT_TRUE(InFront("Front"));
  for (int i = 0; i < 8; i++) PostMessageW(Agent(), WM_Vibrate, 1000, 0);
  ASSERT_TRUE(dev().WaitForEvent("vibrate on"));
  for (int i = 0; i < 30; i++) {
    keybd_event((BYTE)('0' + i % 10), 0, 0, 0);
    keybd_event((BYTE)('0' + i % 10), 0, KEYEVENTF_KEYUP, 0);
  }
  ASSERT_TRUE(Eventually([&] { return Count(ReadHostFile(dev().root() + "/front.log"), "WM_KEYUP") == 30; }, 30));
  std::string events = dev().EventsLog();
  EXPECT_LT(Count(events, "vibrate off"), 8u) << "the keys waited for the window thread";
  EXPECT_EQ(events.find("did not answer in time"), std::string::npos);
}

TEST_F(HookedServicesTest, AKilledAgentTakesItsHookAndItsSubclassesWithIt) {
  StartAgent();
  Lock();
  ASSERT_TRUE(dev().WaitForEvent("\"DesktopExplorerWindow\" by pid"));
  ASSERT_TRUE(dev().WaitForEvent("key hook set by pid"));
  DWORD pid = AgentPid();
  ASSERT_NE(pid, 0u);
  dev().AllowBadExit("Vigil2.exe");
  ASSERT_EQ(kill((pid_t)pid, SIGKILL), 0);
  EXPECT_TRUE(dev().WaitForEvent("key hook of pid " + std::to_string(pid) + " ended with it"));
  EXPECT_TRUE(dev().WaitForEvent("ended: pid " + std::to_string(pid) + " ended"));
  // The desktop is the shell's own again, and keys reach it.
  SetForegroundWindow(GetDesktopWindow());
  EXPECT_TRUE(InFront("DesktopExplorerWindow"));
  ASSERT_EQ(dev().Ctl({"key", "VOLUP"}).status, 0);
  EXPECT_TRUE(dev().WaitForEvent("key 0x75 down -> "));
}

class NoHookDeviceTest : public HookedServicesTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--key_hook", "0"}; }
};

TEST_F(NoHookDeviceTest, APhoneWithoutTheHookShowsTheBoxOnce) {
  StartAgent();
  EXPECT_TRUE(dev().WaitForEvent(
      "msgbox title=\"Vigil2 Message\" text=\"Cannot hook the keyboard. Some of the functions will be disabled.\""));
  EXPECT_TRUE(AgentLogged("Turn on Key Hook failed"));
  // A later attempt (after a call, WM_TurnOnHookLater) is not made.
  PostMessageW(Agent(), WM_TIMER, AgentTimer::WM_TurnOnHookLater, 0);
  EXPECT_TRUE(AgentLogged("Message: 0x113 0x40E"));
  EXPECT_EQ(Count(dev().EventsLog(), "Cannot hook the keyboard"), 1u);
}

// ---- the sleep timer ----

void WriteSleepTimer(int secondsAhead) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  uint64_t t = ((uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime) + (uint64_t)secondsAhead * 10000000;
  BYTE data[8];
  for (int i = 0; i < 8; i++) data[i] = (BYTE)(t >> (8 * i));
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegSetValueExW(key, RegValue::SleepTimer, 0, REG_BINARY, data, 8);
  RegCloseKey(key);
}

void DeleteSleepTimer() {
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, RegValue::SleepTimer);
  RegCloseKey(key);
}

class SleepTimerTest : public ServicesTest {
 protected:
  std::string Notifications() { return dev().Ctl({"notify", "list"}).out; }
  bool Armed() {
    return Eventually([&] { return Notifications().find("NamedEvents\\Vigil2Notify") != std::string::npos; });
  }
  void PlayMusic() {
    ASSERT_EQ(dev().Ctl({"music", "play", "Night Song"}).status, 0);
    ASSERT_TRUE(FindWindowW(kMuzoClass, kMuzoTitle));
  }
};

TEST_F(SleepTimerTest, FiresAtItsTimeOnTheDeviceClockAndStopsTheMusic) {
  PlayMusic();
  StartAgent();
  WriteSleepTimer(60);
  PostMessageW(Agent(), WM_ADD_SLEEPTIMER, 0, 0);
  ASSERT_TRUE(Armed()) << AgentLog();
  ASSERT_TRUE(Advance(50000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(AgentLog().find("Timer Notification\r"), std::string::npos);
  ASSERT_TRUE(Advance(11000));
  EXPECT_TRUE(AgentLogged("Timer Notification\r"));
  EXPECT_TRUE(dev().WaitForEvent("muzo pause"));
  EXPECT_TRUE(dev().WaitForEvent("muzo closed"));
  EXPECT_TRUE(Eventually([&] { return !FindWindowW(kMuzoClass, kMuzoTitle); }));
  // Two seconds later the lock screen comes up and is told to power the phone off.
  ASSERT_TRUE(Advance(2100));
  EXPECT_TRUE(ToviGot("Tovi\t" + Hex(WM_PowerOff) + "\t0\t"));
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(SleepTimerTest, ACancelledTimerDoesNotFire) {
  PlayMusic();
  StartAgent();
  WriteSleepTimer(60);
  PostMessageW(Agent(), WM_ADD_SLEEPTIMER, 0, 0);
  ASSERT_TRUE(Armed());
  // Cancelled and announced: the notification goes and nothing is armed.
  DeleteSleepTimer();
  PostMessageW(Agent(), WM_ADD_SLEEPTIMER, 0, 0);
  ASSERT_TRUE(Eventually([&] { return Notifications().empty(); })) << Notifications();
  // Armed again, then cancelled without a word to the agent: the notification still
  // fires, but the agent finds no timer due and leaves the music alone.
  WriteSleepTimer(60);
  PostMessageW(Agent(), WM_ADD_SLEEPTIMER, 0, 0);
  ASSERT_TRUE(Armed());
  DeleteSleepTimer();
  ASSERT_TRUE(Advance(65000));
  EXPECT_TRUE(AgentLogged("Timer Notification: no sleep timer due"));
  ASSERT_TRUE(Advance(3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(dev().EventsLog().find("muzo pause"), std::string::npos);
  EXPECT_TRUE(FindWindowW(kMuzoClass, kMuzoTitle));
  EXPECT_EQ(Count(ToviMessages(), Hex(WM_PowerOff)), 0u);
}

TEST_F(SleepTimerTest, ATimerTooCloseIsDeletedAndASecondStartKeepsOneNotification) {
  WriteSleepTimer(3);
  StartAgent();
  EXPECT_TRUE(Eventually([&] {
    DWORD size = 0;
    HKEY key;
    RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_READ, &key);
    bool gone = RegQueryValueExW(key, RegValue::SleepTimer, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS;
    RegCloseKey(key);
    return gone;
  }));
  EXPECT_TRUE(Notifications().empty());
  // An agent that ends clears its notification; the next start arms one again.
  WriteSleepTimer(600);
  PostMessageW(Agent(), WM_ADD_SLEEPTIMER, 0, 0);
  ASSERT_TRUE(Armed());
  ASSERT_EQ(dev().Ctl({"run", kAgentPath, "-nomsg"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return !Agent(); }));
  EXPECT_TRUE(Notifications().empty());
  StartAgent();
  ASSERT_TRUE(Armed());
  EXPECT_EQ(Count(Notifications(), "\n"), 1u);
}

// ---- wallpaper cycling ----

TEST_F(ServicesTest, WallpaperCyclingAsksForTheNextPictureAtItsInterval) {
  SetFlag(u"WallpaperChangeTime", 1);
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  const WCHAR folder[] = u"\\My Documents\\My Pictures\\";
  RegSetValueExW(key, RegValue::Wallpaper, 0, REG_SZ, (const BYTE*)folder, sizeof folder - 2);
  RegCloseKey(key);
  StartAgent();
  EXPECT_TRUE(AgentLogged("Set Change Wallpaper 1"));
  auto nexts = [&] { return Count(ToviMessages(), "Tovi\t" + Hex(WM_NextWallpaper) + "\t"); };
  ASSERT_TRUE(Advance(61000));
  ASSERT_TRUE(Eventually([&] { return nexts() == 1; }));
  // The next one a full minute after that one.
  ASSERT_TRUE(Advance(58000));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(nexts(), 1u);
  ASSERT_TRUE(Advance(2500));
  EXPECT_TRUE(Eventually([&] { return nexts() == 2; }));
}

// ---- the music player ----

TEST_F(ServicesTest, AHeadsetWhileLockedStartsThePlayerAndTheLockScreenComesBackOverIt) {
  StartAgent();
  Lock();
  PostMessageW(Agent(), WM_CHANGE_HEADPHONE, 1, 0);
  EXPECT_TRUE(AgentLogged("Awaking Muzo"));
  ASSERT_TRUE(InFront("Muzo")) << dev().EventsLog();
  EXPECT_FALSE(IsWindowVisible(FindWindowW(kToviClass, kToviTitle)));
  ASSERT_TRUE(Advance(8000));
  // The player is in front: the lock screen is shown and asked to the front again.
  EXPECT_TRUE(ToviGot("Tovi\tWM_SETFOCUS\t1\t"));
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(FindWindowW(kToviClass, kToviTitle)) != FALSE; }));
}

TEST_F(ServicesTest, APlayerThatNeverComesDoesNotKeepTheLockScreenAway) {
  InstallProbeAs(dev(), kMuzoPath, "-window NotMuzo NotMuzo");
  StartAgent();
  Lock();
  PostMessageW(Agent(), WM_CHANGE_HEADPHONE, 1, 0);
  ASSERT_TRUE(AgentLogged("Finish Awaking Muzo"));
  ASSERT_TRUE(Advance(8000));
  for (int i = 0; i < 14 && AgentLog().find("Muzo did not come") == std::string::npos; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(Advance(1000));
  }
  EXPECT_TRUE(AgentLogged("Muzo did not come to the front"));
  EXPECT_TRUE(ToviGot("Tovi\tWM_SETFOCUS\t1\t"));
  EXPECT_TRUE(IsWindowVisible(FindWindowW(kToviClass, kToviTitle)));
}

TEST_F(ServicesTest, AHeadsetPulledClosesThePlayerAndThenBluetooth) {
  SetFlag(u"HPcloseMuzo", 2);
  ASSERT_EQ(dev().Ctl({"music", "play", "Song"}).status, 0);
  ASSERT_EQ(dev().Ctl({"bluetooth", "on"}).status, 0);
  StartAgent();
  PostMessageW(Agent(), WM_CHANGE_HEADPHONE, 0, 0);
  EXPECT_TRUE(dev().WaitForEvent("muzo closed"));
  EXPECT_TRUE(dev().WaitForEvent("radio Bluetooth off (pid"));
  EXPECT_EQ(dev().Ctl({"bluetooth"}).out, "off\n");
}

// ---- the notification options while locked ----

class ReminderOptionsTest : public ServicesTest {
 protected:
  const WCHAR* keys[5] = {
      u"ControlPanel\\Notifications\\{15F11F90-8A5F-454c-89FC-BA9B7AAB0CAD}",
      u"ControlPanel\\Notifications\\{A877D65B-239C-47a7-9304-0D347F580408}",
      u"ControlPanel\\Notifications\\{C3465585-39EF-4c9b-B2A3-5558BF27BFB0}",
      u"ControlPanel\\Notifications\\{A877D65A-239C-47a7-9304-0D347F580408}",
      u"ControlPanel\\Notifications\\{A877D660-239C-47a7-9304-0D347F580408}",
  };
  void SetUp() override {
    ServicesTest::SetUp();
    SetFlag(u"LockNotification", 1);
    const DWORD before[] = {0x1, 0x9, 0xF, 0x8};  // the fifth class does not exist
    for (int i = 0; i < 4; i++) RegistrySetDWORD(HKEY_CURRENT_USER, keys[i], u"Options", before[i]);
  }
  std::vector<long> Options() {
    std::vector<long> v;
    for (const WCHAR* k : keys) {
      DWORD d = 0;
      v.push_back(SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, k, u"Options", &d)) ? (long)d : -1);
    }
    return v;
  }
  const std::vector<long> whileLocked{0x1, 0x1, 0x7, 0x0, -1};
  const std::vector<long> restored{0x9, 0x9, 0xF, 0x8, -1};  // R comes back with 0x8
};

TEST_F(ReminderOptionsTest, ClearedWhileLockedAndPutBackAtUnlock) {
  StartAgent();
  Lock();
  EXPECT_TRUE(AgentLogged("SaveReminderOption R=9 S=9 C=F M=8 E=0"));
  EXPECT_EQ(Options(), whileLocked);
  SendMessageW(Agent(), WM_Unlocked, 0, 0);
  EXPECT_TRUE(AgentLogged("RestoreReminderOption"));
  EXPECT_EQ(Options(), restored);
}

// An agent ended while locked (here by a second start) puts them back on its way out.
TEST_F(ReminderOptionsTest, PutBackWhenTheAgentEndsWhileLocked) {
  StartAgent();
  Lock();
  ASSERT_TRUE(AgentLogged("SaveReminderOption"));
  ASSERT_EQ(Options(), whileLocked);
  ASSERT_EQ(dev().Ctl({"run", kAgentPath, "-nomsg"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return !Agent(); }));
  EXPECT_TRUE(Eventually([&] { return Options() == restored; }));
}

}  // namespace
