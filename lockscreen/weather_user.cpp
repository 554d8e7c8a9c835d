// LoadUserWeather: the suite's own "UserWeather" text that any program may write:
// "C|icon|free text", "P|code|high|low" and "W|..." (mapped codes), "S|frame|high|low"
// (a frame of the strip). Lock window's thread; changes the weather globals.
#include <algorithm>

#include "lock_globals.h"
#include "look_globals.h"
#include "weather.h"

void LoadUserWeather() {
  ClearWeather();
  WCHAR text[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::UserWeather, text, MAX_PATH))) return;
  WCHAR type = text[0];
  int icon = BarField<int>(text, 2, u"%d");
  // WeatherIcon is a byte, and 0 means no weather.
  if (icon < 1 || icon > 255) {
    if (type == u'C' || type == u'P' || type == u'W' || type == u'S') LogPrint(u"UserWeather icon %d refused", icon);
    return;
  }
  switch (type) {
    case u'C': {
      const WCHAR* bar = wcschr(text, u'|');
      bar = bar ? wcschr(bar + 1, u'|') : nullptr;
      wcscpy_s(PathBuf, bar ? bar + 1 : u"");
      DrawWeatherText();
      if (!LoadNumberedWeatherIcon(icon)) return;
      PlaceNumberedWeather();
      break;
    }
    case u'P':
    case u'W':
      icon = MapWeatherCode(icon);
      SetTemperatureText(BarField<int>(text, 3, u"%d"), BarField<int>(text, 4, u"%d"));
      if (icon == 0 || !LoadNumberedWeatherIcon(icon)) return;
      PlaceNumberedWeather();
      break;
    case u'S':
      SetTemperatureText(BarField<int>(text, 3, u"%d"), BarField<int>(text, 4, u"%d"));
      if (!CutWeatherFrame(icon)) return;
      WeatherIconX = ScaleForDisplay(6);
      WeatherTextX = (ScaleForDisplay(44) - WeatherTextImg.width) / 2;
      break;
    default:
      // Any other letter names nothing to draw: no weather rather than a stale picture.
      return;
  }
  WeatherTextX = std::max(0, WeatherTextX);
  WeatherIconY = BottomCurtainY - WeatherIconImg.height;
  WeatherIcon = (BYTE)icon;
}
