// The weather applications' data as the simulated phone can hold it: one writer per source
// and fixture, and the clearing of each source. Run in the ctl process.
#pragma once

#include <string>
#include <vector>

namespace sim {

struct WeatherSource {
  const char* name;                    // as `ctl weather` takes it
  int showWeather;                     // the lock screen's ShowWeather for it
  std::vector<const char*> fixtures;   // the first is the default
};

const std::vector<WeatherSource>& WeatherSources();
// Removes what the source's application keeps on the device.
void ClearWeatherSource(int showWeather);
// Writes the named fixture for the device's today; false (with a message) when it cannot.
bool WriteWeatherFixture(int showWeather, const std::string& fixture, std::string* error);

}  // namespace sim
