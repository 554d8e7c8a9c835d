// Call screens, the pads and the popups: button strips (normal and pressed frames side
// by side), the substitute caller pictures, the keypad cell and the popup box.
#include <cmath>

#include "draw_kit.h"

namespace skin {

namespace {

struct Tone {
  Rgb top, bottom;
};
const Tone kGreen = {Hex(0x7EE388), pal::GreenDeep};
const Tone kRed = {Hex(0xFF7B70), pal::RedDeep};
const Tone kGraphite = {Hex(0x5A616C), Hex(0x15181C)};
const Tone kSilver = {Hex(0xFBFCFD), Hex(0xB2B8C1)};
const Tone kBlue = {Hex(0x7DB6FF), pal::BlueDeep};

void Button(cairo_t* cr, double w, double h, const Tone& t, bool pressed, double r = 9) {
  if (pressed)
    PressedPanel(cr, 0, 0, w, h, r, t.top, t.bottom);
  else
    GlossPanel(cr, 0, 0, w, h, r, t.top, t.bottom, 0.45, 0.9);
}

// A strip of (normal, pressed) pairs, one tone per pair, an optional icon on each frame.
void PairStrip(cairo_t* cr, const SkinImage& e, std::vector<Tone> tones,
               const std::function<void(int pair, double w, double h)>& icon = nullptr) {
  ForFrames(cr, e, [&](int f, double w, double h) {
    Button(cr, w, h, tones[(f / 2) % tones.size()], f % 2 == 1);
    if (icon) {
      if (f % 2 == 1) cairo_translate(cr, 0, 1);  // a pressed icon sinks with its button
      icon(f / 2, w, h);
    }
  });
}

void CallerPicture(cairo_t* cr, double w, double h, bool unknown) {
  RoundRect(cr, 0, 0, w, h, w * 0.08);
  VGradient(cr, 0, h, Hex(0x5E6B7C), Hex(0x252B33));
  cairo_fill(cr);
  cairo_save(cr);
  RoundRect(cr, 0, 0, w, h, w * 0.08);
  cairo_clip(cr);
  SetRgb(cr, Hex(0xC9D1DB), 0.9);
  IconPerson(cr, w * 0.14, h * 0.12, w * 0.72, h * 0.9);
  if (unknown) {
    SetRgb(cr, Hex(0x2B323C));
    UseFont(cr, Font::Bold, h * 0.26);
    TextCentred(cr, "?", w / 2, h * 0.36);
  }
  cairo_restore(cr);
  RoundRect(cr, 0.5, 0.5, w - 1, h - 1, w * 0.08);
  SetRgb(cr, pal::White, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

void AddCallPainters(PainterTable& t) {
  t["buttons.png"] = [](cairo_t* cr, const SkinImage& e) {
    // Answer, answer pressed, ignore, ignore pressed. The code draws no caption on
    // these, so the handset says what they do.
    PairStrip(cr, e, {kGreen, kRed}, [&](int pair, double w, double h) {
      SetRgb(cr, pal::White);
      IconHandset(cr, w / 2, h / 2 + (pair ? 1 : 0), pair ? 32 : 28, pair ? 0 : -M_PI / 4);
    });
  };
  t["buttonL.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kGraphite}); };
  t["buttonR.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kRed}); };
  t["buttonD.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The dialing screen's end button carries no caption: the hang-up handset.
    PairStrip(cr, e, {kRed}, [&](int, double w, double h) {
      SetRgb(cr, pal::White);
      IconHandset(cr, w / 2, h / 2 + 1, 30, 0);
    });
  };
  t["buttonB.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kGraphite}); };
  t["buttonG.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kSilver}); };
  t["buttonLG.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kGreen}); };
  t["ptbutton.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kGraphite}); };
  t["ptbuttonL.png"] = [](cairo_t* cr, const SkinImage& e) { PairStrip(cr, e, {kGraphite}); };

  t["nopic.png"] = [](cairo_t* cr, const SkinImage& e) {
    CallerPicture(cr, e.width, e.height, false);
  };
  t["fnopic.png"] = t["nopic.png"];
  t["unknown.png"] = [](cairo_t* cr, const SkinImage& e) {
    CallerPicture(cr, e.width, e.height, true);
  };
  t["funknown.png"] = t["unknown.png"];

  t["pwkey.png"] = [](cairo_t* cr, const SkinImage& e) {
    // One cell of the 3 x 4 keypad; copies touch, so the edges form the grid lines.
    double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    VGradient(cr, 0, h, Hex(0x3A3F47), Hex(0x0C0E11), 0.92, 0.92);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, h * 0.48);
    VGradient(cr, 0, h * 0.48, pal::White, pal::White, 0.16, 0.04);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    SetRgb(cr, pal::White, 0.22);
    cairo_move_to(cr, 0, 0.5);
    cairo_line_to(cr, w, 0.5);
    cairo_move_to(cr, 0.5, 0);
    cairo_line_to(cr, 0.5, h);
    cairo_stroke(cr);
    SetRgb(cr, pal::Black, 0.9);
    cairo_move_to(cr, 0, h - 0.5);
    cairo_line_to(cr, w, h - 0.5);
    cairo_move_to(cr, w - 0.5, 0);
    cairo_line_to(cr, w - 0.5, h);
    cairo_stroke(cr);
  };
  t["pwbox.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    RoundRect(cr, 0, 0, w, h, 6);
    SetRgb(cr, Hex(0x6B7380));
    cairo_fill(cr);
    RoundRect(cr, 1, 1, w - 2, h - 2, 5);
    VGradient(cr, 0, h, Hex(0xDCE1E7), Hex(0xFFFFFF));
    cairo_fill(cr);
    RoundRect(cr, 1, 1, w - 2, h * 0.3, 5);
    VGradient(cr, 0, h * 0.3, pal::Black, pal::Black, 0.18, 0);
    cairo_fill(cr);
  };
  t["pwasterik.png"] = [](cairo_t* cr, const SkinImage& e) {
    Circle(cr, e.width / 2.0, e.height / 2.0, e.width / 2.0 - 1.5);
    SetRgb(cr, Hex(0x1A1D22));
    cairo_fill(cr);
  };
  t["pwback.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The delete key: a tag pointing left with a cross in it.
    double w = e.width, h = e.height;
    SetRgb(cr, pal::White);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 2, h / 2);
    cairo_line_to(cr, 10, 2);
    cairo_line_to(cr, w - 2, 2);
    cairo_line_to(cr, w - 2, h - 2);
    cairo_line_to(cr, 10, h - 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double cx = 17.5, cy = h / 2, k = 3.6;
    cairo_move_to(cr, cx - k, cy - k);
    cairo_line_to(cr, cx + k, cy + k);
    cairo_move_to(cr, cx + k, cy - k);
    cairo_line_to(cr, cx - k, cy + k);
    cairo_stroke(cr);
  };
  t["ecasterik.png"] = [](cairo_t* cr, const SkinImage& e) {
    SetRgb(cr, pal::White);
    IconAsterisk(cr, e.width / 2.0, e.height / 2.0, 8, 2.6);
  };
  t["ptbox.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The popup box is stretched through its middle row, so everything that varies
    // vertically stays in the top and bottom quarters.
    double w = e.width, h = e.height;
    RoundRect(cr, 0, 0, w, h, 10);
    SetRgb(cr, Hex(0xC8D2E0), 0.9);
    cairo_fill(cr);
    RoundRect(cr, 1.5, 1.5, w - 3, h - 3, 9);
    SetRgb(cr, Hex(0x0E1624), 0.9);
    cairo_fill(cr);
    cairo_save(cr);
    RoundRect(cr, 1.5, 1.5, w - 3, h - 3, 9);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, 28);
    VGradient(cr, 0, 28, Hex(0x9DB4D8), Hex(0x9DB4D8), 0.32, 0.0);
    cairo_fill(cr);
    cairo_restore(cr);
  };
}

}  // namespace skin
