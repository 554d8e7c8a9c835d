// Pieces shared by the number readers and swscanf.
#pragma once

#include "cestring.h"

namespace wcsinternal {

// The device's runtime counts the no-break space (U+00A0) as white space too, so a
// number typed or stored with one in front still reads.
inline bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x00A0; }

// The digit value of c in bases up to 36, or 99.
inline int DigitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

struct ParsedInteger {
  bool ok = false;        // at least one digit was read
  bool negative = false;
  bool overflow = false;  // the magnitude did not fit in 64 bits
  ULONGLONG magnitude = 0;
  const WCHAR* end = nullptr;  // after the last digit used; the start when !ok
};

// Reads [sign][prefix]digits from s (white space already skipped) using at most maxChars
// units. base 0 picks 8, 10 or 16 from the prefix; base 16 skips an optional "0x".
ParsedInteger ParseInteger(const WCHAR* s, size_t maxChars, int base);

}  // namespace wcsinternal
