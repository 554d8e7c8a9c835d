// The shared message table keeps the one-name rule, the rule's check itself catches each
// kind of fault, and every number and timer id agrees with the receivers' own tables.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tovi_protocol.h"

namespace {

// Pins the suite's shared numbers by holding the header against a second copy typed by hand. Each
// receiver's Pin rows go through ExpectPinned, which compares values and, for messages, asks
// NameAt which name kMessageTable gives that number at that window. The remaining tests run
// CheckMessageTable on the real table and on small broken ones, look for gaps in the number range,
// and check timer ids and registry paths. The class names are repeated here as narrow text because
// the table's receivers are char strings while the header's window classes are WCHAR.
constexpr char kToviClassName[] = "Tovi", kVigil2ClassName[] = "Vigil2", kSettingsClassName[] = "ToviSettings",
                         kChooserClassName[] = "ToviC";

// ---- the receivers' own tables, typed here apart from the header ----
// Each receiving window's table of the messages it handles and of its timers, number by
// number as the window's description gives them. The header must agree with every row,
// so two numbers swapped in the header (which the one-name rule cannot see) fail here.
struct Pin {
  // The independent side of the comparison. Copying it from the header would make the row agree
  // with itself and catch nothing.
  UINT_PTR number;  // as typed here
  UINT_PTR value;   // the header's constant
  // The constant's spelling in the row. For messages it must equal the table's name for the
  // number; for timers it carries the namespace, as in "LockTimer::CLOCK_TIMER", and serves just
  // the failure text.
  const char* name;
};
// #constant takes the argument's spelling before any macro expansion, so the name stays right even
// where a platform header defines the constant as a macro. It also keeps apart names that share a
// value, such as WM_LoadTheme and WM_OpenChooser, both 0x8062.
#define PIN(number, constant) Pin{number, constant, #constant}

// The lock screen's window "Tovi".
const Pin kLockMessages[] = {
    PIN(0x8003, WM_UpdateBattery), PIN(0x8005, WM_PowerOff),
    PIN(0x8008, WM_EndCaller), PIN(0x800A, WM_CHANGE_SN_PHONESIGNALSTRENGTH),
    PIN(0x800B, WM_CHANGE_PHONEMISSEDCALLS), PIN(0x800C, WM_CHANGE_MESSAGINGSMSUNREAD),
    PIN(0x800D, WM_CHANGE_MESSAGINGMMSUNREAD), PIN(0x800E, WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD),
    PIN(0x800F, WM_CHANGE_MESSAGINGTOTALEMAILUNREAD), PIN(0x8011, WM_CallChanged),
    PIN(0x8013, WM_CHANGE_SN_PHONEOPERATORNAME), PIN(0x8016, WM_CHANGE_NEXTALARM),
    PIN(0x8017, WM_StopAllTimer), PIN(0x8018, WM_Unlocked),
    PIN(0x801A, WM_Dialing), PIN(0x801C, WM_CHANGE_TASKSACTIVE),
    PIN(0x801E, WM_CHANGE_SN_PHONERINGER), PIN(0x801F, WM_CHANGE_SN_BLUETOOTH),
    PIN(0x8020, WM_CHANGE_SN_WIFI), PIN(0x8021, WM_RunCaller),
    PIN(0x8025, WM_UpdateLastCall), PIN(0x8026, WM_NextWallpaper),
    PIN(0x8027, WM_CHANGE_BT_HEADPHONE), PIN(0x802A, WM_CHANGE_WALLPAPER),
    PIN(0x802C, WM_CHANGE_CONNECTIONSCOUNT), PIN(0x802D, WM_CHANGE_MUSICTITLE),
    PIN(0x802E, WM_CHANGE_MUSICALBUM), PIN(0x802F, WM_CHANGE_MUSICSTATUS),
    PIN(0x8030, WM_CHANGE_MUSICVOLUME), PIN(0x8031, WM_CHANGE_USERWEATHER),
    PIN(0x8034, WM_CHANGE_BT_MSHEADPHONE), PIN(0x8035, WM_PlayLockSound),
    PIN(0x8036, WM_CHANGE_FLEXMAILUNREAD), PIN(0x8037, WM_CHANGE_WLMUNREAD),
    PIN(0x8038, WM_VolumeControl), PIN(0x803E, WM_IsTalking),
    PIN(0x803F, WM_IsDialing), PIN(0x8042, WM_CHANGE_CELLSYSTEMCONNECTED),
    PIN(0x8043, WM_CHANGE_ACTIVESYNC), PIN(0x8045, WM_CHANGE_OWNER),
    PIN(0x8046, WM_UPDATEAPPOINTMENT), PIN(0x8049, WM_LockStateChanged),
    PIN(0x804A, WM_BACKLIGHT_OFF), PIN(0x804B, WM_ResetLockScreen),
    PIN(0x804C, WM_CHANGE_CALLERPROPNAME), PIN(0x804D, WM_PowerButtonHangUp),
    PIN(0x804E, WM_CallEndedLocked), PIN(0x804F, WM_CHANGE_HEADPHONE),
    PIN(0x8051, WM_CHANGE_REMINDER), PIN(0x8052, WM_LOCK_PASSWORD),
    PIN(0x8053, WM_ShowNotification), PIN(0x8054, WM_ShowMessage),
    PIN(0x8055, WM_CHANGE_CALLERNAME), PIN(0x8056, WM_RepeatLock),
    PIN(0x805A, WM_CallDisconnected), PIN(0x805E, WM_LineBusy),
    PIN(0x805F, WM_ShutDownScreen),
};
// Timer ids, even those whose names start with WM_. They are compared by value alone, since
// kMessageTable holds no timers.
const Pin kLockTimers[] = {
    PIN(0x401, LockTimer::OFF_LCD_TIMER), PIN(0x403, LockTimer::AC_OFF_LCD_TIMER),
    PIN(0x405, LockTimer::SCREEN_TIMER), PIN(0x407, LockTimer::CLOCK_TIMER),
    PIN(0x408, LockTimer::WM_Starting), PIN(0x40A, LockTimer::CALLER_CLOCK_TIMER),
    PIN(0x40B, LockTimer::WM_ResetLastCall), PIN(0x40D, LockTimer::VOLUME_CONTROL_TIMER),
    PIN(0x40F, LockTimer::ANSWER_TIMER), PIN(0x410, LockTimer::IGNORE_TIMER),
    PIN(0x411, LockTimer::WM_StartingNoFade), PIN(0x412, LockTimer::BUSY_SMS_TIMER),
    PIN(0x413, LockTimer::PT_TIMEOUT_TIMER), PIN(0x414, LockTimer::NOTIFY_TIMER),
    PIN(0x415, LockTimer::NOTIFY_OFF_LCD_TIMER), PIN(0x416, LockTimer::MSG_TIMER),
    PIN(0x418, LockTimer::WM_StartRepeatLock), PIN(0x419, LockTimer::WM_StartRepeatCallerLock),
    PIN(0x41A, LockTimer::EC_STATUS_TIMER), PIN(0x41B, LockTimer::SHUTDOWN_TIMER),
    PIN(0x41C, LockTimer::WEATHER_TIMER),
};
// The agent's window "Vigil2": what it handles, and what it posts or sends to the lock
// screen.
const Pin kAgentMessages[] = {
    PIN(0x8001, WM_RefreshSlideWnd), PIN(0x8002, WM_OffDisplay),
    PIN(0x8004, WM_BroadcastBattery), PIN(0x8005, WM_PowerOff),
    PIN(0x8006, WM_PhoneKey), PIN(0x8007, WM_RequestPowerOff),
    PIN(0x8009, WM_CallerReady), PIN(0x800A, WM_CHANGE_SN_PHONESIGNALSTRENGTH),
    PIN(0x800B, WM_CHANGE_PHONEMISSEDCALLS), PIN(0x800C, WM_CHANGE_MESSAGINGSMSUNREAD),
    PIN(0x800D, WM_CHANGE_MESSAGINGMMSUNREAD), PIN(0x800E, WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD),
    PIN(0x800F, WM_CHANGE_MESSAGINGTOTALEMAILUNREAD), PIN(0x8010, WM_CHANGE_APPOINTMENTS),
    PIN(0x8011, WM_CallChanged), PIN(0x8012, WM_PhoneIncoming),
    PIN(0x8013, WM_CHANGE_SN_PHONEOPERATORNAME), PIN(0x8016, WM_CHANGE_NEXTALARM),
    PIN(0x8018, WM_Unlocked), PIN(0x8019, WM_Locked),
    PIN(0x801A, WM_Dialing), PIN(0x801C, WM_CHANGE_TASKSACTIVE),
    PIN(0x801D, WM_PressDialogKey), PIN(0x801E, WM_CHANGE_SN_PHONERINGER),
    PIN(0x801F, WM_CHANGE_SN_BLUETOOTH), PIN(0x8020, WM_CHANGE_SN_WIFI),
    PIN(0x8023, WM_RequestStates), PIN(0x8024, WM_RequestBattery),
    PIN(0x8027, WM_CHANGE_BT_HEADPHONE), PIN(0x8028, WM_PixaBattery),
    PIN(0x8029, WM_StopWallpaperChange), PIN(0x802A, WM_CHANGE_WALLPAPER),
    PIN(0x802B, WM_RefreshSetting), PIN(0x802C, WM_CHANGE_CONNECTIONSCOUNT),
    PIN(0x802D, WM_CHANGE_MUSICTITLE), PIN(0x802E, WM_CHANGE_MUSICALBUM),
    PIN(0x802F, WM_CHANGE_MUSICSTATUS), PIN(0x8030, WM_CHANGE_MUSICVOLUME),
    PIN(0x8031, WM_CHANGE_USERWEATHER), PIN(0x8032, WM_AddClient),
    PIN(0x8033, WM_RemoveClient), PIN(0x8034, WM_CHANGE_BT_MSHEADPHONE),
    PIN(0x8036, WM_CHANGE_FLEXMAILUNREAD), PIN(0x8037, WM_CHANGE_WLMUNREAD),
    PIN(0x8038, WM_VolumeControl), PIN(0x803D, WM_Vibrate),
    PIN(0x8042, WM_CHANGE_CELLSYSTEMCONNECTED), PIN(0x8043, WM_CHANGE_ACTIVESYNC),
    PIN(0x8044, WM_CHANGE_DEVICELOCK), PIN(0x8045, WM_CHANGE_OWNER),
    PIN(0x8047, WM_CHANGE_STYLUS), PIN(0x8048, WM_UnHideTaskBar),
    PIN(0x804C, WM_CHANGE_CALLERPROPNAME), PIN(0x804F, WM_CHANGE_HEADPHONE),
    PIN(0x8050, WM_CHANGE_BT_MASK10), PIN(0x8051, WM_CHANGE_REMINDER),
    PIN(0x8055, WM_CHANGE_CALLERNAME), PIN(0x8057, WM_CHANGE_REMINDERSACTIVE),
    PIN(0x8058, WM_OpenMessage), PIN(0x8059, WM_DTMFTone),
    PIN(0x805B, WM_EmergencyPad), PIN(0x805C, WM_DialNumber),
    PIN(0x805F, WM_ShutDownScreen), PIN(0x8060, WM_ShutDown),
    PIN(0x8061, WM_ADD_SLEEPTIMER), PIN(0x8062, WM_MarkReadMessage),
    PIN(0x8105, PIM_ITEM_CREATED_REMOTE), PIN(0x8106, PIM_ITEM_DELETED_REMOTE),
    PIN(0x8107, PIM_ITEM_CHANGED_REMOTE),
};
// The names here are the ones the lock screen uses, so these rows are checked against "Tovi" and
// not against the agent. Each row also stands in kLockMessages; a number changed in one list has
// to change in the other.
const Pin kAgentToLockMessages[] = {
    PIN(0x8003, WM_UpdateBattery), PIN(0x8005, WM_PowerOff),
    PIN(0x8008, WM_EndCaller), PIN(0x8011, WM_CallChanged),
    PIN(0x801A, WM_Dialing), PIN(0x803E, WM_IsTalking),
    PIN(0x803F, WM_IsDialing), PIN(0x805A, WM_CallDisconnected),
    PIN(0x805E, WM_LineBusy), PIN(0x8017, WM_StopAllTimer),
    PIN(0x8018, WM_Unlocked), PIN(0x8021, WM_RunCaller),
    PIN(0x8025, WM_UpdateLastCall), PIN(0x8026, WM_NextWallpaper),
    PIN(0x8035, WM_PlayLockSound), PIN(0x8038, WM_VolumeControl),
    PIN(0x8046, WM_UPDATEAPPOINTMENT), PIN(0x8049, WM_LockStateChanged),
    PIN(0x804A, WM_BACKLIGHT_OFF), PIN(0x804D, WM_PowerButtonHangUp),
    PIN(0x804B, WM_ResetLockScreen), PIN(0x804E, WM_CallEndedLocked),
    PIN(0x8052, WM_LOCK_PASSWORD), PIN(0x8053, WM_ShowNotification),
    PIN(0x8054, WM_ShowMessage), PIN(0x8056, WM_RepeatLock),
    PIN(0x805F, WM_ShutDownScreen),
};
// Typed in decimal, unlike the lock screen's hexadecimal list: 1025 here is the same id as 0x401
// there. WM_SlideGone (1048) has no row and is covered by UniquePerWindow below.
const Pin kAgentTimers[] = {
    PIN(1025, AgentTimer::WM_SlideLaunched), PIN(1027, AgentTimer::WM_RestartSlide),
    PIN(1029, AgentTimer::WM_UnknownCaller), PIN(1031, AgentTimer::TAPI_ReInitialize),
    PIN(1032, AgentTimer::WM_ChangeWallpaper), PIN(1033, AgentTimer::WM_ClosingMessage),
    PIN(1034, AgentTimer::WM_WakeUpDelay), PIN(1036, AgentTimer::WM_RefreshApt),
    PIN(1037, AgentTimer::WM_DelayUnlocked), PIN(1038, AgentTimer::WM_TurnOnHookLater),
    PIN(1040, AgentTimer::WM_WaitMuzo), PIN(1041, AgentTimer::WM_ManilaClosed),
    PIN(1042, AgentTimer::WM_CheckReminder), PIN(1043, AgentTimer::WM_PasswordAfterBoot),
    PIN(1044, AgentTimer::WM_EmailPreview), PIN(1045, AgentTimer::WM_BGAutoStart),
    PIN(1046, AgentTimer::WM_DelayBootUp), PIN(1047, AgentTimer::WM_SleepTimerFired),
};
// The settings window "ToviSettings".
const Pin kSettingsMessages[] = {
    PIN(0x8003, WM_UpdateBattery), PIN(0x800A, WM_CHANGE_SN_PHONESIGNALSTRENGTH),
    PIN(0x8013, WM_CHANGE_SN_PHONEOPERATORNAME), PIN(0x801E, WM_CHANGE_SN_PHONERINGER),
    PIN(0x801F, WM_CHANGE_SN_BLUETOOTH), PIN(0x8020, WM_CHANGE_SN_WIFI),
    PIN(0x8027, WM_CHANGE_BT_HEADPHONE), PIN(0x8028, WM_CHANGE_LOCKSOUND),
    PIN(0x8029, WM_CHANGE_UNLOCKSOUND), PIN(0x802A, WM_CHANGE_WALLPAPER),
    PIN(0x802B, WM_CHANGE_WALLPAPERL), PIN(0x802C, WM_CHANGE_CONNECTIONSCOUNT),
    PIN(0x8034, WM_CHANGE_BT_MSHEADPHONE), PIN(0x8042, WM_CHANGE_CELLSYSTEMCONNECTED),
    PIN(0x804F, WM_CHANGE_HEADPHONE), PIN(0x8062, WM_LoadTheme),
};
// Ids may repeat those of another window: 1029 is SCREEN_TIMER here and WM_UnknownCaller at the
// agent.
const Pin kSettingsTimers[] = {
    PIN(1029, SettingsTimer::SCREEN_TIMER), PIN(1030, SettingsTimer::CLOSE_TIMER),
    PIN(1031, SettingsTimer::CLOCK_TIMER), PIN(1032, SettingsTimer::WM_Starting),
    PIN(1034, SettingsTimer::HIGHLIGHT_TIMER), PIN(1035, SettingsTimer::HIDE_TASKBAR_TIMER),
    PIN(1036, SettingsTimer::THEME_SAVED_TIMER), PIN(1037, SettingsTimer::THEME_LOADED_TIMER),
    PIN(1038, SettingsTimer::KEEP_AWAKE_TIMER),
};
// The chooser's window "ToviC".
const Pin kChooserMessages[] = {
    PIN(0x04C8, WM_NAVWHEEL), PIN(0x8003, WM_UpdateBattery),
    PIN(0x800A, WM_CHANGE_SN_PHONESIGNALSTRENGTH), PIN(0x8013, WM_CHANGE_SN_PHONEOPERATORNAME),
    PIN(0x801E, WM_CHANGE_SN_PHONERINGER), PIN(0x801F, WM_CHANGE_SN_BLUETOOTH),
    PIN(0x8020, WM_CHANGE_SN_WIFI), PIN(0x8027, WM_CHANGE_BT_HEADPHONE),
    PIN(0x802C, WM_CHANGE_CONNECTIONSCOUNT), PIN(0x8034, WM_CHANGE_BT_MSHEADPHONE),
    PIN(0x803C, WM_CHANGE_GSENSOR), PIN(0x8042, WM_CHANGE_CELLSYSTEMCONNECTED),
    PIN(0x804F, WM_CHANGE_HEADPHONE), PIN(0x8062, WM_OpenChooser),
    PIN(0x8101, WM_FILECHANGEINFO),
};
// The four ids equal the first four of the settings window, but 1032 is START_TIMER here and
// WM_Starting there, so each window needs its own list.
const Pin kChooserTimers[] = {
    PIN(1029, ChooserTimer::SCREEN_TIMER), PIN(1030, ChooserTimer::HIDE_TIMER),
    PIN(1031, ChooserTimer::CLOCK_TIMER), PIN(1032, ChooserTimer::START_TIMER),
};
#undef PIN

// The name the shared table gives a number at a receiver: the receiver's own, else the
// shared one.
std::string NameAt(UINT number, const char* receiver) {
  // Held back until the loop ends, because the receiver's own row may come later. For 0x802B at
  // "ToviSettings" the loop first stores WM_RefreshSetting, then meets the private row and returns
  // WM_CHANGE_WALLPAPERL.
  std::string shared;
  for (const auto& e : kMessageTable) {
    if (e.number != number) continue;
    // A receiver's own name wins at once over a shared one already found.
    if (!strcmp(e.receiver, receiver)) return e.name;
    if (!strcmp(e.receiver, kSharedReceiver)) shared = e.name;
  }
  // Empty when the number has neither a shared name nor one of this receiver's. 0x8062 at "Tovi"
  // gives "", which then fails the comparison with the pinned name.
  return shared;
}

// Taking the array by reference lets N be deduced from each table, so rows can be added without
// keeping a count. Pass messages as false for timer lists, whose ids are not in the message table.
template <size_t N>
void ExpectPinned(const Pin (&pins)[N], const char* receiver, bool messages) {
  for (const Pin& p : pins) {
    // Finds what the one-name rule can't. If the header swapped WM_Unlocked and WM_Locked, every
    // name and number would still be unique, but the row for WM_Unlocked would hold 0x8019 against
    // the typed 0x8018. EXPECT lets the loop go on, so one run reports every wrong row.
    EXPECT_EQ(p.value, p.number) << receiver << ": " << p.name << " is 0x" << std::hex << p.value << ", not 0x"
                                 << p.number;
    // The table names the number as the receiver knows it (system numbers are not in it).
    if (messages && p.number >= 0x8000 && p.number < 0x8100) {
      // Looks up the typed number, not the header's value, so the table is tested independently of
      // the constant. The range ends at 0x80FF: rows such as 0x04C8, 0x8101 and 0x8105 to 0x8107
      // get the value check alone.
      EXPECT_EQ(NameAt((UINT)p.number, receiver), p.name) << receiver << " 0x" << std::hex << p.number;
    }
  }
}

// Each list is paired with the window that receives its messages. The pairing decides which
// private names apply: 0x8028 must be WM_PixaBattery for "Vigil2" but WM_CHANGE_LOCKSOUND for
// "ToviSettings".
TEST(MessageNumbers, EachReceiversTableIsTheHeaders) {
  ExpectPinned(kLockMessages, kToviClassName, true);
  ExpectPinned(kAgentMessages, kVigil2ClassName, true);
  ExpectPinned(kAgentToLockMessages, kToviClassName, true);
  ExpectPinned(kSettingsMessages, kSettingsClassName, true);
  ExpectPinned(kChooserMessages, kChooserClassName, true);
}

// The class names passed here appear just in failure messages, since false turns the name lookup
// off.
TEST(TimerIds, EachWindowsTableIsTheHeaders) {
  ExpectPinned(kLockTimers, kToviClassName, false);
  ExpectPinned(kAgentTimers, kVigil2ClassName, false);
  ExpectPinned(kSettingsTimers, kSettingsClassName, false);
  ExpectPinned(kChooserTimers, kChooserClassName, false);
}

// Repeats at run time the check that the header makes in a static_assert, this time with both
// out-parameters given, so their behaviour on success is tested too.
TEST(MessageTable, SharedTableIsSound) {
  // Starts as non-null text so that the last expectation proves the check itself cleared it.
  const char* why = "unset";
  // CheckMessageTable leaves this untouched on success. Zero keeps the index into kMessageTable
  // valid whenever the failure text is built.
  size_t at = 0;
  EXPECT_TRUE(CheckMessageTable(kMessageTable, kMessageTableSize, &why, &at))
      << why << " at entry " << at << " (" << kMessageTable[at].name << ")";
  EXPECT_EQ(why, nullptr);
}

// Every suite number from the first to the last carries a name, except the gaps that no
// program uses; a number lost from the table would show up here.
TEST(MessageTable, CoversTheSuiteRange) {
  // A set, because a private number has several rows: 0x8062 is listed once for each of three
  // receivers and must count as one number.
  std::set<UINT> numbers;
  for (const auto& e : kMessageTable) numbers.insert(e.number);
  // The ten gaps. Giving one of them a name means removing it from this list, or the loop below
  // fails.
  const std::set<UINT> unused = {0x8014, 0x8015, 0x801B, 0x8022, 0x8039, 0x803A,
                                 0x803B, 0x8040, 0x8041, 0x805D};
  // Works in both directions: a used number must be present and a gap must be absent. The range
  // spans 98 numbers, so with ten gaps 88 must have names. The upper bound is typed, so it has to
  // be raised when a number after 0x8062 is added.
  for (UINT n = 0x8001; n <= 0x8062; n++)
    EXPECT_EQ(numbers.count(n), unused.count(n) ? 0u : 1u) << std::hex << n;
  // Numbers outside the run above, checked for presence one by one.
  for (UINT n : {0x8101u, 0x8105u, 0x8106u, 0x8107u, 0x04C8u, 0xC001u}) EXPECT_EQ(numbers.count(n), 1u) << std::hex << n;
}

TEST(MessageTable, PrivateNumbersHaveTheirReceiversNames) {
  // One expected row of the table: at this number, this receiver uses this name.
  struct Want {
    UINT number;
    const char* receiver;
    const char* name;
  } wants[] = {
      {0x8003, "shared", "WM_UpdateBattery"},       {0x8003, "MSCprog", "WM_CPROG_DIALKEY"},
      {0x801A, "shared", "WM_Dialing"},             {0x801A, "MSCprog", "WM_CPROG_CALLLOG"},
      {0x8028, "ToviSettings", "WM_CHANGE_LOCKSOUND"}, {0x8029, "ToviSettings", "WM_CHANGE_UNLOCKSOUND"},
      {0x802B, "ToviSettings", "WM_CHANGE_WALLPAPERL"}, {0x802B, "shared", "WM_RefreshSetting"},
      {0x8062, "Vigil2", "WM_MarkReadMessage"},     {0x8062, "ToviC", "WM_OpenChooser"},
      {0x8062, "ToviSettings", "WM_LoadTheme"},
  };
  for (const auto& w : wants) {
    // Needed because the name comparison runs just for a matching row. Without the flag, a row
    // missing from the table would pass unnoticed.
    bool found = false;
    for (const auto& e : kMessageTable)
      if (e.number == w.number && !strcmp(e.receiver, w.receiver)) {
        EXPECT_STREQ(e.name, w.name);
        found = true;
      }
    EXPECT_TRUE(found) << w.name;
  }
  // 0x802A keeps its shared meaning at the settings window.
  for (const auto& e : kMessageTable) {
    // 0x802A sits between the settings window's private 0x8029 and 0x802B, so it is easily taken
    // for private too. The loop would pass if the number had no row at all; CoversTheSuiteRange
    // checks that it has one.
    if (e.number == 0x802A) {
      EXPECT_STREQ(e.receiver, "shared");
    }
  }
}

TEST(MessageTable, CheckCatchesEachFault) {
  // A small table that breaks the rule, with the exact report expected for it.
  struct Case {
    const char* name;
    // Sized for the largest case. Slots a case leaves out have null names, which CheckMessageTable
    // would dereference, so count must not exceed the entries given.
    MessageEntry entries[3];
    size_t count;
    // Must match the text in CheckMessageTable word for word. Where an entry breaks two rules, the
    // order of its checks decides: the same entry given twice also duplicates a shared number, but
    // names are compared first, so "a name given twice" is reported.
    const char* rule;
    // Index of the later entry of a conflicting pair, hence 1 in the two-entry cases; the empty
    // name is found on entry 0 itself.
    size_t at;
  } cases[] = {
      {"duplicated number",
       {{0x8019, "WM_Locked", "shared"}, {0x8019, "WM_LockedToo", "shared"}},
       2, "a number with two shared names", 1},
      {"name with two numbers",
       {{0x8019, "WM_Locked", "shared"}, {0x8018, "WM_Locked", "shared"}},
       2, "a name given twice", 1},
      {"same entry twice",
       {{0x8019, "WM_Locked", "shared"}, {0x8019, "WM_Locked", "shared"}},
       2, "a name given twice", 1},
      {"private name on a public number",
       {{0x8019, "WM_Locked", "shared"}, {0x8019, "WM_Other", "ToviC"}},
       2, "a receiver's own name on a number that is not private", 1},
      {"two names at one receiver",
       {{0x8062, "WM_A", "ToviC"}, {0x8062, "WM_B", "ToviC"}},
       2, "a number with two names at one receiver", 1},
      {"empty name", {{0x8001, "", "shared"}}, 1, "an entry without a name or receiver", 0},
  };
  for (const auto& c : cases) {
    const char* why = nullptr;
    // No case expects 99, so a check that failed without writing the index would show up.
    size_t at = 99;
    EXPECT_FALSE(CheckMessageTable(c.entries, c.count, &why, &at)) << c.name;
    // Compares the characters, not the pointers, and copes with a null why if the check wrongly
    // passed.
    EXPECT_STREQ(why, c.rule) << c.name;
    EXPECT_EQ(at, c.at) << c.name;
  }
  // Private names on the private numbers, one per receiver, beside one shared name: sound.
  const MessageEntry sound[] = {
      {0x8062, "WM_A", "Vigil2"}, {0x8062, "WM_B", "ToviC"}, {0x8003, "WM_C", "shared"}, {0x8003, "WM_D", "MSCprog"}};
  // Also covers a caller that wants no explanation: why is null and at is left to its default. The
  // two 0x8062 rows pass because their receivers differ, and the 0x8003 rows because one is shared
  // and the other private.
  EXPECT_TRUE(CheckMessageTable(sound, 4, nullptr));
}

// The timer ids of one window must differ from each other; the windows themselves may
// reuse ids.
TEST(TimerIds, UniquePerWindow) {
  using namespace LockTimer;
  // Listed by hand, so a timer added to the header is not checked until it is added here as well.
  // Just LockTimer is opened with a using directive; SCREEN_TIMER and CLOCK_TIMER also exist for
  // other windows and would become ambiguous.
  const UINT_PTR lock[] = {OFF_LCD_TIMER, AC_OFF_LCD_TIMER, SCREEN_TIMER, CLOCK_TIMER, WM_Starting,
                           CALLER_CLOCK_TIMER, WM_ResetLastCall, VOLUME_CONTROL_TIMER, ANSWER_TIMER,
                           IGNORE_TIMER, WM_StartingNoFade, BUSY_SMS_TIMER, PT_TIMEOUT_TIMER, NOTIFY_TIMER,
                           NOTIFY_OFF_LCD_TIMER, MSG_TIMER, WM_StartRepeatLock, WM_StartRepeatCallerLock,
                           EC_STATUS_TIMER, SHUTDOWN_TIMER, WEATHER_TIMER};
  // The set drops repeats, so its size reaches the number of listed ids only if they all differ;
  // two equal ids would give 20. The literal must grow with the list.
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(lock), std::end(lock)).size(), 21u);
  // Both bounds are included: OFF_LCD_TIMER is the lowest id and WEATHER_TIMER the highest. An id
  // outside them needs the bound moved.
  for (UINT_PTR id : lock) EXPECT_TRUE(id >= 0x401 && id <= 0x41C) << id;
  const UINT_PTR agent[] = {
      AgentTimer::WM_SlideLaunched, AgentTimer::WM_RestartSlide,     AgentTimer::WM_UnknownCaller,
      AgentTimer::TAPI_ReInitialize, AgentTimer::WM_ChangeWallpaper, AgentTimer::WM_ClosingMessage,
      AgentTimer::WM_WakeUpDelay,   AgentTimer::WM_RefreshApt,       AgentTimer::WM_DelayUnlocked,
      AgentTimer::WM_TurnOnHookLater, AgentTimer::WM_WaitMuzo,       AgentTimer::WM_ManilaClosed,
      AgentTimer::WM_CheckReminder, AgentTimer::WM_PasswordAfterBoot, AgentTimer::WM_EmailPreview,
      AgentTimer::WM_BGAutoStart,   AgentTimer::WM_DelayBootUp,      AgentTimer::WM_SleepTimerFired,
      AgentTimer::WM_SlideGone};
  // The 18 ids pinned in kAgentTimers plus WM_SlideGone.
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(agent), std::end(agent)).size(), 19u);
  const UINT_PTR settings[] = {SettingsTimer::SCREEN_TIMER,      SettingsTimer::CLOSE_TIMER,
                               SettingsTimer::CLOCK_TIMER,       SettingsTimer::WM_Starting,
                               SettingsTimer::HIGHLIGHT_TIMER,   SettingsTimer::HIDE_TASKBAR_TIMER,
                               SettingsTimer::THEME_SAVED_TIMER, SettingsTimer::THEME_LOADED_TIMER,
                               SettingsTimer::KEEP_AWAKE_TIMER};
  // Compared within this window alone; putting all windows into one set would fail on ids they
  // share, such as 1029.
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(settings), std::end(settings)).size(), 9u);
  const UINT_PTR chooser[] = {ChooserTimer::SCREEN_TIMER, ChooserTimer::HIDE_TIMER, ChooserTimer::CLOCK_TIMER,
                              ChooserTimer::START_TIMER};
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(chooser), std::end(chooser)).size(), 4u);
}

// Covers the subkeys of the suite's own settings key. RegKey::Muzo is left out because it lies
// beside that key, not under it.
TEST(Registry, SubkeysLieUnderTheSettingsKey) {
  // The trailing backslash makes the prefix end at a key boundary, so a sibling whose name merely
  // starts with "Tovi" would not match.
  const std::u16string root = std::u16string(RegKey::Tovi) + u"\\";
  for (const WCHAR* key : {RegKey::Exceptions, RegKey::PixaEXE, RegKey::Appointments, RegKey::Tasks, RegKey::SMS,
                           RegKey::MMS, RegKey::Message}) {
    std::u16string k(key);
    // Compares just the first root.size() characters; a key shorter than the root gives a nonzero
    // result and fails.
    EXPECT_EQ(k.compare(0, root.size(), root), 0);
    // The search starts after the root's own backslashes. For RegKey::SMS what remains is "SMS",
    // with no separator, so the key is a direct child.
    EXPECT_EQ(k.find(u'\\', root.size()), std::u16string::npos);  // one level down
  }
}

}  // namespace
