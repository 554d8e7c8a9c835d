// Phone numbers as the call screens show them.
#include "caller_globals.h"
#include "caller_screen.h"
#include "lock_globals.h"

// Tests and rewrites caller texts as plain strings, without touching the screen. LoadCaller first
// sorts out unknown callers, then checks that the text looks like a number, and formats it last.
// That order matters because the formatter works in place and strips the text to its digits even
// when it returns 0.
int IsNumberLike(const WCHAR* text) {
  if (!text) return 0;
  size_t n = wcslen(text);
  if (n <= 3) return 0;
  for (size_t i = 0; i < n; i++)
    if (text[i] < 32 || text[i] > 63) return 0;
  return 1;
}

bool IsUnknownNumber(const WCHAR* number) { return number && _wcsnicmp(number, u"unknown", 7) == 0; }

// "(ddd) ddd-dddd" of ten digits.
static void GroupTen(const WCHAR* d, WCHAR* out) {
  // Each d takes the next digit and the rest is copied: 0123456789 becomes (012) 345-6789. The
  // output needs room for 15 characters with the terminator.
  static const char kForm[] = "(ddd) ddd-dddd";
  size_t k = 0;
  for (size_t i = 0; kForm[i]; i++) out[i] = kForm[i] == 'd' ? d[k++] : (WCHAR)kForm[i];
  out[sizeof kForm - 1] = 0;
}

int FormatCanonicalNumberWith(WCHAR* number, size_t size, DWORD prefix) {
  if (!number || size == 0) return 0;
  size_t n = 0;
  for (size_t i = 0; i < size && number[i]; i++)
    if (number[i] >= u'0' && number[i] <= u'9') number[n++] = number[i];
  // An unterminated buffer loses its last digit to the terminator.
  if (n >= size) n = size - 1;
  number[n] = 0;
  // With prefix 1, the eleven digits 10123456789 become +1 (012) 345-6789. A prefix of four or
  // more digits fails the length comparison below, so it is added to ten-digit numbers but not
  // recognised in longer ones.
  const size_t digitsOfPrefix = prefix < 10 ? 1 : prefix < 100 ? 2 : 3;
  WCHAR spelled[16];
  swprintf(spelled, 16, u"%u", (unsigned)prefix);
  WCHAR grouped[32];
  WCHAR result[64];
  if (n == 10) {
    GroupTen(number, grouped);
    swprintf(result, 64, u"+%u %s", (unsigned)prefix, grouped);
  } else if (n == 10 + digitsOfPrefix && wcslen(spelled) == digitsOfPrefix &&
             wcsncmp(number, spelled, digitsOfPrefix) == 0) {
    GroupTen(number + digitsOfPrefix, grouped);
    swprintf(result, 64, u"+%s %s", spelled, grouped);
  } else {
    return 0;
  }
  // A buffer too small for the formatted number keeps the digits rather than half a form.
  if (wcslen(result) >= size) return 0;
  wcscpy_s(number, size, result);
  return 1;
}

int FormatCanonicalNumber(WCHAR* number) { return FormatCanonicalNumberWith(number, kCallerTextSize, CanonicalPrefix); }

void SplitCallerIdText(const WCHAR* text, WCHAR* name, WCHAR* number, size_t size) {
  name[0] = number[0] = 0;
  if (!text) return;
  const WCHAR* br = wcsstr(text, u"\r\n");
  // Text without a line break is taken as a name, and the number stays empty.
  if (!br) {
    wcsncpy_s(name, size, text, size - 1);
    return;
  }
  size_t n = (size_t)(br - text);
  if (n >= size) n = size - 1;
  wcsncpy_s(name, size, text, n);
  wcsncpy_s(number, size, br + 2, size - 1);
}
