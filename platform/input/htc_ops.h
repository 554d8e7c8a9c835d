// Op numbers of the HTC devices' extras: the navigation wheel of "HTCAPI.dll" and the
// `phonesim ctl` verbs that turn the wheel and the G-sensor. The daemon's side is
// phonesim/htc_sensors.cpp.
#pragma once

#include "ipc/wire.h"

namespace wire {

constexpr Op OpNavOpen = Op(0x08C0);     // hwnd mode -> ok
constexpr Op OpNavSetMode = Op(0x08C1);  // hwnd mode -> ok
constexpr Op OpNavClose = Op(0x08C2);    // mode -> ok
constexpr Op OpWheelCtl = Op(0x08C3);    // `ctl wheel`: u32 argc, argc x str8 -> i32 rc, str8 text
constexpr Op OpGSensorCtl = Op(0x08C4);  // `ctl gsensor`: the same

}  // namespace wire
