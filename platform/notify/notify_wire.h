// Op numbers of timed user notifications (0x0Cxx); the daemon's side is
// phonesim/user_notify.cpp. "->" is the reply.
#pragma once

#include "ipc/wire.h"

namespace wire {

// timed user notifications (0x0Cxx); times are the device's local time, ms since 1970
constexpr Op OpNotifySet = Op(0x0C01);      // handle(0 new) type localMs text app text args -> err handle
constexpr Op OpNotifyHandles = Op(0x0C02);  // -> n, n x handle
constexpr Op OpNotifyGet = Op(0x0C03);      // handle -> found type localMs text app text args
constexpr Op OpNotifyClear = Op(0x0C04);    // handle -> ok
constexpr Op OpNotifyCtl = Op(0x0C0F);      // u32 argc, argc x str8 -> i32 rc, str8 text

}  // namespace wire
