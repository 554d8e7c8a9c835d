// The agent's state-store watchers on a simulated phone, with the agent's code in this
// program: the slot table, what registers on phones with and without the other vendors'
// keys, what each watch delivers (masks, repeats, texts), the readers of the states at
// start, and what each handler passes on to the lock screen and the clients.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "agent_globals.h"
#include "agent_test_support.h"
#include "agent_wndproc.h"
#include "slide_link.h"
#include "state_watch.h"

namespace {

using agenttest::MessageRecorder;
using testsupport::DeviceTest;
using testsupport::Eventually;
typedef MessageRecorder::Got Got;

const HKEY LM = HKEY_LOCAL_MACHINE;
const HKEY CU = HKEY_CURRENT_USER;

// A failed ASSERT_ in a void helper ends only the helper, so the test carries on with the value
// unwritten and the failure recorded.
void SetDword(HKEY root, const std::u16string& key, const WCHAR* value, DWORD v) {
  ASSERT_EQ(RegistrySetDWORD(root, key.c_str(), value, v), S_OK);
}

// Writes a value of whatever type and byte count the caller names, so a test can store data that
// does not fit the type a reader expects. The size is in bytes, terminator included for texts:
// u"3" takes 4.
void SetRaw(HKEY root, const WCHAR* key, const WCHAR* value, DWORD type, const void* data, DWORD size) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(k, value, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
  RegCloseKey(k);
}

// RegCreateKeyExW opens a key that is already there and leaves its values alone, so this may be
// called for keys the device or an earlier step has made.
void MakeKey(HKEY root, const std::u16string& key) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  RegCloseKey(k);
}

// The number is not padded, so in name order Account10 and Account11 come before Account2. That
// decides which accounts are counted when there are more than ten.
std::u16string MailKey(int n) { return u"Software\\WebIS\\Mail2\\Storages\\Account" + Utf8ToUtf16(std::to_string(n)); }

// The table of watches as the phone's watcher list gives it, typed out independently of
// the agent's own: slot, root ("SMS": HKLM with KoreanSMSpatch, else HKCU), key, value,
// mask, message.
struct PartSlot {
  int slot;
  const char* root;
  const char16_t* key;
  const char16_t* value;
  // 0 watches the whole value. Otherwise a change counts only when one of these bits changes,
  // though the message still carries the full value: with mask 0x2, going from 0x1 to 0x3 delivers
  // 3.
  DWORD mask;
  UINT msg;
};
// Slots 26 to 36 are left out: ten belong to the mail accounts, which are registered apart from
// this table, and 36 stays empty. One value may fill several rows with different masks, as
// Bluetooth does in 8, 16 and 25, and several rows may share a message, as 10 and 12 share 0x8013.
const PartSlot kPartSlots[] = {
    {0, "LM", u"System\\State\\Phone", u"Signal Strength Raw", 0, 0x800A},
    {1, "CU", u"System\\State\\Phone", u"Missed Call Count", 0, 0x800B},
    {2, "SMS", u"System\\State\\Messages\\SMS\\Unread", u"Count", 0, 0x800C},
    {3, "CU", u"System\\State\\Messages\\MMS\\Unread", u"Count", 0, 0x800D},
    {4, "CU", u"System\\State\\Messages\\VMail\\Total\\Unread", u"Count", 0, 0x800E},
    {5, "CU", u"System\\State\\Messages\\TotalEmail\\Unread", u"Count", 0, 0x800F},
    {6, "CU", u"ControlPanel\\Keybd", u"StylusOutStatus", 0, 0x8047},
    {7, "LM", u"Services\\Windows Live\\Plugins\\Messaging\\IMCall", u"UnreadCount", 0, 0x8037},
    {8, "LM", u"System\\State\\Hardware", u"Bluetooth", 0x10, 0x8050},
    {9, "LM", u"System\\State\\Phone", u"Cellular System Connected", 0, 0x8042},
    {10, "LM", u"System\\State\\Phone", u"Current Operator Name", 0, 0x8013},
    {11, "CU", u"System\\State\\Shell\\Alarms", u"Next", 0, 0x8016},
    {12, "LM", u"System\\State\\Phone", u"Status", 0x10, 0x8013},
    {13, "CU", u"System\\State\\Tasks", u"Active", 0, 0x801C},
    {14, "LM", u"System\\State\\Hardware", u"Headset", 0, 0x804F},
    {15, "CU", u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 0, 0x801E},
    {16, "LM", u"System\\State\\Hardware", u"Bluetooth", 0x1, 0x801F},
    {17, "LM", u"System\\State\\Hardware", u"Wifi", 0x2, 0x8020},
    {18, "LM", u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode", u"ActiveProfileMask", 0x9, 0x8027},
    {19, "LM", u"System\\State\\Connections", u"Count", 0, 0x802C},
    {20, "CU", u"Software\\Kelo\\Muzo", u"CurrentTitle", 0, 0x802D},
    {21, "CU", u"Software\\Kelo\\Muzo", u"CurrentAlbum", 0, 0x802E},
    {22, "CU", u"Software\\Kelo\\Muzo", u"Status", 0, 0x802F},
    {23, "CU", u"Software\\Kelo\\Muzo", u"MusicVolume", 0, 0x8030},
    {24, "CU", u"Software\\Kelo\\Tovi", u"UserWeather", 0, 0x8031},
    {25, "LM", u"System\\State\\Hardware", u"Bluetooth", 0x4, 0x8034},
    {37, "LM", u"System\\State", u"Lock", 0, 0x8044},
    {38, "CU", u"Software\\Kelo\\Tovi", u"Wallpaper", 0, 0x802A},
    {39, "CU", u"Software\\Kelo\\Tovi", u"WallpaperL", 0, 0x802A},
    {40, "CU", u"System\\State\\Shell\\Reminders", u"Active", 0, 0x8057},
    {41, "CU", u"System\\State\\Appointments", u"Current", 0, 0x8010},
    {42, "CU", u"System\\State\\Appointments\\HomeScreen", u"Subject", 0, 0x8010},
    {43, "CU", u"ControlPanel\\Owner", u"Name", 0, 0x8045},
    {44, "CU", u"ControlPanel\\Owner", u"Telephone", 0, 0x8045},
    {45, "LM", u"System\\State\\ActiveSync", u"Synchronizing", 0, 0x8043},
    {46, "LM", u"System\\State\\Phone", u"Incoming Caller Name", 0, 0x8055},
    {47, "LM", u"System\\State\\Phone", u"Incoming Caller PropName", 0, 0x804C},
};

TEST(WatchSlots, TableIsTheWatcherList) {
  // Must stop the test on a mismatch, because the loop below indexes kPartSlots with the agent's
  // row count. Rows are compared by position, so the agent's table has to keep this order too.
  ASSERT_EQ(kWatchSlotCount, sizeof kPartSlots / sizeof kPartSlots[0]);
  for (size_t i = 0; i < kWatchSlotCount; i++) {
    const WatchSlot& s = kWatchSlots[i];
    const PartSlot& p = kPartSlots[i];
    SCOPED_TRACE(p.slot);
    EXPECT_EQ(s.slot, p.slot);
    // Whatever is neither LM nor CU is taken as SMS, the root that depends on a setting.
    std::string root = s.root == WatchRoot::LM ? "LM" : s.root == WatchRoot::CU ? "CU" : "SMS";
    EXPECT_EQ(root, p.root);
    EXPECT_EQ(std::u16string(s.key), p.key);
    EXPECT_EQ(std::u16string(s.value), p.value);
    EXPECT_EQ(s.mask, p.mask);
    // Compared with literal numbers, not the WM_ constants, so renumbering a message fails here
    // even if the agent still agrees with itself.
    EXPECT_EQ(s.msg, p.msg);
    // Only the stylus and the two caller-name slots depend on the phone or a setting,
    // and only the album is batched.
    WatchGate gate = p.slot == 6 ? WatchGate::IfStylusSensed : p.slot >= 46 ? WatchGate::IfCallerID : WatchGate::Always;
    EXPECT_EQ(s.gate, gate);
    EXPECT_EQ(s.batched, p.slot == 21);
  }
}

// Runs the agent's registration code against a recorder window put in AgentWnd. The watches post
// to that window, so these tests see the raw notifications and no handler runs on them. A test
// notes Size(), writes to the registry, then compares DeliveredSince() with the exact list it
// expects.
class StateWatchTest : public DeviceTest {
 protected:
  // The agent's settings and state are globals of this process and would otherwise carry over from
  // the previous test, so both are reset before anything is registered.
  void SetUp() override {
    DeviceTest::SetUp();
    agent::ResetSettingsToInitial();
    ResetAgentState();
    agentWnd_ = std::make_unique<MessageRecorder>(u"VigilUnderTest", u"v");
    AgentWnd = agentWnd_->hwnd();
    // Every watched key of a phone that has all the other vendors' programs.
    MakeKey(CU, RegKey::Tovi);
    // A watch on a key that does not exist is not registered, so these have to be made before a
    // test calls RegisterSNAPI.
    MakeKey(CU, RegKey::Muzo);
    MakeKey(LM, RegKey::WidcommPowerMode);
    // The stylus slot registers only on a phone that senses its stylus, which this value stands
    // for. Starting from 0 also makes the later write of 1 a real change.
    SetDword(CU, RegKey::Keybd, StateValue::StylusOutStatus, 0);
    MakeKey(LM, u"System\\State\\Messages\\SMS\\Unread");
    // A watch of the test's own, so a test knows when everything written before it has
    // been delivered (the device posts in the order of the writes).
    MakeKey(CU, u"Test");
    ASSERT_EQ(RegistryNotifyWindow(CU, u"Test", u"Marker", AgentWnd, kMarker, 0, nullptr, &marker_), S_OK);
  }
  // The agent's watches and the marker are closed while the recorder window still exists, so none
  // is left posting to a destroyed window. marker_ is still null if SetUp stopped early.
  void TearDown() override {
    CloseSNAPI();
    if (marker_) RegistryCloseNotification(marker_);
    AgentWnd = nullptr;
    agentWnd_.reset();
    DeviceTest::TearDown();
  }
  // Writes the marker and returns what the agent window got since `from`, up to it.
  std::vector<Got> DeliveredSince(size_t from) {
    // A write that leaves a value as it was is not delivered, so the marker needs a new number
    // each time. The number also tells this call's marker from those of earlier calls.
    markerValue_++;
    RegistrySetDWORD(CU, u"Test", u"Marker", markerValue_);
    // On a timeout this records a failure and goes on, so the caller's comparison still shows what
    // did arrive.
    EXPECT_TRUE(Eventually([&] {
      for (const Got& g : agentWnd_->Since(from))
        if (g.msg == kMarker && g.w == markerValue_) return true;
      return false;
    }));
    std::vector<Got> got;
    for (const Got& g : agentWnd_->Since(from)) {
      // The first marker after `from` is this call's own as long as the caller took `from` after
      // the previous call returned, since that call waited for its marker. Messages behind it are
      // not part of the answer.
      if (g.msg == kMarker) break;
      got.push_back(g);
    }
    return got;
  }
  // A null entry in SNAPITable means that the slot holds no registration. The set gives slot
  // numbers, so a failed comparison names the slots concerned.
  std::set<int> EmptySlots() {
    std::set<int> empty;
    for (int i = 0; i < kSnapiSlots; i++)
      if (!SNAPITable[i]) empty.insert(i);
    return empty;
  }

  // WM_APP is 0x8000, which makes this 0xFF00, well away from the 0x80xx numbers in kPartSlots, so
  // a watch's message cannot be taken for the marker.
  static constexpr UINT kMarker = WM_APP + 0x7F00;
  std::unique_ptr<MessageRecorder> agentWnd_;
  HREGNOTIFY marker_ = nullptr;
  DWORD markerValue_ = 0;
};

// Two more accounts than there are slots show that the surplus is dropped without an error and
// without spilling into slot 36.
TEST_F(StateWatchTest, EverySlotOfAFullPhone) {
  for (int i = 0; i < 12; i++) SetDword(CU, MailKey(i), StateValue::TotalUnreadMessages, 0);
  // Slots 46 and 47 register only with caller names on, so this has to be set before
  // RegisterSNAPI.
  agent::CallerID = 1;
  EXPECT_EQ(RegisterSNAPI(), S_OK);
  // Ten of the twelve accounts; 36 is never used.
  EXPECT_EQ(EmptySlots(), std::set<int>({36}));
  CloseSNAPI();
  // Closing has to null the entries as well as end the watches, since a null entry is what marks a
  // slot as free.
  EXPECT_EQ(EmptySlots().size(), (size_t)kSnapiSlots);
}

TEST_F(StateWatchTest, AMissingKeyLosesOnlyItsOwnSlot) {
  // No Bluetooth stack of that vendor, no music player, no instant messenger, no mail
  // program, a phone that does not sense its stylus, and caller names off.
  RegDeleteKeyW(LM, u"SOFTWARE\\WIDCOMM");
  // The results of these deletions are not checked: a key the device never had serves the test as
  // well as a deleted one. This one takes slots 20 to 23 with it.
  RegDeleteKeyW(CU, RegKey::Muzo);
  RegDeleteKeyW(LM, u"Services\\Windows Live");
  RegDeleteKeyW(CU, RegKey::Keybd);
  RegDeleteKeyW(CU, u"Software\\WebIS");
  // The result is that of the last registration, not a summary: it is S_OK here although many
  // slots failed. Which slots are really watched shows only in SNAPITable.
  EXPECT_EQ(RegisterSNAPI(), S_OK);  // the last one, slot 45, registered
  // Slot 7 goes with the messenger key, 18 with the Bluetooth stack, 6 with the stylus, and 46 and
  // 47 with caller names off. The ten mail slots are added below.
  std::set<int> empty = {6, 7, 18, 20, 21, 22, 23, 36, 46, 47};
  for (int i = kFlexMailFirstSlot; i < kFlexMailFirstSlot + kFlexMailSlots; i++) empty.insert(i);
  EXPECT_EQ(EmptySlots(), empty);
  // The slots after the first failure still hear their values.
  size_t from = agentWnd_->Size();
  SetDword(LM, RegKey::StateConnections, StateValue::Count, 2);
  SetDword(LM, RegKey::StateActiveSync, StateValue::Synchronizing, 1);
  EXPECT_EQ(DeliveredSince(from),
            (std::vector<Got>{{WM_CHANGE_CONNECTIONSCOUNT, 2, 0, {}}, {WM_CHANGE_ACTIVESYNC, 1, 0, {}}}));
}

// The steps share one registry and build on each other, so their order matters. Bluetooth goes
// 0x1, 0x3, 0x7, 0x17, 0: the step to 0x3 changes only bit 0x2, which no mask holds, and delivers
// nothing. The fall to 0 changes all three masks and delivers three messages in slot order 8, 16,
// 25.
TEST_F(StateWatchTest, EachWatchDeliversItsChanges) {
  agent::CallerID = 1;
  // Made before registering, because a mail account takes a slot only if its key exists by then.
  SetDword(CU, MailKey(0), StateValue::TotalUnreadMessages, 0);
  ASSERT_EQ(RegisterSNAPI(), S_OK);
  const std::u16string hw = RegKey::StateHardware;
  // `want` is the whole list of messages a write may cause, so an empty one asserts silence.
  // wParam is the full value, unmasked, and is 0 for texts and for a deleted key:
  // ActiveProfileMask 2 shares no bit with mask 0x9 and is silent, while 0xA shares bit 0x8 and
  // arrives as 0xA.
  struct Step {
    const char* what;
    std::function<void()> write;
    std::vector<Got> want;
  } steps[] = {
      {"signal",
       [&] { SetDword(LM, RegKey::StatePhone, StateValue::SignalStrengthRaw, 80); },
       {{WM_CHANGE_SN_PHONESIGNALSTRENGTH, 80, 0, {}}}},
      {"the same value again", [&] { SetDword(LM, RegKey::StatePhone, StateValue::SignalStrengthRaw, 80); }, {}},
      {"sms",
       [&] { SetDword(CU, RegKey::StateSmsUnread, StateValue::Count, 3); },
       {{WM_CHANGE_MESSAGINGSMSUNREAD, 3, 0, {}}}},
      {"mail account",
       [&] { SetDword(CU, MailKey(0), StateValue::TotalUnreadMessages, 4); },
       {{WM_CHANGE_FLEXMAILUNREAD, 4, 0, {}}}},
      {"operator, a text",
       [&] { RegistrySetString(LM, RegKey::StatePhone, StateValue::CurrentOperatorName, u"Kelo"); },
       {{WM_CHANGE_SN_PHONEOPERATORNAME, 0, 0, {}}}},
      {"bluetooth radio", [&] { SetDword(LM, hw, StateValue::Bluetooth, 0x1); }, {{WM_CHANGE_SN_BLUETOOTH, 1, 0, {}}}},
      {"a bluetooth bit nobody watches", [&] { SetDword(LM, hw, StateValue::Bluetooth, 0x3); }, {}},
      {"bluetooth 0x4", [&] { SetDword(LM, hw, StateValue::Bluetooth, 0x7); }, {{WM_CHANGE_BT_MSHEADPHONE, 7, 0, {}}}},
      {"bluetooth 0x10", [&] { SetDword(LM, hw, StateValue::Bluetooth, 0x17); }, {{WM_CHANGE_BT_MASK10, 0x17, 0, {}}}},
      {"every bluetooth bit off",
       [&] { SetDword(LM, hw, StateValue::Bluetooth, 0); },
       {{WM_CHANGE_BT_MASK10, 0, 0, {}}, {WM_CHANGE_SN_BLUETOOTH, 0, 0, {}}, {WM_CHANGE_BT_MSHEADPHONE, 0, 0, {}}}},
      {"wifi bit 0x1 only", [&] { SetDword(LM, hw, StateValue::Wifi, 0x1); }, {}},
      {"wifi on", [&] { SetDword(LM, hw, StateValue::Wifi, 0x3); }, {{WM_CHANGE_SN_WIFI, 3, 0, {}}}},
      {"phone ringing, not the watched bit",
       [&] { SetDword(LM, RegKey::StatePhone, StateValue::PhoneStatus, 0x10000); },
       {}},
      {"radio off",
       [&] { SetDword(LM, RegKey::StatePhone, StateValue::PhoneStatus, 0x10010); },
       {{WM_CHANGE_SN_PHONEOPERATORNAME, 0x10010, 0, {}}}},
      {"widcomm profile outside its mask",
       [&] { SetDword(LM, RegKey::WidcommPowerMode, StateValue::ActiveProfileMask, 2); },
       {}},
      {"widcomm profile",
       [&] { SetDword(LM, RegKey::WidcommPowerMode, StateValue::ActiveProfileMask, 0xA); },
       {{WM_CHANGE_BT_HEADPHONE, 0xA, 0, {}}}},
      {"both owner values",
       [&] {
         // Name and telephone have a watch each but share one message, so two writes give two
         // identical messages. The receiver cannot tell from them which value changed.
         RegistrySetString(CU, RegKey::Owner, StateValue::OwnerName, u"Ann");
         RegistrySetString(CU, RegKey::Owner, StateValue::OwnerTelephone, u"555");
       },
       {{WM_CHANGE_OWNER, 0, 0, {}}, {WM_CHANGE_OWNER, 0, 0, {}}}},
      {"stylus out",
       [&] { SetDword(CU, RegKey::Keybd, StateValue::StylusOutStatus, 1); },
       {{WM_CHANGE_STYLUS, 1, 0, {}}}},
      {"caller name",
       [&] { RegistrySetString(LM, RegKey::StatePhone, StateValue::IncomingCallerName, u"Bo"); },
       {{WM_CHANGE_CALLERNAME, 0, 0, {}}}},
      {"the tasks key deleted", [&] { RegDeleteKeyW(CU, RegKey::StateTasks); }, {{WM_CHANGE_TASKSACTIVE, 0, 0, {}}}},
  };
  for (Step& s : steps) {
    // Taken before the write, or a quick notification could fall in front of the range and be
    // missed.
    size_t from = agentWnd_->Size();
    s.write();
    EXPECT_EQ(DeliveredSince(from), s.want) << s.what;
  }
}

// Turning the setting on does not move the watch by itself. ReRegisterSMS closes the HKCU watch,
// opens the HKLM one and reads the count again.
TEST_F(StateWatchTest, SmsFollowsTheKoreanPatchAfterARefresh) {
  ASSERT_EQ(RegisterSNAPI(), S_OK);
  SetDword(LM, RegKey::StateSmsUnread, StateValue::Count, 5);
  agent::KoreanSMSpatch = 1;
  ReRegisterSMS();
  // The 5 was written while HKLM was not yet watched, so no notification carried it. Only the
  // fresh read in ReRegisterSMS can have brought it in.
  EXPECT_EQ(SmsUnread, 5u);
  size_t from = agentWnd_->Size();
  SetDword(CU, RegKey::StateSmsUnread, StateValue::Count, 1);  // no longer watched
  SetDword(LM, RegKey::StateSmsUnread, StateValue::Count, 6);
  EXPECT_EQ(DeliveredSince(from), (std::vector<Got>{{WM_CHANGE_MESSAGINGSMSUNREAD, 6, 0, {}}}));
}

TEST_F(StateWatchTest, ReadAllStatesTakesOnlyNumbersForCounts) {
  SetDword(CU, RegKey::StatePhone, StateValue::MissedCallCount, 2);
  SetDword(CU, RegKey::StateMmsUnread, StateValue::Count, 4);
  SetDword(CU, RegKey::StateEmailUnread, StateValue::Count, 6);
  SetDword(CU, RegKey::StateTasks, StateValue::Active, 1);
  SetDword(CU, RegKey::Muzo, RegValue::MuzoStatus, 2);
  SetDword(CU, RegKey::Muzo, RegValue::MusicVolume, 40);
  SetDword(CU, MailKey(0), StateValue::TotalUnreadMessages, 3);
  SetDword(CU, MailKey(1), StateValue::TotalUnreadMessages, 5);
  SetDword(LM, RegKey::WindowsLiveIMCall, StateValue::UnreadCount, 7);
  SetDword(LM, RegKey::StatePhone, StateValue::CellularSystemConnected, 0x41);
  SetDword(LM, RegKey::StateActiveSync, StateValue::Synchronizing, 1);
  // Reminders are counted by their subkeys, not read from a value, so three empty keys make a
  // count of 3.
  for (const char16_t* r : {u"A", u"B", u"C"}) MakeKey(CU, std::u16string(RegKey::StateReminders) + u"\\" + r);
  // Values that are no numbers: a text, an empty DWORD, a long binary, a short binary.
  SetRaw(CU, RegKey::StateSmsUnread, StateValue::Count, REG_SZ, u"3", 4);
  SetRaw(CU, RegKey::StateVoicemailUnread, StateValue::Count, REG_DWORD, nullptr, 0);
  // The first four bytes would read as 1 and the single byte of the next account as 9. Neither may
  // be added, so the sum stays at 3 + 5 = 8.
  SetRaw(CU, MailKey(2).c_str(), StateValue::TotalUnreadMessages, REG_BINARY, "\x01\x00\x00\x00\x00\x00", 6);
  SetRaw(CU, MailKey(3).c_str(), StateValue::TotalUnreadMessages, REG_BINARY, "\x09", 1);
  // Set to something other than 0 so that the zeros expected below prove that an unreadable value
  // overwrites the old count instead of leaving it.
  SmsUnread = VoicemailUnread = 99;
  ReadAllStates();
  EXPECT_EQ(MissedCalls, 2u);
  EXPECT_EQ(SmsUnread, 0u);
  EXPECT_EQ(VoicemailUnread, 0u);
  EXPECT_EQ(MmsUnread, 4u);
  EXPECT_EQ(EmailUnread, 6u);
  EXPECT_EQ(TasksActive, 1u);
  EXPECT_EQ(MuzoStatus, 2);
  EXPECT_EQ(MusicVolumeState, 40);
  EXPECT_EQ(FlexMailUnread, 8u);
  EXPECT_EQ(WlmUnread, 7u);
  // 0x41 is the raw value in the registry. The agent keeps the level worked out from it, the same
  // 7 that the handler in StateForwardTest arrives at.
  EXPECT_EQ(CellLevel, 7);
  EXPECT_EQ(ReminderCount, 3u);
  // The last count starts out equal to the current one, so reminders already there at the start do
  // not look new.
  EXPECT_EQ(LastReminderCount, 3u);
  EXPECT_EQ(SyncActive, 1);
}

TEST_F(StateWatchTest, MailAndReminderCountsAreBounded) {
  for (int i = 0; i < 12; i++) SetDword(CU, MailKey(i), StateValue::TotalUnreadMessages, 1);
  // Account0, Account1, Account10, Account11, Account2 ... in name order: ten of them.
  EXPECT_EQ(GetFMUnread(), 10u);
  EXPECT_EQ(GetReminder(), 0u);
  // An absent key has to count as no reminders, just like a key without subkeys.
  RegDeleteKeyW(CU, RegKey::StateReminders);
  EXPECT_EQ(GetReminder(), 0u);  // no key at all
  for (int i = 0; i < 105; i++)
    MakeKey(CU, std::u16string(RegKey::StateReminders) + u"\\R" + Utf8ToUtf16(std::to_string(i)));
  // 105 reminders are there, but the count stops at 100.
  EXPECT_EQ(GetReminder(), 100u);
}

// SMS is listed under both roots because the reset clears both, whichever of them KoreanSMSpatch
// has the agent watching.
TEST_F(StateWatchTest, ResetZeroesTheFiveUnreadCounters) {
  const std::vector<std::pair<HKEY, const WCHAR*>> counters = {{CU, RegKey::StateVoicemailUnread},
                                                               {LM, RegKey::StateSmsUnread},
                                                               {CU, RegKey::StateSmsUnread},
                                                               {CU, RegKey::StateMmsUnread},
                                                               {CU, RegKey::StateEmailUnread}};
  for (auto& [root, key] : counters) SetDword(root, key, StateValue::Count, 7);
  SetDword(CU, RegKey::StatePhone, StateValue::MissedCallCount, 7);
  ResetUnreadCounts();
  for (auto& [root, key] : counters) {
    // Starts at 1 so that a read that fails and leaves it alone cannot pass for a zeroed counter.
    DWORD v = 1;
    EXPECT_EQ(RegistryGetDWORD(root, key, StateValue::Count, &v), S_OK) << Utf16ToUtf8(key);
    EXPECT_EQ(v, 0u) << Utf16ToUtf8(key);
  }
  // Starts at 0, so a failed read shows up as a failure in the check for 7.
  DWORD missed = 0;
  RegistryGetDWORD(CU, RegKey::StatePhone, StateValue::MissedCallCount, &missed);
  EXPECT_EQ(missed, 7u);  // not an unread counter
}

// What each state handler passes on: to the lock screen (lParam = the display-off flag)
// and to the registered clients (lParam 0), and what it keeps.
class StateForwardTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    agent::ResetSettingsToInitial();
    ResetAgentState();
    agent::HPstartMuzo = 0;  // the headset rule would start the music player
    // The recorder takes the lock screen's class and title, and those are all the agent has to
    // find it by. The client's window, in contrast, is made known by its handle through
    // WM_AddClient.
    slide_ = std::make_unique<MessageRecorder>(kToviClass, kToviTitle);
    client_ = std::make_unique<MessageRecorder>(u"StateClient", u"c");
    HandleSuiteMessage(nullptr, WM_AddClient, (WPARAM)client_->hwnd(), 0);
    // Makes lParam 1 for the lock screen, where clients get 0, so a message sent with the wrong
    // flag fails the comparison.
    LCDOff = 1;
  }
  void TearDown() override {
    slide_.reset();
    client_.reset();
    DeviceTest::TearDown();
  }
  std::unique_ptr<MessageRecorder> slide_, client_;
};

// The cases run in order on one agent state. Missed calls go to 2, which also sends WM_RepeatLock,
// and then back to 0, which does not. No call is coming in, so the caller-name cases expect
// nothing.
TEST_F(StateForwardTest, EachHandlerForwardsByItsRule) {
  // Together 7, the number expected for WM_CHANGE_FLEXMAILUNREAD although that case passes 0 in
  // wParam.
  SetDword(CU, MailKey(0), StateValue::TotalUnreadMessages, 3);
  SetDword(CU, MailKey(1), StateValue::TotalUnreadMessages, 4);
  const UINT kMarker = WM_APP + 0x7F00;
  // What is passed on need not be what came in. A BT_MSHEADPHONE value of 0x15 goes on as 0x4, its
  // one bit of interest, and the same 0x15 under BT_MASK10 goes on as 0x10. SN_BLUETOOTH passes
  // 0x5 on whole but keeps BluetoothOn as 1.
  struct Case {
    UINT msg;
    WPARAM w;
    std::vector<std::pair<UINT, WPARAM>> slide, client;  // lParam: 1 and 0
    // Null where the case checks no state of the agent.
    std::function<bool()> kept;
  } cases[] = {
      // The status row: both.
      {WM_CHANGE_SN_PHONESIGNALSTRENGTH,
       80,
       {{WM_CHANGE_SN_PHONESIGNALSTRENGTH, 80}},
       {{WM_CHANGE_SN_PHONESIGNALSTRENGTH, 80}},
       nullptr},
      {WM_CHANGE_SN_PHONEOPERATORNAME,
       0x10,
       {{WM_CHANGE_SN_PHONEOPERATORNAME, 0x10}},
       {{WM_CHANGE_SN_PHONEOPERATORNAME, 0x10}},
       nullptr},
      {WM_CHANGE_SN_PHONERINGER, 1, {{WM_CHANGE_SN_PHONERINGER, 1}}, {{WM_CHANGE_SN_PHONERINGER, 1}}, nullptr},
      {WM_CHANGE_SN_BLUETOOTH,
       0x5,
       {{WM_CHANGE_SN_BLUETOOTH, 5}},
       {{WM_CHANGE_SN_BLUETOOTH, 5}},
       [] { return BluetoothOn == 1; }},
      {WM_CHANGE_SN_WIFI, 2, {{WM_CHANGE_SN_WIFI, 2}}, {{WM_CHANGE_SN_WIFI, 2}}, nullptr},
      {WM_CHANGE_BT_HEADPHONE, 9, {{WM_CHANGE_BT_HEADPHONE, 9}}, {{WM_CHANGE_BT_HEADPHONE, 9}}, nullptr},
      {WM_CHANGE_HEADPHONE, 1, {{WM_CHANGE_HEADPHONE, 1}}, {{WM_CHANGE_HEADPHONE, 1}}, nullptr},
      {WM_CHANGE_CONNECTIONSCOUNT,
       2,
       {{WM_CHANGE_CONNECTIONSCOUNT, 2}},
       {{WM_CHANGE_CONNECTIONSCOUNT, 2}},
       [] { return ConnectionsCount == 2; }},
      {WM_CHANGE_BT_MSHEADPHONE, 0x15, {{WM_CHANGE_BT_MSHEADPHONE, 0x4}}, {{WM_CHANGE_BT_MSHEADPHONE, 0x4}}, nullptr},
      // The hardware bit 0x10 goes on under the headset's number.
      {WM_CHANGE_BT_MASK10, 0x15, {{WM_CHANGE_BT_MSHEADPHONE, 0x10}}, {{WM_CHANGE_BT_MSHEADPHONE, 0x10}}, nullptr},
      {WM_CHANGE_CELLSYSTEMCONNECTED,
       0x41,
       {{WM_CHANGE_CELLSYSTEMCONNECTED, 7}},
       {{WM_CHANGE_CELLSYSTEMCONNECTED, 7}},
       [] { return CellLevel == 7; }},
      // Counters and the rest: the lock screen only.
      {WM_CHANGE_PHONEMISSEDCALLS,
       2,
       {{WM_CHANGE_PHONEMISSEDCALLS, 2}, {WM_RepeatLock, 0}},
       {},
       [] { return MissedCalls == 2; }},
      {WM_CHANGE_PHONEMISSEDCALLS, 0, {{WM_CHANGE_PHONEMISSEDCALLS, 0}}, {}, [] { return MissedCalls == 0; }},
      {WM_CHANGE_MESSAGINGSMSUNREAD, 3, {{WM_CHANGE_MESSAGINGSMSUNREAD, 3}}, {}, [] { return SmsUnread == 3; }},
      {WM_CHANGE_MESSAGINGMMSUNREAD, 4, {{WM_CHANGE_MESSAGINGMMSUNREAD, 4}}, {}, [] { return MmsUnread == 4; }},
      {WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD,
       5,
       {{WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, 5}},
       {},
       [] { return VoicemailUnread == 5; }},
      {WM_CHANGE_MESSAGINGTOTALEMAILUNREAD,
       6,
       {{WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, 6}},
       {},
       [] { return EmailUnread == 6; }},
      {WM_CHANGE_TASKSACTIVE, 2, {{WM_CHANGE_TASKSACTIVE, 2}}, {}, [] { return TasksActive == 2; }},
      {WM_CHANGE_WLMUNREAD, 7, {{WM_CHANGE_WLMUNREAD, 7}}, {}, [] { return WlmUnread == 7; }},
      // The accounts are recounted whatever the notification carried.
      {WM_CHANGE_FLEXMAILUNREAD, 0, {{WM_CHANGE_FLEXMAILUNREAD, 7}}, {}, [] { return FlexMailUnread == 7; }},
      {WM_CHANGE_NEXTALARM, 0, {{WM_CHANGE_NEXTALARM, 0}}, {}, nullptr},
      {WM_CHANGE_WALLPAPER, 0, {{WM_CHANGE_WALLPAPER, 0}}, {}, nullptr},
      {WM_CHANGE_MUSICTITLE, 0, {{WM_CHANGE_MUSICTITLE, 0}}, {}, nullptr},
      {WM_CHANGE_MUSICALBUM, 0, {{WM_CHANGE_MUSICALBUM, 0}}, {}, nullptr},
      {WM_CHANGE_MUSICSTATUS, 1, {{WM_CHANGE_MUSICSTATUS, 1}}, {}, nullptr},
      {WM_CHANGE_MUSICVOLUME, 60, {{WM_CHANGE_MUSICVOLUME, 60}}, {}, nullptr},
      {WM_CHANGE_USERWEATHER, 0, {{WM_CHANGE_USERWEATHER, 0}}, {}, nullptr},
      {WM_CHANGE_OWNER, 0, {{WM_CHANGE_OWNER, 0}}, {}, nullptr},
      {WM_CHANGE_ACTIVESYNC, 1, {{WM_CHANGE_ACTIVESYNC, 1}}, {}, [] { return SyncActive == 1; }},
      // Kept by the agent alone.
      {WM_CHANGE_DEVICELOCK, 0x101, {}, {}, [] { return DeviceLock == 1; }},
      {WM_CHANGE_APPOINTMENTS, 0, {}, {}, nullptr},
      {WM_CHANGE_REMINDERSACTIVE, 0, {}, {}, nullptr},
      // Caller names only during an incoming call.
      {WM_CHANGE_CALLERNAME, 0, {}, {}, nullptr},
      {WM_CHANGE_CALLERPROPNAME, 0, {}, {}, nullptr},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i << " message 0x" << std::hex << c.msg);
    size_t slideFrom = slide_->Size(), clientFrom = client_->Size();
    // Called directly and not through a message loop, so the handler has finished by the next line
    // and the state it keeps can be read at once.
    HandleSuiteMessage(nullptr, c.msg, c.w, 0);
    ForwardState(kMarker, i);  // posted after whatever the handler posted
    // Each case leaves one marker in both windows, so case i waits for the count i + 1. It has to
    // be an ASSERT_, because a lost marker would put the counts of the later cases out as well.
    ASSERT_TRUE(Eventually([&] { return slide_->Count(kMarker) == i + 1 && client_->Count(kMarker) == i + 1; }));
    std::vector<Got> wantSlide, wantClient;
    for (auto& [m, w] : c.slide) wantSlide.push_back({m, w, 1, {}});
    for (auto& [m, w] : c.client) wantClient.push_back({m, w, 0, {}});
    // The marker closes both lists, so the comparison also catches anything the handler sent too
    // much: an extra message would stand in front of it.
    wantSlide.push_back({kMarker, i, 1, {}});
    wantClient.push_back({kMarker, i, 0, {}});
    EXPECT_EQ(slide_->Since(slideFrom), wantSlide);
    EXPECT_EQ(client_->Since(clientFrom), wantClient);
    // An empty std::function converts to false, and calling one would throw.
    if (c.kept) {
      EXPECT_TRUE(c.kept());
    }
  }
}

}  // namespace
