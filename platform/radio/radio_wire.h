// Op numbers of the wireless devices (0x0Dxx); the daemon's side is phonesim/radio.cpp.
// "->" is the reply.
#pragma once

#include "ipc/wire.h"

namespace wire {

constexpr Op OpRadioList = Op(0x0D01);  // -> n, n x (u32 type, u32 state, text id, text display name)
constexpr Op OpRadioSet = Op(0x0D02);   // text id, u32 state -> err
constexpr Op OpRadioCtl = Op(0x0D0F);   // u32 argc, argc x str8 -> i32 rc, str8 text

}  // namespace wire
