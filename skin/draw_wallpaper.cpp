// The default wallpapers: a deep blue night with soft light, portrait and landscape.
#include <cmath>
#include <cstdint>

#include "draw_kit.h"

namespace skin {

namespace {

// A fixed little generator, so the lights land in the same places on every build.
struct Lcg {
  uint32_t s;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
};

void Night(cairo_t* cr, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w * 0.3, h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.02, 0.05, 0.13);
  cairo_pattern_add_color_stop_rgb(p, 0.55, 0.04, 0.16, 0.34);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.01, 0.03, 0.08);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);

  // Two sweeping ribbons of light across the middle.
  for (int i = 0; i < 2; ++i) {
    double y0 = h * (0.46 + 0.08 * i);
    cairo_move_to(cr, -10, y0 + h * 0.12);
    cairo_curve_to(cr, w * 0.3, y0 - h * 0.12, w * 0.65, y0 + h * 0.16, w + 10, y0 - h * 0.06);
    cairo_line_to(cr, w + 10, y0 - h * 0.06 + 14 + 10 * i);
    cairo_curve_to(cr, w * 0.65, y0 + h * 0.16 + 10, w * 0.3, y0 - h * 0.12 + 20,
                   -10, y0 + h * 0.12 + 12 + 6 * i);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.75, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.45, 0.85, 1.0, i ? 0.18 : 0.28);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.75, 1.0, 0.02);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }

  // Out-of-focus lights.
  Lcg r{7};
  for (int i = 0; i < 26; ++i) {
    double x = r.Next() * w, y = r.Next() * h, rad = 4 + r.Next() * (w < h ? 22 : 18);
    double a = 0.05 + r.Next() * 0.14;
    bool warm = r.Next() < 0.2;
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, rad);
    double cr0 = warm ? 1.0 : 0.55, cg = warm ? 0.8 : 0.8, cb = warm ? 0.55 : 1.0;
    cairo_pattern_add_color_stop_rgba(g, 0, cr0, cg, cb, a);
    cairo_pattern_add_color_stop_rgba(g, 0.8, cr0, cg, cb, a * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, cr0, cg, cb, 0);
    Circle(cr, x, y, rad);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  // A faint vignette keeps the curtains' edges calm.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, std::fmin(w, h) * 0.3, w / 2,
                                                   h / 2, std::fmax(w, h) * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

}  // namespace

void AddWallpaperPainters(PainterTable& t) {
  t["wallpaper.jpg"] = [](cairo_t* cr, const SkinImage& e) { Night(cr, e.width, e.height); };
  t["wallpaperL.jpg"] = t["wallpaper.jpg"];
  t["vcbg.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The volume overlay's background: the wallpaper's night, dimmed.
    Night(cr, e.width, e.height);
    SetRgb(cr, pal::Black, 0.45);
    cairo_paint(cr);
  };
}

}  // namespace skin
