// The registry store of the daemon: the one hive, and writes that notify watchers.
#include "registry_store.h"

#include <cstdio>
#include <map>
#include <memory>

#include "registry_notify.h"
#include "server.h"

namespace sim {

namespace {

// Null until Hive() or HiveOpenAt() fills it, so the functions below reach the hive through Hive()
// and never through this pointer.
std::unique_ptr<RegHive> g_hive;

// Key deletions: the serial of the latest deletion of each deleted key (root, folded
// canonical path). The serial counts deletions since the daemon started; handles do not
// outlive the daemon, so the table need not either. Subkeys are not listed: a deletion
// covers everything below the key.
uint64_t g_deleteSerial = 0;
// Holds one entry per key: deleting the same key again overwrites its serial. Creating the key
// again leaves the entry in place, which keeps handles from before the deletion dead.
std::map<std::pair<uint32_t, std::u16string>, uint64_t> g_deleted;

bool Canon(uint32_t root, const std::u16string& path, std::u16string& canon) {
  return RegValidRoot(root) && RegNormalizePath(path, canon);
}

// Call only after Canon() has failed: testing the root again tells which half was at fault, the
// root (invalid handle) or the path (invalid parameter).
LONG BadPath(uint32_t root) { return RegValidRoot(root) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE; }

}  // namespace

// The object stays in place even when Open fails, so the message is printed once and the open is
// not retried on later calls.
RegHive& Hive() {
  if (!g_hive) {
    g_hive = std::make_unique<RegHive>();
    std::string file = DeviceRoot() + "/registry.db";
    if (!g_hive->Open(file)) fprintf(stderr, "phonesim: registry: no hive at %s; registry calls fail\n", file.c_str());
  }
  return *g_hive;
}

// Assigning the new hive destroys the old one, so a reference obtained earlier from Hive() dangles
// after this call.
void HiveOpenAt(const std::string& file) {
  g_hive = std::make_unique<RegHive>();
  g_hive->Open(file);
}

bool RegValidName(const std::u16string& name) {
  if (name.size() > REG_MAX_NAME) return false;
  for (char16_t c : name)
    if (c == 0) return false;
  return true;
}

LONG RegStoreCreateKey(uint32_t root, const std::u16string& path, bool* created) {
  std::u16string canon;
  if (!Canon(root, path, canon)) return BadPath(root);
  return Hive().CreateKey(root, canon, created);
}

LONG RegStoreSetValue(uint32_t root, const std::u16string& path, const std::u16string& name, uint32_t type,
                      const std::vector<uint8_t>& data, bool createKey) {
  std::u16string canon;
  if (!Canon(root, path, canon)) return BadPath(root);
  // Exactly 1 MiB (1048576 bytes) is still accepted; one byte more is refused before the hive is
  // touched.
  if (!RegValidName(name) || data.size() > (1u << 20)) return ERROR_INVALID_PARAMETER;
  LONG err = Hive().SetValue(root, canon, name, type, data, createKey);
  // Watchers are told only after the hive has taken the value, and a failed write tells them
  // nothing.
  if (!err) RegNotifyChanged(root, canon, &name);
  return err;
}

LONG RegStoreDeleteKey(uint32_t root, const std::u16string& path) {
  std::u16string canon;
  if (!Canon(root, path, canon)) return BadPath(root);
  LONG err = Hive().DeleteKey(root, canon);
  if (!err) {
    // The increment comes first, so the first deletion gets serial 1 and counts as later than a
    // handle that remembered 0. The path is folded because the map compares exactly.
    g_deleted[{root, RegFold(canon)}] = ++g_deleteSerial;
    RegNotifyChanged(root, canon, nullptr);
  }
  return err;
}

uint64_t RegStoreSerial() { return g_deleteSerial; }

// With a\b deleted as serial 3, a handle to a\b\c that remembers 2 is reported deleted, since the
// walk up reaches a\b and 3 > 2. One that remembers 3 was opened afterwards and stays valid.
bool RegStoreDeletedSince(uint32_t root, const std::u16string& path, uint64_t serial) {
  std::u16string canon;
  // The first test skips the walk when nothing was deleted since the handle opened. An empty path
  // is the root itself, which has no key above it to look up.
  if (serial >= g_deleteSerial || !Canon(root, path, canon) || canon.empty()) return false;
  // The key itself, then each key above it.
  for (std::u16string key = RegFold(canon);;) {
    auto it = g_deleted.find({root, key});
    if (it != g_deleted.end() && it->second > serial) return true;
    // Cuts one component per turn: a\b\c, then a\b, then a, where no separator is left and the
    // search ends.
    size_t cut = key.rfind(u'\\');
    if (cut == std::u16string::npos) return false;
    key.resize(cut);
  }
}

LONG RegStoreDeleteValue(uint32_t root, const std::u16string& path, const std::u16string& name) {
  std::u16string canon;
  if (!Canon(root, path, canon)) return BadPath(root);
  if (!RegValidName(name)) return ERROR_INVALID_PARAMETER;
  LONG err = Hive().DeleteValue(root, canon, name);
  if (!err) RegNotifyChanged(root, canon, &name);
  return err;
}

LONG RegStoreGetValue(uint32_t root, const std::u16string& path, const std::u16string& name, RegValue& out) {
  std::u16string canon;
  if (!Canon(root, path, canon)) return BadPath(root);
  if (!RegValidName(name)) return ERROR_INVALID_PARAMETER;
  return Hive().GetValue(root, canon, name, out);
}

}  // namespace sim

namespace {

// Goes through uintptr_t because a pointer may be wider than 32 bits; only the low 32 bits are
// kept.
uint32_t RootOf(HKEY root) { return (uint32_t)(uintptr_t)root; }
// A null pointer becomes empty text, so a null value name and an empty one address the same value.
std::u16string Str(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

}  // namespace

bool SimRegSetDword(HKEY root, const WCHAR* key, const WCHAR* value, DWORD data) {
  std::vector<uint8_t> bytes((const uint8_t*)&data, (const uint8_t*)&data + 4);
  return sim::RegStoreSetValue(RootOf(root), Str(key), Str(value), REG_DWORD, bytes, true) == ERROR_SUCCESS;
}

bool SimRegSetString(HKEY root, const WCHAR* key, const WCHAR* value, const WCHAR* data) {
  std::u16string s = Str(data);
  // The + 1 takes in the terminator: "ab" is stored as 6 bytes, and null or empty text as 2.
  std::vector<uint8_t> bytes((const uint8_t*)s.c_str(), (const uint8_t*)(s.c_str() + s.size() + 1));
  return sim::RegStoreSetValue(RootOf(root), Str(key), Str(value), REG_SZ, bytes, true) == ERROR_SUCCESS;
}

bool SimRegSetBinary(HKEY root, const WCHAR* key, const WCHAR* value, const void* data, size_t size) {
  const uint8_t* p = (const uint8_t*)data;
  // Null data stores an empty value, whatever size says.
  std::vector<uint8_t> bytes(p, p + (p ? size : 0));
  return sim::RegStoreSetValue(RootOf(root), Str(key), Str(value), REG_BINARY, bytes, true) == ERROR_SUCCESS;
}

bool SimRegDeleteValue(HKEY root, const WCHAR* key, const WCHAR* value) {
  return sim::RegStoreDeleteValue(RootOf(root), Str(key), Str(value)) == ERROR_SUCCESS;
}

bool SimRegGetDword(HKEY root, const WCHAR* key, const WCHAR* value, DWORD* data) {
  sim::RegValue v;
  // The stored type is not checked, only the length. On failure *data keeps its old content, and a
  // null data pointer merely tests that a fitting value exists.
  if (sim::RegStoreGetValue(RootOf(root), Str(key), Str(value), v) != ERROR_SUCCESS || v.data.size() > 4) return false;
  if (data) *data = sim::RegDwordOf(true, v.data);
  return true;
}

bool SimRegGetString(HKEY root, const WCHAR* key, const WCHAR* value, std::u16string& data) {
  data.clear();
  sim::RegValue v;
  if (sim::RegStoreGetValue(RootOf(root), Str(key), Str(value), v) != ERROR_SUCCESS) return false;
  // Halving the byte count drops an odd last byte: 5 bytes give 2 characters.
  data.assign((const char16_t*)v.data.data(), v.data.size() / 2);
  // The text ends at its first NUL (a stored terminator, or junk after it).
  size_t nul = data.find(u'\0');
  if (nul != std::u16string::npos) data.resize(nul);
  return true;
}
