// The amber variant: each pixel whose hue lies in the blues (saturated enough to be a
// colour, not a grey) gets its hue turned to amber, saturation and value kept.
#include "accent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace skin {
namespace {

constexpr double kBlueFrom = 180, kBlueTo = 260;  // hue degrees that count as the accent
constexpr double kAmberShift = 35 - 220;          // the accent's blue (about 220) to amber

void RgbToHsv(double r, double g, double b, double* h, double* s, double* v) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  *v = mx;
  *s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    *h = 0;
  } else if (mx == r) {
    *h = 60 * std::fmod((g - b) / d + 6, 6);
  } else if (mx == g) {
    *h = 60 * ((b - r) / d + 2);
  } else {
    *h = 60 * ((r - g) / d + 4);
  }
}

void HsvToRgb(double h, double s, double v, double* r, double* g, double* b) {
  const double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2) - 1)), m = v - c;
  double rr = 0, gg = 0, bb = 0;
  if (h < 60) rr = c, gg = x;
  else if (h < 120) rr = x, gg = c;
  else if (h < 180) gg = c, bb = x;
  else if (h < 240) gg = x, bb = c;
  else if (h < 300) rr = x, bb = c;
  else rr = c, bb = x;
  *r = rr + m, *g = gg + m, *b = bb + m;
}

}  // namespace

bool KnownVariant(const std::string& name) { return name == "default" || name == "amber"; }

void ApplyVariant(cairo_surface_t* s, const std::string& variant) {
  if (variant != "amber") return;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    uint32_t* px = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Premultiplied: the channels are at most the alpha, which the recolour keeps.
      const uint32_t p = px[x], a = p >> 24;
      if (a == 0) continue;
      double r = ((p >> 16) & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 255.0, b = (p & 0xFF) / 255.0;
      double hue, sat, val;
      RgbToHsv(r, g, b, &hue, &sat, &val);
      if (sat < 0.2 || hue < kBlueFrom || hue > kBlueTo) continue;
      HsvToRgb(std::fmod(hue + kAmberShift + 360, 360), sat, val, &r, &g, &b);
      auto c = [](double v) { return (uint32_t)std::lround(std::clamp(v, 0.0, 1.0) * 255); };
      px[x] = (a << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
    }
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace skin
