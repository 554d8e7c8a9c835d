// "theme.reg", the theme's fifteen values inside a package, in the registry-editor format
// of reg_export.h with its texts raw (a backslash is one backslash, no quote escaped):
// written by a save, read back by a load. Runs on the theme workers' threads; the values
// travel in a ThemeRegValues that the window thread fills, never in the settings globals.
#pragma once

#include <cstdio>

#include "settings_globals.h"

constexpr int kThemeTextCount = 8;
constexpr int kThemeByteCount = 7;
// In the order a load reads them: TimeFormat, ClockPath, Time2Format, Clock2Path,
// Wallpaper, WallpaperL, LockSound, UnlockSound; and TopmostCurtain, TopCurtain,
// BottomCurtain, CurtainAlpha, TextShadow, AppointmentLine, AlignAppointment.
extern const WCHAR* const kThemeTextNames[kThemeTextCount];
extern const size_t kThemeTextCaps[kThemeTextCount];
extern const WCHAR* const kThemeByteNames[kThemeByteCount];
enum : int { ThemeTimeFormat, ThemeClockPath, ThemeTime2Format, ThemeClock2Path };

struct ThemeRegValues {
  WCHAR texts[kThemeTextCount][PATH_TEXT_CAP];
  BYTE bytes[kThemeByteCount];
  bool hasText[kThemeTextCount];
  bool hasByte[kThemeByteCount];
};

// The theme values of a settings record (everything present).
void ThemeValuesFrom(const SettingsRecord& settings, ThemeRegValues* values);
// Writes "theme.reg" beside the executable; false when it could not be created.
bool SaveThemeReg(const ThemeRegValues& values);

// The first line of file holding key: the text after the key up to CR, LF, NUL or the
// line's end into out (capacity characters, always terminated; a longer text is cut).
void FindRegLine(FILE* file, const WCHAR* key, WCHAR* out, size_t capacity);
// The byte of a "Name"=hex:xx line; false when the line is absent or not hex.
bool LoadThemeRegHex(FILE* file, const WCHAR* name, BYTE* value);
// Reads the theme file at path into values: a text line gives its text with the closing
// quote dropped when there is one; a text too long for its setting, or a clock folder
// that would leave the skin folder (or an empty first clock folder), is refused and
// logged; an absent or refused value is not present. False when the file cannot be read.
bool ReadThemeReg(const WCHAR* path, ThemeRegValues* values);
// Writes the present values under HKCU "Software\Kelo\Tovi" (texts as REG_SZ without the
// terminator, bytes as one-byte REG_BINARY); false when the key cannot be opened or a
// value is refused.
bool LoadThemeReg(const ThemeRegValues& values);
