// The thirteen option pages as the settings program must show them, typed row by row from
// the page descriptions, independently of the program's own table: each row's default
// label, kind, dependency, and which setting (by registry name) its value is. Rows whose
// value is a chooser's preset, a path or a button name no setting.
#pragma once

#include "cetypes.h"

namespace optiontest {

// One row of an option page as the program must show it. The pair of page and row identifies an
// entry, both counted from 0; the label cannot, since "Lock when Backlight turns off" stands twice
// on page 1, once for battery and once for external power.
struct ExpectedRow {
  // The page also indexes kExpectedRowCounts and kExpectedPageTitles, so a page number means the
  // same in all three tables: 4 is the page of 12 rows titled "Phone".
  int page, row;
  // Never null, so it can be compared as a string without a check; the rows of pages 9 and 12
  // carry the empty string.
  const char* label;  // the English default ("" for rows without a label)
  // Rows edited in the same way share a number: GifSpeed and SliderInertia, both scales from 1 to
  // 10, are 11, and the plain on/off rows are 1.
  int kind;
  // The row on the same page that this one hangs on, counted from 1 so that 0 can mean none.
  // "Require Password" has 3, which is row 3 - 1 = 2, "Password Lock". Dependencies can chain:
  // "Slide to End" hangs on row 1, which itself hangs on row 0, "Caller ID". 255 is no row number
  // but marks a row greyed by something other than a row of its page, such as the wallpaper type
  // or a missing stylus sensor.
  int dep;
  // Spelled as in expect::kOptions, but in char instead of char16_t, so one side has to be
  // converted before the two are compared. Test for null before making a std::string of it,
  // because constructing one from a null pointer is undefined.
  const char* setting;  // null: no setting of its own
};

// Kept in page order, and within a page in row order from 0 without gaps. A row inserted in the
// middle shifts the rows after it, so their row numbers must follow, and so must each dep on that
// page that points at a shifted row.
inline const ExpectedRow kExpectedRows[] = {
    {0, 0, "Lock when device wakes up", 1, 0, "Autostart"},
    {0, 1, "Lock when Screen is Blank", 1, 0, "BlankStart"},
    {0, 2, "Password Lock", 9, 0, "PasswordLock"},
    {0, 3, "Require Password", 54, 3, "PasswordTime"},
    {0, 4, "Lock System Notification", 1, 0, "LockNotification"},
    {0, 5, "Dismiss a Notification once it's been viewed", 1, 5, "AutoDismissNotification"},
    {0, 6, "Show SMS Preview", 1, 5, "ShowSMSPreview"},
    {0, 7, "Show MMS Preview", 1, 5, "ShowMMSPreview"},
    {0, 8, "Show Email Preview", 1, 5, "ShowEmailPreview"},
    {0, 9, "Mark a SMS as read once it's been viewed", 1, 5, "AutoMarkReadSMS"},
    {0, 10, "Mark an Email as read once it's been viewed", 1, 5, "AutoMarkReadEmail"},
    {1, 0, "On Battery Power:", 0, 0, nullptr},
    {1, 1, "Lock when Backlight turns off", 1, 0, "IdleStart"},
    {1, 2, "Power Off in", 2, 0, "OffLCD"},
    {1, 3, "but only Blank Screen", 1, 3, "BlankScreen"},
    {1, 4, "Blank Screen on Talk", 1, 0, "BlankOnTalk"},
    {1, 5, "On External Power:", 0, 0, nullptr},
    {1, 6, "Lock when Backlight turns off", 1, 0, "ACIdleStart"},
    {1, 7, "Power Off in", 2, 0, "ACOffLCD"},
    {1, 8, "but only Blank Screen", 1, 8, "ACBlankScreen"},
    {1, 9, "Blank Screen on Talk", 1, 0, "ACBlankOnTalk"},
    {2, 0, "Date Format", 30, 0, nullptr},
    {2, 1, "Time Format", 31, 0, nullptr},
    {2, 2, "Clock Font Folder", 53, 0, nullptr},
    {2, 3, "Time Format of 2nd Clock", 35, 0, nullptr},
    {2, 4, "2nd Clock Font Folder", 55, 0, nullptr},
    {2, 5, "Next Alarm Info", 1, 0, "ShowAlarm"},
    {2, 6, "Task Count", 1, 0, "ShowTask"},
    {2, 7, "Unread MMS", 1, 0, "ShowMMS"},
    {2, 8, "Today's Weather Forecast from", 50, 0, "ShowWeather"},
    {2, 9, "Owner Information", 1, 0, "ShowOwnerInfo"},
    {2, 10, "Digital Battery", 1, 0, "DigitalBattery"},
    {3, 0, "No. of Appointment", 13, 0, "ShowAppointment"},
    {3, 1, "Appointment Next Day(s)", 14, 1, "AppointmentDays"},
    {3, 2, "Show All-Day Appointment", 1, 1, "ShowAllDay"},
    {3, 3, "Appointment line", 1, 1, "AppointmentLine"},
    {3, 4, "Appointment Alignment", 21, 1, "AlignAppointment"},
    {3, 5, "Appointment Date Format", 34, 1, nullptr},
    {3, 6, "Alarm/Appointment Time Format", 32, 1, nullptr},
    {4, 0, "Caller ID", 3, 0, "CallerID"},
    {4, 1, "Slide to Answer (Ansa)", 4, 1, "Slide2Answer"},
    {4, 2, "Slide to End", 1, 2, "Slide2End"},
    {4, 3, "Ansa Hard Answer Key", 1, 2, "AnsaAnsKey"},
    {4, 4, "Ansa Hard End Key", 1, 2, "AnsaEndKey"},
    {4, 5, "Power Button to end an incoming call", 1, 1, "PowerButtonEndCall"},
    {4, 6, "Ask to send a busy SMS", 1, 1, "SendBusySMS"},
    {4, 7, "Canonical number format", 1, 1, "CanonicalFormat"},
    {4, 8, "Country/Region Code", 18, 8, "CanonicalPrefix"},
    {4, 9, "Volume Control", 1, 0, "VolumeControl"},
    {4, 10, "Volume Control with Transparent BG", 1, 10, "TransparentVC"},
    {4, 11, "InCall Volume Control", 1, 10, "InCallVolumeControl"},
    {5, 0, "File/Directory (Portrait)", 61, 0, nullptr},
    {5, 1, "File/Directory (Landscape)", 62, 0, nullptr},
    {5, 2, "Full-screen Battery", 5, 0, "ShowBattery"},
    // Greyed while neither wallpaper is a GIF picture (none is set here).
    {5, 3, "Override GIF Speed (1-slow; 10-fast)", 11, 255, "GifSpeed"},
    {5, 4, "Endless GIF Animation", 1, 255, "GifEndless"},
    {5, 5, "Change JPG wallpaper every", 12, 0, "WallpaperChangeTime"},
    {5, 6, "Change JPG wallpaper randomly", 1, 6, "WallpaperRandom"},
    {6, 0, "Hide all Soft Keys", 1, 0, "NoSoftKey"},
    {6, 1, "Topmost Curtain", 1, 0, "TopmostCurtain"},
    {6, 2, "Top Curtain", 1, 0, "TopCurtain"},
    {6, 3, "Bottom Curtain", 1, 0, "BottomCurtain"},
    {6, 4, "Curtain Opacity (0-clear; 32-opaque)", 17, 0, "CurtainAlpha"},
    {6, 5, "Text Shadow", 16, 0, "TextShadow"},
    {7, 0, "Muzo Control buttons", 1, 0, "MuzoControl"},
    {7, 1, "When Headphone is connected, start Muzo", 1, 0, "HPstartMuzo"},
    {7, 2, "When Headphone is disconnected, close:", 8, 2, "HPcloseMuzo"},
    {7, 3, "When unlock, don't call the running Muzo", 1, 0, "NoMuzo"},
    {7, 4, "Sleep Muzo", 65, 0, nullptr},
    {8, 0, "Lock Sound", 63, 0, nullptr},
    {8, 1, "Unlock Sound", 64, 0, nullptr},
    {8, 2, "Inertia of Slider (1-heavy; 10-light)", 11, 0, "SliderInertia"},
    {8, 3, "Vibration LED", 15, 0, "VibrationLED"},
    {8, 4, "Haptic Feedback", 1, 0, "HapticFeedback"},
    {8, 5, "Vibrate on connect", 1, 0, "VibrateOnConnect"},
    {9, 0, "", 99, 0, nullptr},
    {9, 1, "", 99, 0, nullptr},
    {10, 0, "Directional PAD", 1, 0, "DpadOn"},
    {10, 1, "Unlock after screen rotated", 1, 0, "UnlockOnRotate"},
    {10, 2, "Action when connect to external power", 7, 0, "ActionOnAC"},
    // Greyed for good on a device without a stylus sensor (the test device has none).
    {10, 3, "Unlock when Stylus is pulled out", 1, 255, "StylusOutUnlock"},
    {10, 4, "Lock when Stylus is put back", 1, 255, "StylusInLock"},
    {10, 5, "Unlock to Home screen", 1, 0, "Unlock2Home"},
    {10, 6, "Ignore screen rotation", 1, 0, "IgnoreScreenRotation"},
    {11, 0, "Don't Suspend Power", 1, 0, "NoPowerSuspend"},
    {11, 1, "Display Mode", 20, 0, "DisplayMode"},
    {11, 2, "SMS Patch for Korean devices", 1, 0, "KoreanSMSpatch"},
    {11, 3, "Don't use KeyBoard Hook", 1, 0, "NoKeyBoardHook"},
    {11, 4, "Don't lock TouchFLO 3D", 1, 0, "NoManilaLock"},
    {11, 5, "Check Exceptional EXEs run in foreground only", 1, 0, "ExceptionEXEisFG"},
    {11, 6, "On wake up, delay (ms) start of Tovi", 6, 0, "WakeupDelayMS"},
    {11, 7, "Delay (ms) Blank Screen on Talk", 6, 0, "BlankOnTalkDelayMS"},
    {11, 8, "Boot-up Delay", 10, 0, "DelayBootUpMS"},
    {12, 0, "", 98, 0, nullptr},
    {12, 1, "", 99, 0, nullptr},
};

// Rows per page, indexed by page. They add up to the 95 entries of kExpectedRows, so a row added
// there needs its page's count raised here. The sum of the counts before a page is where its rows
// begin: page 3 starts at entry 11 + 10 + 11 = 32.
inline const int kExpectedRowCounts[13] = {11, 10, 11, 7, 12, 7, 6, 5, 6, 2, 7, 9, 2};

// Indexed by page like the counts. With the size fixed at 13, an extra title does not compile, but
// a forgotten one would leave a null pointer at the end.
inline const char* const kExpectedPageTitles[13] = {
    "General", "Power", "Information", "Appointment", "Phone",   "Wallpaper", "Appearance",
    "Muzo",    "Feedback", "Theme",    "Others",      "Advanced", "About",
};

}  // namespace optiontest
