// UTF-16 text helpers with the device C runtime's names and rules.
//
// WCHAR is char16_t here, while the host's wchar_t functions take 32-bit units, so these
// are overloads of the same names on a different type: both sets can be visible at once
// (<cwchar> included or not) and a call picks ours by its argument type.
//
// Formatting follows the device, not the host: in a wide format "%s" and "%c" take WIDE
// arguments and "%S"/"%C" (also "%hs"/"%hc") narrow ones ("%ls"/"%lc" wide); "%ld"/"%lu"
// read a 32-bit value (LONG/DWORD); "%lld" and "%I64d" read 64 bits. Narrow text given
// to "%S" is taken as UTF-8, the host's narrow encoding; "%hc" and "%hhc" take a
// one-byte character. "%n" writes nothing (it is an attack vector and the suite never
// uses it).
//
// Floating point ("%e %f %g %a", upper case too) exists in swprintf and its family
// (vswprintf, _snwprintf, swprintf_s, FormatWide), which the log lines use for measured
// values. wsprintfW has none, as on the device: such a conversion prints its letter
// ("%.2f" gives "f") and takes no argument.
//
// Bounded output: a formatter given a count never writes more than count units, the
// terminating NUL included, and always terminates when count > 0. When the text does not
// fit it is cut at the buffer's end (one unit earlier when the cut would split a
// surrogate pair) and the formatter returns -1; otherwise it returns the number of units
// written, NUL not counted. swprintf_s differs as on the device: text that does not fit
// leaves an empty buffer and returns -1. wsprintfW has no count: it stores at most 1024
// units, NUL included, and returns the number of units stored, cut or not.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "cetypes.h"

// Length, copy, concatenate. Same contracts as the C library's narrow versions.
size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n);  // pads with NUL; no NUL if src is n or longer
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n);  // appends at most n, always terminates

// Bounded copies. size is the destination's capacity in units, NUL included.
// Return 0, EINVAL for a null pointer or zero size, ERANGE when src does not fit (dst is
// then emptied), or STRUNCATE when wcsncpy_s cut the text because count was _TRUNCATE.
#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#ifndef STRUNCATE
#define STRUNCATE 80
#endif
int wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src);
int wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count);
int wcscat_s(WCHAR* dst, size_t size, const WCHAR* src);
template <size_t N>
inline int wcscpy_s(WCHAR (&dst)[N], const WCHAR* src) { return wcscpy_s(dst, N, src); }
template <size_t N>
inline int wcscat_s(WCHAR (&dst)[N], const WCHAR* src) { return wcscat_s(dst, N, src); }

// Compare. The results are <0, 0 or >0, comparing code units as unsigned values.
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);

// Case folding as the device does it for its own texts: ASCII letters and the Latin-1
// letters U+00C0..U+00DE / U+00E0..U+00FE (not U+00D7, U+00F7). Everything else is
// left as it is.
WCHAR WcharToLower(WCHAR c);
WCHAR WcharToUpper(WCHAR c);
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);

// Compare ignoring case: both sides are lowered with WcharToLower first.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);

// Search.
const WCHAR* wcschr(const WCHAR* s, WCHAR c);  // c == 0 finds the terminator
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub);  // empty sub finds s
WCHAR* wcsstr(WCHAR* s, const WCHAR* sub);

// Numbers. Leading white space, an optional sign, then digits. base 0 reads "0x" as hex
// and a leading "0" as octal; base 16 accepts an optional "0x". Out-of-range values
// saturate (LONG_MAX/LONG_MIN, ULONG_MAX); wcstoul negates a value given with "-" as the
// CRT does. *end (when given) points after the last digit used, or at s when there was
// no number. LONG is 32 bits, as on the device.
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);
LONGLONG _wtoi64(const WCHAR* s);
LONG wcstol(const WCHAR* s, WCHAR** end, int base);
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);

// Scan: %d %i %u %x %X %o (h, l, ll, I64 sizes), %f %e %g (float*, or double* with l),
// %c %s (wide; narrow with h), %[...] is not supported, * suppresses assignment, widths
// are honoured. White space in the format matches any run of white space. Returns the
// number of fields assigned, or -1 (EOF) when the input ended before the first one.
int swscanf(const WCHAR* input, const WCHAR* fmt, ...);
int vswscanf(const WCHAR* input, const WCHAR* fmt, va_list args);

// Format. See the top of this file for the conversions and the truncation rule.
#define WSPRINTF_LIMIT 1024
int wsprintfW(WCHAR* buf, const WCHAR* fmt, ...);
int wvsprintfW(WCHAR* buf, const WCHAR* fmt, va_list args);
int swprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...);
int _snwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...);
int vswprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args);
int _vsnwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args);
int swprintf_s(WCHAR* buf, size_t count, const WCHAR* fmt, ...);
int vswprintf_s(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args);
template <size_t N, typename... Args>
inline int swprintf_s(WCHAR (&buf)[N], const WCHAR* fmt, Args... args) {
  return swprintf_s(static_cast<WCHAR*>(buf), N, fmt, args...);
}
// The formatted text as a string, for callers that need no fixed buffer (logs, tests).
std::u16string FormatWide(const WCHAR* fmt, ...);
std::u16string FormatWideV(const WCHAR* fmt, va_list args);

// Where text meets Linux (paths, SQLite, sockets): UTF-16 <-> UTF-8. Surrogate pairs make
// one code point; an unpaired surrogate, a malformed, overlong or out-of-range UTF-8
// sequence each become U+FFFD. A null pointer gives an empty string.
std::string Utf16ToUtf8(const WCHAR* s);
std::string Utf16ToUtf8(const WCHAR* s, size_t n);
std::string Utf16ToUtf8(const std::u16string& s);
std::u16string Utf8ToUtf16(const char* s);
std::u16string Utf8ToUtf16(const char* s, size_t n);
std::u16string Utf8ToUtf16(const std::string& s);
