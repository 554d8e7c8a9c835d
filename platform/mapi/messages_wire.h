// Op numbers of the message stores (0x0B4x), the call log (0x0B6x) and the shell's
// notifications (0x092x), with the entry-id layout the message interface hands out.
// Payloads are listed in phonesim/README.md; "->" is the reply.
#pragma once

#include <cstring>

#include "ipc/wire.h"

namespace wire {

// Message stores. A message record is: u32 id, text sender, text subject, u64 delivery
// time (UTC FILETIME), u32 flags.
constexpr Op OpMsgStores = Op(0x0B40);     // -> u32 n, n x (u32 store, text name)
constexpr Op OpMsgContents = Op(0x0B41);   // u32 store -> u8 found, u32 n, n x message record
constexpr Op OpMsgGet = Op(0x0B42);        // u32 store, u32 message -> u8 found, message record, text body
constexpr Op OpMsgSetFlags = Op(0x0B43);   // u32 store, u32 message, u32 flags -> u8 found
constexpr Op OpMsgDisplay = Op(0x0B44);    // u32 store, u32 message -> u8 found (the messaging program starts)
constexpr Op OpMsgCtl = Op(0x0B4F);        // `ctl sms|mms|mail`: u32 argc, argc x str8 -> i32 rc, str8 text
// The call log database ("clog.db" in the volume "pim.vol"). A record is: u32 oid,
// u32 n, n x (u32 propid, then by the property's type: u64 FILETIME, u32 I4 or text).
constexpr Op OpCallLogMount = Op(0x0B60);  // text volume -> u8 ok
constexpr Op OpCallLogRead = Op(0x0B61);   // -> u32 n, n x record
constexpr Op OpCallLogCtl = Op(0x0B6F);    // `ctl calllog`: u32 argc, argc x str8 -> i32 rc, str8 text
// Shell notifications.
constexpr Op OpShellNotifyRemove = Op(0x0920);  // text class id, u32 id -> u8 removed
constexpr Op OpShellNotifyUpdate = Op(0x0921);  // text class id, u32 id, u32 mask, u32 flags -> u8 found
constexpr Op OpShellBubbleDismiss = Op(0x0922); // -> u8 dismissed (the newest notification goes)
constexpr Op OpReminderCtl = Op(0x092F);        // `ctl reminder`: u32 argc, argc x str8 -> i32 rc, str8 text

}  // namespace wire

namespace msgwire {

// An entry id: 4 flag bytes (0), then the kind, the store and the message (0 for a store
// or its inbox), little-endian.
enum EntryKind : uint32_t { EntryStore = 1, EntryInbox = 2, EntryMessage = 3 };
constexpr uint32_t kEntryBytes = 16;

struct Entry {
  uint32_t kind = 0, store = 0, message = 0;
};

inline void PutEntry(uint8_t* out, const Entry& e) {
  std::memset(out, 0, 4);
  std::memcpy(out + 4, &e.kind, 4);
  std::memcpy(out + 8, &e.store, 4);
  std::memcpy(out + 12, &e.message, 4);
}

// False for anything that is not an entry id of this layout.
inline bool GetEntry(const void* data, uint32_t size, Entry* e) {
  if (!data || size != kEntryBytes) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  std::memcpy(&e->kind, p + 4, 4);
  std::memcpy(&e->store, p + 8, 4);
  std::memcpy(&e->message, p + 12, 4);
  return e->kind >= EntryStore && e->kind <= EntryMessage && e->store != 0;
}

}  // namespace msgwire
