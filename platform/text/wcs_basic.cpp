// Length, copy, compare, case folding and search on UTF-16 text.
#include <cerrno>

#include "cestring.h"

// Provides the C runtime's wide string functions for 16-bit units, working unit by unit with no
// knowledge of surrogate pairs. The plain copy and append functions trust the caller for room and
// termination. The _s forms take the destination size in units, report an error code, and leave an
// empty string when they refuse a usable destination. Comparisons that ignore case fold both sides
// through WcharToLower, so they share its limited letter range.
size_t wcslen(const WCHAR* s) {
  const WCHAR* p = s;
  while (*p) p++;
  return (size_t)(p - s);
}

size_t wcsnlen(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) n++;
  return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  WCHAR* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

// Fills the rest of dst with zeros when src is short, but writes no terminator when src has n
// units or more.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; i++) dst[i] = src[i];
  for (; i < n; i++) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

// Unlike wcsncpy this adds a terminator after the copied units, so dst needs room for its old text
// plus up to n + 1 units.
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n) {
  WCHAR* d = dst + wcslen(dst);
  size_t i = 0;
  for (; i < n && src[i]; i++) d[i] = src[i];
  d[i] = 0;
  return dst;
}

int wcscpy_s(WCHAR* dst, size_t size, const WCHAR* src) {
  if (!dst || size == 0) return EINVAL;
  if (!src) {
    dst[0] = 0;
    return EINVAL;
  }
  // Looking at no more than size units is enough: if no NUL turns up among them, the text and its
  // terminator cannot fit.
  size_t n = wcsnlen(src, size);
  if (n == size) {
    dst[0] = 0;
    return ERANGE;
  }
  for (size_t i = 0; i < n; i++) dst[i] = src[i];
  dst[n] = 0;
  return 0;
}

int wcsncpy_s(WCHAR* dst, size_t size, const WCHAR* src, size_t count) {
  if (!dst || size == 0) return EINVAL;
  if (!src) {
    dst[0] = 0;
    return count == 0 ? 0 : EINVAL;
  }
  // _TRUNCATE asks for as much as fits: with size 4, "abcdef" is stored as "abc" and STRUNCATE is
  // returned. With an ordinary count, a text that does not fit is refused whole.
  if (count == _TRUNCATE) {
    size_t n = wcsnlen(src, size);
    bool cut = n == size;
    if (cut) n = size - 1;
    for (size_t i = 0; i < n; i++) dst[i] = src[i];
    dst[n] = 0;
    return cut ? STRUNCATE : 0;
  }
  // Only the part to be copied has to fit, so a long src with a small count succeeds.
  size_t n = wcsnlen(src, count);
  if (n >= size) {
    dst[0] = 0;
    return ERANGE;
  }
  for (size_t i = 0; i < n; i++) dst[i] = src[i];
  dst[n] = 0;
  return 0;
}

int wcscat_s(WCHAR* dst, size_t size, const WCHAR* src) {
  if (!dst || size == 0) return EINVAL;
  size_t have = wcsnlen(dst, size);
  // An unterminated destination is a caller fault; refusing is safer than running on.
  if (have == size || !src) {
    dst[0] = 0;
    return EINVAL;
  }
  size_t n = wcslen(src);
  if (have + n >= size) {
    dst[0] = 0;
    return ERANGE;
  }
  // Runs to n inclusive so that the terminator is copied too.
  for (size_t i = 0; i <= n; i++) dst[have + i] = src[i];
  return 0;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) {
    a++;
    b++;
  }
  return (int)*a - (int)*b;
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; i++) {
    // The second test stops at a shared terminator, so nothing behind the end of equal strings is
    // read.
    if (a[i] != b[i] || !a[i]) return (int)a[i] - (int)b[i];
  }
  return 0;
}

WCHAR WcharToLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return (WCHAR)(c + 32);
  // Latin-1 capitals also sit 32 below their small letters. 0xD7 is the multiplication sign, and
  // 0xDF, a small letter without a partner here, is outside the range.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (WCHAR)(c + 32);
  return c;
}

WCHAR WcharToUpper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return (WCHAR)(c - 32);
  // 0xF7 is the division sign. 0xFF stays as it is because its capital lies outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (WCHAR)(c - 32);
  return c;
}

WCHAR* _wcslwr(WCHAR* s) {
  for (WCHAR* p = s; *p; p++) *p = WcharToLower(*p);
  return s;
}

WCHAR* _wcsupr(WCHAR* s) {
  for (WCHAR* p = s; *p; p++) *p = WcharToUpper(*p);
  return s;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  for (;; a++, b++) {
    int ca = WcharToLower(*a), cb = WcharToLower(*b);
    if (ca != cb || !ca) return ca - cb;
  }
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; i++) {
    int ca = WcharToLower(a[i]), cb = WcharToLower(b[i]);
    if (ca != cb || !ca) return ca - cb;
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; s++) {
    // Testing for a match before the end lets a search for 0 return the terminator.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(const_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; s++) {
    if (*s == c) found = s;
    if (!*s) return found;
  }
}

WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(const_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* sub) {
  // An empty sub matches at the start, even when s is empty and the loop would not run.
  if (!*sub) return s;
  for (; *s; s++) {
    size_t i = 0;
    while (sub[i] && s[i] == sub[i]) i++;
    if (!sub[i]) return s;
  }
  return nullptr;
}

WCHAR* wcsstr(WCHAR* s, const WCHAR* sub) { return const_cast<WCHAR*>(wcsstr(const_cast<const WCHAR*>(s), sub)); }
