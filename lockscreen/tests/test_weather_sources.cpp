// Each weather reader on the fixtures `phonesim ctl weather` writes: today's entry, the
// units, missing values, the next day when today has none, the icon each one picks (the
// loaded image compared with the icon file), and what becomes of bad data from the
// other applications: frames outside the strip, icon texts that are not numbers, databases
// that are damaged, of another shape or held locked.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "image_load.h"
#include "look_test_support.h"
#include "weather.h"

namespace {

class WeatherSources : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    // A Saturday: the 3D home screen's next day wraps round to Sunday.
    ASSERT_EQ(dev().Ctl({"clock", "set", "2026-12-19T10:00"}).status, 0);
    looktest::OpenPhone(0);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    BottomCurtainY = 340;
    TextShadow = 0;
    TextColour = 0xFFFFFF;
    ShadowColour = 0;
    DebugOn = false;
  }
  void Load(const std::string& source, const std::string& fixture) {
    ASSERT_EQ(dev().Ctl({"weather", "clear"}).status, 0);
    auto r = dev().Ctl({"weather", source, fixture});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void Run(int showWeather) {
    ShowWeather = (BYTE)showWeather;
    WeatherIcon = 0;
    UnloadSurface(WeatherIconImg, 1);
    PathBuf[0] = 0;
    UpdateWeather();
  }
  // The icon as it should be: a file of gfx\weather, or frame n of the strip ("strip:n").
  void ExpectIcon(const std::string& icon) {
    Surface want;
    std::u16string dir = u"\\Program Files\\Tovi\\gfx\\weather\\";
    if (icon.rfind("strip:", 0) == 0) {
      Surface strip;
      ASSERT_TRUE(LoadSurface(strip, Display, (dir + u"weather.png").c_str(), 0, 0, 0, 0));
      int w = strip.width / kWeatherStripFrames;
      ASSERT_TRUE(CopyRegion(want, strip, w, strip.height, std::stoi(icon.substr(6)) * w, 0, 0));
    } else {
      ASSERT_TRUE(LoadSurface(want, Display, (dir + Utf8ToUtf16(icon)).c_str(), 0, 0, 0, 0)) << icon;
    }
    ASSERT_EQ(WeatherIconImg.width, want.width) << icon;
    ASSERT_EQ(WeatherIconImg.height, want.height) << icon;
    EXPECT_EQ(memcmp(WeatherIconImg.pixels, want.pixels, (size_t)want.width * want.height * 2), 0) << icon;
  }
};

struct Case {
  const char* source;
  const char* fixture;
  int showWeather;
  int icon;          // 0: no weather
  const char* text;  // what the text image was rendered from
  const char* image;
};

const Case kCases[] = {
    // The midday entry's sky code wins; the extremes are over all of today's entries.
    {"spb", "celsius", 1, 7, "9°/-3°", "strip:7"},
    {"spb", "fahrenheit", 1, 7, "48°/27°", "strip:7"},
    {"spb", "bad-frame", 1, 0, nullptr, nullptr},
    {"panel", "fahrenheit", 2, 12, "68°/50°", "12.png"},
    {"panel", "celsius", 2, 12, "-/10°", "12.png"},  // high missing, low 50°F
    {"panel", "none", 2, 0, nullptr, nullptr},
    // Stored Celsius: 12.4 and -2.7 shown as the integer part of v + 0.5, or converted.
    {"pocket", "celsius", 3, 6, "12°/-2°", "6.png"},
    {"pocket", "fahrenheit", 3, 6, "54°/27°", "6.png"},
    {"htchome", "fahrenheit", 4, 7, "72°/57°", "HH_WEATHER_07.png"},
    {"htchome", "celsius", 4, 7, "22°/14°", "HH_WEATHER_07.png"},
    {"htchome", "bad-icon", 4, 0, nullptr, nullptr},
    {"user", "custom", 5, 12, "Light rain", "12.png"},
    {"user", "strip", 5, 5, "20°/11°", "strip:5"},
    {"user", "mapped", 5, 1, "18°/9°", "1.png"},
    {"user", "other", 5, 0, nullptr, nullptr},
    {"manila2d", "fahrenheit", 6, 12, "72°/57°", "HH_WEATHER_12.png"},
    {"manila2d", "celsius", 6, 12, "22°/14°", "HH_WEATHER_12.png"},
    {"manila3d", "fahrenheit", 7, 7, "46°/34°", "HH_WEATHER_07.png"},  // one-character code
    {"manila3d", "celsius", 7, 7, "8°/1°", "HH_WEATHER_07.png"},
    {"manila3d", "tomorrow", 7, 18, "40°/30°", "HH_WEATHER_18.png"},
    {"manila3d", "corrupt", 7, 0, nullptr, nullptr},
    {"manila3d", "other-schema", 7, 0, nullptr, nullptr},
};

TEST_F(WeatherSources, EachReaderOnEachFixture) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.fixture);
    Load(c.source, c.fixture);
    Run(c.showWeather);
    EXPECT_EQ(WeatherIcon, c.icon);
    if (!c.icon) continue;
    EXPECT_EQ(Utf16ToUtf8(PathBuf), c.text);
    EXPECT_TRUE(SurfaceHasPixels(WeatherTextImg));
    ExpectIcon(c.image);
  }
}

TEST_F(WeatherSources, PlacementFollowsTheSource) {
  Load("spb", "celsius");
  Run(1);
  EXPECT_EQ(WeatherIconX, 6);
  EXPECT_EQ(WeatherIconY, 340 - WeatherIconImg.height - 1);
  Load("htchome", "fahrenheit");
  Run(4);
  EXPECT_EQ(WeatherIconX, 0);
  EXPECT_EQ(WeatherTextX, std::max(0, (WeatherIconImg.width - WeatherTextImg.width) / 2));
  Load("manila3d", "fahrenheit");
  Run(7);
  EXPECT_EQ(WeatherIconX, -1);
  EXPECT_EQ(WeatherIconY, 340 - WeatherIconImg.height + 2);
  Load("panel", "fahrenheit");
  Run(2);
  EXPECT_EQ(WeatherIconX, (50 - WeatherIconImg.width) / 2);
  EXPECT_EQ(WeatherIconY, 340 - WeatherIconImg.height);
}

TEST_F(WeatherSources, OnlyTheChosenSourceRuns) {
  Load("spb", "celsius");
  Run(2);
  EXPECT_EQ(WeatherIcon, 0);
  Run(0);
  EXPECT_EQ(WeatherIcon, 0);
  Run(8);
  EXPECT_EQ(WeatherIcon, 0);
  // With DebugOn every update fades the weather in again from 12.
  DebugOn = true;
  WeatherAlpha = 32;
  Run(1);
  EXPECT_EQ(WeatherIcon, 7);
  EXPECT_EQ(WeatherAlpha, 12);
  DebugOn = false;
  // Without Spb Weather's settings key its reader leaves the weather as it was.
  ASSERT_EQ(dev().Ctl({"weather", "clear"}).status, 0);
  WeatherIcon = 7;
  LoadSpbWeather();
  EXPECT_EQ(WeatherIcon, 7);
}

// UserWeather is written by any program: numbers outside what can be drawn show nothing.
TEST_F(WeatherSources, UserWeatherTakesOnlyDrawableIcons) {
  const struct {
    const char16_t* text;
    int icon;
  } cases[] = {
      {u"S|30|1|1", 30},  {u"S|31|1|1", 0},       {u"S|-1|1|1", 0},   {u"S|255|1|1", 0},
      {u"C|12|", 12},     {u"C|300|x", 0},        {u"C|-4|x", 0},     {u"C|..\\..\\x|t", 0},
      {u"P|999|1|1", 0},  {u"W|17|30|20", 3},     {u"c|12|x", 0},     {u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::UserWeather, c.text), S_OK);
    Run(5);
    EXPECT_EQ(WeatherIcon, c.icon);
  }
  // Type C's text is everything after the second bar, bars included.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::UserWeather, u"C|12|Rain | wind"), S_OK);
  Run(5);
  EXPECT_EQ(std::u16string(PathBuf), u"Rain | wind");
}

TEST_F(WeatherSources, AForecastCacheHeldLockedGivesNoWeatherSoon) {
  Load("manila3d", "fahrenheit");
  std::string host = dev().HostPath("\\Application Data\\HTC\\databases\\forecast_cache.db");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(host.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  Run(7);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(WeatherIcon, 0);
  EXPECT_LT(seconds, 10.0);  // generous: a few bounded waits
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  Run(7);
  EXPECT_EQ(WeatherIcon, 7);
}

}  // namespace
