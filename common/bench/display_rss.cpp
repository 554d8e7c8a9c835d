// Peak resident memory of a process that has opened the display engine. Run it as a
// program of a simulated phone (PHONESIM_ROOT set, e.g. after `phonesim start --root R`)
// to open the real access mode; without a device it opens an in-memory 480 x 800 engine.
//   display_rss [mode]     mode 1 RawBuffer (default), 2 DirectDraw

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ce.h"
#include "display_engine.h"
#include "surface.h"

namespace {

long StatusKb(const char* key) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = strlen(key);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, key, n) == 0) kb = atol(line + n);
  fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  const long before = StatusKb("VmHWM:");
  DisplayEngine display;
  int mode = argc > 1 ? atoi(argv[1]) : RawBuffer;
  const bool device = getenv("PHONESIM_ROOT") != nullptr;
  const int r = device ? InitDisplay(display, nullptr, &mode) : InitDisplayForTests(display, 480, 800, 1, 0, nullptr);
  if (r < 0) {
    fprintf(stderr, "display_rss: InitDisplay failed (%d, error %u)\n", r, (unsigned)GetLastError());
    return 1;
  }
  // One full frame, so that the back buffer (and the frame buffer mapping) are touched.
  Surface wallpaper;
  CreateBlank(wallpaper, display, 0, 0, 0x5A, 0, 0);
  BeginDraw(display);
  DrawImage(wallpaper, display, 0, 0, 0, 0, 0, 0, SRCCOPY, 32);
  EndDraw(display);
  Flip(display);
  printf("mode %d  screen %dx%d  peak RSS before %ld kB, after open + one frame %ld kB (current %ld kB)\n",
         device ? mode : 0, display.screenWidth, display.screenHeight, before, StatusKb("VmHWM:"),
         StatusKb("VmRSS:"));
  if (device) CloseDisplay(display);
  return 0;
}
