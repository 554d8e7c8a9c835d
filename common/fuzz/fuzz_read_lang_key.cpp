// libFuzzer target: any bytes as lang.ini through ReadLangKey, with exact-size output
// buffers so that a write past the capacity is caught.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "lang_file.h"

namespace {

std::string g_root;

std::string g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-lang-XXXXXX";
  const char* root = mkdtemp(tmpl);
  if (!root) abort();
  g_root = root;
  atexit([] { std::filesystem::remove_all(g_root); });
  std::string fs = std::string(root) + "/fs";
  if (mkdir(fs.c_str(), 0700) != 0) abort();
  setenv("PHONESIM_ROOT", root, 1);
  g_file = fs + "/lang.ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* w = fopen(g_file.c_str(), "wb");
  if (!w) abort();
  fwrite(data, 1, size, w);
  fclose(w);
  FILE* f = _wfopen(u"\\lang.ini", u"rb");
  if (!f) return 0;
  static const WCHAR* const kKeys[] = {u"s_In=", u"s_Day=", u"m_Title=", u"=", u"s_"};
  static const size_t kSizes[] = {1, 2, 3, 40, 259, 260, 600};
  for (const WCHAR* key : kKeys)
    for (size_t cap : kSizes) {
      WCHAR* out = new WCHAR[cap];
      ReadLangKey(f, key, out, u"default text", cap);
      if (wcsnlen(out, cap) >= cap) abort();  // always terminated inside the buffer
      delete[] out;
    }
  fclose(f);
  return 0;
}
