// Settings program and chooser images: the light pinstriped pages with white row
// panels, the dark glossy bars with white icons, the value widgets.
#include <cmath>

#include "draw_kit.h"

namespace skin {

namespace {

// Fills the whole row box first; what stays visible is a 1-unit edge at the sides and along the
// rounded ends.
constexpr Rgb kRowBorder = Hex(0xA9AEB5);
// Lighter than the border, which it replaces at square ends, where two rows meet.
constexpr Rgb kRowSeparator = Hex(0xDADDE1);
// The value texts are rendered white on RGB(70, 130, 220) and keyed out; the active
// value box is that blue, so their edges blend in.
constexpr Rgb kValueBlue = Hex(0x4682DC);

// Row boxes: 45 high; rows are 44 apart, so a box's last line lies under the next
// box's first. The code keeps the left and right 10 columns and stretches column 10.
struct RoundCorners {
  // Both flags false describe a middle row, square at both ends.
  bool top = false;
  bool bottom = false;
};
// Paints the full shape in the border colour, then the same shape in white one unit further in,
// then lighter lines over the square ends. The order matters, as the later layers cover parts of
// the earlier ones.
void RowBox(cairo_t* cr, double w, double h, RoundCorners corners) {
  const double r = 8;
  auto path = [&](double inset) {
    double x = inset, y = inset, ww = w - 2 * inset, hh = h - 2 * inset;
    // Taking the inset off the radius keeps both outlines concentric: 8 for the border and 7 for
    // the white, so the border stays one unit wide round the corners. A square end gets radius 0
    // and its arcs are skipped, since the straight lines already meet in the corner.
    double rt = corners.top ? r - inset : 0, rb = corners.bottom ? r - inset : 0;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + rt, y);
    cairo_line_to(cr, x + ww - rt, y);
    if (rt > 0) cairo_arc(cr, x + ww - rt, y + rt, rt, -M_PI / 2, 0);
    cairo_line_to(cr, x + ww, y + hh - rb);
    if (rb > 0) cairo_arc(cr, x + ww - rb, y + hh - rb, rb, 0, M_PI / 2);
    cairo_line_to(cr, x + rb, y + hh);
    if (rb > 0) cairo_arc(cr, x + rb, y + hh - rb, rb, M_PI / 2, M_PI);
    cairo_line_to(cr, x, y + rt);
    if (rt > 0) cairo_arc(cr, x + rt, y + rt, rt, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  };
  path(0);
  SetRgb(cr, kRowBorder);
  cairo_fill(cr);
  path(1);
  SetRgb(cr, pal::White);
  cairo_fill(cr);
  // The line starts at x 1 and stops at w - 1, so the side borders run through. Where two square
  // ends overlap, both boxes draw the shared line in the same colour, and it does not matter which
  // is painted last.
  if (!corners.top) {  // the line between this row and the one above
    cairo_rectangle(cr, 1, 0, w - 2, 1);
    SetRgb(cr, kRowSeparator);
    cairo_fill(cr);
  }
  if (!corners.bottom) {
    cairo_rectangle(cr, 1, h - 1, w - 2, 1);
    SetRgb(cr, kRowSeparator);
    cairo_fill(cr);
  }
}

void DarkBar(cairo_t* cr, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0.0, 0.36, 0.39, 0.43);
  // Two stops at 0.5 make a hard edge instead of a blend: in a bar 40 high the colour jumps at y
  // 20, which gives the glossy break.
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.17, 0.18, 0.21);
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.08, 0.085, 0.1);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.0, 0.0, 0.0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // A lighter line on the top edge, painted after the gradient so that it is not covered.
  cairo_rectangle(cr, 0, 0, w, 1);
  SetRgb(cr, Hex(0x7A8089));
  cairo_fill(cr);
}

void LightButton(cairo_t* cr, double w, double h, bool pressed, double r) {
  if (pressed)
    PressedPanel(cr, 0, 0, w, h, r, Hex(0x7DB6FF), pal::BlueDeep);
  else
    GlossPanel(cr, 0, 0, w, h, r, Hex(0xFFFFFF), Hex(0xC3C8CF), 0.5, 0.8);
}

// Strokes a sign with arms of 5 units in the current source colour, so the caller sets that first.
// The line width and round cap stay set afterwards.
void MinusPlus(cairo_t* cr, double cx, double cy, bool plus, double lw) {
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - 5, cy);
  cairo_line_to(cr, cx + 5, cy);
  if (plus) {
    cairo_move_to(cr, cx, cy - 5);
    cairo_line_to(cr, cx, cy + 5);
  }
  cairo_stroke(cr);
}

void Magnifier(cairo_t* cr, double cx, double cy, bool plus) {
  SetRgb(cr, pal::White);
  cairo_set_line_width(cr, 2);
  Circle(cr, cx - 2, cy - 2, 7);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle starts 5.5 units right of and below the lens centre, about 7.8 away from it, so it
  // meets the ring of radius 7 without reaching into the lens.
  cairo_move_to(cr, cx + 3.5, cy + 3.5);
  cairo_line_to(cr, cx + 8, cy + 8);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, 0);
  // The handle was stroked at 3.2, so the width goes back to 2 for the sign, which is centred on
  // the lens at (cx - 2, cy - 2) and not on (cx, cy).
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, cx - 5.5, cy - 2);
  cairo_line_to(cr, cx + 1.5, cy - 2);
  if (plus) {
    cairo_move_to(cr, cx - 2, cy - 5.5);
    cairo_line_to(cr, cx - 2, cy + 1.5);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Lays the closed path only and paints nothing, so that the caller can fill and outline the same
// shape. The corners are fractions of the box and scale with w and h.
void Bolt(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x + w * 0.62, y);
  cairo_line_to(cr, x + w * 0.12, y + h * 0.58);
  cairo_line_to(cr, x + w * 0.48, y + h * 0.58);
  cairo_line_to(cr, x + w * 0.36, y + h);
  cairo_line_to(cr, x + w * 0.9, y + h * 0.4);
  cairo_line_to(cr, x + w * 0.55, y + h * 0.4);
  cairo_close_path(cr);
}

}  // namespace

void AddSettingsPainters(PainterTable& t) {
  t["stbg.png"] = [](cairo_t* cr, const SkinImage& e) {
    // Vertical pinstripes: they survive the page's vertical stretching unchanged.
    SetRgb(cr, Hex(0xC5CCD4));
    cairo_paint(cr);
    SetRgb(cr, Hex(0xCDD3DA));
    // Each period of 6 units is 3 of the base colour and 3 of the lighter one, so a width that is
    // a multiple of 6 ends on a full period. The stripes form one path, filled once below.
    for (int x = 0; x < e.width; x += 6) cairo_rectangle(cr, x + 3, 0, 3, e.height);
    cairo_fill(cr);
  };
  t["sttopbar.png"] = [](cairo_t* cr, const SkinImage& e) { DarkBar(cr, e.width, e.height); };
  t["starrow.png"] = [](cairo_t* cr, const SkinImage& e) {
    SetRgb(cr, Hex(0x8A9099));
    IconChevron(cr, e.width / 2.0, e.height / 2.0, 11, 0, 2.4);
  };
  // Copies the painter stored just above, so the starrow.png entry has to come first; otherwise
  // the lookup would create an empty function and store that.
  t["subbutton.png"] = t["starrow.png"];
  t["stonoff.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      bool on = f == 0;
      // With w 60 and h 24, for example, r is 12: the knob sits at x 48 when on and x 12 when off,
      // and the mark takes the opposite end.
      double r = h / 2;
      RoundRect(cr, 0, 0, w, h, r);
      SetRgb(cr, on ? Hex(0x2C5FB8) : Hex(0x9CA2AA));
      cairo_fill(cr);
      RoundRect(cr, 1, 1, w - 2, h - 2, r - 1);
      if (on)
        VGradient(cr, 0, h, Hex(0x3A7BE0), Hex(0x79AEF5));
      else
        VGradient(cr, 0, h, Hex(0xD9DCE0), Hex(0xF7F8F9));
      cairo_fill(cr);
      // A language-free mark on the free side: a bar when on, a ring when off.
      double kx = on ? w - r : r;
      if (on) {
        SetRgb(cr, pal::White);
        cairo_rectangle(cr, r - 0.5, h / 2 - 6, 2.4, 12);
        cairo_fill(cr);
      } else {
        SetRgb(cr, Hex(0x8C939C));
        cairo_set_line_width(cr, 2);
        Circle(cr, w - r, h / 2, 5);
        cairo_stroke(cr);
      }
      // The knob.
      Circle(cr, kx, h / 2 + 0.5, r - 1);
      // The shadow is a unit larger than the knob and half a unit lower, so it shows mostly below
      // it.
      SetRgb(cr, pal::Black, 0.25);
      cairo_fill(cr);
      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
      cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
      cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.82, 0.85);
      Circle(cr, kx, h / 2, r - 2);
      cairo_set_source(cr, p);
      // The circle is kept for the thin outline stroked after the source has changed.
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(p);
      SetRgb(cr, Hex(0x8C939C));
      cairo_set_line_width(cr, 0.8);
      cairo_stroke(cr);
    });
  };
  t["stlrL.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      bool active = f == 1;
      if (active)
        GlossPanel(cr, 0, 0, w, h, 6, Hex(0x6A9FEA), Hex(0x2F64C4), 0.3, 0.9);
      else
        GlossPanel(cr, 0, 0, w, h, 6, Hex(0xF6F7F8), Hex(0xC9CDD3), 0.4, 0.8);
      // The minus and plus zones at the ends, each as wide as a stlrs.png half.
      SetRgb(cr, active ? Hex(0x21498F) : Hex(0xA3A9B1), 0.8);
      // The lines sit at 28..29 and w - 29..w - 28, so both end zones are 28 wide and the signs at
      // 14 and w - 14 are in their middles.
      cairo_rectangle(cr, 28, 3, 1, h - 6);
      cairo_rectangle(cr, w - 29, 3, 1, h - 6);
      cairo_fill(cr);
      SetRgb(cr, active ? pal::White : Hex(0x7C838D));
      MinusPlus(cr, 14, h / 2, false, 2.4);
      MinusPlus(cr, w - 14, h / 2, true, 2.4);
    });
  };
  t["stlrs.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      // The pressed zone, with its outer corners rounded like the box it covers.
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, w, h);
      cairo_clip(cr);
      double x = f == 0 ? 0 : -20;
      // The panel is 20 units wider than the frame and the clip cuts off the surplus: frame 0
      // loses its right corners and frame 1, shifted by -20, its left ones. Only the outer corners
      // stay rounded.
      PressedPanel(cr, x, 0, w + 20, h, 6, Hex(0x6A9FEA), Hex(0x1E4C9E));
      cairo_restore(cr);
      SetRgb(cr, pal::White);
      MinusPlus(cr, w / 2, h / 2 + 0.5, f == 1, 2.4);
    });
  };
  t["stbutton.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      if (f == 2)  // the unused third: a dimmed button
        GlossPanel(cr, 0, 0, w, h, 8, Hex(0xE9EBEE), Hex(0xD5D8DC), 0.2, 0.4);
      else
        LightButton(cr, w, h, f == 1, 8);
    });
  };
  t["stbuttonL.png"] = [](cairo_t* cr, const SkinImage& e) {
    // Frame 1 is the pressed look; another frame number gives the normal one.
    ForFrames(cr, e, [&](int f, double w, double h) { LightButton(cr, w, h, f == 1, 9); });
  };
  t["stsystem.png"] = [](cairo_t* cr, const SkinImage& e) {
    PaintLightStatusStrip(cr, e);
    // The battery level strip: the normal row above the low row.
    cairo_rectangle(cr, kLevelStripX, 0, kLevelStripW, kLevelStripH);
    // Each row has a gradient over its own range, 0 to kLevelStripH here and kLevelStripH to twice
    // that below, so both show the full run from light to dark.
    VGradient(cr, 0, kLevelStripH, Hex(0x6ADB5E), Hex(0x1F9A2A));
    cairo_fill(cr);
    cairo_rectangle(cr, kLevelStripX, kLevelStripH, kLevelStripW, kLevelStripH);
    VGradient(cr, kLevelStripH, 2 * kLevelStripH, Hex(0xFF6F5E), Hex(0xB81C12));
    cairo_fill(cr);
  };
  t["stcharge.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      // The bolt is a unit narrower than the frame on both sides, which leaves room for the
      // outline stroke.
      Bolt(cr, 1, 0, w - 2, h);
      SetRgb(cr, f == 0 ? pal::Amber : pal::White);
      // The path from Bolt survives the colour changes; preserving it here lets the stroke below
      // outline the same shape.
      cairo_fill_preserve(cr);
      SetRgb(cr, pal::Ink, 0.8);
      cairo_set_line_width(cr, 0.7);
      cairo_stroke(cr);
    });
  };
  t["stflight.png"] = [](cairo_t* cr, const SkinImage& e) {
    SetRgb(cr, pal::Ink);
    IconPlane(cr, e.width / 2.0, e.height / 2.0, 14);
  };
  t["sback.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    GlossPanel(cr, 4, 3, w - 8, h - 6, 7, Hex(0x5D6570), Hex(0x1A1D22), 0.35, 0.9);
    SetRgb(cr, pal::White);
    IconArrow(cr, w / 2, h / 2, 16, 1, 2.6);
  };
  t["exit.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    GlossPanel(cr, 4, 3, w - 8, h - 6, 7, Hex(0xE0605A), Hex(0x7A0E0E), 0.35, 0.9);
    SetRgb(cr, pal::White);
    IconPower(cr, w / 2, h / 2 + 0.5, 6.5, 2.2);
  };
  t["smenu.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    GlossPanel(cr, 4, 3, w - 8, h - 6, 7, Hex(0x5D6570), Hex(0x1A1D22), 0.35, 0.9);
    SetRgb(cr, pal::White);
    // The bars start at h / 2 - 6, h / 2 - 1 and h / 2 + 4, so the group is nearly centred, and
    // the one fill below paints them together.
    for (int i = 0; i < 3; ++i) RoundRect(cr, w / 2 - 8, h / 2 - 6 + i * 5, 16, 2.4, 1.2);
    cairo_fill(cr);
  };
  t["stbox.png"] = [](cairo_t* cr, const SkinImage& e) {
    RowBox(cr, e.width, e.height, {});
  };
  t["stfirstbox.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The flag left out keeps its default of false, so the lower end stays square.
    RowBox(cr, e.width, e.height, {.top = true});
  };
  t["stlastbox.png"] = [](cairo_t* cr, const SkinImage& e) {
    RowBox(cr, e.width, e.height, {.bottom = true});
  };
  t["srroll.png"] = [](cairo_t* cr, const SkinImage& e) {
    // Two drums (hours left, minutes right) in a dark bezel; bright in the middle and
    // shaded towards the edges, like a cylinder turning away.
    double w = e.width, h = e.height;
    RoundRect(cr, 0, 0, w, h, 10);
    VGradient(cr, 0, h, Hex(0x5C636E), Hex(0x1C1F24));
    cairo_fill(cr);
    for (int d = 0; d < 2; ++d) {
      // At w 200 both drums are 92 wide, the left from 6 to 98 and the right from 102 to 194,
      // which leaves a bezel of 6 at the sides and 4 between them.
      double x = d == 0 ? 6 : w / 2 + 2, dw = w / 2 - 8;
      // The gradient spans exactly the height of the drum, and its stops mirror each other about
      // 0.5, so top and bottom darken alike.
      cairo_pattern_t* p = cairo_pattern_create_linear(0, 6, 0, h - 6);
      cairo_pattern_add_color_stop_rgb(p, 0.0, 0.35, 0.37, 0.40);
      cairo_pattern_add_color_stop_rgb(p, 0.22, 0.86, 0.87, 0.89);
      cairo_pattern_add_color_stop_rgb(p, 0.5, 0.98, 0.98, 0.99);
      cairo_pattern_add_color_stop_rgb(p, 0.78, 0.86, 0.87, 0.89);
      cairo_pattern_add_color_stop_rgb(p, 1.0, 0.35, 0.37, 0.40);
      RoundRect(cr, x, 6, dw, h - 12, 4);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
  };
  t["srcover.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    // The low alpha of 0.38 lets what lies under the cover show through; the layers after it add a
    // highlight on the upper half and a line at both edges.
    VGradient(cr, 0, h, Hex(0xB9D3FF), Hex(0x5A8EE6), 0.38, 0.38);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, h / 2);
    VGradient(cr, 0, h / 2, pal::White, pal::White, 0.35, 0.1);
    cairo_fill(cr);
    SetRgb(cr, Hex(0x3D5F98), 0.85);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
  };
  t["tbaroff.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    RoundRect(cr, 0, 0, w, h, h / 2);
    VGradient(cr, 0, h, Hex(0x8E949C), Hex(0xE9ECEF));
    cairo_fill(cr);
    RoundRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    VGradient(cr, 0, h, Hex(0xB9BEC5), Hex(0xF4F5F7));
    cairo_fill(cr);
  };
  t["tbaron.png"] = [](cairo_t* cr, const SkinImage& e) {
    GlossPanel(cr, 0, 0, e.width, e.height, e.height / 2.0, Hex(0x8CC4FF), pal::BlueDeep, 0.5,
               0.8);
  };
  t["iconfolder.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    IconFolder(cr, 1, 1, w - 2, h - 2);
    // The fill and the stroke work on the path IconFolder has left pending, so no other shape may
    // be started before the stroke.
    VGradient(cr, 0, h, Hex(0x8DC3F7), Hex(0x2E79D4));
    cairo_fill_preserve(cr);
    SetRgb(cr, Hex(0x1D5AA6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 2, h * 0.42, w - 4, 1);
    SetRgb(cr, pal::White, 0.6);
    cairo_fill(cr);
  };
  t["zoominout.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) { Magnifier(cr, w / 2, h / 2, f == 1); });
  };
  t["sarrows.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      SetRgb(cr, pal::White);
      // Direction 1 is left and 0 is right, so frame 0 points left and the other frame right.
      IconArrow(cr, w / 2, h / 2, 18, f == 0 ? 1 : 0, 2.8);
    });
  };
  t["pbg.png"] = [](cairo_t* cr, const SkinImage& e) {
    cairo_rectangle(cr, 0, 0, e.width, e.height);
    VGradient(cr, 0, e.height, Hex(0x22262D), Hex(0x050607));
    cairo_fill(cr);
  };
  // Paints one flat colour over the whole surface, so the size in the manifest entry is not
  // needed.
  t["null.png"] = [](cairo_t* cr, const SkinImage&) {
    SetRgb(cr, Hex(0x1C1E22));
    cairo_paint(cr);
  };
}

}  // namespace skin
