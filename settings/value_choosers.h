// The rows that show more than a number: the preset choosers (date and time formats with
// their previews, clock folders), the value choosers (weather source, display mode,
// alignment, password timeout), the refreshers of the wallpaper and sound rows, and the
// small routines of the settings program (the vibration LED, the stylus test, file names).
#pragma once

#include <cstdio>

#include "settings_common.h"

// n = 99 asks a preset chooser for the current value's preset.
constexpr int kFindCurrent = 99;

// Reads every preset list from the language file (null: the built-in ones). A preset that
// the formatter refuses is replaced by its built-in text.
void LoadPresetLists(FILE* file);

// The preset choosers: select preset n (or, with 99, the preset the setting holds; a text
// that is no preset goes into the setting's own custom slot), set the setting and render
// the row's value text. They return the preset selected, or -1, with nothing changed,
// when preset n is unusable for the setting (an empty clock folder).
int SelectDateFormat(int n);
int SelectTimeFormat(int n);
int SelectTime2Format(int n);
int SelectAppointmentTimeFormat(int n);
int SelectAppointmentDateFormat(int n);
int SelectClockPath(int n);
int SelectClock2Path(int n);
// The value choosers: set the setting to n and render its text.
void SelectShowWeather(int n);
void SelectDisplayMode(int n);
void SelectAlignAppointment(int n);
void SelectPasswordTime(int n);

// Kinds whose rows a chooser shows: the preset kinds, and with them the value kinds.
bool IsPresetKind(BYTE kind);
bool IsChooserKind(BYTE kind);
// The chooser of a row's kind with n; the row value it leaves (-1: nothing changed).
int SelectForKind(BYTE kind, int n);

// Whether the lock screen can show text formatted by a time or date picture: the
// formatter takes it with the buffer the lock screen gives it on the widest time or date.
bool TimeFormatFits(const WCHAR* format);
bool DateFormatFits(const WCHAR* format);

// The four path rows read their value from the registry again and render it; the sound
// rows are on while a sound is set. The GIF rows are enabled while either wallpaper is a
// GIF picture.
void RefreshWallpaperRow();
void RefreshWallpaperLRow();
void RefreshLockSoundRow();
void RefreshUnlockSoundRow();
void RefreshGifRows();

// The DateFormat row's preview (the time previews are UpdateClockText's).
void UpdateDatePreview();
// The status bar's clock and the time rows' previews, rendered again when the formatted
// time changed; the sleep-timer row's remaining time.
void UpdateClockText();

// The vibrator behind the notification LED led.
void LedOn(BYTE led);
void LedOff(BYTE led);
// Vibrates ms milliseconds on VibrationLED (nothing without one); blocks the window thread.
void Vibrate(int ms);

// The text after the last backslash of path (from its second character on).
void FileNameOf(const WCHAR* path, WCHAR* out, size_t cap);
int AbsValue(int n);
