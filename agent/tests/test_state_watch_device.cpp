// The state watchers end to end: Vigil2.exe runs on the simulated phone, a window of this
// test stands in for the lock screen and another is a registered client, and the phone's
// states change through `phonesim ctl state` (and `ctl reg set`). Also: the lock screen
// itself shows a new unread count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "agent_test_support.h"
#include "image_load.h"
#include "surface.h"

namespace {

using agenttest::AgentProbeTest;
using agenttest::MessageRecorder;
using testsupport::Eventually;
typedef MessageRecorder::Got Got;
typedef std::vector<std::pair<UINT, WPARAM>> Expect;

void MakeKey(HKEY root, const WCHAR* key) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  RegCloseKey(k);
}

class StateWatchDeviceTest : public AgentProbeTest {
 protected:
  void SetUp() override {
    AgentProbeTest::SetUp();
    ASSERT_TRUE(dev().Install());
    // The agent needs a tovi.exe beside it; the window of this test is found first.
    agenttest::InstallProbeAs(dev(), agenttest::kToviPath, "-window NotTovi NotTovi");
    MakeKey(HKEY_CURRENT_USER, RegKey::Tovi);
    agenttest::SetFlag(RegValue::DebugOn, 1);
    // A headset state must not start the music player here: its values would be forwarded too.
    agenttest::SetFlag(u"HPstartMuzo", 0);
    agenttest::SetFlag(u"HPcloseMuzo", 0);
    BeforeTheAgentStarts();
    slide_ = std::make_unique<MessageRecorder>(kToviClass, kToviTitle);
    ASSERT_EQ(dev().Ctl({"run", agenttest::kAgentPath}).status, 0);
    ASSERT_TRUE(AgentLogged("Finsih Register SNAPI")) << AgentLog();
    client_ = std::make_unique<MessageRecorder>(u"StateClient", u"c");
    PostMessageW(Agent(), WM_AddClient, (WPARAM)client_->hwnd(), 0);
  }
  // A phone with the music player, the WIDCOMM Bluetooth stack and one mail account.
  virtual void BeforeTheAgentStarts() {
    MakeKey(HKEY_CURRENT_USER, RegKey::Muzo);
    MakeKey(HKEY_LOCAL_MACHINE, RegKey::WidcommPowerMode);
    ASSERT_EQ(dev().Ctl({"state", "mail", "Work", "0"}).status, 0);
  }
  void TearDown() override {
    client_.reset();
    slide_.reset();
    AgentProbeTest::TearDown();
  }

  void Ctl(const std::vector<std::string>& args) {
    testsupport::CtlResult r = dev().Ctl(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // The suite's messages since `from`, without the battery reports of the power thread.
  static std::vector<Got> States(MessageRecorder& r, size_t from) {
    std::vector<Got> got;
    for (const Got& g : r.Since(from))
      if (g.msg != WM_UpdateBattery) got.push_back(g);
    return got;
  }
  static bool Has(const std::vector<Got>& got, UINT msg, WPARAM w) {
    for (const Got& g : got)
      if (g.msg == msg && g.w == w) return true;
    return false;
  }
  // Runs `args`, waits for what the lock screen and the client should get, then for a
  // signal change as a marker, and checks that nothing else came before it.
  void Expects(const std::vector<std::string>& args, const Expect& slide, const Expect& client) {
    SCOPED_TRACE(testing::Message() << "ctl " << args[0] << " " << args[1] << " " << args.back());
    size_t slideFrom = slide_->Size(), clientFrom = client_->Size();
    Ctl(args);
    ASSERT_TRUE(Eventually([&] {
      std::vector<Got> s = States(*slide_, slideFrom), c = States(*client_, clientFrom);
      for (auto& [m, w] : slide)
        if (!Has(s, m, w)) return false;
      for (auto& [m, w] : client)
        if (!Has(c, m, w)) return false;
      return true;
    }));
    marker_ = marker_ % 40 + 1;
    Ctl({"state", "signal", std::to_string(marker_)});
    ASSERT_TRUE(Eventually([&] {
      return Has(States(*slide_, slideFrom), WM_CHANGE_SN_PHONESIGNALSTRENGTH, marker_) &&
             Has(States(*client_, clientFrom), WM_CHANGE_SN_PHONESIGNALSTRENGTH, marker_);
    }));
    CheckUpToMarker(States(*slide_, slideFrom), slide, "the lock screen");
    CheckUpToMarker(States(*client_, clientFrom), client, "the client");
  }
  void CheckUpToMarker(const std::vector<Got>& got, const Expect& want, const char* who) {
    std::vector<Got> before, wanted;
    for (const Got& g : got) {
      if (g.msg == WM_CHANGE_SN_PHONESIGNALSTRENGTH && g.w == (WPARAM)marker_) break;
      // The appointment thread's note that its export is done comes whenever its timer
      // runs; it is no state.
      if (g.msg == WM_UPDATEAPPOINTMENT) continue;
      before.push_back(g);
    }
    // The agent posts to both with lParam 0 while the display is on.
    for (auto& [m, w] : want) wanted.push_back({m, w, 0, {}});
    EXPECT_EQ(before, wanted) << who;
  }

  std::unique_ptr<MessageRecorder> slide_, client_;
  int marker_ = 0;
};

TEST_F(StateWatchDeviceTest, EveryStateReachesTheLockScreenAndTheStatusRowTheClients) {
  struct Case {
    std::vector<std::string> args;
    Expect slide;
    bool statusRow;  // the clients get the same
  } cases[] = {
      {{"state", "sms", "3"}, {{WM_CHANGE_MESSAGINGSMSUNREAD, 3}}, false},
      {{"state", "sms", "3"}, {}, false},  // the same value again: no change
      {{"state", "mms", "2"}, {{WM_CHANGE_MESSAGINGMMSUNREAD, 2}}, false},
      {{"state", "voicemail", "1"}, {{WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, 1}}, false},
      {{"state", "email", "4"}, {{WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, 4}}, false},
      {{"state", "missed-calls", "2"}, {{WM_CHANGE_PHONEMISSEDCALLS, 2}, {WM_RepeatLock, 0}}, false},
      {{"state", "tasks", "2"}, {{WM_CHANGE_TASKSACTIVE, 2}}, false},
      {{"state", "wlm", "5"}, {{WM_CHANGE_WLMUNREAD, 5}}, false},
      {{"state", "mail", "Work", "3"}, {{WM_CHANGE_FLEXMAILUNREAD, 3}}, false},
      {{"state", "alarm", "2030-01-01T07:30"}, {{WM_CHANGE_NEXTALARM, 0}}, false},
      {{"state", "owner", "Ann"}, {{WM_CHANGE_OWNER, 0}}, false},
      {{"state", "owner-phone", "555 1234"}, {{WM_CHANGE_OWNER, 0}}, false},
      {{"state", "sync", "on"}, {{WM_CHANGE_ACTIVESYNC, 1}}, false},
      {{"state", "reminder", "Call Bo"}, {{WM_CHANGE_REMINDER, 1}}, false},  // recounted a second later
      {{"state", "device-lock", "on"}, {}, false},                           // the agent's alone
      {{"state", "appointment", "Dentist"}, {}, false},                      // starts an export
      {{"state", "operator", "Kelo"}, {{WM_CHANGE_SN_PHONEOPERATORNAME, 0}}, true},
      {{"state", "flight", "on"}, {{WM_CHANGE_SN_PHONEOPERATORNAME, 0x10}}, true},
      {{"state", "signal", "60"}, {{WM_CHANGE_SN_PHONESIGNALSTRENGTH, 60}}, true},
      {{"state", "cell-system", "0x41"}, {{WM_CHANGE_CELLSYSTEMCONNECTED, 7}}, true},
      {{"state", "connections", "1"}, {{WM_CHANGE_CONNECTIONSCOUNT, 1}}, true},
      {{"state", "ringer", "vibrate"}, {{WM_CHANGE_SN_PHONERINGER, 1}}, true},
      {{"state", "bluetooth", "on"}, {{WM_CHANGE_SN_BLUETOOTH, 1}}, true},
      {{"state", "bt-stereo", "on"}, {{WM_CHANGE_BT_MSHEADPHONE, 0x4}}, true},
      {{"state", "bt-handsfree", "on"}, {{WM_CHANGE_BT_MSHEADPHONE, 0x10}}, true},
      {{"state", "wifi", "on"}, {{WM_CHANGE_SN_WIFI, 2}}, true},
      {{"state", "headset", "on"}, {{WM_CHANGE_HEADPHONE, 1}}, true},
      {{"state", "bt-profile", "1"}, {{WM_CHANGE_BT_HEADPHONE, 1}}, true},
      // The same values through the registry verb; a Bluetooth bit nobody watches.
      {{"reg", "set", "HKCU\\System\\State\\Messages\\SMS\\Unread", "Count", "dword", "9"},
       {{WM_CHANGE_MESSAGINGSMSUNREAD, 9}},
       false},
      {{"reg", "set", "HKLM\\System\\State\\Hardware", "Bluetooth", "dword", "0x1D"}, {}, true},
      {{"state", "bluetooth", "off"}, {{WM_CHANGE_SN_BLUETOOTH, 0x1C}}, true},
  };
  for (const Case& c : cases) {
    Expects(c.args, c.slide, c.statusRow ? c.slide : Expect{});
    if (HasFatalFailure()) return;
  }
}

TEST_F(StateWatchDeviceTest, ABurstInTheBatchedSlotComesAsFewMessagesEndingAfterTheLast) {
  size_t from = slide_->Size();
  auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 100; i++) {
    std::u16string album = u"Album " + Utf8ToUtf16(std::to_string(i));
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentAlbum, album.c_str()), S_OK);
  }
  auto last = std::chrono::steady_clock::now();
  // 500 ms without a change, or 500 ms after the first of a run: then it comes.
  ASSERT_TRUE(Eventually([&] { return slide_->Count(WM_CHANGE_MUSICALBUM) > 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::vector<Got> albums;
  for (const Got& g : slide_->Since(from))
    if (g.msg == WM_CHANGE_MUSICALBUM) albums.push_back(g);
  long long spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(last - start).count();
  EXPECT_GE(albums.size(), 1u);
  EXPECT_LE(albums.size(), (size_t)(spanMs / 500 + 2)) << "over " << spanMs << " ms";
  EXPECT_GT(albums.back().at, last) << "the last message must follow the last change";
  WCHAR now[64] = {0};
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentAlbum, now, 64), S_OK);
  EXPECT_EQ(std::u16string(now), u"Album 100");
}

// A phone without the WIDCOMM stack, with a text where the SMS count should be.
class StateWatchOddPhoneTest : public StateWatchDeviceTest {
 protected:
  void BeforeTheAgentStarts() override {
    MakeKey(HKEY_CURRENT_USER, RegKey::Muzo);
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::StateSmsUnread, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    RegSetValueExW(k, StateValue::Count, 0, REG_SZ, (const BYTE*)u"3", 4);
    RegCloseKey(k);
    SetAgentCount(RegKey::StateMmsUnread, 2);
  }
  static void SetAgentCount(const WCHAR* key, DWORD v) {
    RegistrySetDWORD(HKEY_CURRENT_USER, key, StateValue::Count, v);
  }
};

TEST_F(StateWatchOddPhoneTest, AMissingKeyIsLoggedAndTheLaterSlotsStillWatch) {
  EXPECT_TRUE(AgentLogged("ERROR: can't register SNAPI 18")) << AgentLog();
  for (int slot : {19, 20, 37, 45})
    EXPECT_EQ(AgentLog().find("SNAPI " + std::to_string(slot) + "\r"), std::string::npos);
  Expects({"state", "connections", "3"}, {{WM_CHANGE_CONNECTIONSCOUNT, 3}}, {{WM_CHANGE_CONNECTIONSCOUNT, 3}});
  Expects({"state", "sync", "on"}, {{WM_CHANGE_ACTIVESYNC, 1}}, {});
}

TEST_F(StateWatchOddPhoneTest, ATextCountIsReadAsNone) {
  EXPECT_TRUE(AgentLogged("not a DWORD")) << AgentLog();
  size_t from = slide_->Size();
  PostMessageW(Agent(), WM_RequestStates, 480, 800);
  ASSERT_TRUE(Eventually([&] { return slide_->Count(WM_CHANGE_MUSICVOLUME) > 0; }));
  std::vector<Got> got = States(*slide_, from);
  EXPECT_TRUE(Has(got, WM_CHANGE_MESSAGINGSMSUNREAD, 0)) << testing::PrintToString(got);
  EXPECT_TRUE(Has(got, WM_CHANGE_MESSAGINGMMSUNREAD, 2)) << testing::PrintToString(got);
}

// The real lock screen, locked: a new unread count shows in its unread icon row.
class StateWatchLockScreenTest : public AgentProbeTest {
 protected:
  void SetUp() override {
    struct stat st;
    if (stat((testsupport::BinDir() + "/tovi.exe").c_str(), &st) != 0) GTEST_SKIP() << "tovi.exe is not built";
    if (stat((testsupport::BinDir() + "/../skin/gfx-192").c_str(), &st) != 0)
      GTEST_SKIP() << "the skin is not generated (the `skin` target)";
    AgentProbeTest::SetUp();
    ASSERT_TRUE(dev().Install());
    MakeKey(HKEY_CURRENT_USER, RegKey::Tovi);
    agenttest::SetFlag(RegValue::DebugOn, 1);
    agenttest::SetFlag(RegValue::OffLCD, 0);  // the display stays on while the test looks
  }
  struct Shot {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
  };
  Shot Screenshot(const std::string& name) {
    Shot shot;
    std::string ce = "\\" + name + ".png";
    EXPECT_EQ(dev().Ctl({"screenshot", dev().HostPath(ce)}).status, 0);
    if (!display_.backBuffer) InitDisplayForTests(display_, 1024, 1024, 1, 0, nullptr);
    Surface s;
    if (!LoadSurface(s, display_, Utf8ToUtf16(ce).c_str(), 0, 0, 0, 0)) return shot;
    shot.w = s.width, shot.h = s.height;
    shot.px.assign(s.pixels, s.pixels + (size_t)s.width * s.height);
    return shot;
  }
  // The box around the pixels that differ between the middle of the screen and the
  // slider's knob (below it the caption's highlight and the credit banner move).
  static bool ChangedBox(const Shot& a, const Shot& b, int bottom, int* x0, int* y0, int* x1, int* y1) {
    *x0 = *y0 = 1 << 30, *x1 = *y1 = -1;
    for (int y = a.h / 2; y < bottom; y++)
      for (int x = 0; x < a.w; x++)
        if (a.px[(size_t)y * a.w + x] != b.px[(size_t)y * b.w + x]) {
          *x0 = std::min(*x0, x), *y0 = std::min(*y0, y), *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
        }
    return *x1 >= 0;
  }
  std::string ToviLog() { return dev().ReadUtf16File("\\Program Files\\Tovi\\tovi.log"); }
  bool ToviLogged(const std::string& text, double seconds = 10) {
    return Eventually([&] { return ToviLog().find(text) != std::string::npos; }, seconds);
  }
  // The top of the knob, from the lock screen's "Slider a..b knob x,y wxh" line.
  int KnobTop() {
    std::string log = ToviLog();
    size_t at = log.rfind("Slider ");
    int a, b, x, y, w, h;
    if (at == std::string::npos ||
        sscanf(log.c_str() + at, "Slider %d..%d knob %d,%d %dx%d", &a, &b, &x, &y, &w, &h) != 6)
      return -1;
    return y;
  }
  DisplayEngine display_;
};

TEST_F(StateWatchLockScreenTest, AnUnreadSmsShowsInTheIconRow) {
  ASSERT_EQ(dev().Ctl({"run", agenttest::kAgentPath, "-show"}).status, 0);
  ASSERT_TRUE(ToviLogged("Vigil Locked: 1", 20)) << ToviLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the fade-in is over
  int bottom = KnobTop();
  ASSERT_GT(bottom, 0) << ToviLog();
  Shot before = Screenshot("before");
  ASSERT_GT(before.w, 0);
  ASSERT_EQ(dev().Ctl({"state", "sms", "3"}).status, 0);
  ASSERT_TRUE(ToviLogged("WM_CHANGE_MESSAGINGSMSUNREAD 3")) << ToviLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the icon fades in
  Shot after = Screenshot("after");
  ASSERT_EQ(after.w, before.w);
  int x0, y0, x1, y1;
  ASSERT_TRUE(ChangedBox(before, after, bottom, &x0, &y0, &x1, &y1)) << "the icon row did not change";
  // One icon with its badge at the right end of the row above the slider.
  EXPECT_GT(x0, before.w * 3 / 4) << x0 << "," << y0 << " - " << x1 << "," << y1;
  EXPECT_LT(y1 - y0, before.h / 8) << x0 << "," << y0 << " - " << x1 << "," << y1;
  // The icon goes again with the last unread message.
  ASSERT_EQ(dev().Ctl({"state", "sms", "0"}).status, 0);
  ASSERT_TRUE(ToviLogged("WM_CHANGE_MESSAGINGSMSUNREAD 0")) << ToviLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Shot cleared = Screenshot("cleared");
  ASSERT_EQ(cleared.w, before.w);
  EXPECT_FALSE(ChangedBox(before, cleared, bottom, &x0, &y0, &x1, &y1))
      << "still changed: " << x0 << "," << y0 << " - " << x1 << "," << y1;
}

}  // namespace
