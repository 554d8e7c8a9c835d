// The skin's review sheet (contact_sheet.h). The generator's one thread; no globals.
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "draw_kit.h"

namespace skin {

namespace {

// Draws the given images as one labelled PNG page, in two passes. The first measures names on a
// throwaway context and fixes each tile's place, because the page height is known only after the
// last row is laid out. The second paints headers, images, frame marks and captions at those
// places. The placed tiles point back into the caller's list, and the image surfaces are only read
// here, not freed.
struct Placed {
  const SheetItem* item;
  double x, y, w, h;
};

std::string FolderOf(const std::string& path) {
  auto p = path.rfind('/');
  return p == std::string::npos ? "" : path.substr(0, p + 1);
}

std::string Caption(const SkinImage& e) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%dx%d", e.width, e.height);
  std::string s = buf;
  if (e.frames > 1) s += "  " + std::to_string(e.frames) + " frames";
  if (e.rows > 1) s += "  " + std::to_string(e.rows) + " rows";
  if (e.required) s += "  *";
  return s;
}

}  // namespace

bool WriteContactSheet(const std::vector<SheetItem>& items, int scale, const std::string& path) {
  const double k = scale;
  const double sheetW = 1400 * k, pad = 10 * k, labelH = 26 * k, headerH = 30 * k;

  // Lay the tiles out in rows, a new header wherever the folder changes.
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, double>> headers;
  double x = pad, y = pad, rowH = 0;
  // No folder result equals this start value, since those are empty or end in a slash, so the
  // first image opens a header even when it has no folder.
  std::string folder = "-";
  cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* m = cairo_create(probe);
  for (const auto& it : items) {
    const SkinImage& e = *it.image;
    std::string f = FolderOf(e.path);
    if (f != folder) {
      if (!placed.empty()) y += rowH + pad;
      headers.push_back({"gfx/" + f, y});
      y += headerH;
      x = pad;
      rowH = 0;
      folder = f;
    }
    double iw = cairo_image_surface_get_width(it.surface);
    double ih = cairo_image_surface_get_height(it.surface);
    UseFont(m, Font::Book, 10 * k);
    cairo_text_extents_t te;
    cairo_text_extents(m, e.path.substr(f.size()).c_str(), &te);
    double tw = std::max({iw, te.x_advance, 70 * k});
    // At scale 1 the right limit is 1390: a 700-wide tile at 10 fits, the next would run from 720
    // to 1420 and wraps. A tile too wide for any row still goes at the left edge, as x > pad
    // prevents a pointless break.
    if (x + tw > sheetW - pad && x > pad) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    placed.push_back({&it, x, y, iw, ih});
    x += tw + pad;
    rowH = std::max(rowH, ih + labelH);
  }
  y += rowH + pad;
  cairo_destroy(m);
  cairo_surface_destroy(probe);

  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(sheetW), int(y));
  cairo_t* cr = cairo_create(s);
  SetRgb(cr, Hex(0x34373C));
  cairo_paint(cr);
  for (const auto& h : headers) {
    SetRgb(cr, Hex(0xE8EAED));
    UseFont(cr, Font::Bold, 14 * k);
    cairo_move_to(cr, pad, h.second + 19 * k);
    cairo_show_text(cr, h.first.c_str());
  }
  for (const auto& p : placed) {
    const SkinImage& e = *p.item->image;
    // A checkerboard behind each image shows its transparent parts.
    cairo_save(cr);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_clip(cr);
    const double c = 6 * k;
    for (double cy = p.y; cy < p.y + p.h; cy += c)
      for (double cx = p.x; cx < p.x + p.w; cx += c) {
        bool dark = (int((cx - p.x) / c) + int((cy - p.y) / c)) % 2;
        SetRgb(cr, dark ? Hex(0x5A5E66) : Hex(0x74787F));
        cairo_rectangle(cr, cx, cy, c, c);
        cairo_fill(cr);
      }
    cairo_set_source_surface(cr, p.item->surface, p.x, p.y);
    cairo_paint(cr);
    cairo_restore(cr);
    // Frame boundaries of strips, as the code cuts them.
    SetRgb(cr, Hex(0xFF4FD8));
    for (int f = 1; f < e.frames; ++f) {
      // The marks sit above the image and hide none of it: 200 pixels in 4 frames put them at 50,
      // 100 and 150.
      double fx = p.x + p.w * f / e.frames;
      cairo_rectangle(cr, fx - 0.5 * k, p.y - 4 * k, 1 * k, 4 * k);
    }
    for (int r = 1; r < e.rows; ++r) {
      double ry = p.y + p.h * r / e.rows;
      cairo_rectangle(cr, p.x - 4 * k, ry - 0.5 * k, 4 * k, 1 * k);
    }
    cairo_fill(cr);
    SetRgb(cr, Hex(0xF2F3F5));
    UseFont(cr, Font::Book, 10 * k);
    cairo_move_to(cr, p.x, p.y + p.h + 11 * k);
    cairo_show_text(cr, e.path.substr(FolderOf(e.path).size()).c_str());
    SetRgb(cr, Hex(0xA9AEB6));
    UseFont(cr, Font::Book, 9 * k);
    cairo_move_to(cr, p.x, p.y + p.h + 22 * k);
    cairo_show_text(cr, Caption(e).c_str());
  }
  cairo_destroy(cr);
  // An image surface that could not be created reports its error here too, so that case also
  // returns false.
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace skin
