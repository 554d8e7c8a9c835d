// What the four programs of the suite share: window classes and titles, executable names,
// the WM_APP message numbers, the window-timer ids of each window, and the registry keys
// and value names that more than one program reads or writes.
//
// Message numbers keep one name along every path. Six numbers are private to the window
// that receives them and mean something else there (0x8003 and 0x801A at the phone
// application's window, 0x8028, 0x8029 and 0x802B at the settings window, 0x8062 at the
// agent, the chooser and the settings window); kMessageTable records which receiver
// gives which name, and CheckMessageTable keeps that rule, at compile time below.
#pragma once

#include <cstddef>

#include "cetypes.h"

// ---- windows and executables --------------------------------------------------------
// Every program finds another by class and title (both the same text).
inline constexpr WCHAR kToviClass[] = u"Tovi";  // the lock screen
inline constexpr WCHAR kToviTitle[] = u"Tovi";
inline constexpr WCHAR kVigil2Class[] = u"Vigil2";  // the background agent (hidden)
inline constexpr WCHAR kVigil2Title[] = u"Vigil2";
inline constexpr WCHAR kSettingsClass[] = u"ToviSettings";
inline constexpr WCHAR kSettingsTitle[] = u"ToviSettings";
inline constexpr WCHAR kChooserClass[] = u"ToviC";
inline constexpr WCHAR kChooserTitle[] = u"ToviC";
inline constexpr WCHAR kMuzoClass[] = u"Muzo";  // the separate music player
inline constexpr WCHAR kMuzoTitle[] = u"Muzo";
// The phone application's window, which takes the two private numbers below; found by
// class only.
inline constexpr WCHAR kPhoneAppClass[] = u"MSCprog";

// The suite's one version, in every program's banner, box titles and version log lines.
#define TOVI_VERSION u"v2.04"
inline constexpr WCHAR kToviVersionText[] = u"Tovi " TOVI_VERSION;             // "Tovi v2.04"
inline constexpr WCHAR kToviByline[] = u"Tovi " TOVI_VERSION u" by Kelo";       // box titles
inline constexpr WCHAR kVigil2VersionText[] = u"Vigil2 " TOVI_VERSION;         // the agent's log

inline constexpr WCHAR kToviExe[] = u"tovi.exe";
inline constexpr WCHAR kVigil2Exe[] = u"Vigil2.exe";
inline constexpr WCHAR kSettingsExe[] = u"ToviSettings.exe";
inline constexpr WCHAR kChooserExe[] = u"tovic.exe";
inline constexpr WCHAR kMuzoExe[] = u"muzo.exe";

// WM_COMMAND identifiers the music player's window takes.
constexpr WORD kMuzoPlayPause = 301;
constexpr WORD kMuzoNext = 302;
constexpr WORD kMuzoPrevious = 303;
constexpr WORD kMuzoSetVolume = 304;  // the volume 0..100 in lParam
constexpr WORD kMuzoVolumeDone = 305;

// ---- messages --------------------------------------------------------------------------
// Suite messages, one meaning wherever they are received.
constexpr UINT WM_RefreshSlideWnd = 0x8001;
constexpr UINT WM_OffDisplay = 0x8002;
constexpr UINT WM_UpdateBattery = 0x8003;
constexpr UINT WM_BroadcastBattery = 0x8004;
constexpr UINT WM_PowerOff = 0x8005;
constexpr UINT WM_PhoneKey = 0x8006;
constexpr UINT WM_RequestPowerOff = 0x8007;
constexpr UINT WM_EndCaller = 0x8008;
constexpr UINT WM_CallerReady = 0x8009;
constexpr UINT WM_CHANGE_SN_PHONESIGNALSTRENGTH = 0x800A;
constexpr UINT WM_CHANGE_PHONEMISSEDCALLS = 0x800B;
constexpr UINT WM_CHANGE_MESSAGINGSMSUNREAD = 0x800C;
constexpr UINT WM_CHANGE_MESSAGINGMMSUNREAD = 0x800D;
constexpr UINT WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD = 0x800E;
constexpr UINT WM_CHANGE_MESSAGINGTOTALEMAILUNREAD = 0x800F;
constexpr UINT WM_CHANGE_APPOINTMENTS = 0x8010;
constexpr UINT WM_CallChanged = 0x8011;
constexpr UINT WM_PhoneIncoming = 0x8012;
constexpr UINT WM_CHANGE_SN_PHONEOPERATORNAME = 0x8013;
constexpr UINT WM_CHANGE_NEXTALARM = 0x8016;
constexpr UINT WM_StopAllTimer = 0x8017;
constexpr UINT WM_Unlocked = 0x8018;
constexpr UINT WM_Locked = 0x8019;
constexpr UINT WM_Dialing = 0x801A;
constexpr UINT WM_CHANGE_TASKSACTIVE = 0x801C;
constexpr UINT WM_PressDialogKey = 0x801D;
constexpr UINT WM_CHANGE_SN_PHONERINGER = 0x801E;
constexpr UINT WM_CHANGE_SN_BLUETOOTH = 0x801F;
constexpr UINT WM_CHANGE_SN_WIFI = 0x8020;
constexpr UINT WM_RunCaller = 0x8021;
constexpr UINT WM_RequestStates = 0x8023;
constexpr UINT WM_RequestBattery = 0x8024;
constexpr UINT WM_UpdateLastCall = 0x8025;
constexpr UINT WM_NextWallpaper = 0x8026;
constexpr UINT WM_CHANGE_BT_HEADPHONE = 0x8027;
constexpr UINT WM_PixaBattery = 0x8028;
constexpr UINT WM_StopWallpaperChange = 0x8029;
constexpr UINT WM_CHANGE_WALLPAPER = 0x802A;
constexpr UINT WM_RefreshSetting = 0x802B;
constexpr UINT WM_CHANGE_CONNECTIONSCOUNT = 0x802C;
constexpr UINT WM_CHANGE_MUSICTITLE = 0x802D;
constexpr UINT WM_CHANGE_MUSICALBUM = 0x802E;
constexpr UINT WM_CHANGE_MUSICSTATUS = 0x802F;
constexpr UINT WM_CHANGE_MUSICVOLUME = 0x8030;
constexpr UINT WM_CHANGE_USERWEATHER = 0x8031;
constexpr UINT WM_AddClient = 0x8032;
constexpr UINT WM_RemoveClient = 0x8033;
constexpr UINT WM_CHANGE_BT_MSHEADPHONE = 0x8034;
constexpr UINT WM_PlayLockSound = 0x8035;
constexpr UINT WM_CHANGE_FLEXMAILUNREAD = 0x8036;
constexpr UINT WM_CHANGE_WLMUNREAD = 0x8037;
constexpr UINT WM_VolumeControl = 0x8038;
constexpr UINT WM_CHANGE_GSENSOR = 0x803C;
constexpr UINT WM_Vibrate = 0x803D;
constexpr UINT WM_IsTalking = 0x803E;
constexpr UINT WM_IsDialing = 0x803F;
constexpr UINT WM_CHANGE_CELLSYSTEMCONNECTED = 0x8042;
constexpr UINT WM_CHANGE_ACTIVESYNC = 0x8043;
constexpr UINT WM_CHANGE_DEVICELOCK = 0x8044;
constexpr UINT WM_CHANGE_OWNER = 0x8045;
constexpr UINT WM_UPDATEAPPOINTMENT = 0x8046;
constexpr UINT WM_CHANGE_STYLUS = 0x8047;
constexpr UINT WM_UnHideTaskBar = 0x8048;
constexpr UINT WM_LockStateChanged = 0x8049;
constexpr UINT WM_BACKLIGHT_OFF = 0x804A;
constexpr UINT WM_ResetLockScreen = 0x804B;
constexpr UINT WM_CHANGE_CALLERPROPNAME = 0x804C;
constexpr UINT WM_PowerButtonHangUp = 0x804D;
constexpr UINT WM_CallEndedLocked = 0x804E;
constexpr UINT WM_CHANGE_HEADPHONE = 0x804F;
constexpr UINT WM_CHANGE_BT_MASK10 = 0x8050;
constexpr UINT WM_CHANGE_REMINDER = 0x8051;
constexpr UINT WM_LOCK_PASSWORD = 0x8052;
constexpr UINT WM_ShowNotification = 0x8053;
constexpr UINT WM_ShowMessage = 0x8054;
constexpr UINT WM_CHANGE_CALLERNAME = 0x8055;
constexpr UINT WM_RepeatLock = 0x8056;
constexpr UINT WM_CHANGE_REMINDERSACTIVE = 0x8057;
constexpr UINT WM_OpenMessage = 0x8058;
constexpr UINT WM_DTMFTone = 0x8059;
constexpr UINT WM_CallDisconnected = 0x805A;
constexpr UINT WM_EmergencyPad = 0x805B;
constexpr UINT WM_DialNumber = 0x805C;
constexpr UINT WM_LineBusy = 0x805E;
constexpr UINT WM_ShutDownScreen = 0x805F;
constexpr UINT WM_ShutDown = 0x8060;
constexpr UINT WM_ADD_SLEEPTIMER = 0x8061;

// Private numbers, named by their receiver.
constexpr UINT WM_CPROG_DIALKEY = 0x8003;        // phone application: dial one character
constexpr UINT WM_CPROG_CALLLOG = 0x801A;        // phone application: open the call log
constexpr UINT WM_CHANGE_LOCKSOUND = 0x8028;     // settings window: LockSound changed
constexpr UINT WM_CHANGE_UNLOCKSOUND = 0x8029;   // settings window: UnlockSound changed
constexpr UINT WM_CHANGE_WALLPAPERL = 0x802B;    // settings window: WallpaperL changed
constexpr UINT WM_MarkReadMessage = 0x8062;      // agent
constexpr UINT WM_OpenChooser = 0x8062;          // chooser
constexpr UINT WM_LoadTheme = 0x8062;            // settings window

// Numbers that come from the system and from other programs. The platform headers may
// define the system's own names as macros too; these stand back when they do.
#ifndef PIM_ITEM_CREATED_REMOTE
constexpr UINT PIM_ITEM_CREATED_REMOTE = 0x8105;
#endif
#ifndef PIM_ITEM_DELETED_REMOTE
constexpr UINT PIM_ITEM_DELETED_REMOTE = 0x8106;
#endif
#ifndef PIM_ITEM_CHANGED_REMOTE
constexpr UINT PIM_ITEM_CHANGED_REMOTE = 0x8107;
#endif
#ifndef WM_FILECHANGEINFO
constexpr UINT WM_FILECHANGEINFO = 0x8101;  // the shell's file-change notification
#endif
constexpr UINT WM_NAVWHEEL = 0x04C8;        // the navigation wheel's rotation steps
constexpr UINT WM_SoftKeyBracket = 0xC001;  // around a soft-key command to the phone's menu

// The message table: each number with its name and the window that gives it that name
// ("shared" for every receiver).
struct MessageEntry {
  UINT number;
  const char* name;
  const char* receiver;
};

inline constexpr char kSharedReceiver[] = "shared";
inline constexpr UINT kPrivateMessageNumbers[] = {0x8003, 0x801A, 0x8028, 0x8029, 0x802B, 0x8062};

#define TOVI_MESSAGE(name, receiver) MessageEntry{name, #name, receiver}
inline constexpr MessageEntry kMessageTable[] = {
    TOVI_MESSAGE(WM_RefreshSlideWnd, kSharedReceiver),
    TOVI_MESSAGE(WM_OffDisplay, kSharedReceiver),
    TOVI_MESSAGE(WM_UpdateBattery, kSharedReceiver),
    TOVI_MESSAGE(WM_BroadcastBattery, kSharedReceiver),
    TOVI_MESSAGE(WM_PowerOff, kSharedReceiver),
    TOVI_MESSAGE(WM_PhoneKey, kSharedReceiver),
    TOVI_MESSAGE(WM_RequestPowerOff, kSharedReceiver),
    TOVI_MESSAGE(WM_EndCaller, kSharedReceiver),
    TOVI_MESSAGE(WM_CallerReady, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_SN_PHONESIGNALSTRENGTH, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_PHONEMISSEDCALLS, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MESSAGINGSMSUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MESSAGINGMMSUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_APPOINTMENTS, kSharedReceiver),
    TOVI_MESSAGE(WM_CallChanged, kSharedReceiver),
    TOVI_MESSAGE(WM_PhoneIncoming, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_SN_PHONEOPERATORNAME, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_NEXTALARM, kSharedReceiver),
    TOVI_MESSAGE(WM_StopAllTimer, kSharedReceiver),
    TOVI_MESSAGE(WM_Unlocked, kSharedReceiver),
    TOVI_MESSAGE(WM_Locked, kSharedReceiver),
    TOVI_MESSAGE(WM_Dialing, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_TASKSACTIVE, kSharedReceiver),
    TOVI_MESSAGE(WM_PressDialogKey, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_SN_PHONERINGER, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_SN_BLUETOOTH, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_SN_WIFI, kSharedReceiver),
    TOVI_MESSAGE(WM_RunCaller, kSharedReceiver),
    TOVI_MESSAGE(WM_RequestStates, kSharedReceiver),
    TOVI_MESSAGE(WM_RequestBattery, kSharedReceiver),
    TOVI_MESSAGE(WM_UpdateLastCall, kSharedReceiver),
    TOVI_MESSAGE(WM_NextWallpaper, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_BT_HEADPHONE, kSharedReceiver),
    TOVI_MESSAGE(WM_PixaBattery, kSharedReceiver),
    TOVI_MESSAGE(WM_StopWallpaperChange, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_WALLPAPER, kSharedReceiver),
    TOVI_MESSAGE(WM_RefreshSetting, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_CONNECTIONSCOUNT, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MUSICTITLE, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MUSICALBUM, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MUSICSTATUS, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_MUSICVOLUME, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_USERWEATHER, kSharedReceiver),
    TOVI_MESSAGE(WM_AddClient, kSharedReceiver),
    TOVI_MESSAGE(WM_RemoveClient, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_BT_MSHEADPHONE, kSharedReceiver),
    TOVI_MESSAGE(WM_PlayLockSound, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_FLEXMAILUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_WLMUNREAD, kSharedReceiver),
    TOVI_MESSAGE(WM_VolumeControl, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_GSENSOR, kSharedReceiver),
    TOVI_MESSAGE(WM_Vibrate, kSharedReceiver),
    TOVI_MESSAGE(WM_IsTalking, kSharedReceiver),
    TOVI_MESSAGE(WM_IsDialing, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_CELLSYSTEMCONNECTED, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_ACTIVESYNC, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_DEVICELOCK, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_OWNER, kSharedReceiver),
    TOVI_MESSAGE(WM_UPDATEAPPOINTMENT, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_STYLUS, kSharedReceiver),
    TOVI_MESSAGE(WM_UnHideTaskBar, kSharedReceiver),
    TOVI_MESSAGE(WM_LockStateChanged, kSharedReceiver),
    TOVI_MESSAGE(WM_BACKLIGHT_OFF, kSharedReceiver),
    TOVI_MESSAGE(WM_ResetLockScreen, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_CALLERPROPNAME, kSharedReceiver),
    TOVI_MESSAGE(WM_PowerButtonHangUp, kSharedReceiver),
    TOVI_MESSAGE(WM_CallEndedLocked, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_HEADPHONE, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_BT_MASK10, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_REMINDER, kSharedReceiver),
    TOVI_MESSAGE(WM_LOCK_PASSWORD, kSharedReceiver),
    TOVI_MESSAGE(WM_ShowNotification, kSharedReceiver),
    TOVI_MESSAGE(WM_ShowMessage, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_CALLERNAME, kSharedReceiver),
    TOVI_MESSAGE(WM_RepeatLock, kSharedReceiver),
    TOVI_MESSAGE(WM_CHANGE_REMINDERSACTIVE, kSharedReceiver),
    TOVI_MESSAGE(WM_OpenMessage, kSharedReceiver),
    TOVI_MESSAGE(WM_DTMFTone, kSharedReceiver),
    TOVI_MESSAGE(WM_CallDisconnected, kSharedReceiver),
    TOVI_MESSAGE(WM_EmergencyPad, kSharedReceiver),
    TOVI_MESSAGE(WM_DialNumber, kSharedReceiver),
    TOVI_MESSAGE(WM_LineBusy, kSharedReceiver),
    TOVI_MESSAGE(WM_ShutDownScreen, kSharedReceiver),
    TOVI_MESSAGE(WM_ShutDown, kSharedReceiver),
    TOVI_MESSAGE(WM_ADD_SLEEPTIMER, kSharedReceiver),
    TOVI_MESSAGE(WM_CPROG_DIALKEY, "MSCprog"),
    TOVI_MESSAGE(WM_CPROG_CALLLOG, "MSCprog"),
    TOVI_MESSAGE(WM_CHANGE_LOCKSOUND, "ToviSettings"),
    TOVI_MESSAGE(WM_CHANGE_UNLOCKSOUND, "ToviSettings"),
    TOVI_MESSAGE(WM_CHANGE_WALLPAPERL, "ToviSettings"),
    TOVI_MESSAGE(WM_MarkReadMessage, "Vigil2"),
    TOVI_MESSAGE(WM_OpenChooser, "ToviC"),
    TOVI_MESSAGE(WM_LoadTheme, "ToviSettings"),
    MessageEntry{0x8105, "PIM_ITEM_CREATED_REMOTE", kSharedReceiver},
    MessageEntry{0x8106, "PIM_ITEM_DELETED_REMOTE", kSharedReceiver},
    MessageEntry{0x8107, "PIM_ITEM_CHANGED_REMOTE", kSharedReceiver},
    MessageEntry{0x8101, "WM_FILECHANGEINFO", kSharedReceiver},
    TOVI_MESSAGE(WM_NAVWHEEL, kSharedReceiver),
    TOVI_MESSAGE(WM_SoftKeyBracket, kSharedReceiver),
};
#undef TOVI_MESSAGE
inline constexpr size_t kMessageTableSize = sizeof(kMessageTable) / sizeof(kMessageTable[0]);

namespace protocol_detail {
constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}
constexpr bool IsPrivateNumber(UINT number) {
  for (UINT p : kPrivateMessageNumbers)
    if (p == number) return true;
  return false;
}
}  // namespace protocol_detail

// Checks the one-name rule over a message table (names and receivers never null). Returns true when it holds; otherwise
// false with *why (when given) saying which rule broke and *at (when given) the index of
// the later of the two entries in conflict. The rules: no name twice; at most one shared
// name per number; a receiver's own name only on the private numbers, and at most one
// per receiver and number.
constexpr bool CheckMessageTable(const MessageEntry* entries, size_t n, const char** why, size_t* at = nullptr) {
  using protocol_detail::SameText;
  auto fail = [&](const char* rule, size_t index) {
    if (why) *why = rule;
    if (at) *at = index;
    return false;
  };
  for (size_t j = 0; j < n; j++) {
    const MessageEntry& b = entries[j];
    if (!*b.name || !*b.receiver) return fail("an entry without a name or receiver", j);
    bool shared = SameText(b.receiver, kSharedReceiver);
    if (!shared && !protocol_detail::IsPrivateNumber(b.number))
      return fail("a receiver's own name on a number that is not private", j);
    for (size_t i = 0; i < j; i++) {
      const MessageEntry& a = entries[i];
      if (SameText(a.name, b.name)) return fail("a name given twice", j);
      if (a.number != b.number) continue;
      if (shared && SameText(a.receiver, kSharedReceiver)) return fail("a number with two shared names", j);
      if (SameText(a.receiver, b.receiver)) return fail("a number with two names at one receiver", j);
    }
  }
  if (why) *why = nullptr;
  return true;
}

static_assert(CheckMessageTable(kMessageTable, kMessageTableSize, nullptr), "the message table breaks the one-name rule");

// ---- window timers ---------------------------------------------------------------------
// Each window has its own ids; they are per window, so the same id means different
// things in different programs.
namespace LockTimer {
constexpr UINT_PTR OFF_LCD_TIMER = 0x401;
constexpr UINT_PTR AC_OFF_LCD_TIMER = 0x403;
constexpr UINT_PTR SCREEN_TIMER = 0x405;
constexpr UINT_PTR CLOCK_TIMER = 0x407;
constexpr UINT_PTR WM_Starting = 0x408;
constexpr UINT_PTR CALLER_CLOCK_TIMER = 0x40A;
constexpr UINT_PTR WM_ResetLastCall = 0x40B;
constexpr UINT_PTR VOLUME_CONTROL_TIMER = 0x40D;
constexpr UINT_PTR ANSWER_TIMER = 0x40F;
constexpr UINT_PTR IGNORE_TIMER = 0x410;
constexpr UINT_PTR WM_StartingNoFade = 0x411;
constexpr UINT_PTR BUSY_SMS_TIMER = 0x412;
constexpr UINT_PTR PT_TIMEOUT_TIMER = 0x413;
constexpr UINT_PTR NOTIFY_TIMER = 0x414;
constexpr UINT_PTR NOTIFY_OFF_LCD_TIMER = 0x415;
constexpr UINT_PTR MSG_TIMER = 0x416;
constexpr UINT_PTR WM_StartRepeatLock = 0x418;
constexpr UINT_PTR WM_StartRepeatCallerLock = 0x419;
constexpr UINT_PTR EC_STATUS_TIMER = 0x41A;
constexpr UINT_PTR SHUTDOWN_TIMER = 0x41B;
constexpr UINT_PTR WEATHER_TIMER = 0x41C;
}  // namespace LockTimer

namespace AgentTimer {
constexpr UINT_PTR WM_SlideLaunched = 1025;
constexpr UINT_PTR WM_RestartSlide = 1027;
constexpr UINT_PTR WM_UnknownCaller = 1029;
constexpr UINT_PTR TAPI_ReInitialize = 1031;
constexpr UINT_PTR WM_ChangeWallpaper = 1032;
constexpr UINT_PTR WM_ClosingMessage = 1033;
constexpr UINT_PTR WM_WakeUpDelay = 1034;
constexpr UINT_PTR WM_RefreshApt = 1036;
constexpr UINT_PTR WM_DelayUnlocked = 1037;
constexpr UINT_PTR WM_TurnOnHookLater = 1038;
constexpr UINT_PTR WM_WaitMuzo = 1040;
constexpr UINT_PTR WM_ManilaClosed = 1041;
constexpr UINT_PTR WM_CheckReminder = 1042;
constexpr UINT_PTR WM_PasswordAfterBoot = 1043;
constexpr UINT_PTR WM_EmailPreview = 1044;
constexpr UINT_PTR WM_BGAutoStart = 1045;
constexpr UINT_PTR WM_DelayBootUp = 1046;
constexpr UINT_PTR WM_SleepTimerFired = 1047;
// The agent's own: the process of a lock screen it found has ended (set by the watch).
constexpr UINT_PTR WM_SlideGone = 1048;
}  // namespace AgentTimer

namespace SettingsTimer {
constexpr UINT_PTR SCREEN_TIMER = 1029;
constexpr UINT_PTR CLOSE_TIMER = 1030;
constexpr UINT_PTR CLOCK_TIMER = 1031;
constexpr UINT_PTR WM_Starting = 1032;
constexpr UINT_PTR HIGHLIGHT_TIMER = 1034;
constexpr UINT_PTR HIDE_TASKBAR_TIMER = 1035;
constexpr UINT_PTR THEME_SAVED_TIMER = 1036;
constexpr UINT_PTR THEME_LOADED_TIMER = 1037;
constexpr UINT_PTR KEEP_AWAKE_TIMER = 1038;
}  // namespace SettingsTimer

namespace ChooserTimer {
constexpr UINT_PTR SCREEN_TIMER = 1029;
constexpr UINT_PTR HIDE_TIMER = 1030;
constexpr UINT_PTR CLOCK_TIMER = 1031;
constexpr UINT_PTR START_TIMER = 1032;
}  // namespace ChooserTimer

// ---- registry --------------------------------------------------------------------------
// Key paths, each under the root named in its comment (CU = HKEY_CURRENT_USER,
// LM = HKEY_LOCAL_MACHINE; the roots themselves come from ceregistry.h).
namespace RegKey {
inline constexpr WCHAR Tovi[] = u"Software\\Kelo\\Tovi";                   // CU: the settings store
inline constexpr WCHAR Exceptions[] = u"Software\\Kelo\\Tovi\\Exceptions";  // CU: ExceptionEXE00..19
inline constexpr WCHAR PixaEXE[] = u"Software\\Kelo\\Tovi\\PixaEXE";        // CU: %dFile, %dParameters
inline constexpr WCHAR Appointments[] = u"Software\\Kelo\\Tovi\\Appointments";  // CU: subkeys "0".."n-1"
inline constexpr WCHAR Tasks[] = u"Software\\Kelo\\Tovi\\Tasks";            // CU: subkeys "1".."n", TaskCount
inline constexpr WCHAR SMS[] = u"Software\\Kelo\\Tovi\\SMS";                // CU: newest unread SMS
inline constexpr WCHAR MMS[] = u"Software\\Kelo\\Tovi\\MMS";                // CU: newest unread MMS
inline constexpr WCHAR Message[] = u"Software\\Kelo\\Tovi\\Message";        // CU: newest unread e-mail
inline constexpr WCHAR Muzo[] = u"Software\\Kelo\\Muzo";                    // CU: the music player's state

// The system state store.
inline constexpr WCHAR State[] = u"System\\State";                          // LM: "Lock"
inline constexpr WCHAR StatePhone[] = u"System\\State\\Phone";              // LM, and CU for "Missed Call Count"
inline constexpr WCHAR StateHardware[] = u"System\\State\\Hardware";        // LM
inline constexpr WCHAR StateConnections[] = u"System\\State\\Connections";  // LM
inline constexpr WCHAR StateActiveSync[] = u"System\\State\\ActiveSync";    // LM
inline constexpr WCHAR StateShell[] = u"System\\State\\Shell";              // CU: "Active Application"
inline constexpr WCHAR StateReminders[] = u"System\\State\\Shell\\Reminders";  // CU
inline constexpr WCHAR StateAlarms[] = u"System\\State\\Shell\\Alarms";     // CU
inline constexpr WCHAR StateTasks[] = u"System\\State\\Tasks";              // CU
inline constexpr WCHAR StateMessages[] = u"System\\State\\Messages";  // CU: "Last Received Account"
inline constexpr WCHAR StateSmsUnread[] = u"System\\State\\Messages\\SMS\\Unread";  // CU (LM with KoreanSMSpatch)
inline constexpr WCHAR StateMmsUnread[] = u"System\\State\\Messages\\MMS\\Unread";  // CU
inline constexpr WCHAR StateVoicemailUnread[] = u"System\\State\\Messages\\VMail\\Total\\Unread";  // CU
inline constexpr WCHAR StateEmailUnread[] = u"System\\State\\Messages\\TotalEmail\\Unread";       // CU
inline constexpr WCHAR ShellOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";          // CU: "Mode"
inline constexpr WCHAR WidcommPowerMode[] = u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode";  // LM
inline constexpr WCHAR Keybd[] = u"ControlPanel\\Keybd";                    // CU: "StylusOutStatus"
inline constexpr WCHAR Owner[] = u"ControlPanel\\Owner";                    // CU: "Name", "Telephone"
inline constexpr WCHAR StateAppointments[] = u"System\\State\\Appointments";  // CU: "Current"
inline constexpr WCHAR StateHomeScreenAppointment[] = u"System\\State\\Appointments\\HomeScreen";  // CU: "Subject"
inline constexpr WCHAR WindowsLiveIMCall[] = u"Services\\Windows Live\\Plugins\\Messaging\\IMCall";  // LM
inline constexpr WCHAR Mail2Storages[] = u"Software\\WebIS\\Mail2\\Storages";  // CU: one subkey per account
}  // namespace RegKey

// Value names under RegKey::Tovi (and its subkeys). The settings store first, then the
// runtime values the programs pass each other, then the exports' values.
namespace RegValue {
inline constexpr WCHAR Autostart[] = u"Autostart";
inline constexpr WCHAR AutoStart[] = u"AutoStart";  // the agent's spelling of Autostart (names ignore case)
inline constexpr WCHAR BlankStart[] = u"BlankStart";
inline constexpr WCHAR PasswordLock[] = u"PasswordLock";
inline constexpr WCHAR PasswordTime[] = u"PasswordTime";
inline constexpr WCHAR LockNotification[] = u"LockNotification";
inline constexpr WCHAR AutoDismissNotification[] = u"AutoDismissNotification";
inline constexpr WCHAR ShowSMSPreview[] = u"ShowSMSPreview";
inline constexpr WCHAR ShowMMSPreview[] = u"ShowMMSPreview";
inline constexpr WCHAR ShowEmailPreview[] = u"ShowEmailPreview";
inline constexpr WCHAR AutoMarkReadSMS[] = u"AutoMarkReadSMS";
inline constexpr WCHAR AutoMarkReadEmail[] = u"AutoMarkReadEmail";
inline constexpr WCHAR IdleStart[] = u"IdleStart";
inline constexpr WCHAR OffLCD[] = u"OffLCD";
inline constexpr WCHAR BlankScreen[] = u"BlankScreen";
inline constexpr WCHAR BlankOnTalk[] = u"BlankOnTalk";
inline constexpr WCHAR ACIdleStart[] = u"ACIdleStart";
inline constexpr WCHAR ACOffLCD[] = u"ACOffLCD";
inline constexpr WCHAR ACBlankScreen[] = u"ACBlankScreen";
inline constexpr WCHAR ACBlankOnTalk[] = u"ACBlankOnTalk";
inline constexpr WCHAR DateFormat[] = u"DateFormat";
inline constexpr WCHAR TimeFormat[] = u"TimeFormat";
inline constexpr WCHAR ClockPath[] = u"ClockPath";
inline constexpr WCHAR Time2Format[] = u"Time2Format";
inline constexpr WCHAR Clock2Path[] = u"Clock2Path";
inline constexpr WCHAR ShowAlarm[] = u"ShowAlarm";
inline constexpr WCHAR ShowTask[] = u"ShowTask";
inline constexpr WCHAR ShowMMS[] = u"ShowMMS";
inline constexpr WCHAR ShowWeather[] = u"ShowWeather";
inline constexpr WCHAR ShowOwnerInfo[] = u"ShowOwnerInfo";
inline constexpr WCHAR DigitalBattery[] = u"DigitalBattery";
inline constexpr WCHAR ShowAppointment[] = u"ShowAppointment";
inline constexpr WCHAR AppointmentDays[] = u"AppointmentDays";
inline constexpr WCHAR ShowAllDay[] = u"ShowAllDay";
inline constexpr WCHAR AppointmentLine[] = u"AppointmentLine";
inline constexpr WCHAR AlignAppointment[] = u"AlignAppointment";
inline constexpr WCHAR AppointmentDateFormat[] = u"AppointmentDateFormat";
inline constexpr WCHAR AppointmentTimeFormat[] = u"AppointmentTimeFormat";
inline constexpr WCHAR CallerID[] = u"CallerID";
inline constexpr WCHAR Slide2Answer[] = u"Slide2Answer";
inline constexpr WCHAR Slide2End[] = u"Slide2End";
inline constexpr WCHAR AnsaAnsKey[] = u"AnsaAnsKey";
inline constexpr WCHAR AnsaEndKey[] = u"AnsaEndKey";
inline constexpr WCHAR PowerButtonEndCall[] = u"PowerButtonEndCall";
inline constexpr WCHAR SendBusySMS[] = u"SendBusySMS";
inline constexpr WCHAR CanonicalFormat[] = u"CanonicalFormat";
inline constexpr WCHAR CanonicalPrefix[] = u"CanonicalPrefix";
inline constexpr WCHAR VolumeControl[] = u"VolumeControl";
inline constexpr WCHAR TransparentVC[] = u"TransparentVC";
inline constexpr WCHAR InCallVolumeControl[] = u"InCallVolumeControl";
inline constexpr WCHAR Wallpaper[] = u"Wallpaper";
inline constexpr WCHAR WallpaperL[] = u"WallpaperL";
inline constexpr WCHAR ShowBattery[] = u"ShowBattery";
inline constexpr WCHAR GifSpeed[] = u"GifSpeed";
inline constexpr WCHAR GifEndless[] = u"GifEndless";
inline constexpr WCHAR WallpaperChangeTime[] = u"WallpaperChangeTime";
inline constexpr WCHAR WallpaperRandom[] = u"WallpaperRandom";
inline constexpr WCHAR NoSoftKey[] = u"NoSoftKey";
inline constexpr WCHAR TopmostCurtain[] = u"TopmostCurtain";
inline constexpr WCHAR TopCurtain[] = u"TopCurtain";
inline constexpr WCHAR BottomCurtain[] = u"BottomCurtain";
inline constexpr WCHAR CurtainAlpha[] = u"CurtainAlpha";
inline constexpr WCHAR TextShadow[] = u"TextShadow";
inline constexpr WCHAR MuzoControl[] = u"MuzoControl";
inline constexpr WCHAR HPstartMuzo[] = u"HPstartMuzo";
inline constexpr WCHAR HPcloseMuzo[] = u"HPcloseMuzo";
inline constexpr WCHAR NoMuzo[] = u"NoMuzo";
inline constexpr WCHAR LockSound[] = u"LockSound";
inline constexpr WCHAR UnlockSound[] = u"UnlockSound";
inline constexpr WCHAR SliderInertia[] = u"SliderInertia";
inline constexpr WCHAR VibrationLED[] = u"VibrationLED";
inline constexpr WCHAR HapticFeedback[] = u"HapticFeedback";
inline constexpr WCHAR VibrateOnConnect[] = u"VibrateOnConnect";
inline constexpr WCHAR DpadOn[] = u"DpadOn";
inline constexpr WCHAR UnlockOnRotate[] = u"UnlockOnRotate";
inline constexpr WCHAR ActionOnAC[] = u"ActionOnAC";
inline constexpr WCHAR StylusOutUnlock[] = u"StylusOutUnlock";
inline constexpr WCHAR StylusInLock[] = u"StylusInLock";
inline constexpr WCHAR Unlock2Home[] = u"Unlock2Home";
inline constexpr WCHAR IgnoreScreenRotation[] = u"IgnoreScreenRotation";
inline constexpr WCHAR NoPowerSuspend[] = u"NoPowerSuspend";
inline constexpr WCHAR DisplayMode[] = u"DisplayMode";
inline constexpr WCHAR KoreanSMSpatch[] = u"KoreanSMSpatch";
inline constexpr WCHAR NoKeyBoardHook[] = u"NoKeyBoardHook";
inline constexpr WCHAR NoManilaLock[] = u"NoManilaLock";
inline constexpr WCHAR ExceptionEXEisFG[] = u"ExceptionEXEisFG";
inline constexpr WCHAR WakeupDelayMS[] = u"WakeupDelayMS";
inline constexpr WCHAR WakeUpDelayMS[] = u"WakeUpDelayMS";  // the agent's spelling of WakeupDelayMS
inline constexpr WCHAR BlankOnTalkDelayMS[] = u"BlankOnTalkDelayMS";
inline constexpr WCHAR DelayBootUpMS[] = u"DelayBootUpMS";
inline constexpr WCHAR DebugOn[] = u"DebugOn";
inline constexpr WCHAR DialedID[] = u"DialedID";
inline constexpr WCHAR SavedPassword[] = u"SavedPassword";
inline constexpr WCHAR SleepTimer[] = u"SleepTimer";
inline constexpr WCHAR UnlockRunEXE[] = u"UnlockRunEXE";
inline constexpr WCHAR LoadTheme[] = u"LoadTheme";
inline constexpr WCHAR CallerIDKeyDelay[] = u"CallerIDKeyDelay";
inline constexpr WCHAR DelayUnknownCallerMS[] = u"DelayUnknownCallerMS";
inline constexpr WCHAR DontHideTaskBar[] = u"DontHideTaskBar";

// Runtime values passed between the programs.
inline constexpr WCHAR LastLockTime[] = u"LastLockTime";        // lock screen: seconds since 1601, 8 bytes
inline constexpr WCHAR DialNumber[] = u"DialNumber";            // lock screen -> agent: emergency number
inline constexpr WCHAR LastMuzoControl[] = u"LastMuzoControl";  // lock screen: music panel shown, 1 byte
inline constexpr WCHAR IncomingName[] = u"IncomingName";        // agent -> lock screen
inline constexpr WCHAR IncomingNumber[] = u"IncomingNumber";    // agent -> lock screen
inline constexpr WCHAR IncomingText[] = u"IncomingText";
inline constexpr WCHAR ShutDownEXE[] = u"ShutDownEXE";
inline constexpr WCHAR UserWeather[] = u"UserWeather";

// Program lists: names formatted with the slot number.
inline constexpr WCHAR ExceptionEXEFormatLow[] = u"ExceptionEXE0%d";  // slots 0..9
inline constexpr WCHAR ExceptionEXEFormat[] = u"ExceptionEXE%d";      // slots 10..19
inline constexpr WCHAR PixaFileFormat[] = u"%dFile";
inline constexpr WCHAR PixaParametersFormat[] = u"%dParameters";

// Appointment, task and message exports (agent writes, lock screen reads).
inline constexpr WCHAR Subject[] = u"Subject";
inline constexpr WCHAR Location[] = u"Location";
inline constexpr WCHAR StartTime[] = u"StartTime";
inline constexpr WCHAR EndTime[] = u"EndTime";
inline constexpr WCHAR AllDayEvent[] = u"AllDayEvent";
inline constexpr WCHAR OccurredTimes[] = u"OccurredTimes";
inline constexpr WCHAR DueDate[] = u"DueDate";
inline constexpr WCHAR Importance[] = u"Importance";
inline constexpr WCHAR TaskCount[] = u"TaskCount";
inline constexpr WCHAR Sender[] = u"Sender";
inline constexpr WCHAR Time[] = u"Time";
inline constexpr WCHAR Account[] = u"Account";

// The music player's values under RegKey::Muzo.
inline constexpr WCHAR CurrentTitle[] = u"CurrentTitle";
inline constexpr WCHAR CurrentAlbum[] = u"CurrentAlbum";
inline constexpr WCHAR MuzoStatus[] = u"Status";
inline constexpr WCHAR MusicVolume[] = u"MusicVolume";
}  // namespace RegValue

// Value names in the system state store that the agent watches and the status rows of
// the other programs read.
namespace StateValue {
inline constexpr WCHAR SignalStrengthRaw[] = u"Signal Strength Raw";
inline constexpr WCHAR CurrentOperatorName[] = u"Current Operator Name";
inline constexpr WCHAR PhoneStatus[] = u"Status";
inline constexpr WCHAR CellularSystemConnected[] = u"Cellular System Connected";
inline constexpr WCHAR MissedCallCount[] = u"Missed Call Count";
inline constexpr WCHAR ActiveCallCount[] = u"Active Call Count";
inline constexpr WCHAR IncomingCallerName[] = u"Incoming Caller Name";
inline constexpr WCHAR IncomingCallerNumber[] = u"Incoming Caller Number";
inline constexpr WCHAR IncomingCallerPropName[] = u"Incoming Caller PropName";
inline constexpr WCHAR Bluetooth[] = u"Bluetooth";
inline constexpr WCHAR Wifi[] = u"Wifi";
inline constexpr WCHAR Headset[] = u"Headset";
inline constexpr WCHAR Count[] = u"Count";  // connections, unread counters
inline constexpr WCHAR Synchronizing[] = u"Synchronizing";
inline constexpr WCHAR Lock[] = u"Lock";
inline constexpr WCHAR ActiveApplication[] = u"Active Application";
inline constexpr WCHAR Active[] = u"Active";  // reminders, tasks
inline constexpr WCHAR LastReceivedAccount[] = u"Last Received Account";
inline constexpr WCHAR Next[] = u"Next";      // alarms
inline constexpr WCHAR RingerMode[] = u"Mode";
inline constexpr WCHAR ActiveProfileMask[] = u"ActiveProfileMask";
inline constexpr WCHAR StylusOutStatus[] = u"StylusOutStatus";
inline constexpr WCHAR OwnerName[] = u"Name";
inline constexpr WCHAR OwnerTelephone[] = u"Telephone";
inline constexpr WCHAR CurrentAppointment[] = u"Current";
inline constexpr WCHAR HomeScreenSubject[] = u"Subject";
inline constexpr WCHAR UnreadCount[] = u"UnreadCount";                  // Windows Live
inline constexpr WCHAR TotalUnreadMessages[] = u"TotalUnreadMessages";  // each Mail2 account
}  // namespace StateValue

// What the weather applications of the device keep, as the lock screen reads it and the
// simulated phone's fixtures write it (CU/LM as in RegKey).
namespace WeatherApp {
// 1: HKCU; Settings\Clients\Spb Weather\<client>, Settings\Cities\<0..10>.
inline constexpr WCHAR SpbSettings[] = u"Software\\Spb Software House\\Spb Weather\\Settings\\";
inline constexpr WCHAR SpbClient[] = u"Software\\Spb Software House\\Spb Weather\\Settings\\Clients\\Spb Weather\\%d";
inline constexpr WCHAR SpbCity[] = u"Software\\Spb Software House\\Spb Weather\\Settings\\Cities\\%d";
inline constexpr WCHAR SpbViewsOptions[] = u"Views Options";
inline constexpr WCHAR SpbUnits[] = u"Units";
inline constexpr WCHAR SpbCityId[] = u"City ID";
inline constexpr WCHAR SpbId[] = u"ID";
// 2: HKCU; one subkey per city under Cities, the forecast in "<ProgramPath>\data\<city>-forecast".
inline constexpr WCHAR PanelKey[] = u"Software\\MarsWare\\WeatherPanel";
inline constexpr WCHAR PanelCities[] = u"Software\\MarsWare\\WeatherPanel\\Cities";
inline constexpr WCHAR PanelOrder[] = u"order";
inline constexpr WCHAR PanelProgramPath[] = u"ProgramPath";
inline constexpr WCHAR PanelOptions[] = u"options";
inline constexpr WCHAR PanelCustomConversions[] = u"customConversions";
inline constexpr WCHAR PanelForecastFile[] = u"%s\\data\\%s-forecast";
// 3: HKCU; the days under "<key>\<city code>".
inline constexpr WCHAR PocketKey[] = u"Software\\SBSH\\PocketWeather";
inline constexpr WCHAR PocketUnits[] = u"TemperatureUnits";
inline constexpr WCHAR PocketHomeCity[] = u"HomeCity";
inline constexpr WCHAR PocketCityCode[] = u"CityCode%d";
// 4 and 6: HKLM.
inline constexpr WCHAR HomeSettings[] = u"Software\\HTC\\HTCHome\\Weather\\Settings";
inline constexpr WCHAR HomeForecast[] = u"Software\\HTC\\HTCHome\\Weather\\Forecast%d";
inline constexpr WCHAR Manila2DSettings[] = u"Software\\HTC\\Manila2D\\Weather\\Settings";
inline constexpr WCHAR Manila2DForecast[] = u"Software\\HTC\\Manila2D\\Weather\\%d\\Forecast%d";
inline constexpr WCHAR Celsius[] = u"Celsius";
inline constexpr WCHAR CountryIndex[] = u"CurrentCountryIndex";
inline constexpr WCHAR DayCode[] = u"DayCode";
inline constexpr WCHAR Icon[] = u"Icon";
inline constexpr WCHAR HighTemp[] = u"HighTemp";
inline constexpr WCHAR LowTemp[] = u"LowTemp";
// 5 is RegValue::UserWeather. 7: HKCU, and the two databases.
inline constexpr WCHAR ManilaKey[] = u"Software\\HTC\\Manila";
inline constexpr WCHAR ManilaCityList[] = u"Weather.CityList";
inline constexpr WCHAR ManilaCurrentCity[] = u"Weather.CurrentCity";
inline constexpr WCHAR ManilaFahrenheit[] = u"Weather.Fahrenheit";
inline constexpr WCHAR ManilaCelsius[] = u"Weather.Celsius";
inline constexpr WCHAR ManilaCitiesDb[] = u"Windows\\2330fc3c_manila";
inline constexpr WCHAR ManilaForecastDb[] = u"Application Data\\HTC\\databases\\forecast_cache.db";
}  // namespace WeatherApp
