// theme.reg: writing it from a values snapshot, reading it back, storing its values.
// Theme workers' threads; touches only the registry and the file.
#include "theme_reg.h"

#include "reg_export.h"
#include "settings_common.h"
#include "theme_entries.h"

// Carries the theme's values between a settings record, the text file and the registry. On a save,
// ThemeValuesFrom copies the record into a ThemeRegValues and SaveThemeReg writes that out. On a
// load, ReadThemeReg parses a file into such a snapshot, using FindRegLine for each value, and
// LoadThemeReg then stores what was present. The name, capacity and value arrays are tied together
// by index alone, so an entry must hold the same position in each of them.
const WCHAR* const kThemeTextNames[kThemeTextCount] = {
    RegValue::TimeFormat, RegValue::ClockPath, RegValue::Time2Format, RegValue::Clock2Path,
    RegValue::Wallpaper,  RegValue::WallpaperL, RegValue::LockSound,  RegValue::UnlockSound};
// Each capacity counts the terminator, so ReadThemeReg accepts a text of at most one character
// less.
const size_t kThemeTextCaps[kThemeTextCount] = {FORMAT_TEXT_CAP, LONG_FORMAT_CAP, FORMAT_TEXT_CAP, LONG_FORMAT_CAP,
                                                PATH_TEXT_CAP,   PATH_TEXT_CAP,   PATH_TEXT_CAP,   PATH_TEXT_CAP};
const WCHAR* const kThemeByteNames[kThemeByteCount] = {
    RegValue::TopmostCurtain, RegValue::TopCurtain,      RegValue::BottomCurtain,   RegValue::CurtainAlpha,
    RegValue::TextShadow,     RegValue::AppointmentLine, RegValue::AlignAppointment};

void ThemeValuesFrom(const SettingsRecord& s, ThemeRegValues* v) {
  // These two lists must keep the order of kThemeTextNames and kThemeByteNames; a swapped pair
  // would be saved under each other's names.
  const WCHAR* texts[kThemeTextCount] = {s.TimeFormat, s.ClockPath, s.Time2Format, s.Clock2Path,
                                         s.Wallpaper,  s.WallpaperL, s.LockSound,  s.UnlockSound};
  const BYTE bytes[kThemeByteCount] = {s.TopmostCurtain, s.TopCurtain,      s.BottomCurtain,   s.CurtainAlpha,
                                       s.TextShadow,     s.AppointmentLine, s.AlignAppointment};
  for (int i = 0; i < kThemeTextCount; i++) {
    // A text too long for its slot is cut and still terminated, instead of raising the runtime's
    // invalid-parameter error.
    wcsncpy_s(v->texts[i], PATH_TEXT_CAP, texts[i], _TRUNCATE);
    v->hasText[i] = true;
  }
  for (int i = 0; i < kThemeByteCount; i++) {
    v->bytes[i] = bytes[i];
    v->hasByte[i] = true;
  }
}

// Writes all the values without looking at hasText or hasByte, so v must be completely filled, as
// ThemeValuesFrom does.
bool SaveThemeReg(const ThemeRegValues& v) {
  RegExportWriter writer(u"theme.reg");
  if (!writer.file) return false;
  RegWriteLine(&writer, u"Windows Registry Editor Version 5.00");
  RegWriteLine(&writer, u"");
  RegWriteLine(&writer, u"[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi]");
  // The clock and wallpaper texts, the bytes, then the two sounds.
  constexpr int kTextsBeforeBytes = 6;
  // Indexes 0 to 5 go before the bytes, 6 and 7 after them. The order does not matter to
  // ReadThemeReg, which searches the file for each name.
  for (int i = 0; i < kTextsBeforeBytes; i++) RegWriteString(&writer, kThemeTextNames[i], v.texts[i]);
  for (int i = 0; i < kThemeByteCount; i++) RegWriteHex(&writer, kThemeByteNames[i], v.bytes[i]);
  for (int i = kTextsBeforeBytes; i < kThemeTextCount; i++) RegWriteString(&writer, kThemeTextNames[i], v.texts[i]);
  CloseRegExport(&writer);
  return true;
}

// Lines are read in pieces of this many characters: a text line of the longest setting
// (its name, 260 characters and the quotes) fits in one.
constexpr int kRegLineCap = 600;

void FindRegLine(FILE* file, const WCHAR* key, WCHAR* out, size_t capacity) {
  out[0] = 0;
  // Each search starts again at the top, so values are found in whatever order the file holds
  // them.
  rewind(file);
  WCHAR line[kRegLineCap];
  while (fgetws(line, kRegLineCap, file)) {
    const WCHAR* found = wcsstr(line, key);
    if (!found) continue;
    const WCHAR* p = found + wcslen(key);
    size_t n = 0;
    while (p[n] && p[n] != u'\r' && p[n] != u'\n' && n + 1 < capacity) n++;
    // n stops at capacity - 1 at the latest, so the copy and its terminator fit.
    wcsncpy_s(out, capacity, p, n);
    return;
  }
}

// Reads at most two hex digits: "hex:c8" gives 200, and a longer list such as "c8,01" also gives
// 200. When it returns false, *value is left as it was.
bool LoadThemeRegHex(FILE* file, const WCHAR* name, BYTE* value) {
  WCHAR key[64], text[8];
  swprintf(key, 64, u"\"%s\"=hex:", name);
  FindRegLine(file, key, text, 8);
  unsigned parsed = 0;
  if (!text[0] || swscanf(text, u"%02x", &parsed) != 1) return false;
  *value = (BYTE)parsed;
  return true;
}

// A text of the theme that its setting may take.
static bool TextAcceptable(int index, const WCHAR* text) {
  if (index == ThemeClockPath) return IsSafeClockFolder(text);
  if (index == ThemeClock2Path) return !text[0] || IsSafeClockFolder(text);
  return true;
}

bool ReadThemeReg(const WCHAR* path, ThemeRegValues* v) {
  *v = ThemeRegValues{};
  FILE* file = _wfopen(path, u"rb");
  // v was emptied before the open, so after a failure it holds no present value.
  if (!file) return false;
  // One more than the longest text and its closing quote: a text that fills this is
  // longer than its setting.
  WCHAR text[PATH_TEXT_CAP + 2];
  for (int i = 0; i < kThemeTextCount; i++) {
    WCHAR key[40];
    // The quotes around the name keep it from matching a longer name that merely begins or ends
    // with it.
    swprintf(key, 40, u"\"%s\"=\"", kThemeTextNames[i]);
    FindRegLine(file, key, text, PATH_TEXT_CAP + 2);
    // Empty here means no text after the key. A line that stores an empty text still leaves its
    // closing quote in the buffer, so it goes on and becomes a present, empty value.
    if (!text[0]) continue;
    size_t len = wcslen(text);
    // len drops together with the quote, so the check below measures the text alone.
    if (text[len - 1] == u'"') text[--len] = 0;
    if (len >= kThemeTextCaps[i] || !TextAcceptable(i, text)) {
      LogPrint(u"LoadThemeReg %s refused", kThemeTextNames[i]);
      // A refused value only stays absent; the other values are still read.
      continue;
    }
    DebugLog(u"LoadThemeReg %s=%s", kThemeTextNames[i], text);
    wcscpy_s(v->texts[i], PATH_TEXT_CAP, text);
    v->hasText[i] = true;
  }
  for (int i = 0; i < kThemeByteCount; i++) {
    v->hasByte[i] = LoadThemeRegHex(file, kThemeByteNames[i], &v->bytes[i]);
    if (v->hasByte[i]) DebugLog(u"LoadThemeReg %s=%d", kThemeByteNames[i], (int)v->bytes[i]);
  }
  fclose(file);
  return true;
}

bool LoadThemeReg(const ThemeRegValues& v) {
  DebugLog(u"LoadThemeReg");
  HKEY key = nullptr;
  // Creates the key when it does not exist yet, and opens it otherwise.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = true;
  for (int i = 0; i < kThemeTextCount; i++) {
    if (!v.hasText[i]) continue;
    const DWORD bytes = (DWORD)(wcslen(v.texts[i]) * sizeof(WCHAR));
    // A refused value clears ok but does not end the loop, so the remaining values are still
    // stored and the result tells of a partial load.
    ok &= RegSetValueExW(key, kThemeTextNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(v.texts[i]), bytes) ==
          ERROR_SUCCESS;
  }
  for (int i = 0; i < kThemeByteCount; i++)
    if (v.hasByte[i]) ok &= RegSetValueExW(key, kThemeByteNames[i], 0, REG_BINARY, &v.bytes[i], 1) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}
