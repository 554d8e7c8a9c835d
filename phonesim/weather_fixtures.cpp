// What the device's weather applications keep, written as fixtures for the device's today:
// registry values (Spb Weather, PocketWeather, the maker's two home screens, the suite's
// own UserWeather), Weather Panel's forecast file and the 3D home screen's two SQLite
// databases. Runs in the ctl process.
#include "weather_fixtures.h"

#include <sqlite3.h>

#include <cmath>

#include "ce.h"
#include "tovi_protocol.h"

namespace sim {
namespace {

using Text = std::u16string;

// The device's local date moved by days.
SYSTEMTIME DayFromToday(int days) {
  // The date is a count of days whose fraction is the time of day, so floor cuts it back to
  // midnight and adding days crosses month and year ends without extra work: 31 January 15:00 with
  // days = 1 comes out as 1 February 00:00.
  SYSTEMTIME now;
  GetLocalTime(&now);
  DATE date = 0;
  SystemTimeToVariantTime(&now, &date);
  SYSTEMTIME st = {};
  VariantTimeToSystemTime(std::floor(date) + days, &st);
  return st;
}

// The same midnight as a whole day number, counted from 30 December 1899; 1 January 1970 is 25569.
// Weather Panel's records and the weekday names in WriteManila3D build on it.
int OleDay(int days) {
  SYSTEMTIME st = DayFromToday(days);
  DATE date = 0;
  SystemTimeToVariantTime(&st, &date);
  return (int)std::floor(date);
}

// The picture is GetDateFormatW's, so "yyyyMMdd" gives 20240131. The result must fit 40 characters
// with its terminator. The locale matters only for pictures that spell out names, such as "ddd".
Text DateText(int days, const WCHAR* picture, LCID locale = LOCALE_SYSTEM_DEFAULT) {
  SYSTEMTIME st = DayFromToday(days);
  WCHAR out[40] = {0};
  GetDateFormatW(locale, 0, &st, picture, out, 40);
  return out;
}

void SetText(HKEY root, const Text& key, const WCHAR* name, const Text& value) {
  RegistrySetString(root, key.c_str(), name, value.c_str());
}
void SetDword(HKEY root, const Text& key, const WCHAR* name, DWORD value) {
  RegistrySetDWORD(root, key.c_str(), name, value);
}

// ---- 1 Spb Weather: entries for yesterday and today at 06, 12 and 18 hours -----------------
void WriteSpb(const std::string& fixture) {
  const Text settings = WeatherApp::SpbSettings;
  // 2 << 8 is 512, the value 2 in the second byte; the SpbClient key two lines down is numbered 2
  // as well.
  SetDword(HKEY_CURRENT_USER, settings, WeatherApp::SpbViewsOptions, 2 << 8);
  SetDword(HKEY_CURRENT_USER, settings, WeatherApp::SpbUnits, fixture == "fahrenheit" ? 1 : 0);
  // 4711 is the link to the city: it has to equal the SpbId written under city below, while the
  // other city has 1234.
  SetDword(HKEY_CURRENT_USER, FormatWide(WeatherApp::SpbClient, 2), WeatherApp::SpbCityId, 4711);
  // A city that is not the chosen one comes first.
  const Text other = FormatWide(WeatherApp::SpbCity, 0), city = FormatWide(WeatherApp::SpbCity, 1);
  const Text today = DateText(0, u"yyyyMMdd"), yesterday = DateText(-1, u"yyyyMMdd");
  SetDword(HKEY_CURRENT_USER, other, WeatherApp::SpbId, 1234);
  // This entry is for today too, but with 30 and 25, so a reader that takes the first city instead
  // of matching the id shows itself by these figures.
  SetText(HKEY_CURRENT_USER, other, u"Day0", u"fd=" + today + u";fhr=12;thi=30;tlo=25;sc=1;un=513");
  SetDword(HKEY_CURRENT_USER, city, WeatherApp::SpbId, 4711);
  int midday = fixture == "bad-frame" ? 200 : 7;
  // Day0 holds yesterday, so the number in the value's name does not tell the date; only fd does.
  // Today's entries are Day1 to Day3, told apart by fhr.
  SetText(HKEY_CURRENT_USER, city, u"Day0", u"fd=" + yesterday + u";fhr=12;thi=30;tlo=25;sc=1;un=513");
  SetText(HKEY_CURRENT_USER, city, u"Day1", u"fd=" + today + u";fhr=6;thi=4;tlo=-3;sc=3;un=513");
  // Only the midday entry depends on the fixture: sc is 200 for bad-frame and 7 otherwise, while
  // the 6 and 18 o'clock entries stay usable.
  SetText(HKEY_CURRENT_USER, city, u"Day2", FormatWide(u"fd=%s;fhr=12;thi=9;tlo=2;sc=%d;un=513", today.c_str(), midday));
  SetText(HKEY_CURRENT_USER, city, u"Day3", u"fd=" + today + u";fhr=18;thi=6;tlo=1;sc=9;un=513");
}

// ---- 2 Weather Panel: two cities, a forecast file of 17-line records ------------------------
const WCHAR kPanelProgram[] = u"\\Program Files\\WeatherPanel";

// The registry is written before the file, so a false return leaves the settings in place without
// a forecast. The next ClearWeatherSource removes them.
bool WritePanel(const std::string& fixture, std::string* error) {
  const Text cities = WeatherApp::PanelCities;
  // Alesund comes first by name but has order 2 against Bergen's 0, and only Bergen gets a
  // forecast file.
  SetDword(HKEY_CURRENT_USER, cities + u"\\Alesund", WeatherApp::PanelOrder, 2);
  SetDword(HKEY_CURRENT_USER, cities + u"\\Bergen", WeatherApp::PanelOrder, 0);
  SetText(HKEY_CURRENT_USER, WeatherApp::PanelKey, WeatherApp::PanelProgramPath, kPanelProgram);
  // options bits 5..7: 4 shows Celsius.
  SetDword(HKEY_CURRENT_USER, WeatherApp::PanelKey, WeatherApp::PanelOptions, fixture == "celsius" ? 4 << 5 : 0);
  SetDword(HKEY_CURRENT_USER, WeatherApp::PanelKey, WeatherApp::PanelCustomConversions, 0);
  // CreateDirectoryW makes one level at a time, so the parent goes first. The results are ignored
  // because an existing folder also counts as a failure; a folder that is really absent shows up
  // when the file is opened.
  CreateDirectoryW(kPanelProgram, nullptr);
  CreateDirectoryW((Text(kPanelProgram) + u"\\data").c_str(), nullptr);
  Text path = FormatWide(WeatherApp::PanelForecastFile, kPanelProgram, u"Bergen");
  FILE* file = _wfopen(path.c_str(), u"w");
  if (!file) {
    *error = "cannot write " + Utf16ToUtf8(path);
    return false;
  }
  // (day, high, low, code) per record; -9999 is a missing value.
  struct Record { int day, high, low, code; };
  std::vector<Record> records = {{-1, 40, 30, 1}, {0, 68, 50, 12}, {1, 60, 45, 18}};
  // records[1] is today's. With celsius its high is missing but its low of 50 stays; with none the
  // whole record goes and only yesterday and tomorrow are left.
  if (fixture == "celsius") records[1].high = -9999;
  if (fixture == "none") records.erase(records.begin() + 1);
  for (const Record& r : records) {
    const int lines[17] = {OleDay(r.day), r.high, r.low, 0, 0, r.code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v : lines) fputws(FormatWide(u"%d\r\n", v).c_str(), file);
  }
  fclose(file);
  return true;
}

// ---- 3 PocketWeather: the home city's days in Celsius --------------------------------------
void WritePocket(const std::string& fixture) {
  const Text key = WeatherApp::PocketKey;
  // The fixture changes this flag alone; the temperatures below are the same Celsius figures
  // either way, so a reader has to convert them for fahrenheit.
  SetDword(HKEY_CURRENT_USER, key, WeatherApp::PocketUnits, fixture == "fahrenheit" ? 1 : 0);
  // Counted from 0, home city 1 is the second code, NOXX0029, which is the city given both
  // yesterday and today below.
  SetDword(HKEY_CURRENT_USER, key, WeatherApp::PocketHomeCity, 1);
  SetText(HKEY_CURRENT_USER, key, FormatWide(WeatherApp::PocketCityCode, 1).c_str(), u"NOXX0001");
  SetText(HKEY_CURRENT_USER, key, FormatWide(WeatherApp::PocketCityCode, 2).c_str(), u"NOXX0029");
  const Text city = key + u"\\NOXX0029";
  SetText(HKEY_CURRENT_USER, city, u"WD001", DateText(-1, u"yyyy/MM/dd") + u"|1.0|0.0|x|x|x|x|x|1");
  // Nine fields split by bars: date, high, low, five placeholders and the code. The x fields keep
  // the code in ninth place.
  SetText(HKEY_CURRENT_USER, city, u"WD002", DateText(0, u"yyyy/MM/dd") + u"|12.4|-2.7|x|x|x|x|x|18");
  SetText(HKEY_CURRENT_USER, key + u"\\NOXX0001", u"WD001", DateText(0, u"yyyy/MM/dd") + u"|30.0|20.0|x|x|x|x|x|1");
}

// ---- 4 and 6: five forecast days from yesterday, in Fahrenheit -----------------------------
void WriteHomeScreen(bool manila2D, const std::string& fixture) {
  // Serves source 6 when manila2D is true and source 4 otherwise. The celsius fixture sets only
  // the flag; the stored temperatures stay in Fahrenheit.
  const WCHAR* settings = manila2D ? WeatherApp::Manila2DSettings : WeatherApp::HomeSettings;
  SetDword(HKEY_LOCAL_MACHINE, settings, WeatherApp::Celsius, fixture == "celsius" ? 1 : 0);
  // The same 2 is put into the Manila2DForecast key below, so the two have to change together.
  if (manila2D) SetDword(HKEY_LOCAL_MACHINE, settings, WeatherApp::CountryIndex, 2);
  const WCHAR* icons[5] = {u"01", manila2D ? u"12" : u"07", u"18", u"22", u"30"};
  // Index 1 is today, since the loop writes day i - 1. Only source 4 lists this fixture.
  if (fixture == "bad-icon") icons[1] = u"..";
  for (int i = 0; i < 5; i++) {
    Text key = manila2D ? FormatWide(WeatherApp::Manila2DForecast, 2, i) : FormatWide(WeatherApp::HomeForecast, i);
    // Locale 1033 is US English, so the day is written as "Mon" or "Tue" whatever language the
    // device is set to.
    SetText(HKEY_LOCAL_MACHINE, key, WeatherApp::DayCode, DateText(i - 1, u"ddd", 1033));
    SetText(HKEY_LOCAL_MACHINE, key, WeatherApp::Icon, icons[i]);
    // The figures fall from day to day so that each can be recognised: yesterday has 75 and 59,
    // today 72 and 57, the last day 63 and 51.
    SetText(HKEY_LOCAL_MACHINE, key, WeatherApp::HighTemp, FormatWide(u"%d", 75 - 3 * i));
    SetText(HKEY_LOCAL_MACHINE, key, WeatherApp::LowTemp, FormatWide(u"%d", 59 - 2 * i));
  }
}

// ---- 5 UserWeather, as any program may write it ---------------------------------------------
void WriteUser(const std::string& fixture) {
  // Any name other than strip, mapped and other gets the custom text; names are checked earlier,
  // in CtlWeather.
  const WCHAR* text = fixture == "strip" ? u"S|5|20|11" : fixture == "mapped" ? u"P|2|18|9"
                      : fixture == "other" ? u"X|3|1|1" : u"C|12|Light rain";
  SetText(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::UserWeather, text);
}

// ---- 7 the 3D home screen: city list, city database, forecast cache ------------------------
// A new database file at a device path (folders made), with the statements run in order.
bool MakeDatabase(const WCHAR* cePath, const std::vector<std::pair<const char*, std::vector<std::string>>>& statements,
                  std::string* error) {
  Text folder = cePath;
  // The search starts after the leading backslash and stops at the last one, so "\A\B\c.db" makes
  // "\A", then "\A\B", and never a folder with the file's name.
  for (size_t at = 0; (at = folder.find(u'\\', at + 1)) != Text::npos;) CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  // A file left from before would already have the table, and CREATE TABLE would then fail.
  DeleteFileW(cePath);
  std::string host;
  sqlite3* db = nullptr;
  // SQLite needs the host's path, not the device's. If the mapping fails, the open is skipped and
  // db stays null, which the error text and sqlite3_close below allow for.
  bool ok = CeHostFilePath(cePath, &host, nullptr) == ERROR_SUCCESS &&
            sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  for (const auto& s : statements) {
    if (!ok) break;
    sqlite3_stmt* st = nullptr;
    // Each statement is prepared only after the one before has run, because an INSERT cannot be
    // compiled until its table exists.
    ok = sqlite3_prepare_v2(db, s.first, -1, &st, nullptr) == SQLITE_OK;
    int i = 1;
    // Parameters are numbered from 1. Binding keeps the values out of the SQL text, and
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    for (const std::string& v : s.second) sqlite3_bind_text(st, i++, v.c_str(), -1, SQLITE_TRANSIENT);
    // None of the statements returns rows, so SQLITE_DONE is the one successful result.
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
  }
  // The message belongs to the connection, so it is read before the close.
  if (!ok) *error = "cannot write " + Utf16ToUtf8(cePath) + (db ? std::string(": ") + sqlite3_errmsg(db) : "");
  sqlite3_close(db);
  return ok;
}

bool WriteManila3D(const std::string& fixture, std::string* error) {
  const Text berlin = u"EUR|DE|DE001|BERLIN";
  SetText(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaCityList, u"EUR|NO|NO007|OSLO," + berlin);
  // Counted from 1, this is Berlin in the list above. The chain goes on from its code to id 12 in
  // the cities table and to cityId 12 in forecastPoints, so a change to any link breaks the
  // lookup.
  SetDword(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaCurrentCity, 2);
  SetDword(HKEY_CURRENT_USER, WeatherApp::ManilaKey, WeatherApp::ManilaFahrenheit, fixture == "celsius" ? 0 : 1);
  static const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // Day number 0 was a Saturday, hence the + 6: 25569, a Thursday, gives 25575 % 7 = 4.
  const std::string today = kDays[(OleDay(0) + 6) % 7], tomorrow = kDays[(OleDay(1) + 6) % 7];
  // A code that would change the query if it were pasted into it.
  if (!MakeDatabase(WeatherApp::ManilaCitiesDb,
                    {{"CREATE TABLE cities (id TEXT, accuweatherCode TEXT, name TEXT)", {}},
                     {"INSERT INTO cities VALUES ('7', ?, 'Oslo')", {"EUR|NO|NO007|OSLO"}},
                     {"INSERT INTO cities VALUES ('99', ?, 'Nowhere')", {"x' OR '1'='1"}},
                     {"INSERT INTO cities VALUES ('12', ?, 'Berlin')", {Utf16ToUtf8(berlin)}}},
                    error))
    return false;
  // The city database is already good at this point, so a reader gets as far as the forecast
  // before it fails. A failed open here leaves error empty, and CtlWeather then prints its general
  // message.
  if (fixture == "corrupt") {
    DeleteFileW(WeatherApp::ManilaForecastDb);
    FILE* f = _wfopen(WeatherApp::ManilaForecastDb, u"w");
    if (!f) return false;
    for (int i = 0; i < 64; i++) fputws(u"not a database, only text ", f);
    fclose(f);
    return true;
  }
  // The table has its usual name but icon in place of conditionIcon and no temperatures, so a
  // query for the usual columns cannot be prepared.
  if (fixture == "other-schema")
    return MakeDatabase(WeatherApp::ManilaForecastDb,
                        {{"CREATE TABLE forecastPoints (cityId TEXT, dayOfWeek TEXT, icon TEXT)", {}},
                         {"INSERT INTO forecastPoints VALUES ('12', ?, '7')", {today}}},
                        error);
  const char* insert = "INSERT INTO forecastPoints VALUES (?, ?, ?, ?, ?, ?, ?)";
  std::vector<std::pair<const char*, std::vector<std::string>>> rows = {
      {"CREATE TABLE forecastPoints (cityId TEXT, dayOfWeek TEXT, conditionIcon TEXT, highF TEXT, lowF TEXT, "
       "highC TEXT, lowC TEXT)",
       {}},
      {insert, {"7", today, "1", "90", "80", "32", "27"}},
      {insert, {"12", tomorrow, "18", "40", "30", "4", "-1"}}};
  // The one row that matches both Berlin and today. Without it, Oslo's row for today and Berlin's
  // for tomorrow remain, each wrong in one respect.
  if (fixture != "tomorrow") rows.push_back({insert, {"12", today, "7", "46", "34", "8", "1"}});
  return MakeDatabase(WeatherApp::ManilaForecastDb, rows, error);
}

}  // namespace

// Built once and kept for the life of the process, so FindSource may return pointers into it. The
// numbers must agree with the cases of both switches below, and a fixture name no writer tests for
// gets that writer's ordinary data.
const std::vector<WeatherSource>& WeatherSources() {
  static const std::vector<WeatherSource> sources = {
      {"spb", 1, {"celsius", "fahrenheit", "bad-frame"}},
      {"panel", 2, {"fahrenheit", "celsius", "none"}},
      {"pocket", 3, {"celsius", "fahrenheit"}},
      {"htchome", 4, {"fahrenheit", "celsius", "bad-icon"}},
      {"user", 5, {"custom", "strip", "mapped", "other"}},
      {"manila2d", 6, {"fahrenheit", "celsius"}},
      {"manila3d", 7, {"fahrenheit", "celsius", "tomorrow", "corrupt", "other-schema"}},
  };
  return sources;
}

// Results are ignored, since a source that was never written has nothing to delete. A number
// outside 1 to 7 does nothing.
void ClearWeatherSource(int showWeather) {
  switch (showWeather) {
    case 1: RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Spb Software House"); break;
    case 2:
      RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\MarsWare");
      // The path has to be formed just as WritePanel forms it. The folders stay.
      DeleteFileW(FormatWide(WeatherApp::PanelForecastFile, kPanelProgram, u"Bergen").c_str());
      break;
    case 3: RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\SBSH"); break;
    case 4: RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\HTC\\HTCHome"); break;
    // Only the value goes: the key is the suite's own and may hold other settings.
    case 5: {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, RegValue::UserWeather);
        RegCloseKey(key);
      }
      break;
    }
    case 6: RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\HTC\\Manila2D"); break;
    case 7:
      RegDeleteKeyW(HKEY_CURRENT_USER, WeatherApp::ManilaKey);
      DeleteFileW(WeatherApp::ManilaCitiesDb);
      DeleteFileW(WeatherApp::ManilaForecastDb);
      break;
    default: break;
  }
}

// Clearing first keeps the parts of an earlier fixture from mixing with the new one. Only sources
// 2 and 7 can fail; an unknown number returns false and leaves error as it was.
bool WriteWeatherFixture(int showWeather, const std::string& fixture, std::string* error) {
  ClearWeatherSource(showWeather);
  switch (showWeather) {
    case 1: WriteSpb(fixture); return true;
    case 2: return WritePanel(fixture, error);
    case 3: WritePocket(fixture); return true;
    case 4: WriteHomeScreen(false, fixture); return true;
    case 5: WriteUser(fixture); return true;
    case 6: WriteHomeScreen(true, fixture); return true;
    case 7: return WriteManila3D(fixture, error);
    default: return false;
  }
}

}  // namespace sim
