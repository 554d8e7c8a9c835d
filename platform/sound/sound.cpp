// Sounds, volume and LEDs: requests to the daemon, which records them and (with the
// desktop window) plays them.
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"
#include "tapi/wave_volume.h"

namespace {

BOOL Play(LPCWSTR path, DWORD flags) {
  wire::Writer w;
  w.text(path).u32(flags);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundPlay, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  wire::Reader r(reply);
  uint32_t ok = r.u32();
  uint32_t ms = r.u32();
  if (!ok) {
    SetLastError(ERROR_FILE_NOT_FOUND);  // the device found no sound it could play there
    return FALSE;
  }
  // A synchronous play returns when the sound has ended.
  if (path && !(flags & SND_ASYNC) && ms) Sleep(ms);
  return TRUE;
}

}  // namespace

BOOL sndPlaySoundW(LPCWSTR path, UINT flags) { return Play(path, flags & ~(UINT)SND_FILENAME); }

BOOL PlaySoundW(LPCWSTR path, HMODULE, DWORD flags) {
  // Resources and in-memory images are not sounds the device's programs play.
  if (flags & (SND_MEMORY | SND_ALIAS)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return Play(path, flags & ~(DWORD)SND_FILENAME);
}

BOOL MessageBeep(UINT type) {
  wire::Writer w;
  w.u32(type);
  std::vector<uint8_t> reply;
  return wire::Call(wire::OpSoundBeep, w, reply) ? TRUE : FALSE;
}

// Device 0 is the phone's volume; an open output's handle is that output's own volume.
MMRESULT waveOutGetVolume(HWAVEOUT device, LPDWORD volume) {
  if (device) return tapi::WaveStreamGetVolume(device, volume);
  if (!volume) return MMSYSERR_INVALPARAM;
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundGetVolume, wire::Writer(), reply)) return MMSYSERR_NODRIVER;
  wire::Reader r(reply);
  *volume = r.u32();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (device) return tapi::WaveStreamSetVolume(device, volume);
  wire::Writer w;
  w.u32(volume);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundSetVolume, w, reply)) return MMSYSERR_NODRIVER;
  return MMSYSERR_NOERROR;
}

namespace {

// LED 0 is the notification light, LED 1 the vibrator.
constexpr UINT kLedCount = 2;

// offOnBlink < 0 only reads the LED's state.
bool LedCall(NLED_SETTINGS_INFO& s, bool set) {
  wire::Writer w;
  w.u32(s.LedNum).i32(set ? s.OffOnBlink : -1).i32(s.TotalCycleTime).i32(s.OnTime).i32(s.OffTime);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundLed, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return false;
  }
  wire::Reader r(reply);
  if (!r.u32()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  s.OffOnBlink = r.i32();
  s.TotalCycleTime = r.i32();
  s.OnTime = r.i32();
  s.OffTime = r.i32();
  return true;
}

}  // namespace

BOOL NLedGetDeviceInfo(UINT infoId, void* output) {
  if (!output) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (infoId) {
    case NLED_COUNT_INFO_ID:
      static_cast<NLED_COUNT_INFO*>(output)->cLeds = kLedCount;
      return TRUE;
    case NLED_SUPPORTS_INFO_ID: {
      NLED_SUPPORTS_INFO* s = static_cast<NLED_SUPPORTS_INFO*>(output);
      if (s->LedNum >= kLedCount) break;
      UINT led = s->LedNum;
      *s = NLED_SUPPORTS_INFO{};
      s->LedNum = led;
      s->lCycleAdjust = led == 1 ? -1 : 1000;  // -1: the vibrator
      s->fAdjustTotalCycleTime = led == 0;
      s->fAdjustOnTime = led == 0;
      s->fAdjustOffTime = led == 0;
      return TRUE;
    }
    case NLED_SETTINGS_INFO_ID: {
      NLED_SETTINGS_INFO* s = static_cast<NLED_SETTINGS_INFO*>(output);
      if (s->LedNum >= kLedCount) break;
      return LedCall(*s, false) ? TRUE : FALSE;
    }
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL NLedSetDevice(UINT deviceId, void* input) {
  if (deviceId != NLED_SETTINGS_INFO_ID || !input) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NLED_SETTINGS_INFO s = *static_cast<NLED_SETTINGS_INFO*>(input);
  if (s.LedNum >= kLedCount || s.OffOnBlink < 0 || s.OffOnBlink > 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return LedCall(s, true) ? TRUE : FALSE;
}
