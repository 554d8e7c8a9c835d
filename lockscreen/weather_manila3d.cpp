// LoadManila3DWeather: the current city of the 3D home screen, its id from the city
// database and today's (else tomorrow's) row of the forecast cache. Every text from the
// other application reaches SQL only as a bound value. Lock window's thread; changes the
// weather globals.
#include <algorithm>

#include "lock_globals.h"
#include "lang_file.h"
#include "lock_texts.h"
#include "look_globals.h"
#include "sqlite_db.h"
#include "weather.h"

static const WCHAR* const kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                          u"Thursday", u"Friday", u"Saturday"};

// Units: "Weather.Fahrenheit" when present, else the opposite of "Weather.Celsius" when
// present, else Celsius.
static bool ManilaWantsFahrenheit() {
  DWORD v = 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaFahrenheit, &v)))
    return v != 0;
  if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaCelsius, &v)))
    return v == 0;
  return false;
}

static bool OpenOrLog(SqliteDb& db, const WCHAR* path) {
  if (db.Open(path)) return true;
  LogPrint(u"SQL error: %s", db.ErrorText());
  return false;
}

// A failed statement is logged whatever DebugOn says: the other application's database is
// locked, damaged or not of the expected shape.
static void QueryOrLog(SqliteDb& db, const WCHAR* sql, std::initializer_list<const WCHAR*> values) {
  DebugLog(u"%s", sql);
  db.Query(sql, values);
  if (db.Rows() == 0 && db.Columns() == 0 && db.ErrorText()[0]) LogPrint(u"SQL error: %s", db.ErrorText());
}

// The city's id in the city database ("" when there is none); false when the database is
// there but does not open.
static bool FindCityId(SqliteDb& db, const WCHAR* cityCode, WCHAR (&id)[260]) {
  id[0] = 0;
  if (!FileExists(WeatherApp::ManilaCitiesDb)) return true;
  if (!OpenOrLog(db, WeatherApp::ManilaCitiesDb)) return false;
  QueryOrLog(db, u"SELECT id FROM cities WHERE accuweatherCode = ?", {cityCode});
  wcscpy_s(id, db.Cell(0, 1));
  db.Close();
  DebugLog(u"id %s", id);
  return true;
}

// Today's forecast row, or the next day's; false when neither has one.
static bool QueryForecast(SqliteDb& db, const WCHAR* id, bool fahrenheit) {
  const WCHAR* sql = fahrenheit ? u"SELECT conditionIcon, highF, lowF FROM forecastPoints WHERE cityId = ? AND dayOfWeek = ?"
                                : u"SELECT conditionIcon, highC, lowC FROM forecastPoints WHERE cityId = ? AND dayOfWeek = ?";
  SYSTEMTIME now;
  GetLocalTime(&now);
  int day = now.wDayOfWeek % 7;
  QueryOrLog(db, sql, {id, kDayNames[day]});
  DebugLog(u"QResult %d %d", db.Columns(), db.Rows());
  if (db.Rows() > 0 && db.Columns() > 0) return true;
  QueryOrLog(db, sql, {id, kDayNames[(day + 1) % 7]});
  DebugLog(u"2nd QResult %d %d", db.Columns(), db.Rows());
  return db.Rows() > 0 && db.Columns() > 0;
}

static bool ShowForecastRow(SqliteDb& db) {
  WCHAR icon[4] = {0}, high[8] = {0}, low[8] = {0};
  wcsncpy_s(icon, 4, db.Cell(0, 1), _TRUNCATE);
  wcsncpy_s(high, 8, db.Cell(1, 1), _TRUNCATE);
  wcsncpy_s(low, 8, db.Cell(2, 1), _TRUNCATE);
  DebugLog(u"Forecast: %s, %s, %s", icon, high, low);
  // The icon code names a file: only digits.
  if (!IsIconCode(icon, 3) || _wtoi(icon) < 1 || _wtoi(icon) > 255) {
    LogPrint(u"Manila weather icon %s is not an icon number", icon);
    return false;
  }
  swprintf(PathBuf, MAX_PATH, u"%s\u00B0/%s\u00B0", high, low);
  DrawWeatherText();
  WCHAR name[40];
  swprintf(name, 40, wcslen(icon) == 1 ? u"HH_WEATHER_0%s.png" : u"HH_WEATHER_%s.png", icon);
  if (!LoadWeatherIcon(name)) return false;
  WeatherIconX = -ScaleForDisplay(1);
  WeatherTextX = std::max(0, WeatherIconX + (WeatherIconImg.width - WeatherTextImg.width) / 2);
  WeatherIconY = BottomCurtainY - WeatherIconImg.height - 2 * WeatherIconX;
  WeatherIcon = (BYTE)_wtoi(icon);
  return true;
}

void LoadManila3DWeather() {
  ClearWeather();
  WCHAR list[MAX_PATH] = {0};
  DWORD n = 0;
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaCityList, list, MAX_PATH)) ||
      FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaCurrentCity, &n)))
    return;
  bool fahrenheit = ManilaWantsFahrenheit();
  WCHAR cityCode[MAX_PATH];
  GetCsvField(list, (int)n, cityCode, MAX_PATH);
  DebugLog(u"City Code: %s", cityCode);

  SqliteDb db;
  WCHAR id[260];
  if (!FindCityId(db, cityCode, id) || !FileExists(WeatherApp::ManilaForecastDb)) return;
  if (!OpenOrLog(db, WeatherApp::ManilaForecastDb)) return;
  // The home screen keeps its cache open: share it rather than lock it.
  QueryOrLog(db, u"PRAGMA locking_mode = NORMAL;", {});
  DebugLog(u"QResult %d %d", db.Columns(), db.Rows());
  QueryOrLog(db, u"PRAGMA locking_mode;", {});
  DebugLog(u"QResult %d %d", db.Columns(), db.Rows());
  DebugLog(u"QResult %s", db.Cell(0, 1));
  if (QueryForecast(db, id, fahrenheit)) ShowForecastRow(db);
  db.Close();
  DebugLog(u"SQL End");
}
