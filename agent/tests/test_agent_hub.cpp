// The agent window's message hub on a device: the client list and the forwarded states,
// the replies to the lock screen's state request, the lock bookkeeping and the guarded
// requests from other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sstream>
#include <tuple>
#include <vector>

#include "agent_globals.h"
#include "agent_settings.h"
#include "agent_wndproc.h"
#include "device_fixture.h"
#include "later_services.h"
#include "power_control.h"
#include "vibrate.h"
#include "window_thread.h"

namespace {

using testsupport::DeviceTest;
using testsupport::Eventually;
using testsupport::WindowThread;

typedef std::tuple<UINT, WPARAM, LPARAM> Msg;

// A window that records the suite's messages with their parameters.
class Recorder {
 public:
  Recorder(const std::u16string& cls, const std::u16string& title)
      : window_(cls, title, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
          if (m >= WM_APP) {
            std::lock_guard<std::mutex> lk(mu_);
            got_.emplace_back(m, w, l);
          }
          return false;
        }) {}
  HWND hwnd() const { return window_.hwnd(); }
  std::vector<Msg> Got() {
    std::lock_guard<std::mutex> lk(mu_);
    return got_;
  }
  size_t Count(UINT m) {
    size_t n = 0;
    for (auto& g : Got()) n += std::get<0>(g) == m;
    return n;
  }

 private:
  std::mutex mu_;
  std::vector<Msg> got_;
  WindowThread window_;
};

class AgentHubTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    agent::ResetSettingsToInitial();
    ResetAgentState();
  }
  void Handle(UINT msg, WPARAM w, LPARAM l = 0) { HandleSuiteMessage(nullptr, msg, w, l); }
};

TEST_F(AgentHubTest, ForwardsStatesToTenClientsAndTheLockScreen) {
  Recorder slide(kToviClass, kToviTitle);
  std::vector<std::unique_ptr<Recorder>> clients;
  for (int i = 0; i < 11; i++) {
    clients.push_back(std::make_unique<Recorder>(u"Client" + Utf8ToUtf16(std::to_string(i)), u"c"));
    Handle(WM_AddClient, (WPARAM)clients.back()->hwnd());
  }
  LCDOff = 1;
  Handle(WM_CHANGE_SN_WIFI, 7);
  Handle(WM_CHANGE_BT_MASK10, 0x13);  // forwarded as the headset bit only
  // Posts to different windows arrive in no promised order: each client is waited for.
  for (int i = 0; i < 10; i++)
    ASSERT_TRUE(Eventually([&] { return clients[i]->Count(WM_CHANGE_BT_MSHEADPHONE) == 1; })) << i;
  ASSERT_TRUE(Eventually([&] { return slide.Count(WM_CHANGE_BT_MSHEADPHONE) == 1; }));
  for (int i = 0; i < 10; i++) {
    auto got = clients[i]->Got();
    ASSERT_EQ(got.size(), 2u) << i;
    EXPECT_EQ(got[0], Msg(WM_CHANGE_SN_WIFI, 7, 0)) << i;  // clients get lParam 0
    EXPECT_EQ(got[1], Msg(WM_CHANGE_BT_MSHEADPHONE, 0x10, 0)) << i;
  }
  EXPECT_TRUE(clients[10]->Got().empty());  // the eleventh found no slot
  auto toSlide = slide.Got();
  ASSERT_EQ(toSlide.size(), 2u);
  EXPECT_EQ(toSlide[0], Msg(WM_CHANGE_SN_WIFI, 7, 1));  // the lock screen gets LCDOff

  // A removed client hears nothing more; its slot takes the next one.
  Handle(WM_RemoveClient, (WPARAM)clients[3]->hwnd());
  Handle(WM_AddClient, (WPARAM)clients[10]->hwnd());
  Handle(WM_CHANGE_SN_PHONERINGER, 2);
  ASSERT_TRUE(Eventually([&] { return clients[10]->Count(WM_CHANGE_SN_PHONERINGER) == 1; }));
  ASSERT_TRUE(Eventually([&] { return clients[9]->Count(WM_CHANGE_SN_PHONERINGER) == 1; }));
  EXPECT_EQ(clients[3]->Count(WM_CHANGE_SN_PHONERINGER), 0u);
}

TEST_F(AgentHubTest, BatteryToTheRequester) {
  Recorder settings(kSettingsClass, kSettingsTitle);
  BatteryPercent = 64;
  AcOnline = 1;
  Handle(WM_RequestBattery, (WPARAM)settings.hwnd());
  ASSERT_TRUE(Eventually([&] { return settings.Count(WM_UpdateBattery) == 1; }));
  EXPECT_EQ(settings.Got()[0], Msg(WM_UpdateBattery, 64, 1));
  Handle(WM_RequestBattery, 0);  // no window: nothing, and no failure
}

TEST_F(AgentHubTest, StateRepliesInOrder) {
  Recorder slide(kToviClass, kToviTitle);
  TasksActive = 1, MissedCalls = 2, SmsUnread = 3, MmsUnread = 4, VoicemailUnread = 5, EmailUnread = 6;
  FlexMailUnread = 7, WlmUnread = 8, ReminderCount = 9, SyncActive = 1, MuzoStatus = 2, MusicVolumeState = 50;
  const std::vector<UINT> common = {WM_CHANGE_TASKSACTIVE,
                                    WM_CHANGE_PHONEMISSEDCALLS,
                                    WM_CHANGE_MESSAGINGSMSUNREAD,
                                    WM_CHANGE_MESSAGINGMMSUNREAD,
                                    WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD,
                                    WM_CHANGE_MESSAGINGTOTALEMAILUNREAD,
                                    WM_CHANGE_FLEXMAILUNREAD,
                                    WM_CHANGE_WLMUNREAD,
                                    WM_CHANGE_REMINDER,
                                    WM_CHANGE_ACTIVESYNC};
  Handle(WM_RequestStates, 480, 800);
  ASSERT_TRUE(Eventually([&] { return slide.Count(WM_CHANGE_MUSICVOLUME) == 1; }));
  std::vector<Msg> want;
  WPARAM values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
  for (size_t i = 0; i < common.size(); i++) want.emplace_back(common[i], values[i], 0);
  want.emplace_back(WM_CHANGE_MUSICVOLUME, 50, 0);  // no player: volume only, and last
  EXPECT_EQ(slide.Got(), want);

  Recorder muzo(kMuzoClass, kMuzoTitle);
  Handle(WM_RequestStates, 480, 800);
  ASSERT_TRUE(Eventually([&] { return slide.Count(WM_CHANGE_MUSICVOLUME) == 2; }));
  auto got = slide.Got();
  ASSERT_EQ(got.size(), want.size() * 2 + 3);
  std::vector<Msg> tail(got.end() - 4, got.end());
  EXPECT_EQ(tail, (std::vector<Msg>{{WM_CHANGE_MUSICTITLE, 0, 0},
                                     {WM_CHANGE_MUSICALBUM, 0, 0},
                                     {WM_CHANGE_MUSICSTATUS, 2, 0},
                                     {WM_CHANGE_MUSICVOLUME, 50, 0}}));
}

TEST_F(AgentHubTest, LockAndUnlockAreReportedBack) {
  Recorder slide(kToviClass, kToviTitle);
  OsMajor = 5;
  Handle(WM_Locked, 0);
  EXPECT_EQ(Locked, 1);
  EXPECT_EQ(UnattendedCount, 0);
  Handle(WM_Unlocked, 0);
  EXPECT_EQ(Locked, 0);
  EXPECT_EQ(UnattendedCount, 1);  // requested again at the unlock
  EXPECT_NE(UnlockTick, 0u);
  ASSERT_TRUE(Eventually([&] { return slide.Count(WM_LockStateChanged) == 2; }));
  auto got = slide.Got();
  EXPECT_EQ(got[0], Msg(WM_LockStateChanged, 1, 0));
  EXPECT_EQ(got[1], Msg(WM_LockStateChanged, 0, 0));
  EXPECT_TRUE(dev().WaitForEvent("unattended mode held"));
}

TEST_F(AgentHubTest, KeepsTheEmergencyPadStateForDialRequests) {
  RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::DialNumber, u"0900666666");
  Handle(WM_DialNumber, 0);  // pad closed
  Handle(WM_EmergencyPad, 1);
  EXPECT_EQ(EmergencyPadShown, 1);
  Handle(WM_DialNumber, 0);  // pad open, but not an emergency number
  Handle(WM_EmergencyPad, 0);
  EXPECT_EQ(EmergencyPadShown, 0);
  Handle(WM_EmergencyPad, 2);  // only 1 means shown
  EXPECT_EQ(EmergencyPadShown, 0);
  // The refusals themselves are DialNumberAllowed's table (test_lock_triggers); here the
  // pad's state is what the agent keeps from the lock screen's messages.
}

TEST_F(AgentHubTest, VibrateFromAnotherWindowIsClamped) {
  VibrationLED = GetVibrateLED();
  if (VibrationLED == 255) GTEST_SKIP() << "the device has no vibrator LED";
  Handle(WM_Vibrate, 600000);  // ten minutes asked
  std::string events = dev().EventsLog();
  // events.log lines start with the device tick; the vibrator ran for at most a second.
  long long onTick = -1, offTick = -1;
  std::istringstream in(events);
  std::string line;
  // The device reports the vibrator LED as "vibrate on|off" (other LEDs as "led N ...").
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string text = line.substr(tab + 1);
    if (text.rfind("vibrate on", 0) == 0) onTick = std::atoll(line.c_str());
    if (text.rfind("vibrate off", 0) == 0) offTick = std::atoll(line.c_str());
  }
  ASSERT_GE(onTick, 0) << events;
  ASSERT_GE(offTick, onTick) << events;
  EXPECT_LE(offTick - onTick, 1500);
}

TEST_F(AgentHubTest, NewMessagePreviewOnlyForANewMessageWhileLocked) {
  Recorder slide(kToviClass, kToviTitle);
  agent::LockNotification = 1;
  agent::ShowSMSPreview = 1;
  Locked = 1;
  SmsUnread = 5;
  Handle(WM_CHANGE_MESSAGINGSMSUNREAD, 3);  // one was read: exported again, no preview
  EXPECT_EQ(SmsUnread, 3u);
  Handle(WM_CHANGE_MESSAGINGSMSUNREAD, 4);  // a new one: the preview, then the count
  EXPECT_EQ(SmsUnread, 4u);
  Locked = 0;
  Handle(WM_CHANGE_MESSAGINGSMSUNREAD, 6);  // not locked: no preview
  // The last post is the repeat after the count of 6.
  ASSERT_TRUE(Eventually(
      [&] { return slide.Count(WM_CHANGE_MESSAGINGSMSUNREAD) == 3 && slide.Count(WM_RepeatLock) == 2; }));
  EXPECT_EQ(slide.Got(), (std::vector<Msg>{{WM_CHANGE_MESSAGINGSMSUNREAD, 3, 0},
                                           {WM_RepeatLock, 0, 0},
                                           {WM_ShowMessage, 0, 0},
                                           {WM_CHANGE_MESSAGINGSMSUNREAD, 4, 0},
                                           {WM_CHANGE_MESSAGINGSMSUNREAD, 6, 0},
                                           {WM_RepeatLock, 0, 0}}));
}

TEST_F(AgentHubTest, StylusOutUnlocksAndStylusInLocks) {
  Recorder slide(kToviClass, kToviTitle);
  Locked = 1;
  Handle(WM_CHANGE_STYLUS, 1);  // pulled out while locked: the delayed unlock starts
  EXPECT_EQ(StylusOut, 1);
  EXPECT_EQ(DelayUnlocking, 1);
  Locked = 0;
  DelayUnlocking = 0;
  ACJustPlugged = 1;
  Handle(WM_CHANGE_STYLUS, 1);  // not locked: nothing to unlock
  EXPECT_EQ(DelayUnlocking, 0);
  EXPECT_EQ(ACJustPlugged, 0);
  Handle(WM_CHANGE_STYLUS, 0);  // pushed in without StylusInLock: no lock
  agent::StylusInLock = 1;
  Handle(WM_CHANGE_STYLUS, 0);  // with it: the lock screen comes up with its lock sound
  ASSERT_TRUE(Eventually([&] { return slide.Count(WM_PlayLockSound) == 1; }));
  EXPECT_EQ(GetForegroundWindow(), slide.hwnd()) << dev().Ctl({"windows"}).out << dev().EventsLog();
  agent::StylusOutUnlock = 0;
  Handle(WM_CHANGE_STYLUS, 1);  // without StylusOutUnlock the stylus does nothing
  EXPECT_EQ(DelayUnlocking, 0);
}

TEST_F(AgentHubTest, PowerRecordsAreReadOnlyAsFarAsTheyReach) {
  // Records whose length field claims more than was read: parsed within the bytes read
  // (AddressSanitizer guards the reads), and a power record too short for its battery
  // byte changes nothing.
  auto record = [](DWORD message, DWORD flags, DWORD length, const std::vector<BYTE>& payload) {
    std::vector<BYTE> r(12 + payload.size());
    memcpy(r.data(), &message, 4);
    memcpy(r.data() + 4, &flags, 4);
    memcpy(r.data() + 8, &length, 4);
    std::copy(payload.begin(), payload.end(), r.begin() + 12);
    return r;
  };
  BatteryPercent = 33;
  AcOnline = 0;
  auto info = record(PBT_POWERINFOCHANGE, 0, 1000, {0, 0, 0, 0, 0, 0, 0, 0, 1});
  HandlePowerMessage(info.data(), (DWORD)info.size());
  EXPECT_EQ(BatteryPercent, 33);
  EXPECT_EQ(AcOnline, 0);
  auto name = record(PBT_TRANSITION, POWER_STATE_SUSPEND, 1000, {'s', 0, 'u', 0});
  HandlePowerMessage(name.data(), (DWORD)name.size());
  EXPECT_EQ(LCDOff, 1);  // "su" is still a transition name; the flags decide
  LCDOff = 0;
  auto empty = record(PBT_TRANSITION, POWER_STATE_SUSPEND, 0, {});
  HandlePowerMessage(empty.data(), (DWORD)empty.size());
  EXPECT_EQ(LCDOff, 0);  // no name: ignored
  HandlePowerMessage(name.data(), 8);  // shorter than a header
  EXPECT_EQ(LCDOff, 0);
}

}  // namespace
