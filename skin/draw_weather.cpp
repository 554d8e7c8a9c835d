// Weather icons: one drawing per sky condition, and three numbering schemes that map
// onto the conditions (the 31-frame strip, the numbered set, the home-screen codes).
#include <cmath>

#include "draw_kit.h"

namespace skin {

namespace {

// The shared middle step between an icon number and a picture: NumberedSky and StripSky turn
// numbers into these values, and DrawSky turns each value into shapes. A new value needs its own
// case in DrawSky, which has no default and would otherwise draw nothing.
enum Sky {
  Sunny, MostlySunny, PartlySunny, Cloudy, Overcast, Fog, Showers, Rain, Thunder, Flurries,
  Snow, Sleet, FreezingRain, RainSnow, Windy, Hot, Cold, ClearNight, PartlyCloudyNight,
  NightShowers, NightThunder, NightSnow, Unknown
};

// Home-screen codes 1..44 and the numbered set share one table (the numbered set also
// covers 0 and 45..47, which custom weather texts may use).
Sky NumberedSky(int n) {
  // The position in the list is the code, so entries can't be inserted or dropped without shifting
  // the later ones. A list that is too short still compiles, and the slots left over become Sunny,
  // the enumerator with value 0.
  static const Sky table[48] = {
      Unknown,     Sunny,        MostlySunny, PartlySunny, PartlySunny, Fog,          // 0-5
      Cloudy,      Cloudy,       Overcast,    Cloudy,      Cloudy,      Fog,          // 6-11
      Showers,     Showers,      Showers,     Thunder,     Thunder,     Thunder,      // 12-17
      Rain,        Flurries,     Flurries,    Flurries,    Snow,        Snow,         // 18-23
      Sleet,       Sleet,        FreezingRain, Cloudy,     Cloudy,      RainSnow,     // 24-29
      Hot,         Cold,         Windy,       ClearNight,  ClearNight,  PartlyCloudyNight,  // 30-35
      PartlyCloudyNight, Fog,    Cloudy,      NightShowers, NightShowers, NightThunder,  // 36-41
      NightThunder, NightSnow,   NightSnow,   Rain,        Snow,        Thunder};     // 42-47
  // Codes outside 0..47 get the Unknown picture, so 47 gives Thunder and 48 gives Unknown.
  return n >= 0 && n < 48 ? table[n] : Unknown;
}

// n must be a frame index from 0 to kWeatherFrames - 1, as it goes straight into the table. Frames
// 0 to 21 follow the order of Sky, 22 to 29 repeat earlier conditions, and 30 is Unknown.
Sky StripSky(int n) {
  static const Sky table[kWeatherFrames] = {
      Sunny,     MostlySunny, PartlySunny, Cloudy,   Overcast,     Fog,          Showers,
      Rain,      Thunder,     Flurries,    Snow,     Sleet,        FreezingRain, RainSnow,
      Windy,     Hot,         Cold,        ClearNight, PartlyCloudyNight, NightShowers,
      NightThunder, NightSnow, Showers,    Thunder,  Flurries,     Rain,         Snow,
      Fog,       Windy,       Overcast,    Unknown};
  return table[n];
}

// The rays reach r + 6 from the centre, plus 1 for the round cap: with r 9 at (18, 18) that is 16,
// which leaves 2 units to the icon's edge.
void Sun(cairo_t* cr, double cx, double cy, double r) {
  SetRgb(cr, pal::Amber);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 8; ++i) {
    double a = i * M_PI / 4;
    cairo_move_to(cr, cx + (r + 2.5) * std::cos(a), cy + (r + 2.5) * std::sin(a));
    cairo_line_to(cr, cx + (r + 6) * std::cos(a), cy + (r + 6) * std::sin(a));
  }
  cairo_stroke(cr);
  // The gradient's inner point sits a third of the radius up and to the left, which puts the
  // highlight off centre.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.95, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.97, 0.62, 0.08);
  Circle(cr, cx, cy, r);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Moon(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  // Without a new sub-path, cairo would join the end of the first circle to the start of the
  // second with a straight line.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx + r * 0.55, cy - r * 0.35, r * 0.85, 2 * M_PI, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  SetRgb(cr, Hex(0xF2EFD0));
  cairo_fill(cr);
  // The fill rule stays set on the context. Cloud, often drawn right after the moon, fills
  // overlapping shapes and would get holes under the even-odd rule.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Cloud(cairo_t* cr, double x, double y, double w, Rgb top, Rgb bottom) {
  double h = w * 0.55;
  cairo_new_path(cr);
  Circle(cr, x + w * 0.3, y + h * 0.62, h * 0.36);
  Circle(cr, x + w * 0.55, y + h * 0.45, h * 0.48);
  Circle(cr, x + w * 0.78, y + h * 0.66, h * 0.32);
  RoundRect(cr, x + w * 0.08, y + h * 0.55, w * 0.86, h * 0.45, h * 0.22);
  VGradient(cr, y, y + h, top, bottom);
  cairo_fill(cr);
}

void WhiteCloud(cairo_t* cr, double x, double y, double w) {
  Cloud(cr, x, y, w, Hex(0xFFFFFF), Hex(0xB9C3CF));
}
void GreyCloud(cairo_t* cr, double x, double y, double w) {
  Cloud(cr, x, y, w, Hex(0xB3BAC4), Hex(0x6B7480));
}

void Drops(cairo_t* cr, double x, double y, int n, Rgb c) {
  SetRgb(cr, c);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < n; ++i) {
    double dx = x + i * 6;
    cairo_move_to(cr, dx + 2, y);
    cairo_line_to(cr, dx, y + 5);
  }
  cairo_stroke(cr);
}

void Flakes(cairo_t* cr, double x, double y, int n) {
  SetRgb(cr, pal::White);
  for (int i = 0; i < n; ++i) IconAsterisk(cr, x + i * 7, y + (i % 2) * 3, 2.6, 1.2);
}

// (x, y) is the top left of an 8 by 14 box around the bolt, so the one Thunder places at y 18 ends
// at y 32.
void Lightning(cairo_t* cr, double x, double y) {
  cairo_move_to(cr, x + 5, y);
  cairo_line_to(cr, x, y + 8);
  cairo_line_to(cr, x + 3.5, y + 8);
  cairo_line_to(cr, x + 1.5, y + 14);
  cairo_line_to(cr, x + 8, y + 5.5);
  cairo_line_to(cr, x + 4.5, y + 5.5);
  cairo_line_to(cr, x + 7, y);
  cairo_close_path(cr);
  SetRgb(cr, Hex(0xFFD83A));
  cairo_fill(cr);
}

// Painted in two passes: a white body, then a narrower column and bulb in colour c that leave a
// 2-unit white rim at the sides.
void Thermometer(cairo_t* cr, double cx, double cy, Rgb c) {
  RoundRect(cr, cx - 3.5, cy - 13, 7, 20, 3.5);
  Circle(cr, cx, cy + 8, 6);
  SetRgb(cr, pal::White);
  cairo_fill(cr);
  RoundRect(cr, cx - 1.5, cy - 6, 3, 14, 1.5);
  Circle(cr, cx, cy + 8, 4);
  SetRgb(cr, c);
  cairo_fill(cr);
}

void Lines(cairo_t* cr, double x, double y, int n, double w) {
  SetRgb(cr, Hex(0xD5DBE3));
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < n; ++i) {
    cairo_move_to(cr, x + (i % 2) * 3, y + i * 5);
    // Even lines stop 3 short on the right and odd ones start 3 late on the left, so all are w - 3
    // long but staggered. For Fog (x 5, w 26) they run 5 to 28, then 8 to 31.
    cairo_line_to(cr, x + w - ((i + 1) % 2) * 3, y + i * 5);
  }
  cairo_stroke(cr);
}

// Coordinates are for a 36 by 36 icon. Calls within a case paint back to front, so a sun or moon
// must come before the cloud that partly hides it.
void DrawSky(cairo_t* cr, Sky s) {
  const Rgb rain = Hex(0x6FC0FF);
  switch (s) {
    case Sunny: Sun(cr, 18, 18, 9); break;
    case MostlySunny: Sun(cr, 15, 14, 8); WhiteCloud(cr, 14, 19, 20); break;
    case PartlySunny: Sun(cr, 12, 12, 7); WhiteCloud(cr, 6, 13, 28); break;
    case Cloudy: GreyCloud(cr, 3, 6, 22); WhiteCloud(cr, 6, 12, 28); break;
    case Overcast: GreyCloud(cr, 2, 8, 26); GreyCloud(cr, 9, 13, 26); break;
    case Fog: WhiteCloud(cr, 6, 4, 26); Lines(cr, 5, 22, 3, 26); break;
    case Showers: Sun(cr, 11, 10, 6); WhiteCloud(cr, 6, 8, 26); Drops(cr, 11, 25, 3, rain); break;
    case Rain: GreyCloud(cr, 5, 4, 27); Drops(cr, 9, 22, 4, rain); break;
    case Thunder: GreyCloud(cr, 5, 3, 27); Lightning(cr, 14, 18); Drops(cr, 8, 22, 1, rain);
      Drops(cr, 25, 22, 1, rain); break;
    case Flurries: WhiteCloud(cr, 5, 4, 27); Flakes(cr, 11, 25, 3); break;
    case Snow: GreyCloud(cr, 5, 4, 27); Flakes(cr, 8, 23, 4); break;
    case Sleet: GreyCloud(cr, 5, 4, 27); Drops(cr, 9, 22, 2, rain); Flakes(cr, 15, 25, 1);
      Flakes(cr, 27, 25, 1); break;
    case FreezingRain: GreyCloud(cr, 5, 4, 27); Drops(cr, 9, 22, 4, Hex(0xBFE6FF)); break;
    case RainSnow: GreyCloud(cr, 5, 4, 27); Drops(cr, 9, 22, 2, rain); Flakes(cr, 22, 25, 2); break;
    case Windy: Lines(cr, 5, 10, 4, 26); break;
    case Hot: Sun(cr, 13, 13, 7); Thermometer(cr, 26, 19, pal::Red); break;
    case Cold: Flakes(cr, 8, 10, 2); Thermometer(cr, 26, 19, pal::Sky); break;
    case ClearNight: Moon(cr, 18, 17, 10); break;
    case PartlyCloudyNight: Moon(cr, 13, 12, 8); WhiteCloud(cr, 8, 14, 26); break;
    case NightShowers: Moon(cr, 12, 10, 7); WhiteCloud(cr, 7, 8, 26); Drops(cr, 12, 25, 3, rain); break;
    case NightThunder: Moon(cr, 12, 10, 7); GreyCloud(cr, 7, 6, 26); Lightning(cr, 16, 20); break;
    case NightSnow: Moon(cr, 12, 10, 7); WhiteCloud(cr, 7, 8, 26); Flakes(cr, 12, 26, 3); break;
    case Unknown:
      GreyCloud(cr, 5, 8, 26);
      SetRgb(cr, pal::White, 0.9);
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 13, 28.5);
      cairo_line_to(cr, 23, 28.5);
      cairo_stroke(cr);
      break;
  }
}

// The scale stays on the context and would multiply with the next one, so each icon needs its own
// saved state. A size of 72 gives a factor of 2.
void Icon(cairo_t* cr, double size, Sky s) {
  cairo_scale(cr, size / 36.0, size / 36.0);
  DrawSky(cr, s);
}

}  // namespace

void AddWeatherPainters(PainterTable& t) {
  t["weather.strip"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double) { Icon(cr, w, StripSky(f)); });
  };
  t["weather.numbered"] = [](cairo_t* cr, const SkinImage& e) {
    Icon(cr, e.width, NumberedSky(e.arg));
  };
  // Copies the painter stored just above, so it must come after it. The manifest passes 1 to 44
  // here as e.arg.
  t["weather.home"] = t["weather.numbered"];
}

}  // namespace skin
