// LoadHTCHomeWeather and LoadManila2DWeather: the five forecast keys of the maker's two
// home screens (HKLM), today's by its English day name, in Fahrenheit. Lock window's
// thread; changes the weather globals.
#include <algorithm>

#include "lock_globals.h"
#include "lock_settings.h"
#include "look_globals.h"
#include "weather.h"

// forecastKey is a format taking (country, day) or (day) alone.
static void LoadHomeScreenWeather(const WCHAR* settingsKey, const WCHAR* forecastKey, bool byCountry) {
  ClearWeather();
  HKEY settings = OpenWeatherKey(HKEY_LOCAL_MACHINE, settingsKey);
  if (!settings) return;
  bool celsius = ReadWeatherDword(settings, WeatherApp::Celsius) == 1;
  int country = byCountry ? (int)ReadWeatherDword(settings, WeatherApp::CountryIndex) : 0;
  RegCloseKey(settings);

  WCHAR today[10] = {0};
  GetDateFormatW(1033, 0, nullptr, u"ddd", today, 10);
  DebugLog(u"HTC %s", today);
  WCHAR path[MAX_PATH], dayCode[5], icon[3] = {0}, high[MAX_PATH] = {0}, low[MAX_PATH] = {0};
  bool found = false;
  for (int i = 0; i < 5 && !found; i++) {
    if (byCountry)
      swprintf(path, MAX_PATH, forecastKey, country, i);
    else
      swprintf(path, MAX_PATH, forecastKey, i);
    HKEY day = OpenWeatherKey(HKEY_LOCAL_MACHINE, path);
    if (!day) return;
    dayCode[0] = 0;
    if (ReadTextValue(day, WeatherApp::DayCode, dayCode, 5) && _wcsicmp(dayCode, today) == 0) {
      found = true;
      ReadTextValue(day, WeatherApp::Icon, icon, 3);
      ReadTextValue(day, WeatherApp::HighTemp, high, MAX_PATH);
      ReadTextValue(day, WeatherApp::LowTemp, low, MAX_PATH);
    }
    RegCloseKey(day);
  }
  if (!found) return;
  // The icon text names a file: only digits.
  if (!IsIconCode(icon, 2)) {
    LogPrint(u"HTC weather icon %s is not an icon number", icon);
    return;
  }
  int h = 0, l = 0;
  swscanf(high, u"%d", &h);
  swscanf(low, u"%d", &l);
  if (celsius) {
    h = FahrenheitToCelsius(h);
    l = FahrenheitToCelsius(l);
  }
  SetTemperatureText(h, l);
  WCHAR name[40];
  swprintf(name, 40, u"HH_WEATHER_%s.png", icon);
  if (!LoadWeatherIcon(name)) return;
  WeatherIconX = 0;
  WeatherTextX = std::max(0, (WeatherIconImg.width - WeatherTextImg.width) / 2);
  WeatherIconY = BottomCurtainY - WeatherIconImg.height;
  WeatherIcon = (BYTE)_wtoi(icon);
}

void LoadHTCHomeWeather() { LoadHomeScreenWeather(WeatherApp::HomeSettings, WeatherApp::HomeForecast, false); }

void LoadManila2DWeather() {
  LoadHomeScreenWeather(WeatherApp::Manila2DSettings, WeatherApp::Manila2DForecast, true);
}
