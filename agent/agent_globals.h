// All the process-wide state of the agent, in one place. The power thread, the
// timer-event thread and the window thread share these plain values without locks: each
// is a byte or a word written whole, and a stale read only delays a decision by one event.
#pragma once

#include <atomic>

#include "ce.h"
#include "tovi_protocol.h"

constexpr int kClientSlots = 10;
constexpr int kExceptionSlots = 20;
constexpr int kExceptionChars = 50;
constexpr int kPixaSlots = 9;
constexpr int kMusicPlayerCount = 6;
constexpr int kSnapiSlots = 48;

// ---- handles and paths ----
extern HINSTANCE InstanceHandle;
extern HWND AgentWnd;
extern HWND SlideWnd;
extern WCHAR ToviExePath[MAX_PATH];
extern WCHAR MuzoExePath[MAX_PATH];
extern HANDLE PowerQuitEvent, PowerThread;
extern HANDLE AptQuitEvent, AptThread;
// The PIM session and the appointment thread's trigger and flags, shared by the window
// thread and the appointment thread (atomic: the export polls AbortExport in its walk).
extern std::atomic<IPOutlookApp2*> PimApp;
extern std::atomic<HANDLE> AptTriggerEvent;
extern std::atomic<BYTE> ExportBusy, AbortExport;
extern HANDLE WaveDoneEvent;
extern HANDLE TimerEvents[2];  // "Vigil2Notify", "VigilNotifyStop"
extern HANDLE TimerThread;
extern HANDLE SlideWatchThread;  // the watch on the lock screen's process (slide_watch.cpp)
extern DWORD SlideWatchTid;
extern BYTE LaunchEnded;         // the watch saw the lock screen being started end
extern HWND ClientWnd[kClientSlots];
extern HREGNOTIFY SNAPITable[kSnapiSlots];  // the state-store watches, 0 = none

// ---- agent state bytes ----
extern BYTE VibrationLED;
extern BYTE DetectedVibrationLED;  // what GetVibrateLED found; the default of VibrationLED
extern BYTE BluetoothOn;
extern DWORD ConnectionsCount;
extern BYTE AcOnline, BatteryPercent;
extern BYTE Locked, LCDOff, Incoming, Dialing, Talking, CallWaiting;
extern BYTE CallerShown, CallerPosted, UnknownCaller, PropNamePosted, IncomingTakenOver;
extern BYTE DelayUnlocking, ACJustPlugged, BacklightOff;
extern BYTE VolumeControlShown, ShutDownShown, EmergencyPadShown, LaunchPending;
extern BYTE DeviceLock, StylusOut, SyncActive, MuzoStatus, MusicVolumeState, CellLevel;
extern BYTE UnattendedCount;
extern BYTE DisplayHasPowerEscape;  // the display driver answers SETPOWERMANAGEMENT
extern DWORD OsMajor;

// ---- shell windows, keyboard hook and small services (shell_windows, key_hook, ...) ----
// A window moved off the screen and its rectangle before (0: not moved).
extern HWND TaskBarWnd, MenuWorkerWnd;
extern RECT TaskBarRect, MenuWorkerRect;
// The subclassed shell windows and their previous procedures (0: not subclassed).
extern HWND DesktopWnd, ManilaWnd, NotifyWnd;
extern WNDPROC DesktopPrevProc, ManilaPrevProc, NotifyPrevProc;
extern HHOOK KeyHook;
extern DWORD LastKey;
extern BYTE KeySwallowPending;
extern DWORD LastWallpaperMinute;
extern DWORD SavedReminderOptions[5];  // R, S, C, M, E
extern BYTE ReminderOptionKnown[5];    // that class had an "Options" value when saved
extern BYTE OptionsSaved, OptionsDisabled;
extern DWORD WaitMuzoSince;  // GetTickCount when the lock screen stepped aside for the player

// ---- stored counters ----
extern DWORD TasksActive, MissedCalls, SmsUnread, MmsUnread, VoicemailUnread, EmailUnread;
extern DWORD FlexMailUnread, WlmUnread, ReminderCount, LastReminderCount;

// ---- ticks ----
extern DWORD UnlockTick, NotificationTick, LastPowerOnTick, CallEndTick;

// ---- program lists ----
extern WCHAR ExceptionList[kExceptionSlots][kExceptionChars];
extern const WCHAR MusicPlayers[kMusicPlayerCount][40];

// ---- settings (read by LoadAgentSettings; names as stored) ----
namespace agent {
extern BYTE DebugOn;
extern DWORD CallerIDKeyDelay;
extern BYTE AutoStart, BlankStart, IdleStart, OffLCD, BlankScreen;
extern BYTE ACIdleStart, ACOffLCD, ACBlankScreen, BlankOnTalk, ACBlankOnTalk;
extern DWORD BlankOnTalkDelayMS;
extern BYTE CallerID, PowerButtonEndCall, Slide2Answer, Slide2End, AnsaAnsKey, AnsaEndKey;
extern BYTE SendBusySMS, CanonicalFormat;
extern DWORD CanonicalPrefix;
extern BYTE TextShadow, CurtainAlpha, DialedID, ShowAppointment, AppointmentDays;
extern BYTE AppointmentLine, AlignAppointment, DpadOn, ShowTask, ShowAlarm, ShowWeather;
extern BYTE NoPowerSuspend, KoreanSMSpatch, DisplayMode, NoSoftKey, GifSpeed;
extern BYTE WallpaperChangeTime, WallpaperRandom, TopmostCurtain, TopCurtain, BottomCurtain;
extern BYTE GifEndless, ExceptionEXEisFG;
extern DWORD WakeUpDelayMS;
extern BYTE UnlockOnRotate, ActionOnAC, StylusOutUnlock, StylusInLock, VolumeControl;
extern BYTE InCallVolumeControl, TransparentVC, NoMuzo, MuzoControl, NoKeyBoardHook, ShowMMS;
extern BYTE ShowBattery, HPstartMuzo, HPcloseMuzo, Unlock2Home, IgnoreScreenRotation;
extern BYTE SliderInertia, VibrateOnConnect, PasswordLock, HapticFeedback;
extern DWORD PasswordTime;
extern BYTE NoManilaLock, LockNotification, ShowEmailPreview, ShowSMSPreview, ShowMMSPreview;
extern DWORD DelayUnknownCallerMS, DelayBootUpMS;
extern BYTE AutoDismissNotification, ShowAllDay, ShowOwnerInfo, DigitalBattery;
extern BYTE AutoMarkReadSMS, AutoMarkReadEmail, DontHideTaskBar;
extern WCHAR Wallpaper[MAX_PATH];
extern WCHAR WallpaperL[MAX_PATH];
extern WCHAR IncomingText[MAX_PATH];

// Puts every setting back to the value it has before any read.
void ResetSettingsToInitial();
}  // namespace agent

// Puts every state byte, counter, tick and handle back to its start value (tests).
void ResetAgentState();
