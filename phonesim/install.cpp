// `phonesim install`: lays out the suite on the device, as its installer would:
// \Program Files\Tovi\ with the four programs, the skin (gfx\) and its theme packages
// (Themes\Default.tovi, Themes\Amber.tovi), the device's own applications and sounds in
// \Windows\ (the music player beside the suite), and its pictures in
// \My Documents\My Pictures\.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "server_internal.h"

namespace sim {
namespace {

bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool IsFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MkdirAll(const std::string& p) {
  std::string cur;
  for (size_t i = 0; i <= p.size(); i++) {
    if (i == p.size() || p[i] == '/')
      if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (i < p.size()) cur += p[i];
  }
  return true;
}

// Programs and skin files are copied, not linked: the device's file system must never
// reach outside fs/, and a program (or a test) that replaces an installed file would
// otherwise write through the link into the build. Run `phonesim install` again after a
// rebuild. Each file is copied under a temporary name beside the target and then renamed
// over it, so a file on the device is always whole: the old one (or none) until its copy
// is complete, the new one after. A failed copy (a full disk) removes the temporary file.
bool InstallFile(const std::string& from, const std::string& to) {
  std::string tmp = to + ".install-tmp";
  std::error_code ec;
  std::filesystem::copy_file(from, tmp, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(tmp, to, ec);
  if (!ec) return true;
  std::error_code ignored;
  std::filesystem::remove(tmp, ignored);
  fprintf(stderr, "install: cannot copy %s: %s\n", to.c_str(), ec.message().c_str());
  return false;
}

// The skin is copied: the programs may write beside it, and it must not change under them.
bool CopyTree(const std::string& from, const std::string& to) {
  if (!MkdirAll(to)) return false;
  DIR* d = opendir(from.c_str());
  if (!d) return false;
  bool ok = true;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string s = from + "/" + n, t = to + "/" + n;
    if (IsDir(s))
      ok &= CopyTree(s, t);
    else
      ok &= InstallFile(s, t);
  }
  closedir(d);
  return ok;
}

// The device's own pictures and sounds: only files the device does not have yet, so a
// picture or sound of the same name that someone put there is never replaced.
bool CopyMissing(const std::string& from, const std::string& to) {
  if (!MkdirAll(to)) return false;
  DIR* d = opendir(from.c_str());
  if (!d) return false;
  bool ok = true;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name, s = from + "/" + n, t = to + "/" + n;
    if (!IsFile(s) || IsFile(t)) continue;
    ok &= InstallFile(s, t);
  }
  closedir(d);
  return ok;
}

std::string BinDir() {
  if (const char* b = getenv("TOVI_BIN_DIR"); b && *b) return b;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  std::string self(buf, (size_t)n);
  return self.substr(0, self.rfind('/'));
}

}  // namespace

int InstallCommand(const std::string& root) {
  std::string bin = BinDir();
  std::string tovi = root + "/fs/Program Files/Tovi";
  std::string windows = root + "/fs/Windows";
  if (!MkdirAll(tovi) || !MkdirAll(windows) || !MkdirAll(root + "/fs/My Documents")) {
    fprintf(stderr, "install: cannot create the folders below %s/fs\n", root.c_str());
    return 1;
  }
  bool ok = true;
  int programs = 0;
  for (const char* exe : {"tovi.exe", "Vigil2.exe", "ToviSettings.exe", "tovic.exe"}) {
    std::string src = bin + "/" + exe;
    if (!IsFile(src)) continue;  // not built (yet)
    ok &= InstallFile(src, tovi + "/" + exe);
    programs++;
  }
  // The device's own applications: every other NAME.exe beside phonesim; the music
  // player goes beside the suite, where the agent looks for it first.
  if (DIR* d = opendir(bin.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() < 5 || n.compare(n.size() - 4, 4, ".exe") != 0) continue;
      if (n == "tovi.exe" || n == "Vigil2.exe" || n == "ToviSettings.exe" || n == "tovic.exe") continue;
      const std::string& folder = n == "muzo.exe" ? tovi : windows;
      if (IsFile(bin + "/" + n)) ok &= InstallFile(bin + "/" + n, folder + "/" + n);
    }
    closedir(d);
  }
  // The skin of the device's resolution.
  std::string dpi = "192";
  {
    FILE* f = fopen((root + "/device.conf").c_str(), "r");
    char line[512];
    while (f && fgets(line, sizeof(line), f)) {
      if (strncmp(line, "dpi=", 4) == 0) {
        dpi = line + 4;
        while (!dpi.empty() && (dpi.back() == '\n' || dpi.back() == '\r' || dpi.back() == ' ')) dpi.pop_back();
      }
    }
    if (f) fclose(f);
  }
  std::string build = bin.substr(0, bin.rfind('/'));
  std::string gfx = build + "/skin/gfx-" + dpi;
  if (IsDir(gfx)) {
    ok &= CopyTree(gfx, tovi + "/gfx");
  } else {
    fprintf(stderr, "install: no skin for %s dpi at %s; gfx\\ left as it is\n", dpi.c_str(), gfx.c_str());
  }
  // The theme packages made from the default skin, for the theme chooser.
  std::string themes = build + "/skin/themes-" + dpi;
  if (IsDir(themes)) {
    ok &= CopyTree(themes, tovi + "/Themes");
  } else {
    fprintf(stderr, "install: no theme packages for %s dpi at %s\n", dpi.c_str(), themes.c_str());
  }
  std::string media = build + "/device-media";
  if (IsDir(media)) {
    ok &= CopyMissing(media + "/My Pictures", root + "/fs/My Documents/My Pictures");
    ok &= CopyMissing(media + "/Windows", windows);
  } else {
    fprintf(stderr, "install: no device pictures and sounds at %s\n", media.c_str());
  }
  if (programs == 0) fprintf(stderr, "install: none of the suite's programs is built in %s\n", bin.c_str());
  return ok ? 0 : 1;
}

}  // namespace sim
