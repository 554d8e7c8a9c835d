// The volume of one open wave output, for waveOutGetVolume and waveOutSetVolume given the
// handle from waveOutOpen rather than device 0 (the phone's own volume, sound.cpp). A
// value that is no open output is a device id, and the phone has only device 0.
#pragma once

#include "ce.h"

namespace tapi {

MMRESULT WaveStreamGetVolume(HWAVEOUT hwo, LPDWORD volume);
MMRESULT WaveStreamSetVolume(HWAVEOUT hwo, DWORD volume);

}  // namespace tapi
