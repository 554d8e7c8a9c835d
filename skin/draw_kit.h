// Drawing helpers shared by the skin's painters. Every painter draws in 96-dpi units;
// the generator scales the context, so one drawing serves both skins.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "skin_manifest.h"

namespace skin {

struct Rgb {
  double r, g, b;
};
constexpr Rgb Hex(uint32_t v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);

// The palette: one dark glass family, a blue accent, the call colours.
namespace pal {
constexpr Rgb Black = Hex(0x000000);
constexpr Rgb Glass = Hex(0x2A2D33);      // top of a dark glossy surface
constexpr Rgb GlassDeep = Hex(0x0B0C0E);  // its bottom
constexpr Rgb White = Hex(0xFFFFFF);
constexpr Rgb Silver = Hex(0xE4E7EB);
constexpr Rgb Steel = Hex(0x9AA1AB);
constexpr Rgb Ink = Hex(0x1E2228);        // dark icon colour on light bars
constexpr Rgb Blue = Hex(0x2F7BEA);
constexpr Rgb BlueDeep = Hex(0x0D47B5);
constexpr Rgb Green = Hex(0x3DBE48);
constexpr Rgb GreenDeep = Hex(0x1A7F27);
constexpr Rgb Red = Hex(0xE5352B);
constexpr Rgb RedDeep = Hex(0x9C1010);
constexpr Rgb Amber = Hex(0xF6B21B);
constexpr Rgb Sky = Hex(0x5FB6F5);
}  // namespace pal

void SetRgb(cairo_t* cr, Rgb c, double a = 1.0);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void VGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double a0 = 1,
               double a1 = 1);

// A glossy pill or panel: vertical body gradient, a soft highlight over the top half,
// a thin darker rim. The classic look of the phone's buttons.
void GlossPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top,
                Rgb bottom, double gloss = 0.35, double rimAlpha = 0.55);
// Same shape, pressed: darker and the highlight moved to the bottom edge.
void PressedPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb top,
                  Rgb bottom);

// A black curtain strip: the top half catches light, a sharp gloss line, a deep bottom.
void CurtainGradient(cairo_t* cr, double w, double h, double strength);

enum class Font { Light, Book, Bold, CondensedBold };
// Sets the face (DejaVu from the system; cairo's own sans when it is missing).
void UseFont(cairo_t* cr, Font f, double size);
// Draws text centred on (cx, cy) using its ink extents; fills with the current source.
void TextCentred(cairo_t* cr, const std::string& text, double cx, double cy);
void TextPathCentred(cairo_t* cr, const std::string& text, double cx, double cy);

// Icons, each drawn as a filled or stroked path into the box (x, y, s x s) with the
// current source colour.
void IconHandset(cairo_t* cr, double cx, double cy, double s, double angle);
void IconEnvelope(cairo_t* cr, double x, double y, double w, double h, double lw);
void IconBubble(cairo_t* cr, double x, double y, double w, double h);
void IconBell(cairo_t* cr, double cx, double cy, double s);
void IconSpeaker(cairo_t* cr, double x, double y, double s);
void IconBluetooth(cairo_t* cr, double cx, double cy, double h, double lw);
void IconPlane(cairo_t* cr, double cx, double cy, double s);
void IconArrow(cairo_t* cr, double cx, double cy, double s, int dir, double lw);  // 0 right 1 left 2 up 3 down
void IconChevron(cairo_t* cr, double cx, double cy, double s, int dir, double lw);
void IconFolder(cairo_t* cr, double x, double y, double w, double h);
void IconPower(cairo_t* cr, double cx, double cy, double r, double lw);
void IconPerson(cairo_t* cr, double x, double y, double w, double h);
void IconAsterisk(cairo_t* cr, double cx, double cy, double r, double lw);

// Runs fn once per frame of a strip, with the origin moved to the frame and drawing
// clipped to it.
void ForFrames(cairo_t* cr, const SkinImage& e,
               const std::function<void(int frame, double w, double h)>& fn);

using Painter = std::function<void(cairo_t*, const SkinImage&)>;
using PainterTable = std::map<std::string, Painter>;

void AddLockPainters(PainterTable& t);
void PaintLightStatusStrip(cairo_t* cr, const SkinImage& e);  // stsystem.png
void AddCallPainters(PainterTable& t);
void AddSettingsPainters(PainterTable& t);
void AddClockPainters(PainterTable& t);
void AddWeatherPainters(PainterTable& t);
void AddWallpaperPainters(PainterTable& t);

}  // namespace skin
