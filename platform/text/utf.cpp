// UTF-16 <-> UTF-8 where the suite's text meets Linux (paths, SQLite, the daemon).
#include <cstring>

#include "cestring.h"

// Converts text between UTF-16 and UTF-8, replacing malformed input with U+FFFD instead of
// failing. Going out, Utf16ToUtf8 joins surrogate pairs into code points and hands each one to
// PutUtf8, which picks one to four bytes by range and relies on its caller to have removed lone
// surrogates. Coming back, Utf8ToUtf16 decodes and checks the bytes itself. The overloads without
// a length stop at the first NUL, while the string overloads pass their size and so keep embedded
// NULs.
static void PutUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back((char)cp);
  } else if (cp < 0x800) {
    out.push_back((char)(0xC0 | (cp >> 6)));
    out.push_back((char)(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back((char)(0xE0 | (cp >> 12)));
    out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (cp & 0x3F)));
  } else {
    out.push_back((char)(0xF0 | (cp >> 18)));
    out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (cp & 0x3F)));
  }
}

std::string Utf16ToUtf8(const WCHAR* s, size_t n) {
  std::string out;
  if (!s) return out;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t)(s[i + 1] - 0xDC00);
      i++;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A half without its partner has no valid UTF-8 form.
      c = 0xFFFD;
    }
    PutUtf8(out, c);
  }
  return out;
}

std::string Utf16ToUtf8(const WCHAR* s) { return s ? Utf16ToUtf8(s, wcslen(s)) : std::string(); }
std::string Utf16ToUtf8(const std::u16string& s) { return Utf16ToUtf8(s.data(), s.size()); }

// Each maximal ill-formed subsequence becomes one U+FFFD, so a cut or corrupted
// sequence never swallows the valid text that follows it.
std::u16string Utf8ToUtf16(const char* text, size_t n) {
  std::u16string out;
  if (!text) return out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(b);
      i++;
      continue;
    }
    int more;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // the range allowed for the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;  // overlong
      if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;  // overlong
      if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      // Lands here for a stray continuation byte, for C0 and C1, which could only start overlong
      // forms, and for F5 and above, which lie past U+10FFFF.
      out.push_back(0xFFFD);
      i++;
      continue;
    }
    i++;
    bool bad = false;
    for (int k = 0; k < more; k++, i++) {
      // A sequence cut off by the end of the input must not read s[n].
      unsigned char c = i < n ? s[i] : 0;
      unsigned char min = k == 0 ? lo : 0x80, max = k == 0 ? hi : 0xBF;
      if (i >= n || c < min || c > max) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (bad) {
      // i still points at the byte that broke the sequence, so the outer loop examines it afresh:
      // E2 82 41 gives U+FFFD and then 'A'.
      out.push_back(0xFFFD);
      continue;
    }
    if (cp >= 0x10000) {
      // Removing 0x10000 leaves 20 bits, ten for each half of the pair.
      cp -= 0x10000;
      out.push_back((char16_t)(0xD800 + (cp >> 10)));
      out.push_back((char16_t)(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back((char16_t)cp);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(const char* s) { return s ? Utf8ToUtf16(s, strlen(s)) : std::u16string(); }
std::u16string Utf8ToUtf16(const std::string& s) { return Utf8ToUtf16(s.data(), s.size()); }
