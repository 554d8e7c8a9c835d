// Theme packages made by the tests with minizip's writer straight on host files (so a
// package can be anything: hostile names, lying sizes, too many entries), and a
// fingerprint of a folder tree to see that nothing in it changed.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace themetest {

struct ZipItem {
  std::string name, data;
  // A size other than the data's to write into the entry's header (0: the true size).
  uint64_t claimedSize = 0;
};

inline std::string FileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void PutFile(const std::string& hostPath, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  std::ofstream(hostPath, std::ios::binary) << data;
}

// Raw deflate of data (what a zip entry holds).
inline std::string Deflate(const std::string& data) {
  z_stream z = {};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = (Bytef*)data.data();
  z.avail_in = (uInt)data.size();
  z.next_out = (Bytef*)out.data();
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Writes the items as a zip at hostPath; an item with a claimed size is written raw
// with that size (and the true CRC) in its headers.
inline bool WriteZip(const std::string& hostPath, const std::vector<ZipItem>& items) {
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
  zipFile zip = zipOpen64(hostPath.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const ZipItem& item : items) {
    zip_fileinfo info = {};
    if (item.claimedSize) {
      const std::string packed = Deflate(item.data);
      ok &= zipOpenNewFileInZip2(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_BEST_COMPRESSION, 1) == ZIP_OK;
      ok &= zipWriteInFileInZip(zip, packed.data(), (unsigned)packed.size()) == ZIP_OK;
      const uLong crc = crc32(0, (const Bytef*)item.data.data(), (uInt)item.data.size());
      ok &= zipCloseFileInZipRaw(zip, (uLong)item.claimedSize, crc) == ZIP_OK;
      continue;
    }
    ok &= zipOpenNewFileInZip(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION) == ZIP_OK;
    if (!item.data.empty()) ok &= zipWriteInFileInZip(zip, item.data.data(), (unsigned)item.data.size()) == ZIP_OK;
    ok &= zipCloseFileInZip(zip) == ZIP_OK;
  }
  ok &= zipClose(zip, nullptr) == ZIP_OK;
  return ok;
}

// Every file below root (relative path -> its bytes' FNV-1a hash).
inline std::map<std::string, uint64_t> TreeHashes(const std::string& root) {
  std::map<std::string, uint64_t> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : FileBytes(it->path().string())) h = (h ^ c) * 1099511628211ull;
    out[std::filesystem::relative(it->path(), root).string()] = h;
  }
  return out;
}

// The files directly in a skin folder as package entries "gfx/NAME".
inline std::vector<ZipItem> SkinItems(const std::string& gfxDir) {
  std::vector<ZipItem> items;
  for (const auto& e : std::filesystem::directory_iterator(gfxDir))
    if (e.is_regular_file()) items.push_back({"gfx/" + e.path().filename().string(), FileBytes(e.path().string())});
  return items;
}

// A theme.reg in the file's own format: UTF-16LE with its byte-order mark, CR LF lines.
inline std::string ThemeRegFile(const std::vector<std::string>& valueLines) {
  std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi]\r\n";
  for (const std::string& l : valueLines) text += l + "\r\n";
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

}  // namespace themetest
