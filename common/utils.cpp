// Small shared routines: layout scaling, screen capabilities and orientation, key and
// point turning (utils.h). Window thread; changes ScaleShift, StartAngle, CurAngle, ProgramWindow.
#include "utils.h"

#include <cstring>

#include "ce.h"
#include "log_file.h"

// Holds the layout state shared by the programs and the small routines that read it or ask the
// system for screen facts. InitScaleShift has to run before anything is scaled, and the turning
// routines work from the difference between StartAngle and CurAngle, so both angles and the screen
// size must be current when a key or point is turned. The text, time, temperature and weather
// helpers use their arguments only.
BYTE ScaleShift = 0;
int StartAngle = 0;
int CurAngle = 0;
int sysWidth = 0;
int sysHeight = 0;
HWND ProgramWindow = nullptr;

// Without a screen DC the capability is -1, which leaves the shift at 0.
void InitScaleShift() { ScaleShift = GetScreenCaps(LOGPIXELSX) >= 192 ? 1 : 0; }

int GetScreenCaps(int index) {
  HDC dc = GetDC(nullptr);
  if (!dc) return -1;
  const int value = GetDeviceCaps(dc, index);
  ReleaseDC(nullptr, dc);
  return value;
}

int GetDisplayOrientation() {
  DEVMODEW dm;
  // The call's result is not checked; the cleared structure makes the answer 0 if nothing is
  // filled in.
  memset(&dm, 0, sizeof(dm));
  dm.dmSize = 192;
  dm.dmFields = DM_DISPLAYORIENTATION;
  // CDS_TEST with only the orientation field asks for the current value and does not change the
  // display.
  ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr);
  return (int)(dm.dmDisplayOrientation & 0xFF);
}

int GetScreenAngle() {
  const int angle = GetDisplayOrientation();
  if (DebugOn) LogPrint(u"Angle=%d", angle);
  return angle;
}

namespace {

// Orientation values 0, 1, 2, 4 as quarter turns 0..3.
int QuarterTurns(int orientation) { return orientation == 4 ? 3 : (orientation & 3); }

// Adding 4 keeps the difference from going negative: layout 4 and current 1 give (1 - 3 + 4) % 4 =
// 2 turns.
int TurnsFromLayout() { return (QuarterTurns(CurAngle) - QuarterTurns(StartAngle) + 4) % 4; }

}  // namespace

void RotateArrowKey(UINT* key) {
  if (!key) return;
  const UINT k = *key;
  if (k < VK_LEFT || k > VK_DOWN) return;
  // LEFT, UP, RIGHT, DOWN are consecutive codes in clockwise order: a quarter turn is
  // the next one round.
  *key = VK_LEFT + (k - VK_LEFT + (UINT)TurnsFromLayout()) % 4;
}

void RotatePoint(int* x, int* y) {
  if (!x || !y) return;
  // Both results need the old values, so they are saved before either is overwritten.
  const int px = *x, py = *y;
  switch (TurnsFromLayout()) {
    case 1:
      *x = sysWidth - py, *y = px;
      break;
    case 2:
      *x = sysWidth - px, *y = sysHeight - py;
      break;
    case 3:
      *x = py, *y = sysHeight - px;
      break;
    default:
      break;
  }
}

// ProgramWindow must be set before this call, since SetTimer ignores the given id when the window
// is null. 66 ms is about 15 ticks a second.
void SetScreenTimer() { SetTimer(ProgramWindow, kScreenTimerId, 66, nullptr); }

namespace {

int RoundHalfAway(double r) {
  if (r == 0) return 0;
  // The cast cuts towards zero, so the half is added with the number's own sign: 2.5 gives 3 and
  // -2.5 gives -3.
  return r > 0 ? (int)(r + 0.5) : (int)(r - 0.5);
}

}  // namespace

int CelsiusToFahrenheit(double c) { return RoundHalfAway(c * 1.8 + 32); }
int FahrenheitToCelsius(double f) { return RoundHalfAway((f - 32) / 1.8); }

void FindTextField(const WCHAR* text, const WCHAR* key, WCHAR* out) {
  if (!out) return;
  // Cleared first, so a missing key or a null argument gives an empty text.
  out[0] = 0;
  if (!text || !key) return;
  // The first match anywhere in the text counts, so the key should include its "=" and not also be
  // the tail of an earlier key.
  const WCHAR* at = wcsstr(text, key);
  if (!at) return;
  at += wcslen(key);
  int n = 0;
  // 30 characters and the terminator fill the 31 that out must hold.
  while (n < 30 && at[n] != 0 && at[n] != u';') {
    out[n] = at[n];
    n++;
  }
  out[n] = 0;
}

int FindIntField(const WCHAR* text, const WCHAR* key) {
  WCHAR value[31];
  FindTextField(text, key, value);
  int result = 0;
  if (value[0] == 0 || swscanf(value, u"%d", &result) != 1) return 0;
  return result;
}

void CopyFileTime(const FILETIME* src, FILETIME* dst) {
  if (src && dst) memcpy(dst, src, sizeof(FILETIME));
}

BOOL VariantTimeToFileTime(DATE date, FILETIME* fileTime) {
  SYSTEMTIME st;
  if (!fileTime || !VariantTimeToSystemTime(date, &st)) return FALSE;
  return SystemTimeToFileTime(&st, fileTime);
}

DATE FileTimeToVariantTime(const FILETIME* fileTime) {
  SYSTEMTIME st;
  DATE date = 0;
  // A failure gives 0, which is also a valid date, so the caller cannot tell the two apart.
  if (!fileTime || !FileTimeToSystemTime(fileTime, &st)) return 0;
  SystemTimeToVariantTime(&st, &date);
  return date;
}

int MapWeatherCode(int code) {
  // Codes outside 0..47 are treated as 0; those without a case below come back unchanged.
  if (code < 0 || code >= 48) code = 0;
  switch (code) {
    case 2: case 4: case 24: case 38: return code - 1;
    case 17: case 35: case 47: return 3;
    case 18: return 6;
    case 27: case 29: case 31: return code + 1;
    case 33: return 34;
    case 39: case 40: return 12;
    case 41: case 42: return 16;
    case 44: return 30;
    case 45: return 11;
    case 46: return 14;
    default: return code;
  }
}

bool IsSmartphone() {
  WCHAR platform[32] = {0};
  if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof(platform), platform, 0)) return false;
  platform[31] = 0;
  return _wcsicmp(platform, u"Smartphone") == 0;
}

WCHAR* TrimSpaces(WCHAR* text) {
  if (!text) return nullptr;
  auto white = [](WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; };
  size_t start = 0;
  while (white(text[start])) start++;
  // For "\tsome text  " start is 1 and end goes from 12 to 10, so 9 characters move. In an
  // all-white text start reaches the terminator and end stops there, which gives an empty text.
  size_t end = wcslen(text);
  while (end > start && white(text[end - 1])) end--;
  // The ranges overlap, hence memmove; the terminator is not moved along and is written
  // afterwards.
  if (start) memmove(text, text + start, (end - start) * sizeof(WCHAR));
  text[end - start] = 0;
  return text;
}
