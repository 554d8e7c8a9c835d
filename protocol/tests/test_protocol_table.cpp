// The shared message table keeps the one-name rule, and the rule's check itself catches
// each kind of fault.
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tovi_protocol.h"

namespace {

TEST(MessageTable, SharedTableIsSound) {
  const char* why = "unset";
  size_t at = 0;
  EXPECT_TRUE(CheckMessageTable(kMessageTable, kMessageTableSize, &why, &at))
      << why << " at entry " << at << " (" << kMessageTable[at].name << ")";
  EXPECT_EQ(why, nullptr);
}

// Every suite number from the first to the last carries a name, except the gaps that no
// program uses; a number lost from the table would show up here.
TEST(MessageTable, CoversTheSuiteRange) {
  std::set<UINT> numbers;
  for (const auto& e : kMessageTable) numbers.insert(e.number);
  const std::set<UINT> unused = {0x8014, 0x8015, 0x801B, 0x8022, 0x8039, 0x803A,
                                 0x803B, 0x8040, 0x8041, 0x805D};
  for (UINT n = 0x8001; n <= 0x8062; n++)
    EXPECT_EQ(numbers.count(n), unused.count(n) ? 0u : 1u) << std::hex << n;
  for (UINT n : {0x8101u, 0x8105u, 0x8106u, 0x8107u, 0x04C8u, 0xC001u}) EXPECT_EQ(numbers.count(n), 1u) << std::hex << n;
}

TEST(MessageTable, PrivateNumbersHaveTheirReceiversNames) {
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
    if (e.number == 0x802A) {
      EXPECT_STREQ(e.receiver, "shared");
    }
  }
}

TEST(MessageTable, CheckCatchesEachFault) {
  struct Case {
    const char* name;
    MessageEntry entries[3];
    size_t count;
    const char* rule;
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
    size_t at = 99;
    EXPECT_FALSE(CheckMessageTable(c.entries, c.count, &why, &at)) << c.name;
    EXPECT_STREQ(why, c.rule) << c.name;
    EXPECT_EQ(at, c.at) << c.name;
  }
  // Private names on the private numbers, one per receiver, beside one shared name: sound.
  const MessageEntry sound[] = {
      {0x8062, "WM_A", "Vigil2"}, {0x8062, "WM_B", "ToviC"}, {0x8003, "WM_C", "shared"}, {0x8003, "WM_D", "MSCprog"}};
  EXPECT_TRUE(CheckMessageTable(sound, 4, nullptr));
}

// The timer ids of one window must differ from each other; the windows themselves may
// reuse ids.
TEST(TimerIds, UniquePerWindow) {
  using namespace LockTimer;
  const UINT_PTR lock[] = {OFF_LCD_TIMER, AC_OFF_LCD_TIMER, SCREEN_TIMER, CLOCK_TIMER, WM_Starting,
                           CALLER_CLOCK_TIMER, WM_ResetLastCall, VOLUME_CONTROL_TIMER, ANSWER_TIMER,
                           IGNORE_TIMER, WM_StartingNoFade, BUSY_SMS_TIMER, PT_TIMEOUT_TIMER, NOTIFY_TIMER,
                           NOTIFY_OFF_LCD_TIMER, MSG_TIMER, WM_StartRepeatLock, WM_StartRepeatCallerLock,
                           EC_STATUS_TIMER, SHUTDOWN_TIMER, WEATHER_TIMER};
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(lock), std::end(lock)).size(), 21u);
  for (UINT_PTR id : lock) EXPECT_TRUE(id >= 0x401 && id <= 0x41C) << id;
  const UINT_PTR agent[] = {
      AgentTimer::WM_SlideLaunched, AgentTimer::WM_RestartSlide,     AgentTimer::WM_UnknownCaller,
      AgentTimer::TAPI_ReInitialize, AgentTimer::WM_ChangeWallpaper, AgentTimer::WM_ClosingMessage,
      AgentTimer::WM_WakeUpDelay,   AgentTimer::WM_RefreshApt,       AgentTimer::WM_DelayUnlocked,
      AgentTimer::WM_TurnOnHookLater, AgentTimer::WM_WaitMuzo,       AgentTimer::WM_ManilaClosed,
      AgentTimer::WM_CheckReminder, AgentTimer::WM_PasswordAfterBoot, AgentTimer::WM_EmailPreview,
      AgentTimer::WM_BGAutoStart,   AgentTimer::WM_DelayBootUp,      AgentTimer::WM_SleepTimerFired};
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(agent), std::end(agent)).size(), 18u);
  const UINT_PTR settings[] = {SettingsTimer::SCREEN_TIMER,      SettingsTimer::CLOSE_TIMER,
                               SettingsTimer::CLOCK_TIMER,       SettingsTimer::WM_Starting,
                               SettingsTimer::HIGHLIGHT_TIMER,   SettingsTimer::HIDE_TASKBAR_TIMER,
                               SettingsTimer::THEME_SAVED_TIMER, SettingsTimer::THEME_LOADED_TIMER,
                               SettingsTimer::KEEP_AWAKE_TIMER};
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(settings), std::end(settings)).size(), 9u);
  const UINT_PTR chooser[] = {ChooserTimer::SCREEN_TIMER, ChooserTimer::HIDE_TIMER, ChooserTimer::CLOCK_TIMER,
                              ChooserTimer::START_TIMER};
  EXPECT_EQ(std::set<UINT_PTR>(std::begin(chooser), std::end(chooser)).size(), 4u);
}

TEST(Registry, SubkeysLieUnderTheSettingsKey) {
  const std::u16string root = std::u16string(RegKey::Tovi) + u"\\";
  for (const WCHAR* key : {RegKey::Exceptions, RegKey::PixaEXE, RegKey::Appointments, RegKey::Tasks, RegKey::SMS,
                           RegKey::MMS, RegKey::Message}) {
    std::u16string k(key);
    EXPECT_EQ(k.compare(0, root.size(), root), 0);
    EXPECT_EQ(k.find(u'\\', root.size()), std::u16string::npos);  // one level down
  }
}

}  // namespace
