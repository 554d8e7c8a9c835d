// UpdateWeather and what the seven weather readers share: the icon files, the strip's
// frames, the text. Runs on the lock window's thread; changes WeatherIcon, WeatherIconImg,
// WeatherTextImg, WeatherAlpha and PathBuf.
#include "weather.h"

#include "frame_render.h"
#include "layout.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"

void ClearWeather() { WeatherIcon = 0; }

DWORD ReadWeatherDword(HKEY key, const WCHAR* name) {
  DWORD value = 0, size = sizeof(value);
  if (RegQueryValueExW(key, name, nullptr, nullptr, (LPBYTE)&value, &size) != ERROR_SUCCESS || size != sizeof(value))
    return 0;
  return value;
}

HKEY OpenWeatherKey(HKEY root, const WCHAR* subkey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, 0, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

void UpdateWeather() {
  DebugLog(u"Update Weather %d", ShowWeather);
  switch (ShowWeather) {
    case 1: LoadSpbWeather(); break;
    case 2: LoadWeatherPanel(); break;
    case 3: LoadPocketWeather(); break;
    case 4: LoadHTCHomeWeather(); break;
    case 5: LoadUserWeather(); break;
    case 6: LoadManila2DWeather(); break;
    case 7: LoadManila3DWeather(); break;
    default: return;
  }
  if (DebugOn) WeatherAlpha = 12;
  // The icon's height places it on the bottom curtain.
  LayoutWeather();
  WakeScreenTimer(0);
}

void DrawWeatherText() { RenderLockText(WeatherTextImg, LabelFontHeight, 600, TextColour, PathBuf, DT_SINGLELINE); }

void SetTemperatureText(int high, int low) {
  swprintf(PathBuf, MAX_PATH, u"%d\u00B0/%d\u00B0", high, low);
  DrawWeatherText();
}

// A picture of the install folder (path from its root) into target.
static bool LoadInstalledImage(Surface& target, const WCHAR* path) {
  WCHAR full[MAX_PATH];
  if (swprintf(full, MAX_PATH, u"%s%s", InstallDir, path) < 0) return false;
  if (LoadSkinImage(target, full)) return true;
  LogPrint(u"cannot load weather icon %s", full);
  UnloadSurface(target, 1);
  return false;
}

bool LoadWeatherIcon(const WCHAR* name) {
  WCHAR path[MAX_PATH];
  if (swprintf(path, MAX_PATH, u"\\gfx\\weather\\%s", name) < 0) return false;
  return LoadInstalledImage(WeatherIconImg, path);
}

bool LoadNumberedWeatherIcon(int n) {
  WCHAR name[20];
  swprintf(name, 20, u"%d.png", n);
  return LoadWeatherIcon(name);
}

bool CutWeatherFrame(int n) {
  // The frame number comes from another program: a frame outside the strip is no icon.
  if (n < 0 || n >= kWeatherStripFrames) {
    LogPrint(u"weather frame %d is not in the strip", n);
    return false;
  }
  // A surface of its own: the weather may update under a screen that uses the scratch image.
  Surface strip;
  if (!LoadInstalledImage(strip, u"\\gfx\\weather\\weather.png")) return false;
  int w = strip.width / kWeatherStripFrames;
  bool cut = w > 0 && CopyRegion(WeatherIconImg, strip, w, strip.height, n * w, 0, 0);
  if (!cut) UnloadSurface(WeatherIconImg, 1);
  return cut;
}

void PlaceNumberedWeather() {
  WeatherIconX = (ScaleForDisplay(50) - WeatherIconImg.width) / 2;
  WeatherTextX = (ScaleForDisplay(50) - WeatherTextImg.width) / 2;
  WeatherIconY = BottomCurtainY - WeatherIconImg.height;
}

bool IsIconCode(const WCHAR* text, size_t maxDigits) {
  size_t n = text ? wcslen(text) : 0;
  if (n == 0 || n > maxDigits) return false;
  for (size_t i = 0; i < n; i++)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}
