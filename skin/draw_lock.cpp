// Lock screen images: curtains, the status strip, the unread row, the slider, the music
// panel, the charging view and the volume overlay.
#include <cmath>

#include "draw_kit.h"

namespace skin {

namespace {

// The status icons shared by system.png (white on the dark bar) and stsystem.png (dark
// on the light bar). Icon n occupies [kStatusIconX[n], + kStatusIconW[n]) x [0, 16).
void StatusIcon(cairo_t* cr, int n, Rgb ink, bool lightBar) {
  // n indexes both layout tables unchecked, so the caller has to keep it in range; StatusStrip
  // passes 0 up to kStatusIconCount - 1. An index without a case draws nothing.
  const double x = kStatusIconX[n], w = kStatusIconW[n];
  const double cy = 8;
  SetRgb(cr, ink);
  switch (n) {
    case 0: {
      // Battery outline; the code fills its level inside. The lock screen's bar runs
      // x 3..16, y 5..10; the light bar's level strip x 2..17, y 4..11.
      double l = lightBar ? 1.5 : 2.5, t = lightBar ? 3.5 : 4.5;
      // Half-unit edges put the 1-unit stroke on whole units: on the dark bar the left edge 2.5
      // covers 2..3 and the right edge 17.5 covers 17..18, so the columns between them stay free
      // for the level.
      double r = lightBar ? 18.5 : 17.5, b = lightBar ? 12.5 : 11.5;
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, x + l, t, r - l, b - t);
      cairo_stroke(cr);
      // The nub starts at r + 0.5, the outer side of the stroke, so it meets the outline without a
      // gap: x + 18 on the dark bar, x + 19 on the light one.
      cairo_rectangle(cr, x + r + 0.5, 6, 2, 4);
      cairo_fill(cr);
      break;
    }
    case 1:  // ringer silent: speaker and a cross
      IconSpeaker(cr, x + 2, 3, 10);
      cairo_set_line_width(cr, 1.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, x + 10.5, 5.5);
      cairo_line_to(cr, x + 15.5, 10.5);
      cairo_move_to(cr, x + 15.5, 5.5);
      cairo_line_to(cr, x + 10.5, 10.5);
      cairo_stroke(cr);
      break;
    case 2:  // ringer on: speaker and sound waves
      IconSpeaker(cr, x + 2, 3, 10);
      cairo_set_line_width(cr, 1.3);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      for (int i = 0; i < 2; ++i) {
        // cairo_arc draws a line from the current point to its start when there is one; opening a
        // sub-path rules out such a spoke.
        cairo_new_sub_path(cr);
        // The radii are 3.5 and 6.5 about one centre; the angles from -0.8 to 0.8 radians open the
        // waves to the right.
        cairo_arc(cr, x + 8, cy, 3.5 + i * 3, -0.8, 0.8);
        cairo_stroke(cr);
      }
      break;
    case 3: {  // vibrate: a handset body shaking
      RoundRect(cr, x + 6, 2.5, 6, 11, 1.5);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 1.1);
      // The two zigzags mirror each other about x + 9, the middle of the body: the left runs
      // between x + 4 and x + 2.5, the right between x + 14 and x + 15.5.
      for (int side = 0; side < 2; ++side) {
        double sx = side ? x + 14 : x + 4;
        double d = side ? 1.5 : -1.5;
        cairo_move_to(cr, sx, 4.5);
        cairo_line_to(cr, sx + d, 6.5);
        cairo_line_to(cr, sx, 8.5);
        cairo_line_to(cr, sx + d, 10.5);
        cairo_line_to(cr, sx, 12.5);
        cairo_stroke(cr);
      }
      break;
    }
    case 4:  // Bluetooth
      IconBluetooth(cr, x + w / 2, cy, 12, 1.4);
      break;
    case 5:  // Wi-Fi: three arcs over a dot
      cairo_set_line_width(cr, 1.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // The radii are 3.2, 6.5 and 9.8. y grows downwards, so -135 to -45 degrees is the upper
      // quarter, and the largest arc peaks at y 3.2.
      for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w / 2, 13, 3.2 + i * 3.3, -M_PI * 0.75, -M_PI * 0.25);
        cairo_stroke(cr);
      }
      Circle(cr, x + w / 2, 12.6, 1.4);
      cairo_fill(cr);
      break;
    case 6:  // wired headset
    case 8:  // Bluetooth headset
    case 9: {  // Bluetooth stereo headset
      // The wired headset sits in the middle of its cell; the two Bluetooth ones move left so that
      // the mark at x + 14 fits beside them.
      double hx = n == 6 ? x + w / 2 : x + 6.5;
      cairo_set_line_width(cr, 1.4);
      cairo_new_sub_path(cr);
      cairo_arc(cr, hx, 8.5, 5, M_PI, 2 * M_PI);
      cairo_stroke(cr);
      // The cups are centred on hx - 5 and hx + 5, the two ends of the headband arc, so a new arc
      // radius has to move them too.
      RoundRect(cr, hx - 6.5, 8, 3, 5.5, 1);
      RoundRect(cr, hx + 3.5, 8, 3, 5.5, 1);
      cairo_fill(cr);
      if (n == 6) {
        cairo_move_to(cr, hx + 5, 13);
        cairo_curve_to(cr, hx + 5, 15, hx + 2, 15, hx, 14.5);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      } else {
        // Icon 9 takes a mark one unit shorter, which leaves room for the dot at y 14.1 to 15.9,
        // just inside the 16-high cell.
        IconBluetooth(cr, x + 14, 9, n == 8 ? 8 : 7, 1.0);
        if (n == 9) {
          Circle(cr, x + 14, 15, 0.9);
          cairo_fill(cr);
        }
      }
      break;
    }
    case 7:  // data connection: up and down arrows
      IconArrow(cr, x + 6, cy, 10, 2, 1.5);
      IconArrow(cr, x + 12, cy, 10, 3, 1.5);
      break;
  }
}

// The cells come straight from the layout tables and the manifest entry is not read, so both
// strips have their icons at the same places; ink and battery outline are what differ.
void StatusStrip(cairo_t* cr, const SkinImage&, Rgb ink, bool lightBar) {
  for (int n = 0; n < kStatusIconCount; ++n) {
    // A cairo clip can only shrink until it is restored, so without this pair the second cell
    // would also be cut by the first. The restore also drops the line width and round cap an icon
    // has set, which would otherwise leak into the next one.
    cairo_save(cr);
    cairo_rectangle(cr, kStatusIconX[n], 0, kStatusIconW[n], kStatusBarHeight);
    cairo_clip(cr);
    StatusIcon(cr, n, ink, lightBar);
    cairo_restore(cr);
  }
}

// The body ends at h - 2 and the shadow at h, so two units of shadow show below it. The source
// colour is changed here, so callers set their own before they draw a symbol on the knob.
void Knob(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
  // A soft drop shadow under the knob, then the glossy body.
  RoundRect(cr, 1, 2, w - 2, h - 2, 8);
  SetRgb(cr, pal::Black, 0.35);
  cairo_fill(cr);
  GlossPanel(cr, 1, 1, w - 2, h - 3, 8, top, bottom, 0.55, 0.8);
}

void SilverKnob(cairo_t* cr, double w, double h) {
  Knob(cr, w, h, Hex(0xFBFCFD), Hex(0xB4BAC3));
}

// kind is the frame number of notice.png, so the cases have to follow the order of its frames. A
// kind above 8 leaves a bare tile. The height is not passed in: tile and shadow take y 2 to 27,
// which the frame has to hold.
void NoticeIcon(cairo_t* cr, int kind, double w) {
  // Every unread icon sits on the same small dark glass tile.
  double t = 24, x0 = (w - t) / 2, y0 = 2;
  RoundRect(cr, x0, y0 + 1, t, t, 6);
  SetRgb(cr, pal::Black, 0.45);
  cairo_fill(cr);
  GlossPanel(cr, x0, y0, t, t, 6, Hex(0x4A5260), Hex(0x161A20), 0.3, 0.9);
  // This is the centre of the tile, at y 14, not of the frame; the icon offsets below count from
  // it.
  double cx = w / 2, cy = y0 + t / 2;
  // White has to be set after the tile, because painting the tile changed the source. Cases that
  // need another colour switch it themselves.
  SetRgb(cr, pal::White);
  switch (kind) {
    case 0:  // missed call: handset and a red arrow
      IconHandset(cr, cx - 1, cy + 2, 15, 0);
      SetRgb(cr, Hex(0xFF5A4E));
      IconArrow(cr, cx + 5, cy - 5, 7, 3, 1.6);
      break;
    case 1: {  // voicemail: the tape symbol
      cairo_set_line_width(cr, 1.8);
      Circle(cr, cx - 4.5, cy, 3.2);
      cairo_stroke(cr);
      Circle(cr, cx + 4.5, cy, 3.2);
      cairo_stroke(cr);
      // At cy + 3.2 the line touches the lowest point of both circles of radius 3.2.
      cairo_move_to(cr, cx - 4.5, cy + 3.2);
      cairo_line_to(cr, cx + 4.5, cy + 3.2);
      cairo_stroke(cr);
      break;
    }
    case 2:  // SMS
      IconBubble(cr, cx - 8, cy - 6.5, 16, 13);
      break;
    case 3:  // MMS: a bubble holding a picture
      IconBubble(cr, cx - 8, cy - 6.5, 16, 13);
      SetRgb(cr, Hex(0x2E7BD6));
      cairo_move_to(cr, cx - 5, cy + 2.5);
      cairo_line_to(cr, cx - 1.5, cy - 2);
      cairo_line_to(cr, cx + 1, cy + 0.5);
      cairo_line_to(cr, cx + 2.5, cy - 1);
      cairo_line_to(cr, cx + 5.5, cy + 2.5);
      cairo_close_path(cr);
      cairo_fill(cr);
      SetRgb(cr, pal::Amber);
      Circle(cr, cx + 3, cy - 3.5, 1.3);
      cairo_fill(cr);
      break;
    case 4:  // e-mail
      IconEnvelope(cr, cx - 8, cy - 5.5, 16, 11, 1.4);
      break;
    case 5:  // push mail: envelope with a flash
      // This envelope is smaller than the plain e-mail one and sits a unit lower, which gives the
      // flash room at the upper right. The flash comes last, so it covers the envelope where the
      // two overlap.
      IconEnvelope(cr, cx - 8, cy - 4.5, 14, 10, 1.3);
      SetRgb(cr, pal::Amber);
      cairo_move_to(cr, cx + 6, cy - 9);
      cairo_line_to(cr, cx + 2.5, cy - 2);
      cairo_line_to(cr, cx + 5.5, cy - 2);
      cairo_line_to(cr, cx + 3.5, cy + 4);
      cairo_line_to(cr, cx + 9, cy - 4);
      cairo_line_to(cr, cx + 6, cy - 4);
      cairo_line_to(cr, cx + 8.5, cy - 9);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 6:  // instant messenger: two buddies
      SetRgb(cr, Hex(0x8FD16A));
      // The two boxes overlap from cx - 2 to cx + 3; the second figure is drawn later and so
      // stands in front.
      IconPerson(cr, cx - 9, cy - 7, 12, 14);
      SetRgb(cr, Hex(0x6FB0F0));
      IconPerson(cr, cx - 2, cy - 6, 11, 13);
      break;
    case 7:  // reminder
      IconBell(cr, cx, cy + 0.5, 17);
      break;
    case 8: {  // task: a ticked box
      cairo_set_line_width(cr, 1.6);
      RoundRect(cr, cx - 7, cy - 6, 12, 12, 2);
      cairo_stroke(cr);
      SetRgb(cr, Hex(0x7EE07A));
      cairo_set_line_width(cr, 2.4);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // The long arm ends at (cx + 7, cy - 7), outside the box, whose right edge is at cx + 5 and
      // whose top is at cy - 6.
      cairo_move_to(cr, cx - 4, cy);
      cairo_line_to(cr, cx - 1, cy + 3);
      cairo_line_to(cr, cx + 7, cy - 7);
      cairo_stroke(cr);
      break;
    }
  }
}

// Draws the disc behind the player symbols and leaves opaque white as the source, which the
// callers rely on when they fill their symbol. The radius comes from the width alone: at w 40 it
// is 19 and the stroke reaches 19.6, still inside the image.
void MusicDisc(cairo_t* cr, double w, double h) {
  Circle(cr, w / 2, h / 2, w / 2 - 1);
  SetRgb(cr, pal::Black, 0.4);
  // The preserved path is what the stroke below outlines; a plain fill would clear it and the ring
  // would be missing.
  cairo_fill_preserve(cr);
  SetRgb(cr, pal::White, 0.55);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  SetRgb(cr, pal::White);
}

// x, y, w and h give the bounding box, with the tip halfway up the right or left side. The shape
// is filled at once, together with whatever path is still pending.
void Triangle(cairo_t* cr, double x, double y, double w, double h, bool right) {
  if (right) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y + h / 2);
    cairo_line_to(cr, x, y + h);
  } else {
    cairo_move_to(cr, x + w, y);
    cairo_line_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void BarGroove(cairo_t* cr, double w, double h) {
  RoundRect(cr, 0, 0, w, h, h / 2);
  VGradient(cr, 0, h, Hex(0x0A0B0D), Hex(0x3A3E45), 0.85, 0.85);
  cairo_fill(cr);
  // The inset of half a unit keeps the 1-unit stroke wholly inside the image instead of being cut
  // in half at its edge.
  RoundRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
  SetRgb(cr, pal::White, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void BarFill(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
  GlossPanel(cr, 0, 0, w, h, h / 2, top, bottom, 0.45, 0.7);
}

// One segment of the volume bars: 36 x 8 inside a 10-high row.
void VolumeSegment(cairo_t* cr, double y, double fill, Rgb on) {
  // The segment takes y + 1 to y + 9 of its row, so stacked rows show a gap of two units. fill
  // runs from 0, an outline only, to 1, fully lit.
  RoundRect(cr, 2, y + 1, 36, 8, 2.5);
  if (fill <= 0) {
    SetRgb(cr, pal::Black, 0.55);
    cairo_fill_preserve(cr);
    SetRgb(cr, pal::White, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return;
  }
  // GlossPanel is given the shape again as numbers, so the rectangle laid above is dropped rather
  // than left pending.
  cairo_new_path(cr);
  // fill drives the gloss as well as both colour blends: 0.35 gives a gloss of 0.175, 0.7 gives
  // 0.35 and 1 gives 0.5.
  GlossPanel(cr, 2, y + 1, 36, 8, 2.5, Mix(Hex(0x30343A), Mix(on, pal::White, 0.35), fill),
             Mix(Hex(0x101215), on, fill), 0.5 * fill, 0.6);
}

// The four rows take 40 units of height whatever size the manifest gives the image, so another
// height there would not stretch them.
void VolumeBar(cairo_t* cr, Rgb on) {
  VolumeSegment(cr, 0, 0, on);    // row 0: an empty segment
  VolumeSegment(cr, 10, 0.35, on);  // rows 1 and 2: the lit edge of the filled part
  VolumeSegment(cr, 20, 0.7, on);
  VolumeSegment(cr, 30, 1, on);   // row 3: a filled segment
}

}  // namespace

// Registers painters by image name; a name already in the table is overwritten. The painters can
// run after this function has returned, so what they take from it is captured by value or static.
// The inner frame lambdas capture by reference because they are used during the ForFrames call.
void AddLockPainters(PainterTable& t) {
  t["topbar.png"] = [](cairo_t* cr, const SkinImage& e) {
    // Opaque: the curtains are drawn as bands, which take one alpha for the whole band.
    CurtainGradient(cr, e.width, e.height, 1.0);
  };
  t["system.png"] = [](cairo_t* cr, const SkinImage& e) {
    // The strip restores its clip after each icon, so the padlock and the alarm clock below can be
    // drawn outside the icon cells.
    StatusStrip(cr, e, pal::White, false);
    // The top-bar centre piece: a small padlock.
    SetRgb(cr, pal::White);
    double x = kTopIconX;
    cairo_set_line_width(cr, 1.2);
    cairo_new_sub_path(cr);
    // The arc finishes at its right end, so the next line_to carries on down as the right leg; the
    // left leg is a separate piece. Both legs stop at y 8, and the body, painted later from y 7.5,
    // covers their ends.
    cairo_arc(cr, x + 4, 6.5, 2.2, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + 6.2, 8);
    cairo_move_to(cr, x + 1.8, 8);
    cairo_line_to(cr, x + 1.8, 6.5);
    cairo_stroke(cr);
    RoundRect(cr, x + 0.5, 7.5, 7, 6, 1);
    cairo_fill(cr);
    // The alarm icon: a little alarm clock.
    x = kAlarmIconX;
    cairo_set_line_width(cr, 1.3);
    Circle(cr, x + 5.5, 8.5, 4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + 5.5, 6);
    cairo_line_to(cr, x + 5.5, 8.5);
    cairo_line_to(cr, x + 7.3, 9.5);
    cairo_stroke(cr);
    Circle(cr, x + 2, 4, 1.6);
    Circle(cr, x + 9, 4, 1.6);
    cairo_fill(cr);
  };
  t["notice.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double) { NoticeIcon(cr, f, w); });
  };
  t["RedCircle.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      // Frame 0: a round badge for one digit; frame 1: the wide badge for two.
      double bw = f == 0 ? h : w;
      double x = (w - bw) / 2;
      RoundRect(cr, x, 0, bw, h, h / 2);
      SetRgb(cr, pal::White);
      cairo_fill(cr);
      // The inset of 1.5 leaves the white shape visible as a ring, and a rim alpha of 0 keeps a
      // dark rim from showing between the two.
      GlossPanel(cr, x + 1.5, 1.5, bw - 3, h - 3, (h - 3) / 2, Hex(0xFF6A5E), pal::RedDeep, 0.4,
                 0.0);
    });
  };
  t["triangle.png"] = [](cairo_t* cr, const SkinImage& e) {
    SetRgb(cr, Hex(0xD8DCE2));
    cairo_move_to(cr, 0.5, 0.5);
    cairo_line_to(cr, e.width - 0.5, 0.5);
    cairo_line_to(cr, e.width / 2.0, e.height - 0.5);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  // The frame number indexes this table for both the white and the dark image, so neither may have
  // more than seven frames and their order has to match.
  static const char* const kDataTypes[7] = {"G", "1X", "EV", "E", "3G", "DV", "H"};
  auto conIcons = [](Rgb ink) {
    return [ink](cairo_t* cr, const SkinImage& e) {
      ForFrames(cr, e, [&](int f, double w, double h) {
        SetRgb(cr, ink);
        UseFont(cr, Font::CondensedBold, std::string(kDataTypes[f]).size() > 1 ? 8.5 : 11);
        TextCentred(cr, kDataTypes[f], w / 2, h / 2);
      });
    };
  };
  t["conicon.png"] = conIcons(pal::White);
  t["stconicon.png"] = conIcons(pal::Ink);
  t["flight.png"] = [](cairo_t* cr, const SkinImage& e) {
    SetRgb(cr, pal::White);
    IconPlane(cr, e.width / 2.0, e.height / 2.0, 14);
  };
  t["sliden.png"] = [](cairo_t* cr, const SkinImage& e) {
    // A recessed groove: darker than the curtain, lit along its lower rim.
    double w = e.width, h = e.height;
    RoundRect(cr, 0, 0, w, h, 12);
    VGradient(cr, 0, h, Hex(0x6A707A), Hex(0xDDE2E8));
    cairo_fill(cr);
    // An inset of 1 with radius 11 instead of 12 keeps the rim one unit wide round the corners
    // too.
    RoundRect(cr, 1, 1, w - 2, h - 2, 11);
    VGradient(cr, 0, h, Hex(0x000000), Hex(0x15171B));
    cairo_fill(cr);
    // The shade fades from 0.6 to nothing by 45 percent of the height, so the rounded lower
    // corners of this shape do not show.
    RoundRect(cr, 1, 1, w - 2, h * 0.45, 11);
    VGradient(cr, 0, h * 0.45, pal::Black, pal::Black, 0.6, 0.0);
    cairo_fill(cr);
  };
  t["arrows.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      if (f == 0) {  // the unlock knob
        SilverKnob(cr, w, h);
        SetRgb(cr, Hex(0x5B6370));
        IconArrow(cr, w / 2, h / 2 - 1, 20, 0, 3.2);
      } else {  // the answer knob
        Knob(cr, w, h, Hex(0x7EE388), pal::GreenDeep);
        SetRgb(cr, pal::White);
        IconHandset(cr, w / 2, h / 2, 20, -M_PI / 4);
      }
    });
  };
  t["endaarrows.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      if (f == 0) {  // faded in as the knob nears the ignore end
        Knob(cr, w, h, Hex(0xFF7B70), pal::RedDeep);
        SetRgb(cr, pal::White);
        IconHandset(cr, w / 2, h / 2, 20, 0);
      } else {  // the two-way knob
        SilverKnob(cr, w, h);
        SetRgb(cr, Hex(0x5B6370));
        IconChevron(cr, w / 2 - 8, h / 2 - 1, 12, 1, 3);
        IconChevron(cr, w / 2 + 8, h / 2 - 1, 12, 0, 3);
      }
    });
  };
  t["arrowR.png"] = [](cairo_t* cr, const SkinImage& e) {
    Knob(cr, e.width, e.height, Hex(0xFF7B70), pal::RedDeep);
    SetRgb(cr, pal::White);
    IconPower(cr, e.width / 2.0, e.height / 2.0 - 0.5, 8, 2.6);
  };
  t["ppressed.png"] = [](cairo_t* cr, const SkinImage& e) {
    double r = e.width / 2.0;
    // Both axes use half the width, so the glow is centred only in a square image. Alpha reaches 0
    // at radius r and stays there beyond it, which leaves the corners transparent.
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 0.75, 0.85, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0.7, 1, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to the source, so this one has to be released here or
    // the pattern leaks.
    cairo_pattern_destroy(p);
  };
  t["pplay.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    MusicDisc(cr, w, h);
    // The box runs from w / 2 - 4 to w / 2 + 9. A triangle's centre of gravity lies a third of the
    // way from its flat side, here at about w / 2 + 0.3, so the symbol looks centred.
    Triangle(cr, w / 2 - 4, h / 2 - 7.5, 13, 15, true);
  };
  t["ppause.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    MusicDisc(cr, w, h);
    RoundRect(cr, w / 2 - 6.5, h / 2 - 7.5, 4.5, 15, 1);
    RoundRect(cr, w / 2 + 2, h / 2 - 7.5, 4.5, 15, 1);
    cairo_fill(cr);
  };
  t["pforward.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    MusicDisc(cr, w, h);
    // The triangles overlap by one unit and the bar touches the second tip. pbackward.png is the
    // exact mirror image about w / 2, so the offsets of the two have to change together.
    Triangle(cr, w / 2 - 9, h / 2 - 6, 9, 12, true);
    Triangle(cr, w / 2 - 1, h / 2 - 6, 9, 12, true);
    cairo_rectangle(cr, w / 2 + 8, h / 2 - 6, 2, 12);
    cairo_fill(cr);
  };
  t["pbackward.png"] = [](cairo_t* cr, const SkinImage& e) {
    double w = e.width, h = e.height;
    MusicDisc(cr, w, h);
    cairo_rectangle(cr, w / 2 - 10, h / 2 - 6, 2, 12);
    cairo_fill(cr);
    Triangle(cr, w / 2 - 8, h / 2 - 6, 9, 12, false);
    Triangle(cr, w / 2, h / 2 - 6, 9, 12, false);
  };
  t["pbaroff.png"] = [](cairo_t* cr, const SkinImage& e) { BarGroove(cr, e.width, e.height); };
  t["pbaron.png"] = [](cairo_t* cr, const SkinImage& e) {
    BarFill(cr, e.width, e.height, Hex(0x8CC4FF), pal::BlueDeep);
  };
  t["pbarbutton.png"] = [](cairo_t* cr, const SkinImage& e) {
    double r = e.width / 2.0;
    Circle(cr, r, r + 0.5, r - 0.5);
    SetRgb(cr, pal::Black, 0.4);
    cairo_fill(cr);
    // The gradient starts at (0.7 r, 0.6 r), half of r away from the centre, which puts the
    // highlight at the upper left.
    cairo_pattern_t* p = cairo_pattern_create_radial(r * 0.7, r * 0.6, 0, r, r, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.66, 0.72);
    Circle(cr, r, r, r - 1.5);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  };

  // Charging view: a glass battery of three pieces, its fill and the plug.
  auto batteryShell = [](cairo_t* cr, double x, double w, double h) {
    // The whole shell as if it were one piece; each image clips its own part of it.
    RoundRect(cr, x, 0, w, h, 10);
    // The colours depend on y alone, so pieces of equal height join without a visible seam
    // wherever the shell is cut.
    VGradient(cr, 0, h, Hex(0xF2F4F7), Hex(0x8A919B));
    cairo_fill(cr);
    RoundRect(cr, x + 3, 3, w - 6, h - 6, 7);
    VGradient(cr, 0, h, Hex(0x1B1E23), Hex(0x060708), 0.85, 0.85);
    cairo_fill(cr);
  };
  t["battery1.png"] = [batteryShell](cairo_t* cr, const SkinImage& e) {
    // The right corners start at x 190, so an image up to that width shows just the left end.
    batteryShell(cr, 0, 200, e.height);
  };
  t["battery2.png"] = [batteryShell](cairo_t* cr, const SkinImage& e) {
    // The shell runs from -100 to 300, so both rounded ends fall outside an image of up to 290
    // units.
    batteryShell(cr, -100, 400, e.height);
  };
  t["battery3.png"] = [batteryShell](cairo_t* cr, const SkinImage& e) {
    double h = e.height;
    // This shell ends at x 6 and the terminal starts at x 5; the unit of overlap leaves no gap
    // between them.
    batteryShell(cr, -200, 206, h);
    RoundRect(cr, 5, h / 2 - 12, 9, 24, 3);
    VGradient(cr, h / 2 - 12, h / 2 + 12, Hex(0xF2F4F7), Hex(0x8A919B));
    cairo_fill(cr);
  };
  t["batteryg.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      // The fill sits inside the shell's rim; the code cuts it from the left.
      cairo_rectangle(cr, 0, 6, w, h - 12);
      // Frame 0 is green, the other red. Nothing in the fill varies along x, so it looks the same
      // at whatever width it is cut.
      Rgb top = f == 0 ? Hex(0x9BF08E) : Hex(0xFF8A7A);
      Rgb bottom = f == 0 ? Hex(0x1E9A2C) : Hex(0xB01A12);
      VGradient(cr, 6, h - 6, top, bottom);
      cairo_fill(cr);
      cairo_rectangle(cr, 0, 7, w, (h - 14) * 0.42);
      VGradient(cr, 7, 7 + (h - 14) * 0.42, pal::White, pal::White, 0.45, 0.1);
      cairo_fill(cr);
    });
  };
  t["batteryc.png"] = [](cairo_t* cr, const SkinImage& e) {
    double h = e.height, cy = h / 2;
    SetRgb(cr, pal::White);
    // Cable from the left, the plug body, two prongs towards the battery.
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The round cap adds 1.5 before the start, so the cable reaches x 0. It ends at x 14, where
    // the plug body begins, and the prongs start at x 28, the body's far side.
    cairo_move_to(cr, 1.5, cy + 10);
    cairo_curve_to(cr, 6, cy + 10, 8, cy, 14, cy);
    cairo_stroke(cr);
    RoundRect(cr, 14, cy - 9, 14, 18, 3);
    cairo_fill(cr);
    cairo_rectangle(cr, 28, cy - 6, 9, 3);
    cairo_rectangle(cr, 28, cy + 3, 9, 3);
    cairo_fill(cr);
  };

  t["vcbar.png"] = [](cairo_t* cr, const SkinImage&) { VolumeBar(cr, pal::Blue); };
  t["vcibar.png"] = [](cairo_t* cr, const SkinImage&) { VolumeBar(cr, pal::Green); };
  t["vcbutton.png"] = [](cairo_t* cr, const SkinImage& e) {
    ForFrames(cr, e, [&](int f, double w, double h) {
      if (f == 0)
        GlossPanel(cr, 0, 0, w, h, h / 2, Hex(0x4B525D), Hex(0x14171B), 0.3, 0.9);
      else
        GlossPanel(cr, 0, 0, w, h, h / 2, Hex(0x7DB6FF), pal::BlueDeep, 0.45, 0.9);
    });
  };
}

// Used by the settings painters for stsystem.png.
void PaintLightStatusStrip(cairo_t* cr, const SkinImage& e) {
  // StatusStrip is local to its file, so this function is how AddSettingsPainters reaches it. The
  // true flag picks the larger battery outline that fits the light bar's level strip.
  StatusStrip(cr, e, pal::Ink, true);
}

}  // namespace skin
