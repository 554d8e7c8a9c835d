// The shapes of the settings program's option pages: the kinds of row, one row, one page,
// the thirteen pages of rows, and where the rows live that other code must find. Types
// only; the one table is in window_globals.h.
#pragma once

#include "cetypes.h"

// What a row's value means (and how it is drawn and edited).
enum OptionKind : BYTE {
  OPT_HEADER = 0,        // group caption, no value
  OPT_SWITCH = 1,        // 0 off, 1 on
  OPT_SECONDS = 2,       // 0 or 5..60
  OPT_CALLERID = 3,      // 0 off, 1 full screen, 2 thumbnail, 3 framed
  OPT_ANSWER = 4,        // 0 off, 1 only locked, 2 always
  OPT_BATTERY = 5,       // 0 off, 1 charging, 2 always
  OPT_DELAYMS = 6,       // hundreds of milliseconds 0..40
  OPT_ACTION = 7,        // 0 nothing, 1 unlock, 2 lock
  OPT_HPCLOSE = 8,       // 0 nothing, 1 the music player, 2 and Bluetooth
  OPT_PASSWORD = 9,      // 0 or 1; a tap opens the password pad
  OPT_BOOTDELAY = 10,    // seconds 0..20
  OPT_NUMBER10 = 11,     // 0..10
  OPT_MINUTES = 12,      // 0..60
  OPT_COUNT6 = 13,       // 0..6
  OPT_DAYS = 14,         // 0..100
  OPT_LED = 15,          // LED index 0..HighestLed
  OPT_SHADOW = 16,       // 0 off, 1 normal, 2 glow
  OPT_ALPHA = 17,        // 0..32
  OPT_COUNTRY = 18,      // 1..998
  OPT_DISPLAYMODE = 20,  // 0..1
  OPT_ALIGN = 21,        // 0 left, 1 centre, 2 right
  OPT_DATEFMT = 30,      // date-format preset
  OPT_TIMEFMT = 31,      // time-format preset
  OPT_APTTIMEFMT = 32,   // appointment time-format preset
  OPT_APTDATEFMT = 34,   // appointment date-format preset
  OPT_TIME2FMT = 35,     // second clock's time-format preset
  OPT_WEATHER = 50,      // weather source 0..7
  OPT_CLOCKPATH = 53,    // clock-folder preset 0..5
  OPT_PWTIME = 54,       // Require-Password choice 0..6
  OPT_CLOCK2PATH = 55,   // second clock-folder preset 0..5
  OPT_WALLPAPER = 61,    // shows the Wallpaper path
  OPT_WALLPAPERL = 62,   // shows the WallpaperL path
  OPT_LOCKSOUND = 63,    // 1 when LockSound is set
  OPT_UNLOCKSOUND = 64,  // 1 when UnlockSound is set
  OPT_SLEEPTIMER = 65,   // 1 while a sleep timer runs
  OPT_WEBLINK = 98,      // the About page's web link
  OPT_BUTTON = 99,       // a button row
};

// A dependency: 0 always enabled, n (1..254) enabled while row n - 1 of the page is
// enabled and not 0, 255 always greyed.
constexpr BYTE kDepNone = 0;
constexpr BYTE kDepGreyed = 255;

// The pressed part of a row: the minus (or a switch or a link) and the plus.
enum : BYTE { PressedNone = 0, PressedLeft = 1, PressedRight = 2 };

constexpr int kPageCount = 13;
constexpr int kRowsPerPage = 13;
constexpr int kLabelCap = 50;

struct OptionRow {
  WCHAR label[kLabelCap];
  BYTE kind;
  int32_t value;
  BYTE dependency;
  BYTE pressedPart;
};

struct OptionPage {
  WCHAR title[kLabelCap];
  BYTE rowCount;
};

struct OptionTableData {
  OptionPage pages[kPageCount];
  OptionRow rows[kPageCount][kRowsPerPage];
};

// A row other code must find.
struct RowLocator {
  BYTE page;
  BYTE row;
};
