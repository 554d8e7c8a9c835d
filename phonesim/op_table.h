// The daemon's table of operations: each number's handler and the fields of its request,
// and the check of a request against them. Filled by static registrars before main, read
// by the loop thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "server.h"

namespace sim {

struct OpEntry {
  OpHandler handler = nullptr;
  std::vector<Field> request;
};

// The operation registered under `op`; null when none is.
const OpEntry* FindOp(uint16_t op);

enum class RequestFit { Whole, Short, Overlong };
// Whether the n bytes at p are exactly `fields`: Short when a field (or the bytes a count
// promises) is missing, Overlong when bytes are left after the last field.
RequestFit CheckRequest(const std::vector<Field>& fields, const uint8_t* p, size_t n);

}  // namespace sim
