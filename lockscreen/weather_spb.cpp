// LoadSpbWeather: today's entries of the chosen city of Spb Weather ("Day0".."Day50",
// key=value texts), the midday sky code and the day's extremes. Lock window's thread;
// changes the weather globals.
#include <algorithm>

#include "lock_globals.h"
#include "lock_settings.h"
#include "look_globals.h"
#include "weather.h"

// The chosen city's key, or null.
static HKEY OpenSpbCity(DWORD cityId) {
  WCHAR path[MAX_PATH];
  // Slots 0 to 10 may have gaps, so a missing one is skipped instead of ending the search. The
  // matching key is returned open and the caller must close it; the others are closed here.
  for (int i = 0; i <= 10; i++) {
    swprintf(path, MAX_PATH, WeatherApp::SpbCity, i);
    HKEY city = OpenWeatherKey(HKEY_CURRENT_USER, path);
    if (!city) continue;
    if (ReadWeatherDword(city, WeatherApp::SpbId) == cityId) return city;
    RegCloseKey(city);
  }
  return nullptr;
}

void LoadSpbWeather() {
  HKEY settings = OpenWeatherKey(HKEY_CURRENT_USER, WeatherApp::SpbSettings);
  if (!settings) return;
  // Bits 8 to 11 hold the client number: options 0x0300 give 3. The value 15 is taken as client 0.
  int client = (int)((ReadWeatherDword(settings, WeatherApp::SpbViewsOptions) >> 8) & 0xF);
  if (client == 15) client = 0;
  bool wantF = (ReadWeatherDword(settings, WeatherApp::SpbUnits) & 0xF) != 0;
  RegCloseKey(settings);

  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, WeatherApp::SpbClient, client);
  DWORD cityId = 0;
  if (HKEY key = OpenWeatherKey(HKEY_CURRENT_USER, path)) {
    cityId = ReadWeatherDword(key, WeatherApp::SpbCityId);
    RegCloseKey(key);
  }
  WCHAR today[20] = {0};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"yyyyMMdd", today, 20);

  // The start values lie outside real temperatures, so the first entry of today replaces them.
  // Without such an entry sky stays 0 and they are never shown.
  int high = -200, low = 200, sky = 0, units = 0;
  if (HKEY city = OpenSpbCity(cityId)) {
    for (int d = 0; d <= 50; d++) {
      WCHAR name[10], entry[130] = {0}, date[31];
      swprintf(name, 10, u"Day%d", d);
      if (!ReadTextValue(city, name, entry, 130) || !entry[0]) continue;
      FindTextField(entry, u"fd=", date);
      if (_wcsicmp(date, today) != 0) continue;
      high = std::max(high, FindIntField(entry, u"thi="));
      low = std::min(low, FindIntField(entry, u"tlo="));
      int hour = FindIntField(entry, u"fhr=");
      // The first entry of today serves as a fallback, and one from 12 to 17 o'clock replaces it.
      // With entries at 8, 14 and 20 the sky of 14 stays, provided its code is not 0.
      if (sky == 0 || (hour >= 12 && hour <= 17)) {
        sky = FindIntField(entry, u"sc=") & 0xFF;
        units = FindIntField(entry, u"un=");
      }
    }
    RegCloseKey(city);
  }

  WeatherIconX = ScaleForDisplay(6);
  if (sky == 0 || !CutWeatherFrame(sky)) {
    UnloadSurface(WeatherTextImg, 1);
    ClearWeather();
    return;
  }
  // 513: the entries hold Celsius, 514: Fahrenheit.
  if (wantF && units < 514) {
    high = CelsiusToFahrenheit(high);
    low = CelsiusToFahrenheit(low);
  } else if (!wantF && units > 513) {
    high = FahrenheitToCelsius(high);
    low = FahrenheitToCelsius(low);
  }
  SetTemperatureText(high, low);
  // Centres the text: a column of 88 pixels and an image of 60 give x 14. An image wider than the
  // column starts at 0.
  WeatherTextX = std::max(0, (ScaleForDisplay(44) - WeatherTextImg.width) / 2);
  WeatherIcon = (BYTE)sky;
}
