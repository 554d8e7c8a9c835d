// The device's shared pages. The file "state" in the device root holds what programs read
// on every frame and every post, so that reading it costs no round trip: phonesim writes
// it, each change before the answer to the request that made it; programs map it
// read-only. The file "frames" (below) is written by the programs.
//
// The display's state, and one bit per window handle the daemon gives out (handle =
// kFirstWindow + 4 x bit number), set while that window exists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wire {

constexpr uint32_t kDevicePageMagic = 0x45544154;  // "TATE"
constexpr uint64_t kFirstWindow = 0x10020;          // the first handle, then every 4th
constexpr uint64_t kWindowBits = 1u << 20;

struct DevicePage {
  uint32_t magic;  // kDevicePageMagic once written
  uint32_t version;
  uint32_t orientation;   // 0, 1 (90), 2 (180), 4 (270)
  uint32_t surfaceEpoch;  // bumped whenever the display loses its DirectDraw surfaces
  uint32_t panelPower;    // VideoPowerOn / VideoPowerOff
  uint32_t pad;
  uint8_t windows[kWindowBits / 8];
};

// The page of this process's device, mapped on first use (again after PHONESIM_ROOT
// changed); null without a device.
const DevicePage* DevicePageOfDevice();

// 1 while the window exists on the device, 0 once it does not, -1 when the page cannot
// tell (no page, or a handle outside its range).
int WindowExists(uint64_t hwnd);

inline uint32_t PageLoad(const uint32_t& v) { return __atomic_load_n(&v, __ATOMIC_ACQUIRE); }

// The frames page, the file "frames" in the device root, which programs map for writing:
// one slot per program that presents frames through DirectDraw, claimed by its pid, and
// how many it presented. `phonesim ctl frames` reads it; counting costs no wake-up.
struct FrameSlot {
  uint32_t pid;  // 0: free
  uint32_t pad;
  uint64_t frames;
};
constexpr uint32_t kFramesPageMagic = 0x534D5246;  // "FRMS"
constexpr size_t kFrameSlots = 256;
struct FramesPage {
  uint32_t magic;
  uint32_t pad;
  FrameSlot slots[kFrameSlots];
};

// Counts one presented frame of this program; false without the page or a free slot.
bool CountFrame();

}  // namespace wire
