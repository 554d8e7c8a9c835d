// What the raw registry functions and the state-store helpers share on the client side.
#pragma once

#include <string>
#include <vector>

#include "ceregistry.h"
#include "ipc/wire.h"

namespace regc {

// A key as the daemon is asked about it: the root, the full path below it, and which
// part of that path is an open handle's own key. The daemon fails a request with
// ERROR_KEY_DELETED when that key was deleted after `serial` (the device's count of key
// deletions when the handle was opened); a root has no serial and cannot be deleted.
struct KeyRef {
  uint32_t root = 0;
  std::u16string path;
  uint32_t baseLen = 0;  // units of `path` that are the handle's key
  uint64_t serial = 0;
};

// The key of a handle (or a root) plus an optional sub-key. ERROR_INVALID_HANDLE for a
// handle that is not an open key of this process, ERROR_BAD_PATHNAME for a sub-key that
// starts with a backslash, as the device refuses it.
LONG ResolveKey(HKEY h, LPCWSTR sub, KeyRef& key);
void WriteKey(wire::Writer& w, const KeyRef& key);
// Sends a request whose reply starts with an i32 error; `reply` is left after it.
LONG Call(wire::Op op, const wire::Writer& req, wire::Reader& reply, std::vector<uint8_t>& buf);
LONG Query(const KeyRef& key, LPCWSTR name, uint32_t& type, std::vector<uint8_t>& data);
LONG Set(const KeyRef& key, LPCWSTR name, uint32_t type, const void* data, size_t n, bool createKey);

}  // namespace regc
