// The printf family on UTF-16 text, with the device's conversions (see cestring.h).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cestring.h"

namespace {

// Collects output into a fixed buffer (cap units, NUL included) or into a string.
// Past the end of the buffer it only counts, so the caller can tell a cut happened.
struct Out {
  WCHAR* buf = nullptr;
  size_t cap = 0;
  std::u16string* str = nullptr;
  size_t len = 0;

  void Put(WCHAR c) {
    if (str)
      str->push_back(c);
    else if (len + 1 < cap)
      buf[len] = c;
    len++;
  }
  void Repeat(WCHAR c, int n) {
    for (int i = 0; i < n; i++) Put(c);
  }
  void PutAscii(const char* s, size_t n) {
    for (size_t i = 0; i < n; i++) Put((WCHAR)(unsigned char)s[i]);
  }
};

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  int width = 0;
  int precision = -1;
  enum Size { kDefault, kChar, kShort, kLong, kLongLong, kPtr, kLongDouble, kWide } size = kDefault;
};

// Pads a piece of pieceLen units that Emit writes out, honouring width and '-'.
template <typename F>
void Padded(Out& out, const Spec& spec, size_t pieceLen, F emit) {
  int pad = spec.width > (int)pieceLen ? spec.width - (int)pieceLen : 0;
  if (!spec.left) out.Repeat(u' ', pad);
  emit();
  if (spec.left) out.Repeat(u' ', pad);
}

void FormatInteger(Out& out, const Spec& spec, ULONGLONG mag, bool negative, int base, bool upper) {
  char digits[72];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Precision 0 with the value 0 prints no digits at all, as in C.
  if (!(mag == 0 && spec.precision == 0)) {
    do {
      digits[n++] = set[mag % (unsigned)base];
      mag /= (unsigned)base;
    } while (mag);
  }
  int zeros = spec.precision > n ? spec.precision - n : 0;
  if (base == 8 && spec.alt && zeros == 0 && (n == 0 || digits[n - 1] != '0')) zeros = 1;
  const char* prefix = "";
  if (negative)
    prefix = "-";
  else if (base == 10 && spec.plus)
    prefix = "+";
  else if (base == 10 && spec.space)
    prefix = " ";
  else if (base == 16 && spec.alt && n > 0 && !(n == 1 && digits[0] == '0'))
    prefix = upper ? "0X" : "0x";
  int prefixLen = (int)strlen(prefix);
  int body = prefixLen + zeros + n;
  // '0' pads with zeros after the sign, but not when a precision is given or with '-'.
  if (spec.zero && !spec.left && spec.precision < 0 && spec.width > body) {
    zeros += spec.width - body;
    body = spec.width;
  }
  Padded(out, spec, (size_t)body, [&] {
    out.PutAscii(prefix, (size_t)prefixLen);
    out.Repeat(u'0', zeros);
    while (n) out.Put((WCHAR)(unsigned char)digits[--n]);
  });
}

void FormatWideText(Out& out, const Spec& spec, const WCHAR* s) {
  if (!s) s = u"(null)";
  size_t n = spec.precision >= 0 ? wcsnlen(s, (size_t)spec.precision) : wcslen(s);
  Padded(out, spec, n, [&] {
    for (size_t i = 0; i < n; i++) out.Put(s[i]);
  });
}

void FormatNarrowText(Out& out, const Spec& spec, const char* s) {
  if (!s) s = "(null)";
  // Precision limits what is read of the argument, so an unterminated array is safe.
  size_t bytes = spec.precision >= 0 ? strnlen(s, (size_t)spec.precision) : strlen(s);
  std::u16string w = Utf8ToUtf16(s, bytes);
  FormatWideText(out, Spec{spec.left, false, false, false, false, spec.width, -1, Spec::kDefault}, w.c_str());
}

void FormatChar(Out& out, const Spec& spec, WCHAR c) {
  Padded(out, spec, 1, [&] { out.Put(c); });
}

void FormatFloat(Out& out, const Spec& spec, double v, char conv) {
  char fmt[16];
  int k = 0;
  fmt[k++] = '%';
  if (spec.left) fmt[k++] = '-';
  if (spec.plus) fmt[k++] = '+';
  if (spec.space) fmt[k++] = ' ';
  if (spec.zero) fmt[k++] = '0';
  if (spec.alt) fmt[k++] = '#';
  fmt[k++] = '*';
  fmt[k++] = '.';
  fmt[k++] = '*';
  fmt[k++] = conv;
  fmt[k] = 0;
  int precision = spec.precision >= 0 ? spec.precision : 6;
  // The largest double in %f is 309 digits; a width or precision beyond the stack
  // buffer goes through the heap.
  char small[512];
  int need = snprintf(small, sizeof small, fmt, spec.width, precision, v);
  if (need < 0) return;
  if ((size_t)need < sizeof small) {
    out.PutAscii(small, (size_t)need);
    return;
  }
  std::string big((size_t)need + 1, '\0');
  snprintf(big.data(), big.size(), fmt, spec.width, precision, v);
  out.PutAscii(big.data(), (size_t)need);
}

// floats: whether %e %f %g %a are conversions. The device's wsprintfW has no floating
// point: there they print their letter, as every unknown conversion does, and take no
// argument.
void Format(Out& out, const WCHAR* fmt, va_list args, bool floats) {
  if (!fmt) return;
  for (const WCHAR* p = fmt; *p;) {
    if (*p != u'%') {
      out.Put(*p++);
      continue;
    }
    p++;
    Spec spec;
    for (;; p++) {
      if (*p == u'-')
        spec.left = true;
      else if (*p == u'+')
        spec.plus = true;
      else if (*p == u' ')
        spec.space = true;
      else if (*p == u'0')
        spec.zero = true;
      else if (*p == u'#')
        spec.alt = true;
      else
        break;
    }
    if (*p == u'*') {
      spec.width = va_arg(args, int);
      if (spec.width < 0) {
        spec.left = true;
        spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
      }
      p++;
    } else {
      for (; *p >= u'0' && *p <= u'9'; p++) spec.width = spec.width > 100000 ? spec.width : spec.width * 10 + (*p - u'0');
    }
    if (*p == u'.') {
      p++;
      spec.precision = 0;
      if (*p == u'*') {
        spec.precision = va_arg(args, int);
        if (spec.precision < 0) spec.precision = -1;
        p++;
      } else {
        for (; *p >= u'0' && *p <= u'9'; p++)
          spec.precision = spec.precision > 100000 ? spec.precision : spec.precision * 10 + (*p - u'0');
      }
    }
    // Size prefixes. "l" is 32 bits, as LONG and DWORD are on the device.
    if (*p == u'h') {
      p++;
      spec.size = Spec::kShort;
      if (*p == u'h') {
        p++;
        spec.size = Spec::kChar;
      }
    } else if (*p == u'l') {
      p++;
      spec.size = Spec::kLong;
      if (*p == u'l') {
        p++;
        spec.size = Spec::kLongLong;
      }
    } else if (*p == u'L') {
      p++;
      spec.size = Spec::kLongDouble;
    } else if (*p == u'w') {
      p++;
      spec.size = Spec::kWide;
    } else if (*p == u'z' || *p == u't' || *p == u'j') {
      spec.size = *p == u'j' ? Spec::kLongLong : Spec::kPtr;
      p++;
    } else if (*p == u'I') {
      if (p[1] == u'6' && p[2] == u'4') {
        p += 3;
        spec.size = Spec::kLongLong;
      } else if (p[1] == u'3' && p[2] == u'2') {
        p += 3;
        spec.size = Spec::kLong;
      } else {
        p++;
        spec.size = Spec::kPtr;
      }
    }
    WCHAR conv = *p;
    if (!conv) break;
    p++;
    switch (conv) {
      case u'd':
      case u'i': {
        LONGLONG v;
        switch (spec.size) {
          case Spec::kChar: v = (signed char)va_arg(args, int); break;
          case Spec::kShort: v = (short)va_arg(args, int); break;
          case Spec::kLongLong: v = va_arg(args, long long); break;
          case Spec::kPtr: v = (LONGLONG)va_arg(args, intptr_t); break;
          default: v = (int32_t)va_arg(args, int); break;
        }
        ULONGLONG mag = v < 0 ? 0 - (ULONGLONG)v : (ULONGLONG)v;
        FormatInteger(out, spec, mag, v < 0, 10, false);
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        ULONGLONG v;
        switch (spec.size) {
          case Spec::kChar: v = (unsigned char)va_arg(args, unsigned); break;
          case Spec::kShort: v = (unsigned short)va_arg(args, unsigned); break;
          case Spec::kLongLong: v = va_arg(args, unsigned long long); break;
          case Spec::kPtr: v = (ULONGLONG)va_arg(args, uintptr_t); break;
          default: v = (uint32_t)va_arg(args, unsigned); break;
        }
        int base = conv == u'u' ? 10 : conv == u'o' ? 8 : 16;
        Spec s = spec;
        s.plus = s.space = false;
        FormatInteger(out, s, v, false, base, conv == u'X');
        break;
      }
      case u'p': {
        Spec s;
        s.left = spec.left;
        s.width = spec.width;
        s.precision = (int)(2 * sizeof(void*));
        FormatInteger(out, s, (ULONGLONG)(uintptr_t)va_arg(args, void*), false, 16, true);
        break;
      }
      case u'c':
      case u'C': {
        // "h" and "hh" both name a one-byte character.
        bool narrow = spec.size == Spec::kShort || spec.size == Spec::kChar ||
                      (conv == u'C' && spec.size != Spec::kLong && spec.size != Spec::kWide);
        int c = va_arg(args, int);
        FormatChar(out, spec, narrow ? (WCHAR)(unsigned char)c : (WCHAR)c);
        break;
      }
      case u's':
      case u'S': {
        bool narrow = spec.size == Spec::kShort || (conv == u'S' && spec.size != Spec::kLong && spec.size != Spec::kWide);
        if (narrow)
          FormatNarrowText(out, spec, va_arg(args, const char*));
        else
          FormatWideText(out, spec, va_arg(args, const WCHAR*));
        break;
      }
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        // "L" is the same as none: long double is double on the device.
        if (floats)
          FormatFloat(out, spec, va_arg(args, double), (char)conv);
        else
          out.Put(conv);
        break;
      case u'n':
        // Writing through an argument pointer is what makes format strings exploitable;
        // the suite has no use for it, so the argument is consumed and ignored.
        (void)va_arg(args, void*);
        break;
      case u'%':
        out.Put(u'%');
        break;
      default:
        // An unknown conversion prints itself, as the device's runtime does.
        out.Put(conv);
        break;
    }
  }
}

// Terminates a text that was cut after `stored` units. A cut between the two halves of
// a surrogate pair drops the lone first half, so a cut text stays valid UTF-16.
size_t TerminateCut(WCHAR* buf, size_t stored) {
  if (stored > 0 && buf[stored - 1] >= 0xD800 && buf[stored - 1] <= 0xDBFF) stored--;
  buf[stored] = 0;
  return stored;
}

// Formats into buf; returns the length, or -1 when the text had to be cut.
int FormatBounded(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args) {
  if (!buf || count == 0) return -1;
  Out out;
  out.buf = buf;
  out.cap = count;
  Format(out, fmt, args, true);
  if (out.len < count) {
    buf[out.len] = 0;
    return (int)out.len;
  }
  TerminateCut(buf, count - 1);
  return -1;
}

}  // namespace

int vswprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args) {
  return FormatBounded(buf, count, fmt, args);
}

int _vsnwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args) {
  return FormatBounded(buf, count, fmt, args);
}

int swprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = FormatBounded(buf, count, fmt, args);
  va_end(args);
  return r;
}

int _snwprintf(WCHAR* buf, size_t count, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = FormatBounded(buf, count, fmt, args);
  va_end(args);
  return r;
}

int vswprintf_s(WCHAR* buf, size_t count, const WCHAR* fmt, va_list args) {
  int r = FormatBounded(buf, count, fmt, args);
  if (r < 0 && buf && count) buf[0] = 0;
  return r;
}

int swprintf_s(WCHAR* buf, size_t count, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = vswprintf_s(buf, count, fmt, args);
  va_end(args);
  return r;
}

int wvsprintfW(WCHAR* buf, const WCHAR* fmt, va_list args) {
  if (!buf) return 0;
  Out out;
  out.buf = buf;
  out.cap = WSPRINTF_LIMIT;
  Format(out, fmt, args, false);
  if (out.len < WSPRINTF_LIMIT) {
    buf[out.len] = 0;
    return (int)out.len;
  }
  return (int)TerminateCut(buf, WSPRINTF_LIMIT - 1);
}

int wsprintfW(WCHAR* buf, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int r = wvsprintfW(buf, fmt, args);
  va_end(args);
  return r;
}

std::u16string FormatWideV(const WCHAR* fmt, va_list args) {
  std::u16string s;
  Out out;
  out.str = &s;
  Format(out, fmt, args, true);
  return s;
}

std::u16string FormatWide(const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string s = FormatWideV(fmt, args);
  va_end(args);
  return s;
}
