// The shared reader of number options (see option_read.h).
#include "option_read.h"

#include <cstring>
#include <vector>

#include "ce.h"
#include "log_file.h"

namespace {

// The whole value. Most options fit the first read; a longer value is read again at its
// size. Missing only when the value does not exist: another failure (a key deleted
// meanwhile, a value that keeps changing size) must not look like a value to create.
OptionRead QueryValue(HKEY key, const WCHAR* name, std::vector<BYTE>& data) {
  DWORD size = 8;
  LONG rc = ERROR_MORE_DATA;
  for (int tries = 0; tries < 3 && rc == ERROR_MORE_DATA; tries++) {
    data.assign(size ? size : 1, 0);
    rc = RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
  }
  if (rc == ERROR_FILE_NOT_FOUND) return OptionRead::Missing;
  if (rc != ERROR_SUCCESS) return OptionRead::Unusable;
  data.resize(size);
  return OptionRead::Read;
}

}  // namespace

OptionRead ReadOptionByte(HKEY key, const WCHAR* name, BYTE* out) {
  std::vector<BYTE> data;
  OptionRead r = QueryValue(key, name, data);
  if (r == OptionRead::Read && data.empty()) {
    LogPrint(u"%s: the stored value is empty, the default stays", name);
    r = OptionRead::Unusable;
  }
  if (r == OptionRead::Read) *out = data[0];
  return r;
}

OptionRead ReadOptionDword(HKEY key, const WCHAR* name, DWORD* out) {
  std::vector<BYTE> data;
  OptionRead r = QueryValue(key, name, data);
  if (r == OptionRead::Read && data.size() != sizeof(DWORD)) {
    LogPrint(u"%s: the stored value has %d bytes, not 4; the default stays", name, (int)data.size());
    r = OptionRead::Unusable;
  }
  if (r == OptionRead::Read) std::memcpy(out, data.data(), sizeof(DWORD));
  return r;
}
