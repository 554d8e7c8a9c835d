// The device's contacts: `phonesim ctl contact add NAME NUMBER [PICTURE]` adds one, and
// the PIM API's FindMatchingContact finds one by a phone number.
#include <cstdio>
#include <string>
#include <vector>

#include "ce.h"
#include "pim_contacts.h"
#include "server.h"
#include "tapi/tapi_wire.h"

namespace sim {

namespace {

// A contact's picture: a photo, never more than a registry value may hold.
constexpr size_t kMaxPictureBytes = 1u << 20;

struct Contact {
  uint32_t oid;
  std::u16string name, number;
  std::vector<uint8_t> picture;
};

struct PimGlobals {
  // Held in memory only, in the order added. Find returns pointers into this vector, which stay
  // valid only until the next contact is added.
  std::vector<Contact> contacts;
  // Contact ids run below the calendar store's first id, 0x200001, which leaves room for 2,031,616
  // contacts before the two ranges meet.
  uint32_t nextOid = 0x10001;
};
PimGlobals g;

// Reduces a number to its comparable characters: "+1 (555) 010-0123" becomes "15550100123".
// Letters are kept in lower case, since setting bit 0x20 turns 'A' (0x41) into 'a' (0x61).
std::u16string DigitsOf(const std::u16string& s) {
  std::u16string d;
  for (char16_t c : s) {
    if (c >= '0' && c <= '9') d += c;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) d += (char16_t)(c | 0x20);
  }
  return d;
}

// The earliest added contact wins when several match.
const Contact* Find(const std::u16string& number) {
  for (const Contact& c : g.contacts)
    if (SamePhoneNumber(c.number, number)) return &c;
  return nullptr;
}

void OnAdd(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  Contact c;
  c.name = req.text();
  c.number = req.text();
  c.picture = req.blob();
  // Id 0 is the refusal, which works because real ids start at 0x10001. The number must keep at
  // least one character after DigitsOf, or SamePhoneNumber could never match it.
  if (req.failed() || c.name.empty() || DigitsOf(c.number).empty()) {
    reply.u32(0);
    return;
  }
  c.oid = g.nextOid++;
  LogEvent("contact add oid=%u name=\"%s\" number=\"%s\" picture=%s", c.oid, Utf16ToUtf8(c.name).c_str(),
           Utf16ToUtf8(c.number).c_str(), c.picture.empty() ? "no" : "yes");
  reply.u32(c.oid);
  // Moved last, because the log line and the reply still read c.
  g.contacts.push_back(std::move(c));
}

// A miss is a single 0 byte with nothing after it, so the reader must test that byte before taking
// the other fields.
void OnFind(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string number = req.text();
  const Contact* c = req.failed() ? nullptr : Find(number);
  if (!c) {
    reply.u8(0);
    return;
  }
  // Splits at the last space: "Ann Mary Lee" gives first "Ann Mary" and last "Lee". A name without
  // a space is all first name.
  size_t cut = c->name.rfind(u' ');
  std::u16string first = cut == std::u16string::npos ? c->name : c->name.substr(0, cut);
  std::u16string last = cut == std::u16string::npos ? u"" : c->name.substr(cut + 1);
  reply.u8(1).u32(c->oid).text(c->name).text(first).text(last).text(c->number).u8(c->picture.empty() ? 0 : 1);
}

void OnPicture(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t oid = req.u32();
  for (const Contact& c : g.contacts)
    if (c.oid == oid && !c.picture.empty()) {
      reply.u8(1).blob(c.picture.data(), c.picture.size());
      return;
    }
  // An unknown id and a contact without a picture get this same answer.
  reply.u8(0).blob(nullptr, 0);
}

void Init(const std::string&) {
  g = PimGlobals();
  using enum Field;
  RegisterOp(wire::OpContactAdd, OnAdd, {Text, Text, Blob});
  RegisterOp(wire::OpContactFind, OnFind, {Text});
  RegisterOp(wire::OpContactPicture, OnPicture, {U32});
}

Module pimModule("pim", Init);

// ---- ctl verb (runs in the ctl process) ----

int CtlContact(int argc, char** argv) {
  if (argc < 4 || argc > 5 || std::string(argv[1]) != "add") {
    fprintf(stderr, "usage: contact add NAME NUMBER [PICTURE]\n");
    return 2;
  }
  std::vector<uint8_t> picture;
  if (argc == 5) {
    FILE* f = fopen(argv[4], "rb");
    if (!f) {
      fprintf(stderr, "contact: cannot read %s\n", argv[4]);
      return 1;
    }
    uint8_t buf[65536];
    size_t n;
    // Stops once the limit is passed, so a huge file costs at most the limit plus one 64 KB buffer
    // before it is refused below.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && picture.size() <= kMaxPictureBytes)
      picture.insert(picture.end(), buf, buf + n);
    fclose(f);
    // The device takes no record larger than its largest operation needs.
    if (picture.size() > kMaxPictureBytes) {
      fprintf(stderr, "contact: %s is larger than %zu bytes\n", argv[4], kMaxPictureBytes);
      return 2;
    }
  }
  wire::Writer w;
  // The order must match the {Text, Text, Blob} declared for this operation; without a picture the
  // blob is empty.
  w.text(Utf8ToUtf16(argv[2])).text(Utf8ToUtf16(argv[3])).blob(picture.data(), picture.size());
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpContactAdd, w, reply)) {
    fprintf(stderr, "contact: no device\n");
    return 1;
  }
  wire::Reader r(reply);
  uint32_t oid = r.u32();
  if (!oid) {
    fprintf(stderr, "contact: a contact needs a name and a number with digits\n");
    return 1;
  }
  printf("%u\n", oid);
  return 0;
}

CtlCommand contactVerb("contact", "contact add NAME NUMBER [PICTURE]", CtlContact);

}  // namespace

// After the swap x is the shorter number and must end y. "555-010-0123" and "+1 555 010 0123"
// match, as the 10 characters equal the last 10 of 11. Below seven characters only equality
// counts, so "911" does not match a number that merely ends in it.
bool SamePhoneNumber(const std::u16string& a, const std::u16string& b) {
  std::u16string x = DigitsOf(a), y = DigitsOf(b);
  if (x.empty() || y.empty()) return false;
  if (x == y) return true;
  if (x.size() > y.size()) std::swap(x, y);
  return x.size() >= 7 && y.compare(y.size() - x.size(), x.size(), x) == 0;
}

// On false, name is left as the caller had it.
bool ContactNameForNumber(const std::u16string& number, std::u16string& name) {
  const Contact* c = Find(number);
  if (!c) return false;
  name = c->name;
  return true;
}

}  // namespace sim
