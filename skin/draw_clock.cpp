// Clock folders: digital fonts (one image per character) and analog faces with hands
// pre-drawn for one quarter hour. The lock screen turns a hand image by quarter turns
// about its centre for the other quarters, so every hand image is the face's size with
// the pivot in its middle.
#include <cmath>

#include "draw_kit.h"

namespace skin {

namespace {

std::string FolderOf(const SkinImage& e) { return e.path.substr(0, e.path.find('/')); }

const ClockFolder* FolderInfo(const SkinImage& e) {
  for (const auto& f : ClockFolders())
    if (FolderOf(e) == f.name) return &f;
  return nullptr;
}

void DigitalGlyph(cairo_t* cr, const SkinImage& e) {
  const ClockFolder* f = FolderInfo(e);
  const bool plate = f && f->background;
  const bool small = FolderOf(e) == "clockS";
  const char c = char(e.arg);
  char glyph = 0;
  if (c >= '0' && c <= '9') glyph = c;
  else if (c == 'C' || c == 'D') glyph = ':';
  else if (c == 'A' || c == 'P' || c == 'M') glyph = c;
  else return;  // "S" (any other character) and "b" (the blank digit) stay empty
  const std::string text(1, glyph);

  const double w = e.width, h = e.height;
  const bool letter = c == 'A' || c == 'P' || c == 'M';
  const Font face = plate ? Font::CondensedBold : small ? Font::Book : Font::Light;
  // Size the face so a digit's ink fills the same share of every glyph's height; the
  // AM/PM letters are small capitals standing on the digits' baseline.
  UseFont(cr, face, 10);
  cairo_text_extents_t ref;
  cairo_text_extents(cr, "0", &ref);
  const double inkH = h * (plate ? 0.7 : 0.8);
  double size = 10 * inkH / ref.height;
  double cx = w / 2, cy = h / 2;
  if (letter) {
    UseFont(cr, Font::Book, size * 0.36);
    cairo_text_extents_t le;
    cairo_text_extents(cr, text.c_str(), &le);
    cy = h / 2 + inkH / 2 - le.height / 2;
    // "A" and "P" lean right, "M" left, so the two letters read as one word.
    cx = c == 'M' ? le.width / 2 + 1 : w - le.width / 2 - 1;
  } else {
    UseFont(cr, face, size);
  }
  if (c == 'D') cx -= 1.5;  // the colon after a blank hour sits a little closer

  if (text == ":" && face == Font::Light) {
    // The light face's own colon is a pair of specks; dots as heavy as the digits'
    // strokes read better across the room.
    const double r = 2.6, top = h / 2 - inkH / 2;
    for (double fy : {0.36, 0.82}) {
      Circle(cr, cx, top + inkH * fy + 1.5, r);
      SetRgb(cr, pal::Black, 0.55);
      cairo_fill(cr);
      Circle(cr, cx, top + inkH * fy, r);
      VGradient(cr, h * 0.1, h * 0.9, Hex(0xFFFFFF), Hex(0xC7D0DC));
      cairo_fill(cr);
    }
    return;
  }
  // Shadow, then the face with a cool top-to-bottom sheen.
  cairo_save(cr);
  cairo_translate(cr, 0, plate ? 1 : 1.5);
  TextPathCentred(cr, text, cx, cy);
  SetRgb(cr, pal::Black, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  TextPathCentred(cr, text, cx, cy);
  if (plate)
    VGradient(cr, 0, h, Hex(0xFFFFFF), Hex(0xCFD5DD));
  else
    VGradient(cr, h * 0.1, h * 0.9, Hex(0xFFFFFF), Hex(0xC7D0DC));
  cairo_fill(cr);
}

void ClockPlate(cairo_t* cr, const SkinImage& e) {
  // Two flaps of a flip clock: each half glossy, a dark hinge line between them.
  double w = e.width, h = e.height;
  RoundRect(cr, 0, 1, w, h - 1, 10);
  SetRgb(cr, pal::Black, 0.5);
  cairo_fill(cr);
  GlossPanel(cr, 0, 0, w, h - 1, 10, Hex(0x3C424B), Hex(0x0D0F12), 0.18, 0.9);
  cairo_rectangle(cr, 2, h / 2 - 1, w - 4, 2);
  SetRgb(cr, pal::Black, 0.85);
  cairo_fill(cr);
  cairo_rectangle(cr, 2, h / 2 + 1, w - 4, 1);
  SetRgb(cr, pal::White, 0.12);
  cairo_fill(cr);
}

void AmPm(cairo_t* cr, const SkinImage& e) {
  std::string text = e.arg == 'a' ? "AM" : "PM";
  SetRgb(cr, Hex(0xC9D2DE));
  UseFont(cr, Font::Bold, e.height * 0.8);
  TextCentred(cr, text, e.width / 2.0, e.height / 2.0);
}

void Face(cairo_t* cr, const SkinImage& e) {
  const double s = e.width, c = s / 2, r = c - 1;
  // Bezel, dial, ticks.
  Circle(cr, c, c + 1, r);
  SetRgb(cr, pal::Black, 0.5);
  cairo_fill(cr);
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.95, 0.96, 0.97);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.42, 0.45, 0.5);
  Circle(cr, c, c, r);
  cairo_set_source(cr, bezel);
  cairo_fill(cr);
  cairo_pattern_destroy(bezel);
  cairo_pattern_t* dial = cairo_pattern_create_radial(c, c * 0.7, 4, c, c, r);
  cairo_pattern_add_color_stop_rgba(dial, 0, 0.2, 0.23, 0.28, 0.92);
  cairo_pattern_add_color_stop_rgba(dial, 1, 0.03, 0.035, 0.045, 0.92);
  Circle(cr, c, c, r - 5);
  cairo_set_source(cr, dial);
  cairo_fill(cr);
  cairo_pattern_destroy(dial);
  // The AM/PM mark is drawn centred at 2 mark heights above the face's bottom edge
  // (ca.png, cp.png are 12 high); the ticks there give way to a small window for it.
  const double markTop = s - 2 * 12, markW = 34;
  RoundRect(cr, c - markW / 2, markTop - 1.5, markW, 15, 3);
  SetRgb(cr, pal::Black, 0.6);
  cairo_fill(cr);
  for (int i = 0; i < 60; ++i) {
    if (i >= 29 && i <= 31) continue;
    double a = i * M_PI / 30;
    bool hour = i % 5 == 0, quarter = i % 15 == 0;
    double r0 = r - 8 - (quarter ? 12 : hour ? 8 : 3), r1 = r - 8;
    SetRgb(cr, hour ? pal::White : Hex(0x8A929E));
    cairo_set_line_width(cr, quarter ? 3.2 : hour ? 2.2 : 1);
    cairo_move_to(cr, c + r0 * std::sin(a), c - r0 * std::cos(a));
    cairo_line_to(cr, c + r1 * std::sin(a), c - r1 * std::cos(a));
    cairo_stroke(cr);
  }
  // Glass reflection over the upper half of the dial.
  cairo_save(cr);
  Circle(cr, c, c, r - 5);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_arc(cr, c, c * 0.2, r * 0.95, 0, M_PI);
  cairo_close_path(cr);
  VGradient(cr, 0, c, pal::White, pal::White, 0.14, 0.0);
  cairo_fill(cr);
  cairo_restore(cr);
}

// kind 0 hour, 1 minute, 2 second; position 0..14 is 0..84 degrees from twelve.
void Hand(cairo_t* cr, const SkinImage& e, int kind) {
  const double s = e.width, c = s / 2;
  const double len = kind == 0 ? 40 : kind == 1 ? 58 : 62;
  const double tail = kind == 2 ? 14 : 9;
  const double wide = kind == 0 ? 6 : kind == 1 ? 4.2 : 1.6;
  cairo_translate(cr, c, c);
  cairo_rotate(cr, e.arg * M_PI / 30);
  if (kind < 2) {
    auto path = [&]() {
      cairo_move_to(cr, -wide / 2, tail);
      cairo_line_to(cr, -wide * 0.32, -len);
      cairo_line_to(cr, 0, -len - wide * 0.6);
      cairo_line_to(cr, wide * 0.32, -len);
      cairo_line_to(cr, wide / 2, tail);
      cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_translate(cr, 1, 1.5);
    path();
    SetRgb(cr, pal::Black, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    cairo_pattern_t* p = cairo_pattern_create_linear(-wide / 2, 0, wide / 2, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.76, 0.82);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (kind == 1) {  // the centre cap rides on the minute hand, drawn over the hour hand
      Circle(cr, 0, 0, 4.5);
      SetRgb(cr, Hex(0xE8ECF1));
      cairo_fill(cr);
      Circle(cr, 0, 0, 1.6);
      SetRgb(cr, Hex(0x5A616C));
      cairo_fill(cr);
    }
  } else {
    SetRgb(cr, pal::Red);
    cairo_set_line_width(cr, wide);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, tail);
    cairo_line_to(cr, 0, -len);
    cairo_stroke(cr);
    Circle(cr, 0, 0, 3);
    cairo_fill(cr);
  }
}

}  // namespace

void AddClockPainters(PainterTable& t) {
  t["clock.glyph"] = DigitalGlyph;
  t["clock.bg"] = ClockPlate;
  t["clock.ampm"] = AmPm;
  t["clock.face"] = Face;
  t["clock.hour"] = [](cairo_t* cr, const SkinImage& e) { Hand(cr, e, 0); };
  t["clock.minute"] = [](cairo_t* cr, const SkinImage& e) { Hand(cr, e, 1); };
  t["clock.second"] = [](cairo_t* cr, const SkinImage& e) { Hand(cr, e, 2); };
}

}  // namespace skin
