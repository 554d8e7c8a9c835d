// The ring profile: SndGetSound / SndSetSound. phonesim keeps it; any thread.
#include <cstring>
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"

HRESULT SndGetSound(SND_EVENT event, SNDFILEINFO* info) {
  if (event != SND_EVENT_ALL || !info) return E_INVALIDARG;
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundProfileGet, wire::Writer(), reply)) return E_FAIL;
  wire::Reader r(reply);
  uint32_t type = r.u32();
  if (r.failed()) return E_FAIL;
  memset(info, 0, sizeof *info);
  info->sstType = (SND_SOUNDTYPE)type;
  return S_OK;
}

HRESULT SndSetSound(SND_EVENT event, const SNDFILEINFO* info, BOOL) {
  if (event != SND_EVENT_ALL || !info) return E_INVALIDARG;
  // The caller's record may hold any number there: read it as one.
  uint32_t type = 0;
  static_assert(sizeof info->sstType == sizeof type, "the sound type is 32 bits");
  memcpy(&type, &info->sstType, sizeof type);
  if (type > SND_SOUNDTYPE_NONE) return E_INVALIDARG;
  if (type == SND_SOUNDTYPE_FILE) type = SND_SOUNDTYPE_ON;
  wire::Writer w;
  w.u32(type);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpSoundProfileSet, w, reply)) return E_FAIL;
  wire::Reader r(reply);
  return r.u32() ? S_OK : E_FAIL;
}
