// The settings store: the registry layout of every option under HKCU
// "Software\Kelo\Tovi", shared by the four programs, and the settings program's
// operations on it (read at start, the Default button's values, the Save button's
// writes).
//
// The table below is the one place that says, for each value, its registry name, type,
// size, the value it has before any read, what Default sets, its range and the clamp its
// read applies. The lock screen, the agent and the chooser read the same values with
// their own built-in values; the agent also creates what is missing.
#pragma once

#include <cstddef>

#include "ce.h"
#include "settings_globals.h"
#include "tovi_protocol.h"


// Values the settings program reads only when it needs them (no member in the record).
#define UNLOCK_RUN_EXE_READ_SIZE 260  // bytes
#define LOAD_THEME_CAP 260            // characters

enum SettingType : BYTE {
  SettingByte,    // REG_BINARY of exactly 1 byte
  SettingDword,   // REG_DWORD
  SettingText,    // REG_SZ, written without its terminator
  SettingBinary,  // REG_BINARY of its own size
};

enum SettingDefaultKind : BYTE {
  DefaultNumber,       // Default sets defaultValue
  DefaultKept,         // Default leaves the value alone
  DefaultPreset,       // Default selects preset defaultValue of the value's chooser
  DefaultDetectedLed,  // Default takes the detected notification LED again
  DefaultPasswordTime, // kept, but rounded down to one of the row's choices
};

enum SettingClamp : BYTE {
  ClampNone,
  ClampToLimit,         // above limit reads as limit
  ClampAboveLimitToZero,// above limit reads as 0
  ClampShortSeconds,    // 1..4 read as 5 (0 means never)
  ClampNeedsLockNotification,  // 0 when LockNotification is 0
};

enum SettingFlags : BYTE {
  SettingReadAtStart = 1,  // ReadAllSettings reads it with the other options
  SettingTextFallback = 2, // a failed read sets the initial text again
};

#define NO_MEMBER 0xFFFF

struct SettingDef {
  const WCHAR* name;
  SettingType type;
  WORD size;            // bytes read and written (texts: capacity x 2, the read limit)
  WORD offset;          // of the value in SettingsRecord; NO_MEMBER when read on demand
  DWORD initial;        // numbers: before any read; kept when the value is absent
  const WCHAR* initialText;  // texts: before any read (null: empty)
  SettingDefaultKind defaultKind;
  DWORD defaultValue;   // DefaultNumber: the value; DefaultPreset: the preset index
  DWORD low, high;      // the range the option row offers (numbers)
  SettingClamp clamp;
  DWORD limit;          // ClampToLimit, ClampAboveLimitToZero
  BYTE flags;
};

// Every value of the settings key the settings program knows, in the order it reads them.
extern const SettingDef SettingsSchema[];
extern const size_t SettingsSchemaCount;

// The order of the Save button's writes (SavedPassword among them) and of the export's
// value lines. Each name is in SettingsSchema.
extern const WCHAR* const SaveOrder[];
extern const size_t SaveOrderCount;
extern const WCHAR* const ExportOrder[];
extern const size_t ExportOrderCount;

// The entry of a value name (compared without case, as the registry does); null if none.
const SettingDef* FindSetting(LPCWSTR name);

// Members of a record by schema entry (null for NO_MEMBER).
BYTE* SettingByteIn(SettingsRecord& r, const SettingDef& d);
DWORD* SettingDwordIn(SettingsRecord& r, const SettingDef& d);
WCHAR* SettingTextIn(SettingsRecord& r, const SettingDef& d);
inline size_t SettingTextCap(const SettingDef& d) { return d.size / sizeof(WCHAR); }

// A record holding every Initial value. VibrationLED is 255 (none) until the start-up
// puts the detected LED into it.
void SetInitialSettings(SettingsRecord& r);

// The read clamp of one value, applied to the value as read.
DWORD ClampSetting(const SettingDef& d, DWORD value);

// Copies a text read from the registry (rawBytes of data) into dst of dstCap characters,
// terminated. False, dst untouched, when the text and its terminator do not fit: such a
// value counts as absent.
bool TakeRegistryText(WCHAR* dst, size_t dstCap, const BYTE* raw, DWORD rawBytes);

// Reads one text value of at most maxBytes through an open key into dst (dstCap
// characters), with the rule of TakeRegistryText. False when absent or too large.
bool ReadRegistryText(HKEY key, LPCWSTR name, WCHAR* dst, size_t dstCap, DWORD maxBytes);

// The Require-Password row's choices 0..6 and their seconds.
DWORD PasswordChoiceToSeconds(int choice);
int PasswordSecondsToChoice(DWORD seconds);

// 1 when TextShadow is on and the hairline is wider than one pixel.
BYTE ComputeTextShadowFlag(BYTE textShadow, BYTE sizeHairline1);

// Fills Settings from the key; run once at start, after the detected LED was put into
// VibrationLED. A missing key is the first run (SplashFreeware, Initial values).
void ReadAllSettings();

// With NoSoftKey on there are no on-screen controls: DpadOn on, no slide to answer or end.
void ApplyNoSoftKey();

// The first-run notice: the licence and the disclaimer.
void SplashFreeware();

// The Default button's values (in memory; nothing reaches the registry until Save). The
// texts with a preset default are left to their choosers, which select the preset the
// schema names; the option rows are refreshed by the caller.
void SetDefaultValues(BYTE detectedLed);

// The registry part of the Save button, after the rows were copied into Settings: opens
// or creates the key, writes every value in SaveOrder, writes "tovi Settings.reg", flushes
// and closes. False, with nothing written, when the key cannot be created (*refused null);
// false too when the store refused a value, with the others still written and *refused
// naming the first one refused.
bool WriteAllSettings(const WCHAR** refused = nullptr);
