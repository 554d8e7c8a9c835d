// Today's weather on the lock screen: the seven readers of what the device's weather
// applications keep (or of the suite's own UserWeather text), each leaving an icon and a
// text in WeatherIconImg / WeatherTextImg with WeatherIcon non-zero, or WeatherIcon 0.
#pragma once

#include "lock_common.h"
#include "lock_texts.h"

// Runs the reader ShowWeather chooses (nothing for 0 or above 7), then places the icon.
void UpdateWeather();
// PathBuf rendered into WeatherTextImg.
void DrawWeatherText();

void LoadSpbWeather();       // 1
void LoadWeatherPanel();     // 2
void LoadPocketWeather();    // 3
void LoadHTCHomeWeather();   // 4
void LoadUserWeather();      // 5
void LoadManila2DWeather();  // 6
void LoadManila3DWeather();  // 7

// ---- shared by the readers ----------------------------------------------------------------
// Frames of the sky-code strip "weather.png".
constexpr int kWeatherStripFrames = 31;
// "%s\gfx\weather\<name>" into WeatherIconImg; false (logged) when it does not load.
bool LoadWeatherIcon(const WCHAR* name);
// The numbered icon "<n>.png".
bool LoadNumberedWeatherIcon(int n);
// Frame n of the strip into WeatherIconImg; false for a frame outside 0..30.
bool CutWeatherFrame(int n);
// Text of another application that may name an icon file: only 1 to maxDigits digits.
bool IsIconCode(const WCHAR* text, size_t maxDigits);
// "%d°/%d°" into PathBuf and rendered.
void SetTemperatureText(int high, int low);
// The numbered icons' placement: icon and text centred in the first 50 (scaled) pixels.
void PlaceNumberedWeather();
// Field n (1-based) of a "|"-separated text read with swscanf's format ("%d" or "%f"); 0
// when it does not read.
template <class T>
T BarField(const WCHAR* text, int n, const WCHAR* format) {
  WCHAR field[MAX_PATH];
  GetSeparatedField(text, n, u'|', field, MAX_PATH);
  T value = 0;
  swscanf(field, format, &value);
  return value;
}
// No weather is shown.
void ClearWeather();
// A DWORD of an open key; 0 when it is missing or not four bytes.
DWORD ReadWeatherDword(HKEY key, const WCHAR* name);
// An open key of root, or null.
HKEY OpenWeatherKey(HKEY root, const WCHAR* subkey);
