// The registry's ops on the wire (0x02xx), its module and its loop task.
#include "cestring.h"
#include "registry/reg_wire.h"
#include "registry_hive.h"
#include "registry_notify.h"
#include "registry_store.h"
#include "server.h"
#include "server_internal.h"

namespace sim {

namespace {

// The request fields that open every op naming a key. The path runs from the root through the
// caller's open key to any subkey: with Software\Foo open and Bar asked for, path is
// Software\Foo\Bar and baseLen is 12.
struct KeyArgs {
  uint32_t root;
  std::u16string path;
  uint32_t baseLen;  // the part of path that is the caller's open key
  uint64_t serial;   // when that key was opened (RegStoreSerial)
};

// The reads follow the wire order U32, Text, U32, U64. A short request is not noticed here; the
// reader remembers it for Check.
KeyArgs ReadKey(wire::Reader& r) {
  KeyArgs k;
  k.root = r.u32();
  r.text(k.path);  // a null path is the root itself
  k.baseLen = r.u32();
  k.serial = r.u64();
  return k;
}

std::u16string ReadName(wire::Reader& r) {
  std::u16string s;
  r.text(s);  // a null name is the default value ""
  return s;
}

// Call once the whole request is read: a short request, or a handle whose key was
// deleted after it was opened, fails before the op does anything.
LONG Check(const wire::Reader& req, const KeyArgs& k) {
  // Without the length test, substr below would quietly clamp an oversized baseLen to the whole
  // path.
  if (req.failed() || k.baseLen > k.path.size()) return ERROR_INVALID_PARAMETER;
  // Only the handle's own part is looked up, so a missing subkey is left for the op itself to
  // report.
  return RegStoreDeletedSince(k.root, k.path.substr(0, k.baseLen), k.serial) ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// device.conf reg_refuse=ROOT\key\value (ROOT HKCU or HKLM): the programs' writes and
// deletions of that one value are refused with ERROR_ACCESS_DENIED, as the device refuses a
// protected value, so a program's handling of a refused write can be seen.
struct RefusedValue {
  // 0 means no value is refused.
  uint32_t root = 0;
  std::u16string key, name;  // folded
};

// HKCU\Software\Foo\Bar splits at its first and last backslash (4 and 17) into root HKCU, key
// Software\Foo and name Bar. The root must be in capitals; text that cannot be parsed leaves root
// 0.
RefusedValue ParseRefused(const std::string& text) {
  RefusedValue r;
  size_t first = text.find('\\'), last = text.rfind('\\');
  // Two adjacent backslashes still pass and give an empty key, which is the root itself.
  if (first == std::string::npos || last == first) return r;
  std::string head = text.substr(0, first);
  uint32_t root = head == "HKCU" ? 0x80000001u : head == "HKLM" ? 0x80000002u : 0;
  std::u16string canon;
  if (!root || !RegNormalizePath(Utf8ToUtf16(text.substr(first + 1, last - first - 1)), canon)) return r;
  r.root = root;
  r.key = RegFold(canon);
  r.name = RegFold(Utf8ToUtf16(text.substr(last + 1)));
  return r;
}

bool IsRefused(const KeyArgs& k, const std::u16string& name) {
  // Read once, on the first write or deletion of a value; later changes of the setting have no
  // effect on a running daemon.
  static const RefusedValue refused = ParseRefused(ConfValue("reg_refuse", ""));
  std::u16string canon;
  // Comparing canonical, folded forms catches other spellings of the same key, such as doubled
  // backslashes or another case.
  if (!refused.root || k.root != refused.root || !RegNormalizePath(k.path, canon) || RegFold(canon) != refused.key ||
      RegFold(name) != refused.name)
    return false;
  LogEvent("registry write refused %s\\%s", Utf16ToUtf8(canon).c_str(), Utf16ToUtf8(name).c_str());
  return true;
}

// For the ops that call the hive directly, since it takes canonical paths only. err is written
// only on failure, so callers pass it in already zero.
bool Canon(const KeyArgs& k, std::u16string& canon, LONG& err) {
  if (!RegValidRoot(k.root)) err = ERROR_INVALID_HANDLE;
  else if (!RegNormalizePath(k.path, canon)) err = ERROR_INVALID_PARAMETER;
  else return true;
  return false;
}

void OnCreateKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  bool created = false;
  LONG err = Check(req, k);
  if (!err) err = RegStoreCreateKey(k.root, k.path, &created);
  // The serial is taken after the create, and the caller sends it back with later requests on this
  // key. On failure the disposition still reads as an existing key, so err must be looked at
  // first.
  reply.i32(err).u32(created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY).u64(RegStoreSerial());
}

void OnOpenKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string canon;
  LONG err = Check(req, k);
  if (!err && Canon(k, canon, err)) err = Hive().KeyExists(k.root, canon) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  reply.i32(err).u64(RegStoreSerial());
}

void OnQueryValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  RegValue v;
  LONG err = Check(req, k);
  if (!err) err = RegStoreGetValue(k.root, k.path, name, v);
  // Type and data are written on failure too, so the reply has one layout.
  reply.i32(err).u32(v.type).blob(v.data.data(), v.data.size());
}

void OnSetValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  uint32_t type = req.u32();
  std::vector<uint8_t> data = req.blob();
  bool createKey = req.u8() != 0;
  LONG err = Check(req, k);
  // Refusing comes after Check, so a bad request keeps its own error, and before the store call,
  // so nothing is written.
  if (!err && IsRefused(k, name)) err = ERROR_ACCESS_DENIED;
  if (!err) err = RegStoreSetValue(k.root, k.path, name, type, data, createKey);
  reply.i32(err);
}

void OnDeleteKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  LONG err = Check(req, k);
  reply.i32(err ? err : RegStoreDeleteKey(k.root, k.path));
}

void OnDeleteValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  LONG err = Check(req, k);
  if (!err && IsRefused(k, name)) err = ERROR_ACCESS_DENIED;
  reply.i32(err ? err : RegStoreDeleteValue(k.root, k.path, name));
}

void OnEnumKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  uint32_t index = req.u32();
  std::u16string canon, name;
  LONG err = Check(req, k);
  if (!err && Canon(k, canon, err)) err = Hive().EnumKey(k.root, canon, index, name);
  reply.i32(err).text(name);
}

void OnEnumValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  uint32_t index = req.u32();
  std::u16string canon, name;
  RegValue v;
  LONG err = Check(req, k);
  if (!err && Canon(k, canon, err)) err = Hive().EnumValue(k.root, canon, index, name, v);
  reply.i32(err).text(name).u32(v.type).blob(v.data.data(), v.data.size());
}

// The key is only validated, not looked up: the flush covers the whole hive.
void OnFlush(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string canon;
  LONG err = Check(req, k);
  if (!err && Canon(k, canon, err)) err = Hive().Flush();
  reply.i32(err);
}

void OnNotify(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  RegWatchSpec s;
  KeyArgs k = ReadKey(req);
  s.root = k.root;
  s.path = k.path;
  s.name = ReadName(req);
  s.hwnd = req.u64();
  s.msg = req.u32();
  s.userData = req.u32();
  s.hasCondition = req.u8() != 0;
  s.comparison = req.u32();
  s.mask = req.u32();
  // Reading it also lets Check notice a request cut short here.
  req.u32();  // the target value: only used by comparisons this device does not offer
  uint32_t id = 0;
  LONG err = Check(req, k);
  // Check gives Win32 codes but this reply carries an HRESULT, hence the conversion. A failed call
  // leaves id 0, which RegNotifyAdd never hands out.
  HRESULT hr = err == ERROR_INVALID_PARAMETER ? E_INVALIDARG : err ? HRESULT_FROM_WIN32(err) : RegNotifyAdd(&from, s, &id);
  reply.i32(hr).u32(id);
}

// Passing the sender as owner makes another program's id fail with E_INVALIDARG. With idle 100 and
// max 500, a value changing every 50 ms is posted about 500 ms after its first change.
void OnBatch(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  uint32_t idle = req.u32();
  uint32_t max = req.u32();
  reply.i32(req.failed() ? E_INVALIDARG : RegNotifyBatch(&from, id, idle, max));
}

void OnCloseNotify(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  reply.i32(req.failed() ? E_INVALIDARG : RegNotifyClose(&from, id));
}

// Registers the handlers during static initialization. Each field list mirrors the order in which
// its handler reads the request, so the two must change together.
struct Registrar {
  Registrar() {
    using enum Field;
    RegisterOp(wire::OpRegCreateKey, OnCreateKey, {U32, Text, U32, U64});
    RegisterOp(wire::OpRegOpenKey, OnOpenKey, {U32, Text, U32, U64});
    RegisterOp(wire::OpRegQueryValue, OnQueryValue, {U32, Text, U32, U64, Text});
    RegisterOp(wire::OpRegSetValue, OnSetValue, {U32, Text, U32, U64, Text, U32, Blob, U8});
    RegisterOp(wire::OpRegDeleteKey, OnDeleteKey, {U32, Text, U32, U64});
    RegisterOp(wire::OpRegDeleteValue, OnDeleteValue, {U32, Text, U32, U64, Text});
    RegisterOp(wire::OpRegEnumKey, OnEnumKey, {U32, Text, U32, U64, U32});
    RegisterOp(wire::OpRegEnumValue, OnEnumValue, {U32, Text, U32, U64, U32});
    RegisterOp(wire::OpRegFlush, OnFlush, {U32, Text, U32, U64});
    RegisterOp(wire::OpRegNotify, OnNotify, {U32, Text, U32, U64, Text, U64, U32, U32, U8, U32, U32, U32});
    RegisterOp(wire::OpRegBatch, OnBatch, {U32, U32, U32});
    RegisterOp(wire::OpRegCloseNotify, OnCloseNotify, {U32});
  }
} g_registrar;

// Opening the hive at start-up keeps the first program's call from paying for it.
Module g_module("registry", [](const std::string&) { Hive(); });
// Batched notifications are posted only from here, so their timing is as fine as the loop's turns.
LoopTask g_pump(RegNotifyPump);
// Watches keep a bare Client pointer as owner; one left behind would dangle and could match a
// later client at the same address.
ClientGone g_gone([](Client& c) { RegNotifyClientGone(&c); });

}  // namespace

}  // namespace sim
