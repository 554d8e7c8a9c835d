// The raw registry API over the wire. An open key is only a root and a path on this side
// (the daemon keeps no handles), so a program that dies leaks nothing in the daemon, and
// a key deleted by another program makes later calls on an open handle fail cleanly.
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

HKEY NewKey(uint32_t root, const std::u16string& path) {
  auto* k = new OpenKey{root, path};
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

// The data half of RegQueryValueExW / RegEnumValueW.
LONG CopyData(uint32_t type, const std::vector<uint8_t>& data, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  if (lpType) *lpType = type;
  if (lpData) {
    if (data.size() > *lpcbData) {
      *lpcbData = (DWORD)data.size();
      return ERROR_MORE_DATA;
    }
    if (!data.empty()) std::memcpy(lpData, data.data(), data.size());
  }
  if (lpcbData) *lpcbData = (DWORD)data.size();
  return ERROR_SUCCESS;
}

}  // namespace

namespace regc {

bool ResolveKey(HKEY h, LPCWSTR sub, uint32_t& root, std::u16string& path) {
  std::u16string tail = sub ? std::u16string(sub) : std::u16string();
  if (IsRoot(h)) {
    root = (uint32_t)(uintptr_t)h;
    path = tail;
    return true;
  }
  std::lock_guard<std::mutex> lk(g_keyLock);
  auto it = Keys().find((OpenKey*)h);
  if (it == Keys().end()) return false;
  root = (*it)->root;
  path = (*it)->path;
  if (!tail.empty()) path += u'\\' + tail;
  return true;
}

LONG Call(wire::Op op, const wire::Writer& req, wire::Reader& reply, std::vector<uint8_t>& buf) {
  if (!wire::Call(op, req, buf)) return ERROR_DEVICE_NOT_CONNECTED;
  reply = wire::Reader(buf);
  LONG err = reply.i32();
  return reply.failed() ? ERROR_INVALID_DATA : err;
}

LONG Query(uint32_t root, const std::u16string& path, LPCWSTR name, uint32_t& type, std::vector<uint8_t>& data) {
  wire::Writer w;
  w.u32(root).text(path).text(name);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = Call(wire::OpRegQueryValue, w, r, buf);
  if (err) return err;
  type = r.u32();
  data = r.blob();
  return r.failed() ? ERROR_INVALID_DATA : ERROR_SUCCESS;
}

LONG Set(uint32_t root, const std::u16string& path, LPCWSTR name, uint32_t type, const void* data, size_t n,
         bool createKey) {
  if (n > wire::kRegMaxValueBytes) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  w.u32(root).text(path).text(name).u32(type).blob(data, n).u8(createKey ? 1 : 0);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return Call(wire::OpRegSetValue, w, r, buf);
}

}  // namespace regc

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, lpSubKey, root, path)) return ERROR_INVALID_HANDLE;
  wire::Writer w;
  w.u32(root).text(path);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(wire::OpRegCreateKey, w, r, buf);
  if (err) return err;
  uint32_t disposition = r.u32();
  if (lpdwDisposition) *lpdwDisposition = disposition;
  *phkResult = NewKey(root, path);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, lpSubKey, root, path)) return ERROR_INVALID_HANDLE;
  wire::Writer w;
  w.u32(root).text(path);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(wire::OpRegOpenKey, w, r, buf);
  if (err) return err;
  *phkResult = NewKey(root, path);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  LONG err = regc::Query(root, path, lpValueName, type, data);
  if (err) return err;
  return CopyData(type, data, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  return regc::Set(root, path, lpValueName, dwType, lpData, lpData ? cbData : 0, false);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, lpSubKey, root, path)) return ERROR_INVALID_HANDLE;
  wire::Writer w;
  w.u32(root).text(path);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return regc::Call(wire::OpRegDeleteKey, w, r, buf);
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  wire::Writer w;
  w.u32(root).text(path).text(lpValueName);
  std::vector<uint8_t> buf;
  wire::Reader r;
  return regc::Call(wire::OpRegDeleteValue, w, r, buf);
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcClass, PFILETIME lpftLastWriteTime) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  if (!lpName || !lpcName) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  w.u32(root).text(path).u32(dwIndex);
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
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  if (!lpValueName || !lpcValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  wire::Writer w;
  w.u32(root).text(path).u32(dwIndex);
  std::vector<uint8_t> buf;
  wire::Reader r;
  LONG err = regc::Call(wire::OpRegEnumValue, w, r, buf);
  if (err) return err;
  std::u16string name = r.text();
  uint32_t type = r.u32();
  std::vector<uint8_t> data = r.blob();
  if (r.failed()) return ERROR_INVALID_DATA;
  // Check both sizes before writing either, so a failure leaves both buffers alone.
  if (name.size() + 1 > *lpcValueName || (lpData && data.size() > *lpcbData)) {
    *lpcValueName = (DWORD)name.size();
    if (lpcbData) *lpcbData = (DWORD)data.size();
    return ERROR_MORE_DATA;
  }
  CopyName(name, lpValueName, lpcValueName);
  return CopyData(type, data, lpType, lpData, lpcbData);
}

LONG RegFlushKey(HKEY hKey) {
  uint32_t root;
  std::u16string path;
  if (!regc::ResolveKey(hKey, nullptr, root, path)) return ERROR_INVALID_HANDLE;
  wire::Writer w;
  w.u32(root).text(path);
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
