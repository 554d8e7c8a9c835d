// LoadWeatherPanel: the first city of Weather Panel and today's record of its forecast
// file (17 lines a record: OLE date, high, low, ..., condition code on line 6). Lock
// window's thread; changes the weather globals.
#include <cmath>

#include "lock_globals.h"
#include "lock_settings.h"
#include "look_globals.h"
#include "weather.h"

constexpr int kRecordLines = 17;
constexpr int kMissing = -9999;

// The city: the first of at most eleven subkeys whose "order" is 0 or missing, else the
// eleventh. False when there is none.
static bool FindPanelCity(WCHAR (&city)[MAX_PATH + 1]) {
  HKEY cities = OpenWeatherKey(HKEY_CURRENT_USER, WeatherApp::PanelCities);
  if (!cities) return false;
  bool found = false;
  for (DWORD i = 0; i < 11 && !found; i++) {
    DWORD size = MAX_PATH + 1;
    if (RegEnumKeyExW(cities, i, city, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY key = nullptr;
    if (RegOpenKeyExW(cities, city, 0, 0, &key) != ERROR_SUCCESS) {
      if (i == 10) found = true;
      continue;
    }
    found = ReadWeatherDword(key, WeatherApp::PanelOrder) == 0 || i == 10;
    RegCloseKey(key);
  }
  RegCloseKey(cities);
  return found;
}

// One line as a number: at most 259 characters, the line end dropped.
static bool ReadNumberLine(FILE* file, int* value) {
  WCHAR line[260];
  if (!fgetws(line, 260, file)) return false;
  size_t n = wcslen(line);
  if (n > 0) line[n - 1] = 0;
  *value = 0;
  swscanf(line, u"%d", value);
  return true;
}

// Today's record: high, low and condition code. False at the end of the file.
static bool ReadTodaysRecord(FILE* file, int today, int* high, int* low, int* code) {
  for (;;) {
    int date = 0;
    if (!ReadNumberLine(file, &date)) return false;
    int values[kRecordLines] = {0};
    for (int line = 2; line <= kRecordLines; line++)
      if (!ReadNumberLine(file, &values[line - 1])) return false;
    if (date != today) continue;
    *high = values[1];
    *low = values[2];
    *code = values[5];
    return true;
  }
}

void LoadWeatherPanel() {
  ClearWeather();
  WCHAR city[MAX_PATH + 1] = {0};
  if (!FindPanelCity(city)) return;
  // The city's name becomes part of a file name: never a path.
  if (wcschr(city, u'\\') || wcschr(city, u'/')) {
    LogPrint(u"Weather Panel city %s is not a file name", city);
    return;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  DATE date = 0;
  SystemTimeToVariantTime(&now, &date);
  int today = (int)std::floor(date);

  WCHAR programPath[MAX_PATH] = {0};
  bool celsius = false;
  if (HKEY key = OpenWeatherKey(HKEY_CURRENT_USER, WeatherApp::PanelKey)) {
    ReadTextValue(key, WeatherApp::PanelProgramPath, programPath, MAX_PATH);
    DWORD m = (ReadWeatherDword(key, WeatherApp::PanelOptions) >> 5) & 7;
    celsius = m == 4 || (m == 1 && ReadWeatherDword(key, WeatherApp::PanelCustomConversions) == 1);
    RegCloseKey(key);
  }
  WCHAR path[MAX_PATH];
  if (swprintf(path, MAX_PATH, WeatherApp::PanelForecastFile, programPath, city) < 0) return;
  FILE* file = _wfopen(path, u"r");
  if (!file) return;
  int high = 0, low = 0, code = 0;
  bool found = ReadTodaysRecord(file, today, &high, &low, &code);
  fclose(file);
  if (!found) return;

  int icon = MapWeatherCode(code);
  auto shown = [&](int f) { return celsius ? FahrenheitToCelsius(f) : f; };
  if (high == kMissing && low == kMissing)
    wcscpy_s(PathBuf, u"-/-");
  else if (high == kMissing)
    swprintf(PathBuf, MAX_PATH, u"-/%d\u00B0", shown(low));
  else if (low == kMissing)
    swprintf(PathBuf, MAX_PATH, u"%d\u00B0/-", shown(high));
  else
    swprintf(PathBuf, MAX_PATH, u"%d\u00B0/%d\u00B0", shown(high), shown(low));
  DrawWeatherText();
  if (!LoadNumberedWeatherIcon(icon)) return;
  PlaceNumberedWeather();
  WeatherIcon = (BYTE)icon;
}
