// swscanf on UTF-16 text: the conversions the suite reads records and registry names with.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/wcs_internal.h"

using wcsinternal::IsSpace;

namespace {

// Scans UTF-16 text under a format, storing converted values through the pointers in the argument
// list. vswscanf walks the format and the input side by side, and swscanf only wraps it. Integers
// go through the shared ParseInteger, while floating point text is first cut out by CollectFloat
// and then given to strtod. The first mismatch ends the scan and returns the number of values
// stored so far, with those values left in place. Size decides how wide each target is, so
// prefixes in the format must agree with the pointers passed.
enum Size { kDefault, kChar, kShort, kLong, kLongLong, kLongDouble };

// Copies the longest prefix of s that reads as a decimal floating point number (at most
// max units) as ASCII into out; returns the units used.
size_t CollectFloat(const WCHAR* s, size_t max, std::string& out) {
  size_t i = 0;
  // Takes the current unit only while the width allows it; on refusal neither i nor out changes,
  // so calls can be chained as tests.
  auto take = [&](bool cond) {
    if (i < max && cond) {
      out.push_back((char)s[i]);
      i++;
      return true;
    }
    return false;
  };
  take(s[0] == u'+' || s[0] == u'-');
  size_t digits = 0;
  while (take(s[i] >= u'0' && s[i] <= u'9')) digits++;
  if (take(s[i] == u'.'))
    while (take(s[i] >= u'0' && s[i] <= u'9')) digits++;
  // A sign or point alone is not a number. out may already hold those characters, so the caller
  // must go by the returned 0.
  if (digits == 0) return 0;
  // An exponent counts only with at least one digit after it.
  if (i < max && (s[i] == u'e' || s[i] == u'E')) {
    // j looks ahead without consuming anything, so "12e+" yields "12" and leaves "e+" in the
    // input.
    size_t j = i + 1;
    if (j < max && (s[j] == u'+' || s[j] == u'-')) j++;
    if (j < max && s[j] >= u'0' && s[j] <= u'9') {
      while (i < j) out.push_back((char)s[i++]);
      while (take(s[i] >= u'0' && s[i] <= u'9')) {
      }
    }
  }
  return i;
}

}  // namespace

int vswscanf(const WCHAR* input, const WCHAR* fmt, va_list args) {
  if (!input || !fmt) return -1;
  const WCHAR* in = input;
  int assigned = 0;
  bool converted = false;  // some conversion consumed input
  for (const WCHAR* p = fmt; *p;) {
    // White space in the format matches any amount in the input, including none.
    if (IsSpace(*p)) {
      while (IsSpace(*p)) p++;
      while (IsSpace(*in)) in++;
      continue;
    }
    // Literal text and "%%" must match exactly, and white space in the input is not skipped for
    // them.
    if (*p != u'%' || p[1] == u'%') {
      if (*p == u'%') p++;
      if (*in != *p) break;
      in++;
      p++;
      continue;
    }
    p++;
    bool suppress = false;
    if (*p == u'*') {
      suppress = true;
      p++;
    }
    size_t width = 0;
    // Stops growing once past 100000, so a long run of digits cannot overflow. A width of 0 is
    // treated as none.
    for (; *p >= u'0' && *p <= u'9'; p++) width = width > 100000 ? width : width * 10 + (size_t)(*p - u'0');
    Size size = kDefault;
    if (*p == u'h') {
      p++;
      size = kShort;
      if (*p == u'h') {
        p++;
        size = kChar;
      }
    } else if (*p == u'l') {
      p++;
      size = kLong;
      if (*p == u'l') {
        p++;
        size = kLongLong;
      }
    } else if (*p == u'L') {
      p++;
      size = kLongDouble;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      p += 3;
      size = kLongLong;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      p += 3;
      size = kLong;
    }
    WCHAR conv = *p;
    if (!conv) break;
    p++;
    // Handled before the end-of-input test so that it still reports the position when the input is
    // used up. It is not counted as an assignment.
    if (conv == u'n') {
      if (!suppress) *va_arg(args, int*) = (int)(in - input);
      continue;
    }
    // Character conversions take white space as data; the others skip it.
    if (conv != u'c' && conv != u'C')
      while (IsSpace(*in)) in++;
    // Returns -1 only if the input ran out before any conversion succeeded. With "%*d %d" on "5"
    // the suppressed number counts as converted, so the result is 0.
    if (!*in) return (assigned == 0 && !converted) ? -1 : assigned;
    size_t max = width ? width : SIZE_MAX;
    switch (conv) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        // Only "%i" lets the prefix choose the base: "010" reads as 8 there but as 10 with "%d".
        int base = conv == u'd' || conv == u'u' ? 10 : conv == u'i' ? 0 : conv == u'o' ? 8 : 16;
        wcsinternal::ParsedInteger r = wcsinternal::ParseInteger(in, max, base);
        if (!r.ok) return assigned;
        in = r.end;
        converted = true;
        if (suppress) break;
        // Out of range wraps, as the device's runtime stores it.
        ULONGLONG v = r.negative ? 0 - r.magnitude : r.magnitude;
        switch (size) {
          case kChar: *va_arg(args, signed char*) = (signed char)v; break;
          case kShort: *va_arg(args, short*) = (short)v; break;
          case kLongLong: *va_arg(args, long long*) = (long long)v; break;
          default: *va_arg(args, int32_t*) = (int32_t)v; break;
        }
        assigned++;
        break;
      }
      case u'e':
      case u'E':
      case u'f':
      case u'g':
      case u'G': {
        std::string text;
        size_t used = CollectFloat(in, max, text);
        if (!used) return assigned;
        in += used;
        converted = true;
        if (suppress) break;
        double v = strtod(text.c_str(), nullptr);
        // Without a prefix the target is a float, so a double needs "l" or "L", unlike in printf.
        if (size == kLong || size == kLongDouble)
          *va_arg(args, double*) = v;
        else
          *va_arg(args, float*) = (float)v;
        assigned++;
        break;
      }
      case u's':
      case u'S': {
        // Plain "%s" stores UTF-16 and plain "%S" stores bytes; "h" forces bytes and "l" forces
        // UTF-16.
        bool narrow = size == kShort || (conv == u'S' && size != kLong);
        WCHAR* wide = nullptr;
        char* bytes = nullptr;
        // A suppressed conversion has no argument, so taking one here would shift those that
        // follow.
        if (!suppress) {
          if (narrow)
            bytes = va_arg(args, char*);
          else
            wide = va_arg(args, WCHAR*);
        }
        size_t n = 0;
        // The width does not count the terminator: "%7s" can write 8 units. Without a width, only
        // white space or the end of the input stops the copy.
        for (; n < max && in[n] && !IsSpace(in[n]); n++) {
          if (wide) wide[n] = in[n];
          // Bytes hold Latin-1 values, not UTF-8; units from 0x100 up become question marks.
          if (bytes) bytes[n] = in[n] < 0x100 ? (char)in[n] : '?';
        }
        if (wide) wide[n] = 0;
        if (bytes) bytes[n] = 0;
        in += n;
        converted = true;
        if (!suppress) assigned++;
        break;
      }
      case u'c':
      case u'C': {
        bool narrow = size == kShort || (conv == u'C' && size != kLong);
        size_t want = width ? width : 1;
        WCHAR* wide = nullptr;
        char* bytes = nullptr;
        if (!suppress) {
          if (narrow)
            bytes = va_arg(args, char*);
          else
            wide = va_arg(args, WCHAR*);
        }
        size_t n = 0;
        // White space is copied like other units and no terminator is added, so the caller must
        // know the length.
        for (; n < want && in[n]; n++) {
          if (wide) wide[n] = in[n];
          if (bytes) bytes[n] = in[n] < 0x100 ? (char)in[n] : '?';
        }
        in += n;
        converted = true;
        if (!suppress) assigned++;
        break;
      }
      default:
        // Unsupported conversion (e.g. "%["): stop, as a mismatch does.
        return assigned;
    }
  }
  return assigned;
}

int swscanf(const WCHAR* input, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = vswscanf(input, fmt, args);
  va_end(args);
  return r;
}
