// Locale-dependent time and date texts. The device knows one locale, English (United
// States, 1033); the user and system defaults are that locale. Formats are the usual
// picture strings: h hh H HH m mm s ss t tt for times, d dd ddd dddd M MM MMM MMMM y yy
// yyyy gg for dates, text in single quotes copied as it stands ('' is one quote), every
// other character copied.
#pragma once

#include "cetypes.h"

typedef DWORD LCID;

#define LOCALE_NEUTRAL 0x0000
#define LOCALE_INVARIANT 0x007F
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_EN_US 0x0409

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002

#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

LCID GetSystemDefaultLCID();
LCID GetUserDefaultLCID();

// time null: the current local time; format null: the locale's own ("h:mm:ss tt").
// TIME_NOSECONDS, TIME_NOMINUTESORSECONDS and TIME_NOTIMEMARKER leave their elements out
// together with the separator before each (for an element that nothing precedes, the one
// after it); TIME_FORCE24HOURFORMAT shows "h" as "H" and keeps any marker. The
// result counts the terminator; cch 0 asks for the size. 0 on failure (GetLastError:
// ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER for an unknown locale or a bad time,
// ERROR_INVALID_FLAGS).
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out, int cch);
// date null: today; format null: DATE_SHORTDATE "M/d/yyyy" or DATE_LONGDATE
// "dddd, MMMM d, yyyy". The day of the week is taken from the date, not from wDayOfWeek.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out, int cch);
