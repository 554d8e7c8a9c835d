// The device's shared page (ipc/device_page.h) on the daemon's side: made fresh at start
// and mapped for writing. Loop thread only.
#pragma once

#include <cstdint>

#include "ipc/device_page.h"

namespace sim {

// The page, made on first use; null when the file cannot be made (the reason is logged).
wire::DevicePage* StatePage();
inline void StoreToPage(uint32_t& field, uint32_t v) { __atomic_store_n(&field, v, __ATOMIC_RELEASE); }
// Marks a window handle as existing or gone.
void MarkWindow(uint64_t hwnd, bool exists);

}  // namespace sim
