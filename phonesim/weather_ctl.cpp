// `phonesim ctl weather`: the device's weather applications as a person sets them up.
//
//   weather list               "NAME<TAB>SHOWWEATHER<TAB>FIXTURE,FIXTURE,..." a line per
//                              source (the first fixture is the default)
//   weather SOURCE [FIXTURE]   writes the source's data for the device's today (its old
//                              data removed first); SOURCE is a name or 1..7
//   weather clear              removes every source's data
//
// Runs in the ctl process.
#include <cstdio>
#include <cstring>
#include <string>

#include "server.h"
#include "weather_fixtures.h"

namespace sim {
namespace {

const WeatherSource* FindSource(const char* name) {
  for (const WeatherSource& s : WeatherSources())
    if (!strcmp(name, s.name) || std::to_string(s.showWeather) == name) return &s;
  return nullptr;
}

int CtlWeather(int argc, char** argv) {
  if (argc == 2 && !strcmp(argv[1], "list")) {
    for (const WeatherSource& s : WeatherSources()) {
      std::string fixtures;
      for (const char* f : s.fixtures) fixtures += (fixtures.empty() ? "" : ",") + std::string(f);
      printf("%s\t%d\t%s\n", s.name, s.showWeather, fixtures.c_str());
    }
    return 0;
  }
  if (argc == 2 && !strcmp(argv[1], "clear")) {
    for (const WeatherSource& s : WeatherSources()) ClearWeatherSource(s.showWeather);
    return 0;
  }
  const WeatherSource* source = argc == 2 || argc == 3 ? FindSource(argv[1]) : nullptr;
  if (!source) {
    fprintf(stderr, "usage: weather list | weather clear | weather SOURCE [FIXTURE]\n");
    return 2;
  }
  std::string fixture = argc == 3 ? argv[2] : source->fixtures[0];
  bool known = false;
  for (const char* f : source->fixtures) known = known || fixture == f;
  if (!known) {
    fprintf(stderr, "weather: %s has no fixture %s (see weather list)\n", source->name, fixture.c_str());
    return 2;
  }
  std::string error;
  if (!WriteWeatherFixture(source->showWeather, fixture, &error)) {
    fprintf(stderr, "weather: %s\n", error.empty() ? "cannot write the fixture" : error.c_str());
    return 1;
  }
  return 0;
}

CtlCommand g_verb("weather", "weather list | weather clear | weather SOURCE [FIXTURE]   (weather applications' data)",
                  CtlWeather);

}  // namespace
}  // namespace sim
