// What the raw registry functions and the state-store helpers share on the client side.
#pragma once

#include <string>
#include <vector>

#include "ceregistry.h"
#include "ipc/wire.h"

namespace regc {

// The root and full path of an open key (or a root) plus an optional subkey; false for
// a handle that is not an open key of this process.
bool ResolveKey(HKEY h, LPCWSTR sub, uint32_t& root, std::u16string& path);
// Sends a request whose reply starts with an i32 error; `reply` is left after it.
LONG Call(wire::Op op, const wire::Writer& req, wire::Reader& reply, std::vector<uint8_t>& buf);
LONG Query(uint32_t root, const std::u16string& path, LPCWSTR name, uint32_t& type, std::vector<uint8_t>& data);
LONG Set(uint32_t root, const std::u16string& path, LPCWSTR name, uint32_t type, const void* data, size_t n,
         bool createKey);

}  // namespace regc
