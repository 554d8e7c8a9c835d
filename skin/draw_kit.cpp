// Drawing helpers of the skin's painters (draw_kit.h). The generator's one thread; no
// globals.
#include "draw_kit.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

namespace skin {

// Builds the panels, text and icons of the painters out of cairo paths, sources and fills. What
// the helpers share is the state of the context passed in: shape helpers append to its current
// path, colour and gradient helpers set its source, and a later fill uses both and clears the
// path. Most icons paint with whatever source the caller has set, so the colour comes first, and
// text needs a font chosen on the same context beforehand. Loaded font faces are kept for the
// whole run.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void SetRgb(cairo_t* cr, Rgb c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Only adds the outline to the path; the caller fills, strokes or clips it. The new sub-path keeps
// cairo from drawing a line from the last point to the first corner.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so the corner arcs cannot overlap: a 20 x 8 box
  // asked for radius 10 gets 4, a pill shape.
  r = std::fmin(r, std::fmin(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

// Sets the source and paints nothing. Above y0 and below y1 the end colours simply continue,
// cairo's default for gradients.
void VGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a0, double a1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, a0);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, a1);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can go at once.
  cairo_pattern_destroy(p);
}

// Paints from the back forward: the full-size rim, the body one unit smaller on each side, so that
// a ring of rim stays visible, then the highlight. The path and source are replaced on the way.
void GlossPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top,
                Rgb bottom, double gloss, double rimAlpha) {
  // Rim: one pixel of a darker tone around the body.
  RoundRect(cr, x, y, w, h, r);
  SetRgb(cr, Mix(bottom, pal::Black, 0.55), rimAlpha);
  cairo_fill(cr);
  RoundRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
  VGradient(cr, y, y + h, top, bottom);
  cairo_fill(cr);
  if (gloss > 0) {
    // Highlight: the upper half, fading towards the middle, a touch inside the rim.
    cairo_save(cr);
    // The clip keeps the highlight inside the body's corners. On a 60 x 20 panel with radius 9 the
    // body's corners have radius 8, but the highlight is only 9.6 high, so its radius drops to 4.8
    // and its squarer corners would stick out.
    RoundRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
    cairo_clip(cr);
    RoundRect(cr, x + 2, y + 1.5, w - 4, h * 0.48, r - 1.5);
    // The white falls to 15% of its starting strength: a gloss of 0.45 ends near 0.07.
    VGradient(cr, y + 1, y + h * 0.5, pal::White, pal::White, gloss, gloss * 0.15);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

// Uses the same rim and body outlines as GlossPanel, so a button keeps its edges when its pressed
// frame replaces the normal one.
void PressedPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top,
                  Rgb bottom) {
  RoundRect(cr, x, y, w, h, r);
  SetRgb(cr, Mix(bottom, pal::Black, 0.6), 0.7);
  cairo_fill(cr);
  RoundRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
  // The two tones swap ends, the darker bottom colour now on top, which turns the raised look into
  // a hollow one.
  VGradient(cr, y, y + h, Mix(bottom, pal::Black, 0.25), Mix(top, pal::Black, 0.1));
  cairo_fill(cr);
  // Inner shadow along the top edge: the button is pushed in.
  cairo_save(cr);
  // The shadow below is a plain rectangle, so without this clip it would darken the area outside
  // the rounded corners.
  RoundRect(cr, x + 1, y + 1, w - 2, h - 2, r - 1);
  cairo_clip(cr);
  cairo_rectangle(cr, x, y, w, h * 0.3);
  VGradient(cr, y, y + h * 0.3, pal::Black, pal::Black, 0.45, 0.0);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Strength affects the upper half only: at 0 both its colours are GlassDeep and it is flat, at 1
// they are the two greys. The lower half stays the same near-black.
void CurtainGradient(cairo_t* cr, double w, double h, double strength) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  Rgb a = Mix(pal::GlassDeep, Hex(0x2E3238), strength);
  Rgb b = Mix(pal::GlassDeep, Hex(0x181A1E), strength);
  cairo_pattern_add_color_stop_rgb(p, 0.0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, b.r, b.g, b.b);
  // A second stop at the same offset makes a hard edge at mid-height instead of a blend.
  cairo_pattern_add_color_stop_rgb(p, 0.5, 0.02, 0.02, 0.025);
  cairo_pattern_add_color_stop_rgb(p, 1.0, 0.0, 0.0, 0.0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

// Returns null on failure, which lets UseFont go on to its next choice. The library handle is
// static because the faces opened from it need it for as long as they are in use.
cairo_font_face_t* LoadFace(const char* file) {
  static FT_Library lib = nullptr;
  if (!lib && FT_Init_FreeType(&lib) != 0) return nullptr;
  std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + file;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "skin: font %s not found\n", path.c_str());
    return nullptr;
  }
  // The face lives as long as the generator; cairo keeps its own reference.
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace

// Looks the face up once per Font, then sets face, size and options on each call, because these
// belong to the context and not to the cache.
void UseFont(cairo_t* cr, Font f, double size) {
  static std::map<Font, cairo_font_face_t*> faces;
  auto it = faces.find(f);
  if (it == faces.end()) {
    // The light and condensed faces come with fonts-dejavu-extra; without it the
    // regular faces of fonts-dejavu-core stand in, and cairo's own sans after that.
    const char* file = f == Font::Light          ? "DejaVuSans-ExtraLight.ttf"
                       : f == Font::Book         ? "DejaVuSans.ttf"
                       : f == Font::Bold         ? "DejaVuSans-Bold.ttf"
                                                 : "DejaVuSansCondensed-Bold.ttf";
    const char* spare = f == Font::Light || f == Font::Book ? "DejaVuSans.ttf" : "DejaVuSans-Bold.ttf";
    cairo_font_face_t* face = LoadFace(file);
    // Compares the text of the names, so Book and Bold, whose spare is the same file, are not
    // tried twice.
    if (!face && spare != std::string(file)) face = LoadFace(spare);
    if (!face) std::fprintf(stderr, "skin: using cairo's default sans\n");
    // A null face is stored as well, so a missing font is searched for and reported once, not at
    // each use.
    it = faces.emplace(f, face).first;
  }
  if (it->second) {
    cairo_set_font_face(cr, it->second);
  } else {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           f == Font::Bold || f == Font::CondensedBold ? CAIRO_FONT_WEIGHT_BOLD
                                                                       : CAIRO_FONT_WEIGHT_NORMAL);
  }
  cairo_set_font_size(cr, size);
  // Fixed rendering options, so the output does not follow the desktop's settings.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  // Without metric hinting, advances are not rounded to whole pixels, so text keeps its
  // proportions at different sizes.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}

// Centres the ink and not the advance box, and leaves the path for the caller to fill. Strings
// with different ink heights therefore get different baselines.
void TextPathCentred(cairo_t* cr, const std::string& text, double cx, double cy) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The bearings lead from the text origin to the ink. With cx 50, width 20 and bearing 2 the
  // origin is 38 and the ink covers 40 to 60; with cy 50, height 10 and bearing -10 the baseline
  // is 55 and the ink covers 45 to 55.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_text_path(cr, text.c_str());
}

void TextCentred(cairo_t* cr, const std::string& text, double cx, double cy) {
  TextPathCentred(cr, text, cx, cy);
  cairo_fill(cr);
}

void IconHandset(cairo_t* cr, double cx, double cy, double s, double angle) {
  // A classic receiver: two cups joined by a curved grip, drawn for s = 1 and scaled.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  // The outline runs from -10 to 10 across, so dividing by 20 makes it s wide: s = 30 scales by
  // 1.5. Vertically it runs from -8 to 3, so its middle lies a little above cy.
  cairo_scale(cr, s / 20.0, s / 20.0);
  cairo_new_path(cr);
  cairo_move_to(cr, -10, -1);
  cairo_curve_to(cr, -10, -6, -5, -8, 0, -8);
  cairo_curve_to(cr, 5, -8, 10, -6, 10, -1);
  cairo_line_to(cr, 10, 1.5);
  cairo_curve_to(cr, 10, 2.5, 9, 3, 8, 3);
  cairo_line_to(cr, 4.5, 3);
  cairo_curve_to(cr, 3.5, 3, 3, 2.4, 3, 1.5);
  cairo_line_to(cr, 3, -0.5);
  cairo_curve_to(cr, 1, -1.5, -1, -1.5, -3, -0.5);
  cairo_line_to(cr, -3, 1.5);
  cairo_curve_to(cr, -3, 2.4, -3.5, 3, -4.5, 3);
  cairo_line_to(cr, -8, 3);
  cairo_curve_to(cr, -9, 3, -10, 2.5, -10, 1.5);
  cairo_close_path(cr);
  // The path is not part of the saved state, so it survives the restore in place and is filled
  // with the caller's source.
  cairo_restore(cr);
  cairo_fill(cr);
}

void IconEnvelope(cairo_t* cr, double x, double y, double w, double h, double lw) {
  RoundRect(cr, x, y, w, h, 1.5);
  cairo_fill(cr);
  cairo_save(cr);
  // Cuts the flap out as a transparent line, which also erases whatever was drawn beneath it. The
  // surrounding save and restore keep this operator from reaching later drawing.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_set_line_width(cr, lw);
  cairo_move_to(cr, x + 1, y + 1.2);
  cairo_line_to(cr, x + w / 2, y + h * 0.58);
  cairo_line_to(cr, x + w - 1, y + 1.2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void IconBubble(cairo_t* cr, double x, double y, double w, double h) {
  // The body takes 78% of the height and the tail reaches down through the rest: for h = 20 the
  // body is 15.6 high.
  double bh = h * 0.78;
  RoundRect(cr, x, y, w, bh, bh * 0.4);
  cairo_move_to(cr, x + w * 0.22, y + bh - 1);
  cairo_line_to(cr, x + w * 0.18, y + h);
  cairo_line_to(cr, x + w * 0.45, y + bh - 1);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void IconBell(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s / 20.0, s / 20.0);
  cairo_move_to(cr, -8, 5);
  cairo_curve_to(cr, -6, 3, -6.5, 0, -6, -3);
  cairo_curve_to(cr, -5.5, -7, -3, -8.5, 0, -8.5);
  cairo_curve_to(cr, 3, -8.5, 5.5, -7, 6, -3);
  cairo_curve_to(cr, 6.5, 0, 6, 3, 8, 5);
  cairo_close_path(cr);
  // Starts the clapper apart from the dome, with no joining line. Dome, clapper and knob all run
  // clockwise, so under the default winding rule their overlaps fill instead of leaving holes.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 6.5, 2.4, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -9, 1.4, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_fill(cr);
}

// Covers only the left half of the box, up to x + s / 2, so the caller can draw beside it.
void IconSpeaker(cairo_t* cr, double x, double y, double s) {
  // Box and cone, left part of an s x s box.
  cairo_move_to(cr, x, y + s * 0.35);
  cairo_line_to(cr, x + s * 0.22, y + s * 0.35);
  cairo_line_to(cr, x + s * 0.5, y + s * 0.1);
  cairo_line_to(cr, x + s * 0.5, y + s * 0.9);
  cairo_line_to(cr, x + s * 0.22, y + s * 0.65);
  cairo_line_to(cr, x, y + s * 0.65);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// One unbroken stroke: a diagonal through the centre, down to the foot, up the spine, then the
// other diagonal back. The line width and join it sets stay on the context afterwards.
void IconBluetooth(cairo_t* cr, double cx, double cy, double h, double lw) {
  double t = h / 2, k = h * 0.27;
  cairo_set_line_width(cr, lw);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_move_to(cr, cx - k, cy - k);
  cairo_line_to(cr, cx + k, cy + k);
  cairo_line_to(cr, cx, cy + t);
  cairo_line_to(cr, cx, cy - t);
  cairo_line_to(cr, cx + k, cy - k);
  cairo_line_to(cr, cx - k, cy + k);
  cairo_stroke(cr);
}

// The outline is drawn nose up, 20 units long, right side first and then its mirror image, so a
// change to one side needs the same change on the other.
void IconPlane(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s / 20.0, s / 20.0);
  cairo_rotate(cr, M_PI / 2);  // nose to the right
  cairo_move_to(cr, 0, -10);
  cairo_curve_to(cr, 1.4, -10, 1.6, -8, 1.6, -6);
  cairo_line_to(cr, 1.6, -2);
  cairo_line_to(cr, 9, 2.5);
  cairo_line_to(cr, 9, 4.5);
  cairo_line_to(cr, 1.6, 2);
  cairo_line_to(cr, 1.6, 6.5);
  cairo_line_to(cr, 4, 8.5);
  cairo_line_to(cr, 4, 10);
  cairo_line_to(cr, 0, 9);
  cairo_line_to(cr, -4, 10);
  cairo_line_to(cr, -4, 8.5);
  cairo_line_to(cr, -1.6, 6.5);
  cairo_line_to(cr, -1.6, 2);
  cairo_line_to(cr, -9, 4.5);
  cairo_line_to(cr, -9, 2.5);
  cairo_line_to(cr, -1.6, -2);
  cairo_line_to(cr, -1.6, -6);
  cairo_curve_to(cr, -1.6, -8, -1.4, -10, 0, -10);
  cairo_close_path(cr);
  cairo_restore(cr);
  cairo_fill(cr);
}

void IconArrow(cairo_t* cr, double cx, double cy, double s, int dir, double lw) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Direction 0 points right, 1 left, 2 up, and any other value down.
  cairo_rotate(cr, dir == 0 ? 0 : dir == 1 ? M_PI : dir == 2 ? -M_PI / 2 : M_PI / 2);
  double h = s / 2;
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, -h, 0);
  // The shaft stops short so its round cap hides under the head: with s = 20 and lw = 3 it ends at
  // 9.1 and its cap at 10.6, while the head's rounded tip reaches 11.5.
  cairo_line_to(cr, h - lw * 0.3, 0);
  cairo_stroke(cr);
  cairo_move_to(cr, h * 0.15, -h * 0.7);
  cairo_line_to(cr, h, 0);
  cairo_line_to(cr, h * 0.15, h * 0.7);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void IconChevron(cairo_t* cr, double cx, double cy, double s, int dir, double lw) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, dir == 0 ? 0 : dir == 1 ? M_PI : dir == 2 ? -M_PI / 2 : M_PI / 2);
  double h = s / 2;
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Less deep than tall: s = 20 gives 9 across and 20 along, plus the line width. A single stroke
  // keeps the corner joined.
  cairo_move_to(cr, -h * 0.45, -h);
  cairo_line_to(cr, h * 0.45, 0);
  cairo_line_to(cr, -h * 0.45, h);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Only builds the path, unlike the other icons; the caller must fill or stroke it.
void IconFolder(cairo_t* cr, double x, double y, double w, double h) {
  cairo_move_to(cr, x, y + 2);
  cairo_line_to(cr, x + w * 0.38, y + 2);
  cairo_line_to(cr, x + w * 0.48, y + h * 0.2);
  cairo_line_to(cr, x + w, y + h * 0.2);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
}

void IconPower(cairo_t* cr, double cx, double cy, double r, double lw) {
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  // Leaves 0.65 radians open on each side of the top, about 74 degrees in all, where the bar
  // passes through. The round caps narrow the gap slightly.
  cairo_arc(cr, cx, cy, r, -M_PI / 2 + 0.65, 3 * M_PI / 2 - 0.65);
  cairo_stroke(cr);
  cairo_move_to(cr, cx, cy - r - lw * 0.3);
  cairo_line_to(cr, cx, cy - r * 0.15);
  cairo_stroke(cr);
}

void IconPerson(cairo_t* cr, double x, double y, double w, double h) {
  double cx = x + w / 2;
  // The head's place follows h but its radius follows w, so the gap above the shoulders depends on
  // the proportions: in a 100 x 100 box the head ends at 52 and the shoulders start at 56.
  Circle(cr, cx, y + h * 0.33, w * 0.19);
  cairo_fill(cr);
  cairo_move_to(cr, x + w * 0.12, y + h);
  cairo_curve_to(cr, x + w * 0.12, y + h * 0.62, x + w * 0.3, y + h * 0.56, cx, y + h * 0.56);
  cairo_curve_to(cr, x + w * 0.7, y + h * 0.56, x + w * 0.88, y + h * 0.62, x + w * 0.88, y + h);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void IconAsterisk(cairo_t* cr, double cx, double cy, double r, double lw) {
  cairo_set_line_width(cr, lw);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < 3; ++i) {
    // Three full diameters 60 degrees apart, the first upright, make six arms. Stroking them
    // together paints the centre once, which matters with a translucent source.
    double a = M_PI / 2 + i * M_PI / 3;
    cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    cairo_line_to(cr, cx - r * std::cos(a), cy - r * std::sin(a));
  }
  cairo_stroke(cr);
}

// Lets fn draw each frame as if it began at x = 0, with the clip keeping it out of its neighbours.
// Transforms and settings made by fn end with the frame, but an unpainted path would not: it would
// join the next frame's clip, so fn must use up its path.
void ForFrames(cairo_t* cr, const SkinImage& e,
               const std::function<void(int frame, double w, double h)>& fn) {
  // Division in double keeps fractional widths: 100 pixels in 3 frames start at 0, 33.3 and 66.7,
  // with no rounding to add up.
  double fw = double(e.width) / e.frames;
  for (int f = 0; f < e.frames; ++f) {
    cairo_save(cr);
    cairo_translate(cr, f * fw, 0);
    cairo_rectangle(cr, 0, 0, fw, e.height);
    cairo_clip(cr);
    cairo_new_path(cr);
    fn(f, fw, e.height);
    cairo_restore(cr);
  }
}

}  // namespace skin
