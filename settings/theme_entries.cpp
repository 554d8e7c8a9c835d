// The theme package's entry filter and the clock folder rule. Pure functions, any thread.
#include "theme_entries.h"

#include <vector>

namespace {

bool SameNoCase(const std::u16string& a, const char16_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// The size must exceed the tail's, which keeps the pointer arithmetic inside the string and
// refuses a bare extension: ".png" alone is no picture, "a.png" is.
bool EndsNoCase(const std::u16string& s, const char16_t* tail) {
  const size_t n = wcslen(tail);
  return s.size() > n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// A character a file name of the device cannot hold (or one only a broken name has).
bool BadNameChar(char16_t c) {
  return c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' ||
         c == u'\uFFFD';
}

bool IsPicture(const std::u16string& part) {
  return EndsNoCase(part, u".png") || EndsNoCase(part, u".jpg") || EndsNoCase(part, u".bmp") ||
         EndsNoCase(part, u".gif");
}

}  // namespace

ThemeEntryKind ClassifyThemeEntry(const std::u16string& name, std::u16string* normalised) {
  normalised->clear();
  if (name.empty() || name[0] == u'/' || name[0] == u'\\') return ThemeEntrySkipped;
  // Starting with one empty part makes every separator open a new one, so "gfx/" becomes "gfx" and
  // "" and the empty part gets it skipped below.
  std::vector<std::u16string> parts(1);
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\') {
      parts.emplace_back();
      continue;
    }
    // Control characters include NUL, so the c_str() comparisons below see the whole part.
    if (BadNameChar(c)) return ThemeEntrySkipped;
    parts.back() += c;
  }
  for (const std::u16string& p : parts)
    if (p.empty() || p == u"." || p == u"..") return ThemeEntrySkipped;
  if (parts.size() == 1 && SameNoCase(parts[0], u"theme.reg")) {
    *normalised = u"theme.reg";
    return ThemeEntryReg;
  }
  // "gfx/a.png" has two parts and "gfx/clock/1.png" three; anything deeper is skipped. Only the
  // first part is rewritten, the others keep their case.
  if (parts.size() < 2 || parts.size() > 3 || !SameNoCase(parts[0], u"gfx") || !IsPicture(parts.back()))
    return ThemeEntrySkipped;
  *normalised = u"gfx";
  for (size_t i = 1; i < parts.size(); i++) *normalised += u"/" + parts[i];
  return ThemeEntryImage;
}

bool IsSafeClockFolder(const WCHAR* folder) {
  std::u16string f = folder;
  // Only one trailing '\' is dropped, so a second one is still there for the loop to refuse.
  if (!f.empty() && f.back() == u'\\') f.pop_back();
  if (f.empty() || wcsstr(folder, u"..")) return false;
  for (char16_t c : f)
    if (c == u'\\' || c == u'/' || BadNameChar(c)) return false;
  return true;
}
