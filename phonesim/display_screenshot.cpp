// `phonesim ctl screenshot FILE.png` and `ctl pixel X Y`: the screen as a person sees it,
// read from the shared frame buffer in the ctl process.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/device_config.h"
#include "display/display_internal.h"
#include "display/screen_image.h"
#include "server.h"

namespace sim {

namespace {

// Prints its own message for each failure, so callers just return 1. The frame buffer and
// orientation are usable only after true.
bool OpenScreen(const char* verb, const uint16_t*& fb, int& orientation) {
  platform::DisplayState s;
  if (!platform::QueryDisplayState(s)) {
    fprintf(stderr, "%s: no device\n", verb);
    return false;
  }
  fb = platform::FrameBufferAddress();
  if (!fb) {
    fprintf(stderr, "%s: the frame buffer cannot be read\n", verb);
    return false;
  }
  orientation = s.orientation;
  return true;
}

int CtlScreenshot(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: screenshot FILE.png\n");
    return 2;
  }
  const uint16_t* fb;
  int o;
  if (!OpenScreen("screenshot", fb, o)) return 1;
  const platform::DeviceConfig& c = platform::Config();
  int sw, sh;
  // ScreenRgb also fills in sw and sh, the size that WritePng needs for the same pixels.
  std::vector<uint8_t> rgb = platform::ScreenRgb(fb, c.width, c.height, c.rgb555, o, sw, sh);
  std::string err;
  if (!platform::WritePng(argv[1], rgb, sw, sh, err)) {
    fprintf(stderr, "screenshot: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

int CtlPixel(int argc, char** argv) {
  char *ex = nullptr, *ey = nullptr;
  long x = argc == 3 ? strtol(argv[1], &ex, 10) : -1;
  long y = argc == 3 ? strtol(argv[2], &ey, 10) : -1;
  // argc is tested first because ex and ey stay null unless both words were parsed. A leftover
  // character, as in "12a", is refused.
  if (argc != 3 || *ex || *ey) {
    fprintf(stderr, "usage: pixel X Y\n");
    return 2;
  }
  const uint16_t* fb;
  int o;
  if (!OpenScreen("pixel", fb, o)) return 1;
  const platform::DeviceConfig& c = platform::Config();
  int sw, sh;
  platform::ScreenSize(c.width, c.height, o, sw, sh);
  // Checked against the screen as turned, and while x and y are still long, so the casts to int
  // below cannot cut a huge number down to a valid one.
  if (x < 0 || y < 0 || x >= sw || y >= sh) {
    fprintf(stderr, "pixel: (%ld, %ld) is outside the %dx%d screen\n", x, y, sw, sh);
    return 2;
  }
  int px, py;
  platform::PanelPixelOf(c.width, c.height, o, (int)x, (int)y, px, py);
  uint8_t r, g, b;
  // The buffer keeps the panel's row length in every orientation: on a panel 480 wide, px 10 and
  // py 2 give index 970.
  platform::PixelToRgb(fb[(size_t)py * c.width + px], c.rgb555, r, g, b);
  printf("%u %u %u\n", r, g, b);
  return 0;
}

CtlCommand screenshotVerb("screenshot", "screenshot FILE.png", CtlScreenshot);
CtlCommand pixelVerb("pixel", "pixel X Y   (screen pixels as shown; prints R G B)", CtlPixel);

}  // namespace

}  // namespace sim
