// Text to number, with the CRT's base rules and saturation on overflow.
#include <cerrno>
#include <climits>
#include <cstdint>

#include "text/wcs_internal.h"

using wcsinternal::DigitValue;
using wcsinternal::IsSpace;
using wcsinternal::ParsedInteger;

// Reads integers from UTF-16 text and fits them to the width of each result type. ParseInteger
// gathers sign, magnitude and overflow without judging the range, and the public functions skip
// white space first and then apply their own limits. ClampSigned saturates the signed results and
// sets errno to ERANGE; wcstoul does its own check. Text without digits yields 0 and leaves errno
// alone.
ParsedInteger wcsinternal::ParseInteger(const WCHAR* s, size_t maxChars, int base) {
  ParsedInteger r;
  r.end = s;
  if (base < 0 || base == 1 || base > 36) return r;
  size_t i = 0;
  if (i < maxChars && (s[i] == u'+' || s[i] == u'-')) {
    r.negative = s[i] == u'-';
    i++;
  }
  // "0x" counts as a prefix only when a hex digit follows; otherwise the "0" is the number.
  bool hexPrefix = i + 2 < maxChars && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') &&
                   DigitValue(s[i + 2]) < 16;
  if (base == 0) {
    if (hexPrefix)
      base = 16;
    else if (i < maxChars && s[i] == u'0')
      base = 8;
    else
      base = 10;
  }
  if (base == 16 && hexPrefix) i += 2;
  for (; i < maxChars; i++) {
    int d = DigitValue(s[i]);
    if (d >= base) break;
    r.ok = true;
    // Tests before multiplying, since the product could wrap unnoticed. Scanning goes on after an
    // overflow so that end passes the whole number, but magnitude then means nothing and callers
    // must look at overflow first.
    if (r.magnitude > (UINT64_MAX - (ULONGLONG)d) / (ULONGLONG)base)
      r.overflow = true;
    else
      r.magnitude = r.magnitude * (ULONGLONG)base + (ULONGLONG)d;
  }
  if (r.ok) r.end = s + i;
  return r;
}

static const WCHAR* SkipSpace(const WCHAR* s) {
  while (IsSpace(*s)) s++;
  return s;
}

static LONGLONG ClampSigned(const ParsedInteger& p, LONGLONG lo, LONGLONG hi) {
  if (!p.ok) return 0;
  if (p.negative) {
    // The negative side reaches one further: for 32 bits hi + 1 is 2147483648, so "-2147483648" is
    // in range.
    if (p.overflow || p.magnitude > (ULONGLONG)hi + 1) {
      errno = ERANGE;
      return lo;
    }
    // Negating as unsigned avoids signed overflow for the lowest 64-bit value.
    return (LONGLONG)(0 - p.magnitude);
  }
  if (p.overflow || p.magnitude > (ULONGLONG)hi) {
    errno = ERANGE;
    return hi;
  }
  return (LONGLONG)p.magnitude;
}

int _wtoi(const WCHAR* s) {
  if (!s) return 0;
  return (int)ClampSigned(wcsinternal::ParseInteger(SkipSpace(s), SIZE_MAX, 10), INT_MIN, INT_MAX);
}

LONG _wtol(const WCHAR* s) {
  if (!s) return 0;
  return (LONG)ClampSigned(wcsinternal::ParseInteger(SkipSpace(s), SIZE_MAX, 10), INT32_MIN, INT32_MAX);
}

LONGLONG _wtoi64(const WCHAR* s) {
  if (!s) return 0;
  return ClampSigned(wcsinternal::ParseInteger(SkipSpace(s), SIZE_MAX, 10), INT64_MIN, INT64_MAX);
}

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
  ParsedInteger p = wcsinternal::ParseInteger(SkipSpace(s), SIZE_MAX, base);
  // Without digits, end goes back to the original s, before any white space that was skipped.
  if (end) *end = const_cast<WCHAR*>(p.ok ? p.end : s);
  return (LONG)ClampSigned(p, INT32_MIN, INT32_MAX);
}

ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
  ParsedInteger p = wcsinternal::ParseInteger(SkipSpace(s), SIZE_MAX, base);
  if (end) *end = const_cast<WCHAR*>(p.ok ? p.end : s);
  if (!p.ok) return 0;
  if (p.overflow || p.magnitude > UINT32_MAX) {
    errno = ERANGE;
    return UINT32_MAX;
  }
  ULONG v = (ULONG)p.magnitude;
  // A minus sign wraps instead of failing: "-1" gives 4294967295 with errno untouched.
  return p.negative ? (ULONG)(0u - v) : v;
}
