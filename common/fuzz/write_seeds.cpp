// The fuzzers' seed corpora, from the same small fixtures the image tests use: one folder
// per fuzz target below the folder given. scripts/fuzz runs it before the fuzzers.
// Usage: common_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../platform/tests/image_fixtures.h"

namespace fs = std::filesystem;
using fixtures::Bytes;

namespace {

// The LoadSurface fuzzer reads a first byte choosing extension and fit mode, then the
// file. Extension index: 0 png, 1 jpg, 2 gif, 3 bmp; fit mode in bits 2..4, box in 5..6.
bool WriteSurfaceSeeds(const fs::path& out) {
  fs::create_directories(out);
  struct Seed {
    const char* name;
    uint8_t pick;
    Bytes file;
  } seeds[] = {
      {"png-alpha", 0 | 1 << 2, fixtures::Png(4, 4, fixtures::HalfTransparent(), true)},
      {"png-rgb", 0 | 4 << 2 | 1 << 5, fixtures::Png(9, 7, fixtures::Solid(9, 7, 0xFF336699), false)},
      {"png-palette", 0 | 2 << 2 | 3 << 5,
       fixtures::PalettePng(4, 4, std::vector<uint8_t>(16, 1), {0x00000000, 0xFFFF0000})},
      {"jpeg", 1 | 3 << 2 | 3 << 5, fixtures::Jpeg(40, 30, fixtures::Solid(40, 30, 0xFF4080C0))},
      {"gif-delays", 2, fixtures::ThreeFrameGif(true)},
      {"gif-plain", 2 | 4 << 2, fixtures::ThreeFrameGif(false)},
      {"bmp-zero-sizes", 3 | 1 << 2 | 2 << 5, fixtures::Bmp24(5, 3, fixtures::Solid(5, 3, 0xFF102030))},
      {"bmp-sizes", 3 | 0x80, fixtures::Bmp24(3, 2, fixtures::Solid(3, 2, 0xFFFFFFFF), false)},
  };
  for (auto& s : seeds) {
    Bytes b(1 + s.file.size());
    b[0] = s.pick;
    std::copy(s.file.begin(), s.file.end(), b.begin() + 1);
    if (!fixtures::WriteFile((out / s.name).string(), b)) return false;
  }
  return true;
}

// UTF-16LE language files for the ReadLangKey fuzzer.
bool WriteLangSeeds(const fs::path& out) {
  fs::create_directories(out);
  const std::u16string texts[] = {
      u"s_Days=Tage\r\ns_In=Dans\r\ns_In=Second\r\nxxs_Day=Tag\r\ns_Lf=Zeile\nm_Last=Ende",
      u"\xFEFFs_In=Mit BOM\r\n",
      u"s_In=" + std::u16string(300, u'x') + u"\r\nm_Title=after\r\n",
  };
  int i = 0;
  for (const auto& t : texts) {
    std::ofstream f(out / ("lang" + std::to_string(i++)), std::ios::binary);
    for (char16_t c : t) {
      char b[2] = {(char)(c & 0xFF), (char)(c >> 8)};
      f.write(b, 2);
    }
    if (!f) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  fs::path dir = argv[1];
  if (!WriteSurfaceSeeds(dir / "load_surface") || !WriteLangSeeds(dir / "read_lang_key")) {
    fprintf(stderr, "%s: cannot write the seeds below %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
