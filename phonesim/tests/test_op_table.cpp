// The daemon's table of operations without a daemon: what a registration is refused for,
// and the check of a request's bytes against the fields its operation declares.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "op_table.h"

namespace {

using sim::Field;
using sim::RequestFit;

// Registers handlers in the operation table and looks them up again, then runs the request checker
// over records built by hand. The two handlers have empty bodies and are not called here; they
// serve as two distinct addresses, so a lookup can tell whose registration stayed. The second test
// needs nothing from the first: it hands field lists and bytes straight to CheckRequest and
// compares the verdict, which is Whole, Short or Overlong.
void First(sim::Client&, uint32_t, wire::Reader&, wire::Writer&) {}
void Second(sim::Client&, uint32_t, wire::Reader&, wire::Writer&) {}

TEST(OpTable, ANumberIsRegisteredOnceAndOnlyInRange) {
  // Nothing here takes this registration back, so a second run in the same process would find
  // 0x0123 taken and stop at this line.
  ASSERT_TRUE(sim::RegisterOp(wire::Op(0x0123), First, {Field::U64, Field::Text}));
  struct Case {
    uint16_t op;
    sim::OpHandler handler;
  } refused[] = {
      {0x0123, Second},  // taken
      {0x0123, First},   // taken, even by the same handler
      {0x0124, nullptr},
      {0x1000, Second},
      {0xFFFF, Second},
  };
  // The refused calls declare {U8}, unlike the first registration, so the lookup below would also
  // notice a refused call that still replaced the field list.
  for (const Case& c : refused)
    EXPECT_FALSE(sim::RegisterOp(wire::Op(c.op), c.handler, {Field::U8})) << std::hex << c.op;
  const sim::OpEntry* e = sim::FindOp(0x0123);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->handler, &First);
  EXPECT_EQ(e->request, (std::vector<Field>{Field::U64, Field::Text}));
  EXPECT_EQ(sim::FindOp(0x0124), nullptr);
  EXPECT_EQ(sim::FindOp(0x1000), nullptr);
  EXPECT_EQ(sim::FindOp(0xFFFF), nullptr);
}

// Little-endian request bytes, built by hand so counts can lie.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
  Bytes& u32(uint32_t v) { return raw(&v, 4); }
  Bytes& u64(uint64_t v) { return raw(&v, 8); }
  Bytes& fill(size_t n) { b.insert(b.end(), n, 'a'); return *this; }
  // Copies the value as it lies in memory, so the little-endian layout comes from the host's own
  // byte order.
  Bytes& raw(const void* p, size_t n) {
    const uint8_t* q = (const uint8_t*)p;
    b.insert(b.end(), q, q + n);
    return *this;
  }
};

// Text counts 16-bit units, so a count of 3 needs 6 bytes, and 0xFFFFFFFF stands for no text with
// nothing after it. For Blob and Words the same value is a plain count and ends Short. Doubled in
// 32 bits, 0x80000001 would wrap to 2 and fit the record, so Short there needs a wider size. Each
// word has its own byte count.
TEST(OpTable, RequestsAreCheckedAgainstTheirFields) {
  struct Case {
    const char* what;
    std::vector<Field> fields;
    Bytes bytes;
    RequestFit fit;
  } cases[] = {
      {"nothing", {}, Bytes(), RequestFit::Whole},
      {"nothing, one byte", {}, Bytes().u8(0), RequestFit::Overlong},
      {"numbers", {Field::U64, Field::U32, Field::U8}, Bytes().u64(1).u32(2).u8(3), RequestFit::Whole},
      {"numbers, last missing", {Field::U64, Field::U32, Field::U8}, Bytes().u64(1).u32(2), RequestFit::Short},
      {"numbers, half a field", {Field::U64, Field::I32}, Bytes().u64(1).u8(2).u8(0), RequestFit::Short},
      {"numbers, one more", {Field::U16, Field::I64}, Bytes().u8(1).u8(0).u64(2).u8(3), RequestFit::Overlong},
      {"text", {Field::Text}, Bytes().u32(3).fill(6), RequestFit::Whole},
      {"no text", {Field::Text, Field::U8}, Bytes().u32(0xFFFFFFFF).u8(1), RequestFit::Whole},
      {"text, a unit missing", {Field::Text}, Bytes().u32(3).fill(4), RequestFit::Short},
      {"text, an odd byte more", {Field::Text}, Bytes().u32(3).fill(7), RequestFit::Overlong},
      {"text, count past the record", {Field::Text}, Bytes().u32(0x80000001).fill(6), RequestFit::Short},
      {"str8 then blob", {Field::Str8, Field::Blob}, Bytes().u32(2).fill(2).u32(0), RequestFit::Whole},
      {"blob, count past the record", {Field::Blob}, Bytes().u32(0xFFFFFFFF).fill(8), RequestFit::Short},
      {"words", {Field::Words, Field::U8}, Bytes().u32(2).u32(1).fill(1).u32(0).u8(9), RequestFit::Whole},
      {"no words", {Field::Words}, Bytes().u32(0), RequestFit::Whole},
      {"words, one missing", {Field::Words}, Bytes().u32(3).u32(1).fill(1).u32(0), RequestFit::Short},
      {"words, a huge count", {Field::Words}, Bytes().u32(0xFFFFFFFF).u32(0).u32(0), RequestFit::Short},
      {"words, a word past the record", {Field::Words}, Bytes().u32(1).u32(5).fill(4), RequestFit::Short},
      {"empty record, fields declared", {Field::U32}, Bytes(), RequestFit::Short},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sim::CheckRequest(c.fields, c.bytes.b.data(), c.bytes.b.size()), c.fit) << c.what;
}

}  // namespace
