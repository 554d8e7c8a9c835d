// The definitions of the agent's process-wide state (agent_globals.h), with their start values.
// Shared by the power, timer-event and window threads; nothing here runs.
#include "agent_globals.h"

#include <cstring>

// Holds one copy of each agent global with its start value, so the power, timer-event and window
// threads all work on the same variables. Plain state starts from constant initialisers, while the
// settings in namespace agent get their defaults from ResetSettingsToInitial, which a static
// object runs before the program's entry. AgentWinMain then fills in handles, paths and hardware
// state, and the message handlers keep counters and flags current. ResetAgentState and
// ResetSettingsToInitial rewind the two groups separately, so a full restart of the state needs
// both calls.
HINSTANCE InstanceHandle = nullptr;
HWND AgentWnd = nullptr;
HWND SlideWnd = nullptr;
WCHAR ToviExePath[MAX_PATH] = {0};
WCHAR MuzoExePath[MAX_PATH] = {0};
HANDLE PowerQuitEvent = nullptr, PowerThread = nullptr;
HANDLE AptQuitEvent = nullptr, AptThread = nullptr;
std::atomic<IPOutlookApp2*> PimApp{nullptr};
std::atomic<HANDLE> AptTriggerEvent{nullptr};
std::atomic<BYTE> ExportBusy{0}, AbortExport{0};
HANDLE WaveDoneEvent = nullptr;
// Index 0 is the sleep timer's event and index 1 the stop event. TimerEventListener maps its wait
// result straight to these positions, so the order must not change.
HANDLE TimerEvents[2] = {nullptr, nullptr};
HANDLE TimerThread = nullptr;
HANDLE SlideWatchThread = nullptr;
DWORD SlideWatchTid = 0;
BYTE LaunchEnded = 0;
HWND ClientWnd[kClientSlots] = {};
HREGNOTIFY SNAPITable[kSnapiSlots] = {};

// 255 stands in both bytes until AgentWinMain stores the result of GetVibrateLED in them.
BYTE VibrationLED = 255;
BYTE DetectedVibrationLED = 255;
BYTE BluetoothOn = 0;
DWORD ConnectionsCount = 0;
BYTE AcOnline = 0, BatteryPercent = 0;
BYTE Locked = 0, LCDOff = 0, Incoming = 0, Dialing = 0, Talking = 0, CallWaiting = 0;
BYTE CallerShown = 0, CallerPosted = 0, UnknownCaller = 0, PropNamePosted = 0, IncomingTakenOver = 0;
BYTE DelayUnlocking = 0, ACJustPlugged = 0, BacklightOff = 0;
BYTE VolumeControlShown = 0, ShutDownShown = 0, EmergencyPadShown = 0, LaunchPending = 0;
BYTE DeviceLock = 0, StylusOut = 0, SyncActive = 0, MuzoStatus = 0, MusicVolumeState = 0, CellLevel = 0;
BYTE UnattendedCount = 0;
BYTE DisplayHasPowerEscape = 0;
DWORD OsMajor = 0;

HWND TaskBarWnd = nullptr, MenuWorkerWnd = nullptr;
RECT TaskBarRect = {}, MenuWorkerRect = {};
HWND DesktopWnd = nullptr, ManilaWnd = nullptr, NotifyWnd = nullptr;
WNDPROC DesktopPrevProc = nullptr, ManilaPrevProc = nullptr, NotifyPrevProc = nullptr;
HHOOK KeyHook = nullptr;
DWORD LastKey = 0;
BYTE KeySwallowPending = 0;
DWORD LastWallpaperMinute = 0;
// The two arrays share an index. A saved 0 alone could mean a real value of 0 or no value, and the
// ReminderOptionKnown byte at the same position tells the two apart.
DWORD SavedReminderOptions[5] = {};
BYTE ReminderOptionKnown[5] = {};
BYTE OptionsSaved = 0, OptionsDisabled = 0;
DWORD WaitMuzoSince = 0;

// The message handlers store wParam as it comes, so an unknown count of -1 stands here as
// 4294967295. Cast to int32_t before testing for a positive count.
DWORD TasksActive = 0, MissedCalls = 0, SmsUnread = 0, MmsUnread = 0, VoicemailUnread = 0, EmailUnread = 0;
DWORD FlexMailUnread = 0, WlmUnread = 0, ReminderCount = 0, LastReminderCount = 0;

// GetTickCount wraps to 0 after about 49.7 days. An age taken as an unsigned difference survives
// the wrap: 5 - 0xFFFFFFFB gives 10 ms.
DWORD UnlockTick = 0, NotificationTick = 0, LastPowerOnTick = 0, CallEndTick = 0;

// Each row holds at most 49 characters and the terminator; an empty first character marks an
// unused row.
WCHAR ExceptionList[kExceptionSlots][kExceptionChars] = {};
// A const at namespace scope is private to its file unless declared extern first, so the header's
// declaration is what lets other files link to this table. Raise kMusicPlayerCount with a new
// name: too many names do not compile, too few leave empty rows.
const WCHAR MusicPlayers[kMusicPlayerCount][40] = {
    u"muzo.exe", u"wmplayer.exe", u"player.exe", u"PocketMusic.exe", u"AudioManager.exe", u"PocketPlayer.exe",
};

namespace agent {
BYTE DebugOn;
DWORD CallerIDKeyDelay;
BYTE AutoStart, BlankStart, IdleStart, OffLCD, BlankScreen;
BYTE ACIdleStart, ACOffLCD, ACBlankScreen, BlankOnTalk, ACBlankOnTalk;
DWORD BlankOnTalkDelayMS;
BYTE CallerID, PowerButtonEndCall, Slide2Answer, Slide2End, AnsaAnsKey, AnsaEndKey;
BYTE SendBusySMS, CanonicalFormat;
DWORD CanonicalPrefix;
BYTE TextShadow, CurtainAlpha, DialedID, ShowAppointment, AppointmentDays;
BYTE AppointmentLine, AlignAppointment, DpadOn, ShowTask, ShowAlarm, ShowWeather;
BYTE NoPowerSuspend, KoreanSMSpatch, DisplayMode, NoSoftKey, GifSpeed;
BYTE WallpaperChangeTime, WallpaperRandom, TopmostCurtain, TopCurtain, BottomCurtain;
BYTE GifEndless, ExceptionEXEisFG;
DWORD WakeUpDelayMS;
BYTE UnlockOnRotate, ActionOnAC, StylusOutUnlock, StylusInLock, VolumeControl;
BYTE InCallVolumeControl, TransparentVC, NoMuzo, MuzoControl, NoKeyBoardHook, ShowMMS;
BYTE ShowBattery, HPstartMuzo, HPcloseMuzo, Unlock2Home, IgnoreScreenRotation;
BYTE SliderInertia, VibrateOnConnect, PasswordLock, HapticFeedback;
DWORD PasswordTime;
BYTE NoManilaLock, LockNotification, ShowEmailPreview, ShowSMSPreview, ShowMMSPreview;
DWORD DelayUnknownCallerMS, DelayBootUpMS;
BYTE AutoDismissNotification, ShowAllDay, ShowOwnerInfo, DigitalBattery;
BYTE AutoMarkReadSMS, AutoMarkReadEmail, DontHideTaskBar;
WCHAR Wallpaper[MAX_PATH];
WCHAR WallpaperL[MAX_PATH];
WCHAR IncomingText[MAX_PATH];

namespace {
// Static initialisation runs the same reset, so the values before the first read are
// the agent's defaults wherever the program starts.
struct InitialSettings {
  // Runs after the variables above exist, but the order against static objects in other files is
  // not fixed: a constructor there that reads a setting may still see 0.
  InitialSettings() { ResetSettingsToInitial(); }
} g_initialSettings;
}  // namespace

// Touches memory only; nothing is read from or written to the registry. A new setting needs its
// default here as well as its definition above, or it starts at 0.
void ResetSettingsToInitial() {
  DebugOn = 0;
  CallerIDKeyDelay = 70;
  AutoStart = 1, BlankStart = 1, IdleStart = 1, OffLCD = 17, BlankScreen = 0;
  ACIdleStart = 0, ACOffLCD = 0, ACBlankScreen = 0, BlankOnTalk = 0, ACBlankOnTalk = 0;
  BlankOnTalkDelayMS = 300;
  CallerID = 0, PowerButtonEndCall = 1, Slide2Answer = 0, Slide2End = 0, AnsaAnsKey = 0, AnsaEndKey = 1;
  SendBusySMS = 0, CanonicalFormat = 0;
  CanonicalPrefix = 1;
  TextShadow = 0, CurtainAlpha = 15, DialedID = 0, ShowAppointment = 0, AppointmentDays = 7;
  AppointmentLine = 0, AlignAppointment = 1, DpadOn = 0, ShowTask = 1, ShowAlarm = 1, ShowWeather = 0;
  NoPowerSuspend = 0, KoreanSMSpatch = 0, DisplayMode = 1, NoSoftKey = 0, GifSpeed = 0;
  WallpaperChangeTime = 0, WallpaperRandom = 0, TopmostCurtain = 1, TopCurtain = 1, BottomCurtain = 1;
  GifEndless = 0, ExceptionEXEisFG = 1;
  WakeUpDelayMS = 500;
  // With these defaults, taking the stylus out unlocks through DelayUnlock, while putting it back
  // does not lock, as StylusInLock is 0.
  UnlockOnRotate = 0, ActionOnAC = 1, StylusOutUnlock = 1, StylusInLock = 0, VolumeControl = 0;
  InCallVolumeControl = 0, TransparentVC = 0, NoMuzo = 0, MuzoControl = 1, NoKeyBoardHook = 1, ShowMMS = 0;
  // By default HeadsetRule starts the player when a headset connects and leaves it running when
  // the headset goes.
  ShowBattery = 1, HPstartMuzo = 1, HPcloseMuzo = 0, Unlock2Home = 0, IgnoreScreenRotation = 0;
  SliderInertia = 0, VibrateOnConnect = 0, PasswordLock = 0, HapticFeedback = 0;
  PasswordTime = 0;
  // While LockNotification is 0, NewMessages skips its popup branch, so ShowSMSPreview and
  // ShowMMSPreview have no effect there.
  NoManilaLock = 0, LockNotification = 0, ShowEmailPreview = 0, ShowSMSPreview = 0, ShowMMSPreview = 0;
  DelayUnknownCallerMS = 4000, DelayBootUpMS = 5000;
  AutoDismissNotification = 0, ShowAllDay = 1, ShowOwnerInfo = 0, DigitalBattery = 0;
  AutoMarkReadSMS = 0, AutoMarkReadEmail = 0, DontHideTaskBar = 0;
  // Only the first character is cleared, which empties the string but leaves old text behind it.
  // Read these buffers up to the terminator.
  Wallpaper[0] = 0;
  WallpaperL[0] = 0;
  IncomingText[0] = 0;
}
}  // namespace agent

// Only overwrites variables: it closes no handle, ends no thread and removes no hook or subclass,
// so those must be released first. The executable paths, OsMajor and the vibration LED values keep
// what they hold.
void ResetAgentState() {
  AgentWnd = nullptr;
  SlideWnd = nullptr;
  PowerQuitEvent = PowerThread = AptQuitEvent = AptThread = WaveDoneEvent = nullptr;
  // Two separate atomic stores, AbortExport first, not one combined step.
  ExportBusy = AbortExport = 0;
  TimerEvents[0] = TimerEvents[1] = nullptr;
  TimerThread = nullptr;
  SlideWatchThread = nullptr;
  SlideWatchTid = 0;
  LaunchEnded = 0;
  for (HWND& w : ClientWnd) w = nullptr;
  for (HREGNOTIFY& h : SNAPITable) h = nullptr;
  BluetoothOn = 0;
  ConnectionsCount = 0;
  AcOnline = BatteryPercent = 0;
  Locked = LCDOff = Incoming = Dialing = Talking = CallWaiting = 0;
  CallerShown = CallerPosted = UnknownCaller = PropNamePosted = IncomingTakenOver = 0;
  DelayUnlocking = ACJustPlugged = BacklightOff = 0;
  VolumeControlShown = ShutDownShown = EmergencyPadShown = LaunchPending = 0;
  DeviceLock = StylusOut = SyncActive = MuzoStatus = MusicVolumeState = CellLevel = 0;
  UnattendedCount = 0;
  TasksActive = MissedCalls = SmsUnread = MmsUnread = VoicemailUnread = EmailUnread = 0;
  FlexMailUnread = WlmUnread = ReminderCount = LastReminderCount = 0;
  UnlockTick = NotificationTick = LastPowerOnTick = CallEndTick = 0;
  TaskBarWnd = MenuWorkerWnd = DesktopWnd = ManilaWnd = NotifyWnd = nullptr;
  TaskBarRect = MenuWorkerRect = RECT{};
  DesktopPrevProc = ManilaPrevProc = NotifyPrevProc = nullptr;
  KeyHook = nullptr;
  LastKey = 0;
  KeySwallowPending = 0;
  LastWallpaperMinute = 0;
  memset(SavedReminderOptions, 0, sizeof(SavedReminderOptions));
  memset(ReminderOptionKnown, 0, sizeof(ReminderOptionKnown));
  OptionsSaved = OptionsDisabled = 0;
  WaitMuzoSince = 0;
  memset(ExceptionList, 0, sizeof(ExceptionList));
}
