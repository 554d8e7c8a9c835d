// Op numbers of the PIM store's calendar and tasks (0x0B1x; the contacts are 0x0B0x in
// tapi/tapi_wire.h). Payloads are listed in phonesim/README.md; "->" is the reply.
//
// Times travel as i64 seconds of the local wall-clock time since 1970-01-01.
#pragma once

#include "ipc/wire.h"

namespace wire {

// u32 folder -> i32 hr, u32 n, n records:
//   calendar: u32 oid, i64 start, i64 end, u8 allDay, i32 recurrence, text subject, text location
//   tasks:    u32 oid, u8 complete, u8 hasDue, i64 due, i32 importance, text subject
constexpr Op OpPimList = Op(0x0B10);
// u64 hwnd, u32 folder, u32 PIMFOLDERNOTIFICATION_* flags (0: none) -> i32 hr
constexpr Op OpPimNotify = Op(0x0B11);
// `phonesim ctl pim ...`: u32 argc, argc x str8 -> i32 rc, str8 text
constexpr Op OpPimCtl = Op(0x0B12);

}  // namespace wire
