// The theme package fuzzer's seed corpus: a whole package of the fuzzer's small skin, one
// with hostile names beside the pictures, one without theme.reg, one empty archive.
// Usage: settings_fuzz_seeds DIR (the corpus goes to DIR/theme_package).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/theme_fixture.h"
#include "lang_file.h"

using namespace themetest;

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: settings_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/theme_package";
  std::filesystem::create_directories(out);
  std::vector<ZipItem> skin;
  for (const WCHAR* name : kGfxFiles) skin.push_back({"gfx/" + Utf16ToUtf8(name), "new " + Utf16ToUtf8(name)});
  skin.push_back({"gfx/clock/0.png", "new digit"});
  std::vector<ZipItem> whole = skin;
  whole.push_back({"theme.reg", ThemeRegFile({"\"ClockPath\"=\"clock\\\"", "\"CurtainAlpha\"=hex:1a"})});
  std::vector<ZipItem> hostile = whole;
  for (const char* name : {"Vigil2.exe", "../x.png", "gfx/../lang.ini", "\\Windows\\shell.exe", "C:gfx/a.png"})
    hostile.push_back({name, "hostile"});
  bool ok = WriteZip(out + "/whole", whole) && WriteZip(out + "/hostile", hostile) &&
            WriteZip(out + "/no-values", skin) && WriteZip(out + "/empty", {});
  return ok ? 0 : 1;
}
