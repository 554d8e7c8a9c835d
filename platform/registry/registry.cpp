// The raw registry API over the wire. An open key is only a root, a path and the serial
// it was opened at on this side (the daemon keeps no handles), so a program that dies
// leaks nothing in the daemon, and a key deleted by another program makes later calls on
// an open handle fail with ERROR_KEY_DELETED, even once a key of that name exists again.
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "ceregistry.h"
#include "registry/reg_client.h"
#include "registry/reg_wire.h"

namespace {

struct OpenKey {
  uint32_t root;
  std::u16string path;
  uint64_t serial;
};

// Programs may call the API before main (objects built before entry), so the table is
// made on first use, never destroyed.
std::mutex g_keyLock;
std::unordered_set<OpenKey*>& Keys() {
  static auto* keys = new std::unordered_set<OpenKey*>;
  return *keys;
}

bool IsRoot(HKEY h) {
  uintptr_t v = (uintptr_t)h;
  return v >= 0x80000000u && v <= 0x80000003u;
}

HKEY NewKey(const regc::KeyRef& key, uint64_t serial) {
  auto* k = new OpenKey{key.root, key.path, serial};
  std::lock_guard<std::mutex> lk(g_keyLock);
  Keys().insert(k);
  return (HKEY)k;
}

// Copies a name into a caller's buffer of *cch characters (the NUL included); on return
// *cch is the name's length. A name that does not fit leaves the buffer as it was.
LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD cch) {
  if (!out || !cch) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) {
    *cch = (DWORD)name.size();
    return ERROR_MORE_DATA;
  }
  std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  *cch = (DWORD)name.size();
  return ERROR_SUCCESS;
}

// The data half of RegQueryValueExW / RegEnumValueW. The size is checked before anything
// is written and written last, so a caller may pass one variable for the type and the
// size and still reads the size.
LONG CopyData(uint32_t type, const std::vector<uint8_t>& data, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  bool fits = !lpData || data.size() <= *lpcbData;
  if (lpType) *lpType = type;
  if (fits && lpData && !data.empty()) std::memcpy(lpData, data.data(), data.size());
  if (lpcbData) *lpcbData = (DWORD)data.size();
  return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

// Create and open: the key's path, or its error, and the serial to open it at.
LONG OpenOrCreate(wire::Op op, const regc::KeyRef& key, uint32_t* disposition, uint64_t& serial) {
  wire::Writer w;
  regc::WriteKey(w, key);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(op, w, r, buf);
  if (err) return err;
  uint32_t d = op == wire::OpRegCreateKey ? r.u32() : 0;
  serial = r.u64();
  if (r.failed()) return ERROR_INVALID_DATA;
  if (disposition) *disposition = d;
  return ERROR_SUCCESS;
}

}  // namespace

namespace regc {

LONG ResolveKey(HKEY h, LPCWSTR sub, KeyRef& key) {
  if (sub && sub[0] == u'\\') return ERROR_BAD_PATHNAME;
  std::u16string tail = sub ? std::u16string(sub) : std::u16string();
  if (IsRoot(h)) {
    key = KeyRef{(uint32_t)(uintptr_t)h, tail, 0, 0};
    return ERROR_SUCCESS;
  }
  std::lock_guard<std::mutex> lk(g_keyLock);
  auto it = Keys().find((OpenKey*)h);
  if (it == Keys().end()) return ERROR_INVALID_HANDLE;
  key.root = (*it)->root;
  key.path = (*it)->path;
  key.baseLen = (uint32_t)key.path.size();
  key.serial = (*it)->serial;
  if (!tail.empty()) key.path += u'\\' + tail;
  return ERROR_SUCCESS;
}

void WriteKey(wire::Writer& w, const KeyRef& key) { w.u32(key.root).text(key.path).u32(key.baseLen).u64(key.serial); }

LONG Call(wire::Op op, const wire::Writer& req, wire::Reader& reply, std::vector<uint8_t>& buf) {
  if (!wire::Call(op, req, buf)) return ERROR_DEVICE_NOT_CONNECTED;
  reply = wire::Reader(buf);
  LONG err = reply.i32();
  return reply.failed() ? ERROR_INVALID_DATA : err;
}

LONG Query(const KeyRef& key, LPCWSTR name, uint32_t& type, std::vector<uint8_t>& data) {
  wire::Writer w;
  WriteKey(w, key);
  w.text(name);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = Call(wire::OpRegQueryValue, w, r, buf);
  if (err) return err;
  type = r.u32();
  data = r.blob();
  return r.failed() ? ERROR_INVALID_DATA : ERROR_SUCCESS;
}

LONG Set(const KeyRef& key, LPCWSTR name, uint32_t type, const void* data, size_t n, bool createKey) {
  if (n > wire::kRegMaxValueBytes) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  WriteKey(w, key);
  w.text(name).u32(type).blob(data, n).u8(createKey ? 1 : 0);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return Call(wire::OpRegSetValue, w, r, buf);
}

}  // namespace regc

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  regc::KeyRef key;
  LONG err = regc::ResolveKey(hKey, lpSubKey, key);
  uint64_t serial = 0;
  if (!err) err = OpenOrCreate(wire::OpRegCreateKey, key, lpdwDisposition, serial);
  if (err) return err;
  *phkResult = NewKey(key, serial);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  regc::KeyRef key;
  LONG err = regc::ResolveKey(hKey, lpSubKey, key);
  uint64_t serial = 0;
  if (!err) err = OpenOrCreate(wire::OpRegOpenKey, key, nullptr, serial);
  if (err) return err;
  *phkResult = NewKey(key, serial);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  LONG err = regc::Query(key, lpValueName, type, data);
  if (err) return err;
  return CopyData(type, data, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  return regc::Set(key, lpValueName, dwType, lpData, lpData ? cbData : 0, false);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  // Without a sub-key there is nothing to name: the handle's own key is never taken.
  if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, lpSubKey, key)) return err;
  wire::Writer w;
  regc::WriteKey(w, key);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return regc::Call(wire::OpRegDeleteKey, w, r, buf);
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  wire::Writer w;
  regc::WriteKey(w, key);
  w.text(lpValueName);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return regc::Call(wire::OpRegDeleteValue, w, r, buf);
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcClass, PFILETIME lpftLastWriteTime) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  if (!lpName || !lpcName) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  regc::WriteKey(w, key);
  w.u32(dwIndex);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(wire::OpRegEnumKey, w, r, buf);
  if (err) return err;
  std::u16string name = r.text();
  err = CopyName(name, lpName, lpcName);
  if (err) return err;
  // Keys have no class and no recorded write time here.
  if (lpClass && lpcClass && *lpcClass) lpClass[0] = 0;
  if (lpcClass) *lpcClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  if (!lpValueName || !lpcValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  regc::WriteKey(w, key);
  w.u32(dwIndex);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(wire::OpRegEnumValue, w, r, buf);
  if (err) return err;
  std::u16string name = r.text();
  uint32_t type = r.u32();
  std::vector<uint8_t> data = r.blob();
  if (r.failed()) return ERROR_INVALID_DATA;
  // Check both sizes before writing either, so a failure leaves the name, the type and
  // the data alone and only reports the sizes.
  if (name.size() + 1 > *lpcValueName || (lpData && data.size() > *lpcbData)) {
    *lpcValueName = (DWORD)name.size();
    if (lpcbData) *lpcbData = (DWORD)data.size();
    return ERROR_MORE_DATA;
  }
  CopyName(name, lpValueName, lpcValueName);
  return CopyData(type, data, lpType, lpData, lpcbData);
}

LONG RegFlushKey(HKEY hKey) {
  regc::KeyRef key;
  if (LONG err = regc::ResolveKey(hKey, nullptr, key)) return err;
  wire::Writer w;
  regc::WriteKey(w, key);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return regc::Call(wire::OpRegFlush, w, r, buf);
}

LONG RegCloseKey(HKEY hKey) {
  if (IsRoot(hKey)) return ERROR_SUCCESS;
  OpenKey* k = (OpenKey*)hKey;
  {
    std::lock_guard<std::mutex> lk(g_keyLock);
    if (!Keys().erase(k)) return ERROR_INVALID_HANDLE;
  }
  delete k;
  return ERROR_SUCCESS;
}
