// libFuzzer target: any bytes as a theme package through the whole load. The program
// folder holds a small skin and the four programs; there is no device registry, so a
// package that gets as far as storing its values fails there and must put the old skin
// back: after every input the folder must be exactly as it was (no file changed, added
// or removed, inside it or beside it), whatever the package held.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "lang_file.h"
#include "settings_globals.h"
#include "settings_store.h"
#include "theme_jobs.h"
#include "theme_reg.h"
#include "window_globals.h"

namespace fs = std::filesystem;

namespace {

std::string g_root, g_fs, g_package;
std::map<std::string, std::string> g_before;
ThemeRegValues g_current;

// Every file below the device's root but the package and the logs, with its bytes.
std::map<std::string, std::string> Tree() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(g_fs)) {
    const std::string p = e.path().string();
    if (p == g_package || e.path().extension() == ".log") continue;
    std::string bytes;
    if (e.is_regular_file()) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      bytes = s.str();
    }
    out[p] = e.is_directory() ? "<dir>" : bytes;
  }
  return out;
}

void Put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-theme-XXXXXX";
  const char* root = mkdtemp(tmpl);
  if (!root) abort();
  g_root = root;
  atexit([] { fs::remove_all(g_root); });
  g_fs = g_root + "/fs";
  const std::string tovi = g_fs + "/Program Files/Tovi";
  for (const WCHAR* name : kGfxFiles) Put(tovi + "/gfx/" + Utf16ToUtf8(name), "old " + Utf16ToUtf8(name));
  Put(tovi + "/gfx/clock/0.png", "old clock digit");
  Put(tovi + "/gfx/weather/1.png", "old weather");
  for (const char* exe : {"tovi.exe", "Vigil2.exe", "ToviSettings.exe", "tovic.exe"}) Put(tovi + "/" + exe, exe);
  Put(tovi + "/lang.ini", "lang");
  Put(g_fs + "/Windows/shell.exe", "shell");
  setenv("PHONESIM_ROOT", root, 1);
  setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\ToviSettings.exe", 1);
  GetProgramFolder(ProgramFolder, MAX_PATH);
  SetInitialSettings(Settings);
  ThemeValuesFrom(Settings, &g_current);
  g_package = tovi + "/in.tovi";
  g_before = Tree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Put(g_package, std::string(reinterpret_cast<const char*>(data), size));
  LoadAbort = 0;
  if (LoadThemePackage(u"\\Program Files\\Tovi\\in.tovi", g_current)) {
    fprintf(stderr, "a load succeeded without a registry to store its values\n");
    abort();
  }
  if (Tree() != g_before) {
    fprintf(stderr, "the program folder changed\n");
    abort();
  }
  return 0;
}
