// LoadPocketWeather: the home city's day of PocketWeather ("WD001".. values holding
// "yyyy/MM/dd|high|low|...|code"), stored in Celsius. Lock window's thread; changes the
// weather globals.
#include "lock_globals.h"
#include "lock_settings.h"
#include "look_globals.h"
#include "weather.h"

// The first day value holding today: "WD001".."WD099", then "WD1".."WD100".
static bool FindPocketDay(HKEY city, const WCHAR* today, WCHAR (&day)[MAX_PATH]) {
  WCHAR name[12];
  for (int pass = 0; pass < 2; pass++)
    for (int i = 1; i <= (pass == 0 ? 99 : 100); i++) {
      // The first pass pads to three digits, so 7 gives "WD007" and 42 gives "WD042"; the second
      // tries the same days unpadded, as "WD7" and "WD42".
      if (pass == 0)
        swprintf(name, 12, i < 10 ? u"WD00%d" : u"WD0%d", i);
      else
        swprintf(name, 12, u"WD%d", i);
      if (ReadTextValue(city, name, day, MAX_PATH) && wcsstr(day, today)) return true;
    }
  return false;
}

void LoadPocketWeather() {
  // Cleared first, so each early return below leaves no weather shown.
  ClearWeather();
  HKEY key = OpenWeatherKey(HKEY_CURRENT_USER, WeatherApp::PocketKey);
  if (!key) return;
  bool fahrenheit = ReadWeatherDword(key, WeatherApp::PocketUnits) != 0;
  WCHAR name[20], code[15] = {0};
  // The stored index counts from 0 and the value names from 1; a missing index reads as 0 and so
  // picks city 1.
  swprintf(name, 20, WeatherApp::PocketCityCode, (int)ReadWeatherDword(key, WeatherApp::PocketHomeCity) + 1);
  bool haveCode = ReadTextValue(key, name, code, 15);
  RegCloseKey(key);
  if (!haveCode || !code[0]) return;

  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\%s", WeatherApp::PocketKey, code);
  HKEY city = OpenWeatherKey(HKEY_CURRENT_USER, path);
  if (!city) return;
  WCHAR today[20] = {0}, day[MAX_PATH] = {0};
  GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"yyyy/MM/dd|", today, 20);
  // An empty date would match any day's text in wcsstr, so a failed date format must stop here.
  bool found = today[0] && FindPocketDay(city, today, day);
  RegCloseKey(city);
  if (!found) return;

  // Field 1 is the date, so the high is field 2.
  float high = BarField<float>(day, 2, u"%f"), low = BarField<float>(day, 3, u"%f");
  int icon = MapWeatherCode(BarField<int>(day, 9, u"%d"));
  if (fahrenheit)
    SetTemperatureText(CelsiusToFahrenheit(high), CelsiusToFahrenheit(low));
  else
    SetTemperatureText((int)(high + 0.5), (int)(low + 0.5));
  if (!LoadNumberedWeatherIcon(icon)) return;
  // Placement needs the sizes of both the rendered text and the loaded icon.
  PlaceNumberedWeather();
  WeatherIcon = (BYTE)icon;
}
