// The registry's ops on the wire (0x02xx), its module and its loop task.
#include "registry/reg_wire.h"
#include "registry_notify.h"
#include "registry_store.h"
#include "server.h"

namespace sim {

namespace {

struct KeyArgs {
  uint32_t root;
  std::u16string path;
};

KeyArgs ReadKey(wire::Reader& r) {
  KeyArgs k;
  k.root = r.u32();
  r.text(k.path);  // a null path is the root itself
  return k;
}

std::u16string ReadName(wire::Reader& r) {
  std::u16string s;
  r.text(s);  // a null name is the default value ""
  return s;
}

void OnCreateKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  bool created = false;
  LONG err = req.failed() ? ERROR_INVALID_PARAMETER : RegStoreCreateKey(k.root, k.path, &created);
  reply.i32(err).u32(created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY);
}

void OnOpenKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string canon;
  LONG err;
  if (req.failed() || !RegValidRoot(k.root)) err = RegValidRoot(k.root) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
  else if (!RegNormalizePath(k.path, canon)) err = ERROR_INVALID_PARAMETER;
  else err = Hive().KeyExists(k.root, canon) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  reply.i32(err);
}

void OnQueryValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  RegValue v;
  LONG err = req.failed() ? ERROR_INVALID_PARAMETER : RegStoreGetValue(k.root, k.path, name, v);
  reply.i32(err).u32(v.type).blob(v.data.data(), v.data.size());
}

void OnSetValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  uint32_t type = req.u32();
  std::vector<uint8_t> data = req.blob();
  bool createKey = req.u8() != 0;
  LONG err = req.failed() ? ERROR_INVALID_PARAMETER : RegStoreSetValue(k.root, k.path, name, type, data, createKey);
  reply.i32(err);
}

void OnDeleteKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  reply.i32(req.failed() ? ERROR_INVALID_PARAMETER : RegStoreDeleteKey(k.root, k.path));
}

void OnDeleteValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string name = ReadName(req);
  reply.i32(req.failed() ? ERROR_INVALID_PARAMETER : RegStoreDeleteValue(k.root, k.path, name));
}

bool Canon(const KeyArgs& k, std::u16string& canon, LONG& err) {
  if (!RegValidRoot(k.root)) err = ERROR_INVALID_HANDLE;
  else if (!RegNormalizePath(k.path, canon)) err = ERROR_INVALID_PARAMETER;
  else return true;
  return false;
}

void OnEnumKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  uint32_t index = req.u32();
  std::u16string canon, name;
  LONG err = ERROR_INVALID_PARAMETER;
  if (!req.failed() && Canon(k, canon, err)) err = Hive().EnumKey(k.root, canon, index, name);
  reply.i32(err).text(name);
}

void OnEnumValue(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  uint32_t index = req.u32();
  std::u16string canon, name;
  RegValue v;
  LONG err = ERROR_INVALID_PARAMETER;
  if (!req.failed() && Canon(k, canon, err)) err = Hive().EnumValue(k.root, canon, index, name, v);
  reply.i32(err).text(name).u32(v.type).blob(v.data.data(), v.data.size());
}

void OnFlush(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  KeyArgs k = ReadKey(req);
  std::u16string canon;
  LONG err = ERROR_INVALID_PARAMETER;
  if (!req.failed() && Canon(k, canon, err)) err = Hive().Flush();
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
  req.u32();  // the target value: only used by comparisons this device does not offer
  uint32_t id = 0;
  HRESULT hr = req.failed() ? E_INVALIDARG : RegNotifyAdd(&from, s, &id);
  reply.i32(hr).u32(id);
}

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

struct Registrar {
  Registrar() {
    RegisterOp(wire::OpRegCreateKey, OnCreateKey);
    RegisterOp(wire::OpRegOpenKey, OnOpenKey);
    RegisterOp(wire::OpRegQueryValue, OnQueryValue);
    RegisterOp(wire::OpRegSetValue, OnSetValue);
    RegisterOp(wire::OpRegDeleteKey, OnDeleteKey);
    RegisterOp(wire::OpRegDeleteValue, OnDeleteValue);
    RegisterOp(wire::OpRegEnumKey, OnEnumKey);
    RegisterOp(wire::OpRegEnumValue, OnEnumValue);
    RegisterOp(wire::OpRegFlush, OnFlush);
    RegisterOp(wire::OpRegNotify, OnNotify);
    RegisterOp(wire::OpRegBatch, OnBatch);
    RegisterOp(wire::OpRegCloseNotify, OnCloseNotify);
  }
} g_registrar;

// Opening the hive at start-up keeps the first program's call from paying for it.
Module g_module("registry", [](const std::string&) { Hive(); });
LoopTask g_pump(RegNotifyPump);
ClientGone g_gone([](Client& c) { RegNotifyClientGone(&c); });

}  // namespace

}  // namespace sim
