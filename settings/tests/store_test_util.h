// Registry and file helpers shared by the settings tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings_store.h"

namespace storetest {

inline std::string Narrow(const char16_t* s) { return Utf16ToUtf8(s); }

// Creates the key if it is missing; the caller closes it. EXPECT is used since gtest's ASSERT
// macros cannot return from a function with a result.
inline HKEY OpenStore() {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  return key;
}

// The size is in bytes, and type and data go in unchecked, so a test can store a mismatched value.
// A failed ASSERT leaves only this helper, not the calling test.
inline void SetRaw(LPCWSTR name, DWORD type, const void* data, DWORD size, LPCWSTR subkey = RegKey::Tovi) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}
inline void SetByte(LPCWSTR name, BYTE v) { SetRaw(name, REG_BINARY, &v, 1); }
inline void SetDword(LPCWSTR name, DWORD v) { SetRaw(name, REG_DWORD, &v, 4); }
inline void SetText(LPCWSTR name, const std::u16string& text, bool withNul = false, LPCWSTR subkey = RegKey::Tovi) {
  // "ab" is stored as 4 bytes, or 6 with its terminator.
  SetRaw(name, REG_SZ, text.c_str(), (DWORD)((text.size() + (withNul ? 1 : 0)) * 2), subkey);
}

struct Stored {
  bool present = false;
  DWORD type = 0;
  std::string bytes;
};
inline Stored Get(LPCWSTR name, LPCWSTR subkey = RegKey::Tovi) {
  Stored s;
  HKEY key = nullptr;
  // Opens without creating, so looking up a value never adds the key.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return s;
  BYTE buf[2048];
  DWORD size = sizeof buf;
  // A value over 2048 bytes fails here and counts as absent; check present before type.
  if (RegQueryValueExW(key, name, nullptr, &s.type, buf, &size) == ERROR_SUCCESS) {
    s.present = true;
    s.bytes.assign(reinterpret_cast<const char*>(buf), size);
  }
  RegCloseKey(key);
  return s;
}

inline void DeleteKey(LPCWSTR subkey) { RegDeleteKeyW(HKEY_CURRENT_USER, subkey); }

// Binary mode keeps every CR LF as it is. A missing file reads as empty.
inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// No terminator or byte order mark is added, so the result can be searched for inside a file's
// bytes.
inline std::string Utf16Bytes(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

}  // namespace storetest
