// Op numbers of the file-system area (0x0Exx): the shell's change notifications. "->" is
// the reply; the daemon's side is phonesim/file_notify.cpp.
#pragma once

#include "ipc/wire.h"

namespace wire {

// hwnd eventMask recursive(u8) text cePath -> u32 error (0: watching)
constexpr Op OpFileNotifyRegister = Op(0x0E01);
// hwnd -> u32 error (0: a watch of the window was dropped)
constexpr Op OpFileNotifyDeregister = Op(0x0E02);

}  // namespace wire
