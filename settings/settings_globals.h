// The settings program's options in memory: one member per registry value of the
// settings key, with the value's own name, width and text capacity. Everything the
// program reads, resets and saves lives here (the schema that says how is
// settings_store.h). Kept in one record rather than loose globals because the other
// programs' libraries use the same names for their own copies.
#pragma once

#include "cetypes.h"
#include "pin_record.h"

// Text capacities in characters; the registry read size is twice as many bytes.
#define FORMAT_TEXT_CAP 20   // TimeFormat, Time2Format, AppointmentTimeFormat
#define LONG_FORMAT_CAP 50   // DateFormat, AppointmentDateFormat, ClockPath, Clock2Path
#define PATH_TEXT_CAP 260    // Wallpaper, WallpaperL, LockSound, UnlockSound
#define SLEEP_TIMER_SIZE 8   // a FILETIME

struct SettingsRecord {
  // General
  BYTE Autostart;
  BYTE BlankStart;
  BYTE PasswordLock;
  DWORD PasswordTime;
  BYTE LockNotification;
  BYTE AutoDismissNotification;
  BYTE ShowSMSPreview;
  BYTE ShowMMSPreview;
  BYTE ShowEmailPreview;
  BYTE AutoMarkReadSMS;
  BYTE AutoMarkReadEmail;
  // Power
  BYTE IdleStart;
  BYTE OffLCD;
  BYTE BlankScreen;
  BYTE BlankOnTalk;
  BYTE ACIdleStart;
  BYTE ACOffLCD;
  BYTE ACBlankScreen;
  BYTE ACBlankOnTalk;
  // Information
  WCHAR DateFormat[LONG_FORMAT_CAP];
  WCHAR TimeFormat[FORMAT_TEXT_CAP];
  WCHAR ClockPath[LONG_FORMAT_CAP];
  WCHAR Time2Format[FORMAT_TEXT_CAP];
  WCHAR Clock2Path[LONG_FORMAT_CAP];
  BYTE ShowAlarm;
  BYTE ShowTask;
  BYTE ShowMMS;
  BYTE ShowWeather;
  BYTE ShowOwnerInfo;
  BYTE DigitalBattery;
  // Appointment
  BYTE ShowAppointment;
  BYTE AppointmentDays;
  BYTE ShowAllDay;
  BYTE AppointmentLine;
  BYTE AlignAppointment;
  WCHAR AppointmentDateFormat[LONG_FORMAT_CAP];
  WCHAR AppointmentTimeFormat[FORMAT_TEXT_CAP];
  // Phone
  BYTE CallerID;
  BYTE Slide2Answer;
  BYTE Slide2End;
  BYTE AnsaAnsKey;
  BYTE AnsaEndKey;
  BYTE PowerButtonEndCall;
  BYTE SendBusySMS;
  BYTE CanonicalFormat;
  DWORD CanonicalPrefix;
  BYTE VolumeControl;
  BYTE TransparentVC;
  BYTE InCallVolumeControl;
  // Wallpaper
  WCHAR Wallpaper[PATH_TEXT_CAP];
  WCHAR WallpaperL[PATH_TEXT_CAP];
  BYTE ShowBattery;
  BYTE GifSpeed;
  BYTE GifEndless;
  BYTE WallpaperChangeTime;
  BYTE WallpaperRandom;
  // Appearance
  BYTE NoSoftKey;
  BYTE TopmostCurtain;
  BYTE TopCurtain;
  BYTE BottomCurtain;
  BYTE CurtainAlpha;
  BYTE TextShadow;
  // Music player
  BYTE MuzoControl;
  BYTE HPstartMuzo;
  BYTE HPcloseMuzo;
  BYTE NoMuzo;
  // Feedback
  WCHAR LockSound[PATH_TEXT_CAP];
  WCHAR UnlockSound[PATH_TEXT_CAP];
  BYTE SliderInertia;
  BYTE VibrationLED;
  BYTE HapticFeedback;
  BYTE VibrateOnConnect;
  // Others
  BYTE DpadOn;
  BYTE UnlockOnRotate;
  BYTE ActionOnAC;
  BYTE StylusOutUnlock;
  BYTE StylusInLock;
  BYTE Unlock2Home;
  BYTE IgnoreScreenRotation;
  // Advanced
  BYTE NoPowerSuspend;
  BYTE DisplayMode;
  BYTE KoreanSMSpatch;
  BYTE NoKeyBoardHook;
  BYTE NoManilaLock;
  BYTE ExceptionEXEisFG;
  DWORD WakeupDelayMS;
  DWORD BlankOnTalkDelayMS;
  DWORD DelayBootUpMS;
  // Without an option row
  BYTE DebugOn;
  BYTE DialedID;
  PinRecord SavedPassword;
  BYTE SleepTimer[SLEEP_TIMER_SIZE];
};

// What the program holds now: the schema's Initial values until ReadAllSettings runs.
extern SettingsRecord Settings;

// CallerID as ReadAllSettings found it, for the end of the program to compare.
extern BYTE CallerIdAtStart;
// The CallerID value the last save wrote; 99 until something was saved.
extern BYTE SavedCallerID;
// Shadow switch and offset of every text the program renders (both always equal).
extern BYTE TextShadowFlags[2];
// 1 scaled to the screen; the start-up sets it from the screen scale before the
// settings are read (TextShadowFlags depend on it).
extern BYTE SizeHairline1;
