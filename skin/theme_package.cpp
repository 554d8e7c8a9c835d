// Theme packages of the drawn skin: the files directly in the folder as gfx/NAME, the
// variant's clock folder as gfx/FOLDER/NAME, and theme.reg (UTF-16LE with its byte-order
// mark, CR LF lines, texts raw).
#include "theme_package.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace skin {
namespace {

// The values a variant's theme sets, in theme.reg's order.
struct VariantValues {
  const char* variant;
  // Serves twice: as the folder under gfxDir whose files are packed, and as the ClockPath text in
  // theme.reg, so both must keep the same spelling.
  const char* clockPath;
  // Printed as one hex byte each, so they must stay within 0 to 255: 15 becomes 0f and 20 becomes
  // 14.
  int curtainAlpha, textShadow;
};
const VariantValues kVariants[] = {{"default", "clock", 15, 0}, {"amber", "clockD", 20, 1}};

std::string ThemeReg(const VariantValues& v) {
  // The seven lines take 167 characters with two-digit values; snprintf would silently cut text
  // that outgrew the buffer.
  char bytes[256];
  std::snprintf(bytes, sizeof bytes,
                "\"TopmostCurtain\"=hex:01\r\n\"TopCurtain\"=hex:01\r\n\"BottomCurtain\"=hex:01\r\n"
                "\"CurtainAlpha\"=hex:%02x\r\n\"TextShadow\"=hex:%02x\r\n\"AppointmentLine\"=hex:00\r\n"
                "\"AlignAppointment\"=hex:01\r\n",
                v.curtainAlpha, v.textShadow);
  const std::string text = std::string("Windows Registry Editor Version 5.00\r\n\r\n") +
                           "[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi]\r\n\"TimeFormat\"=\"H':'mm\"\r\n" +
                           "\"ClockPath\"=\"" + v.clockPath + "\\\"\r\n\"Time2Format\"=\"\"\r\n" +
                           "\"Clock2Path\"=\"\"\r\n\"Wallpaper\"=\"\"\r\n\"WallpaperL\"=\"\"\r\n" + bytes +
                           "\"LockSound\"=\"\"\r\n\"UnlockSound\"=\"\"\r\n";
  std::string out = "\xFF\xFE";
  // Each character becomes its own byte and a zero, low byte first, so '[' gives 5B 00. This holds
  // only for ASCII text.
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

bool AddEntry(zipFile zip, const std::string& name, const std::string& data) {
  zip_fileinfo info = {};
  // A fixed date: the same skin gives the same package.
  info.tmz_date.tm_year = 2026;
  // The month stays 0, which is January, but days count from 1.
  info.tmz_date.tm_mday = 1;
  bool ok = zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_BEST_COMPRESSION) == ZIP_OK;
  // An empty file still gets its entry, just with no data written.
  ok = ok && (data.empty() || zipWriteInFileInZip(zip, data.data(), (unsigned)data.size()) == ZIP_OK);
  // The close comes first in the test so that it runs even after a failed write.
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

std::vector<fs::path> SortedFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  // Subfolders are skipped, which keeps the clock folders out of the plain gfx/ entries.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the entry order the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

bool WriteThemePackage(const std::string& variant, const std::string& gfxDir, const std::string& out) {
  const VariantValues* values = nullptr;
  for (const VariantValues& v : kVariants)
    if (variant == v.variant) values = &v;
  std::error_code ec;
  fs::create_directories(fs::path(out).parent_path(), ec);
  // An unknown variant leaves zip null and creates no file, so it takes the same failure path as a
  // failed open.
  zipFile zip = values ? zipOpen64(out.c_str(), APPEND_STATUS_CREATE) : nullptr;
  if (!zip) {
    std::fprintf(stderr, "skin: theme package %s not written\n", out.c_str());
    return false;
  }
  bool ok = true;
  // &= does not short-circuit: after a failed entry the rest are still tried, and zipClose is
  // reached.
  for (const fs::path& f : SortedFiles(gfxDir)) ok &= AddEntry(zip, "gfx/" + f.filename().string(), Bytes(f));
  for (const fs::path& f : SortedFiles(fs::path(gfxDir) / values->clockPath))
    ok &= AddEntry(zip, std::string("gfx/") + values->clockPath + "/" + f.filename().string(), Bytes(f));
  ok &= AddEntry(zip, "theme.reg", ThemeReg(*values));
  // Closing writes the zip's central directory, so its result counts as much as the entries'.
  ok &= zipClose(zip, nullptr) == ZIP_OK;
  if (!ok) std::fprintf(stderr, "skin: theme package %s not written\n", out.c_str());
  return ok;
}

}  // namespace skin
