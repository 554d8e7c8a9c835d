// The review sheet: every image of the skin on one page with its name and size.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "skin_manifest.h"

namespace skin {

struct SheetItem {
  const SkinImage* image;
  cairo_surface_t* surface;  // as drawn, at the generator's scale
};

bool WriteContactSheet(const std::vector<SheetItem>& items, int scale, const std::string& path);

}  // namespace skin
