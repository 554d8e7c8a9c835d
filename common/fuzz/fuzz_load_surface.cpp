// libFuzzer target: any bytes as a picture file through LoadSurface (every fit mode, with
// and without keeping the image) and LoadGifStrip. The first byte picks the file's
// extension and the fit mode, the rest is the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "display_engine.h"
#include "image_load.h"

namespace {

std::string g_root;

std::string g_fs;
DisplayEngine* g_display = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-load-XXXXXX";
  const char* root = mkdtemp(tmpl);
  if (!root) abort();
  g_root = root;
  atexit([] { std::filesystem::remove_all(g_root); });
  g_fs = std::string(root) + "/fs";
  if (mkdir(g_fs.c_str(), 0700) != 0) abort();
  setenv("PHONESIM_ROOT", root, 1);
  g_display = new DisplayEngine();
  if (InitDisplayForTests(*g_display, 480, 800, 1, 0, nullptr) != 1) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kExt[4] = {"png", "jpg", "gif", "bmp"};
  const uint8_t pick = data[0];
  std::string name = std::string("f.") + kExt[pick & 3];
  FILE* f = fopen((g_fs + "/" + name).c_str(), "wb");
  if (!f) abort();
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  std::u16string path = u"\\" + Utf8ToUtf16(name);
  Surface s;
  const int fit = (pick >> 2) & 7;  // 5..7 act as FitLarger
  const int box = (pick >> 5) & 3;
  const int boxes[4][2] = {{0, 0}, {480, 800}, {800, 480}, {37, 37}};
  LoadSurface(s, *g_display, path.c_str(), fit, boxes[box][0], boxes[box][1], pick & 0x80);
  int frames = 0;
  LoadGifStrip(s, *g_display, path.c_str(), &frames);
  if (s.frameDelays) {
    for (int k = 0; k <= frames + 1; k++) GetFrameDelay(s, k);
  }
  return 0;
}
