// The device clock's shared page, the file "clock" in the device root. phonesim writes
// it; every program maps it read-only, so reading the clock costs no round trip.
//
//   tick  = host CLOCK_MONOTONIC ms - tickBase
//   UTC   = host CLOCK_REALTIME ms + wallOffset
//   local = UTC - tzBias minutes
#pragma once

#include <cstdint>
#include <ctime>

namespace ce {

struct ClockPage {
  uint32_t magic;  // ClockMagic once written
  uint32_t version;
  int64_t tickBase;
  int64_t wallOffset;
  int32_t tzBias;
  uint32_t pad;
  uint64_t seq;  // bumped on every change
};
constexpr uint32_t ClockMagic = 0x4B4C4354;  // "TCLK"

inline int64_t HostMonoMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}
inline int64_t HostRealMs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace ce
