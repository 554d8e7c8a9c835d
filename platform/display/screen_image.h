// The screen as a person sees it: the panel's frame buffer turned by the orientation,
// as 8-bit RGB, and written as PNG. Used by `phonesim ctl screenshot` and `pixel`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// RGB rows (3 bytes a pixel) of the turned screen, sw x sh.
std::vector<uint8_t> ScreenRgb(const uint16_t* fb, int w, int h, bool rgb555, int orientation, int& sw, int& sh);
// False with a reason in err when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h, std::string& err);

}  // namespace platform
