// The daemon's table of operations and the check of a request against its declared fields.
// Filled at start-up (static registrars, area start-ups), read on the loop thread; its one
// global is the table (OpTable), written only by RegisterOp.
#include "op_table.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace sim {
namespace {

OpEntry (&OpTable())[0x1000] {
  static OpEntry table[0x1000];  // by op number (every area's range lies below 0x1000)
  return table;
}

// Reads one field as its handler will, so counts are checked against what follows them.
void Skip(Field f, wire::Reader& r) {
  switch (f) {
    case Field::U8: r.u8(); break;
    case Field::U16: r.u16(); break;
    case Field::U32:
    case Field::I32: r.u32(); break;
    case Field::U64:
    case Field::I64: r.u64(); break;
    case Field::Text: {
      std::u16string s;
      r.text(s);
      break;
    }
    case Field::Str8: r.str8(); break;
    case Field::Blob: r.blob(); break;
    case Field::Words: {
      // Each word takes at least its 4-byte count, so a huge count fails within the record.
      uint32_t n = r.u32();
      for (uint32_t i = 0; i < n && !r.failed(); i++) r.str8();
      break;
    }
  }
}

}  // namespace

bool RegisterOp(wire::Op op, OpHandler handler, std::initializer_list<Field> request) {
  // Registration runs at start-up, so a clash is told on stderr; the first handler stays.
  const char* why = op >= std::size(OpTable()) ? "out of range"
                    : !handler                 ? "no handler"
                    : OpTable()[op].handler    ? "number already taken"
                                               : nullptr;
  if (why) {
    fprintf(stderr, "phonesim: operation 0x%04x not registered: %s\n", (unsigned)op, why);
    return false;
  }
  OpTable()[op] = OpEntry{handler, std::vector<Field>(request)};
  return true;
}

const OpEntry* FindOp(uint16_t op) {
  if (op >= std::size(OpTable()) || !OpTable()[op].handler) return nullptr;
  return &OpTable()[op];
}

RequestFit CheckRequest(const std::vector<Field>& fields, const uint8_t* p, size_t n) {
  wire::Reader r(p, n);
  for (Field f : fields) {
    Skip(f, r);
    if (r.failed()) return RequestFit::Short;
  }
  return r.remaining() ? RequestFit::Overlong : RequestFit::Whole;
}

}  // namespace sim
