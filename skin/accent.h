// The colour variants of the skin: the default blue accent, or the same drawing with every
// blue turned amber (greys, greens and reds stay as they are).
#pragma once

#include <cairo.h>

#include <string>

namespace skin {

// "default" or "amber"; false for any other name.
bool KnownVariant(const std::string& name);
// Recolours a drawn image for the variant (nothing for "default").
void ApplyVariant(cairo_surface_t* s, const std::string& variant);

}  // namespace skin
