// Wave output: phonesim records what is played (a MIDI buffer as its tones, with the
// output's own volume) and says how long it plays; WOM_DONE then comes from a thread of
// the platform once that time has passed on the device clock, as the driver would signal it.
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "ce.h"
#include "tapi/callback_thread.h"
#include "tapi/tapi_wire.h"
#include "tapi/wave_volume.h"

namespace {

// Plays buffers through the daemon and reports them done after the time it names. A program opens
// an output, prepares a header, writes it and, once it is done, unprepares it; closing needs an
// empty queue. The queued set decides who holds a buffer: waveOutWrite adds it, and either Finish
// or waveOutReset removes it and sets WHDR_DONE. Callbacks of all outputs share one thread and run
// in the order they were queued.
struct WaveDev {
  WAVEOUTPROC proc = nullptr;
  DWORD_PTR instance = 0;
  DWORD volume = 0xFFFFFFFFu;  // this output's own volume, both channels full
  // Only pointers: the headers belong to the program and must stay in place while they are listed
  // here.
  std::set<LPWAVEHDR> queued;
};

// Guards Devs, the queues and the flags of the headers, so a buffer's flags and its place in the
// queue change together.
std::mutex g_mu;
// Never destroyed: callbacks may still look devices up while the program exits.
std::map<uint32_t, WaveDev>& Devs() {
  static auto* devs = new std::map<uint32_t, WaveDev>;
  return *devs;
}

tapi::CallbackThread& Callbacks() {
  static tapi::CallbackThread* t = new tapi::CallbackThread;
  return *t;
}

// The handle is the daemon's id in pointer form. The step through uintptr_t lets a wider pointer
// be narrowed to 32 bits.
uint32_t IdOf(HWAVEOUT h) { return (uint32_t)(uintptr_t)h; }

// Marks the buffer done and calls back, unless a reset or close took it back meanwhile.
void Finish(uint32_t id, LPWAVEHDR hdr) {
  WAVEOUTPROC proc = nullptr;
  DWORD_PTR instance = 0;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto d = Devs().find(id);
    // erase returns 0 if a reset has emptied the queue, and the buffer then gets no WOM_DONE.
    if (d == Devs().end() || !d->second.queued.erase(hdr)) return;
    hdr->dwFlags = (hdr->dwFlags & ~(DWORD)WHDR_INQUEUE) | WHDR_DONE;
    proc = d->second.proc;
    instance = d->second.instance;
  }
  // Called without the lock, because a callback commonly unprepares the buffer or writes the next
  // one, and both take it.
  if (proc) proc((HWAVEOUT)(uintptr_t)id, WOM_DONE, instance, (DWORD_PTR)hdr, 0);
}

}  // namespace

MMRESULT waveOutOpen(HWAVEOUT* hwo, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  if (!hwo || !format) return MMSYSERR_INVALPARAM;
  if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
  // These bits of the flags hold the kind of callback. Only none or a function is supported; a
  // window, thread or event is refused.
  DWORD kind = flags & 0x00070000;
  if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALPARAM;
  if (kind == CALLBACK_FUNCTION && !callback) return MMSYSERR_INVALPARAM;
  DWORD usPerQuarter = 0, ticksPerQuarter = 0;
  if (format->wFormatTag == WAVE_FORMAT_MIDI) {
    // With this tag the caller's record must be a full WAVEFORMAT_MIDI, as the tempo fields lie
    // behind the common part. Other formats send 0 for both.
    const WAVEFORMAT_MIDI* m = reinterpret_cast<const WAVEFORMAT_MIDI*>(format);
    usPerQuarter = m->USecPerQuarterNote;
    ticksPerQuarter = m->TicksPerQuarterNote;
  }
  wire::Writer w;
  w.u32(format->wFormatTag).u32(format->nChannels).u32(format->nSamplesPerSec).u32(usPerQuarter).u32(ticksPerQuarter);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWaveOpen, w, reply)) return MMSYSERR_NODRIVER;
  wire::Reader r(reply);
  MMRESULT mmr = r.u32();
  uint32_t id = r.u32();
  if (mmr != MMSYSERR_NOERROR) return mmr;
  WaveDev d;
  d.proc = kind == CALLBACK_FUNCTION ? reinterpret_cast<WAVEOUTPROC>(callback) : nullptr;
  d.instance = instance;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    Devs()[id] = d;
  }
  *hwo = (HWAVEOUT)(uintptr_t)id;
  // The call holds its own copy of the device and runs on the callback thread, so WOM_OPEN may
  // come before or after this function returns.
  if (d.proc) Callbacks().Run([d, id] { d.proc((HWAVEOUT)(uintptr_t)id, WOM_OPEN, d.instance, 0, 0); });
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lk(g_mu);
  if (!Devs().count(IdOf(hwo))) return MMSYSERR_INVALHANDLE;
  // Clears WHDR_DONE, so a header used before does not look finished already.
  header->dwFlags = (header->dwFlags | WHDR_PREPARED) & ~(DWORD)WHDR_DONE;
  return MMSYSERR_NOERROR;
}

// Takes the lock twice, with the request between: first to check the header and the output, then
// to queue the buffer once the daemon has accepted it. A refused buffer keeps its flags.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  uint32_t id = IdOf(hwo);
  DWORD volume = 0;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto d = Devs().find(id);
    if (d == Devs().end()) return MMSYSERR_INVALHANDLE;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (d->second.queued.count(header)) return WAVERR_STILLPLAYING;
    // The volume at this moment goes with the buffer; a later change counts from the next write
    // on.
    volume = d->second.volume;
  }
  wire::Writer w;
  w.u32(id).blob(header->lpData, header->dwBufferLength).u32(volume);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpWaveWrite, w, reply)) return MMSYSERR_NODRIVER;
  wire::Reader r(reply);
  MMRESULT mmr = r.u32();
  DWORD ms = r.u32();
  bool doneComes = r.u8() != 0;
  if (mmr != MMSYSERR_NOERROR) return mmr;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    // Looked up again because another thread may have closed the output during the request.
    auto d = Devs().find(id);
    if (d == Devs().end()) return MMSYSERR_INVALHANDLE;
    header->dwFlags = (header->dwFlags | WHDR_INQUEUE) & ~(DWORD)WHDR_DONE;
    // Must come before the Run below, or Finish might not find the buffer and would drop its
    // WOM_DONE.
    d->second.queued.insert(header);
  }
  // A driver that never reports the buffer done leaves it in the queue until a reset.
  if (doneComes)
    Callbacks().Run([id, header, ms] {
      // The waits run one after another on the callback thread: buffers of 100 ms and 50 ms
      // written together are done after about 100 and 150 ms.
      if (ms) Sleep(ms);
      Finish(id, header);
    });
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR header, UINT size) {
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lk(g_mu);
  auto d = Devs().find(IdOf(hwo));
  if (d == Devs().end()) return MMSYSERR_INVALHANDLE;
  // A buffer still in the queue stays prepared; the program must wait for it to be done or reset
  // the output.
  if (d->second.queued.count(header)) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~(DWORD)WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// Takes every queued buffer back and marks it done (no WOM_DONE for those).
MMRESULT waveOutReset(HWAVEOUT hwo) {
  // Works on this side only and sends no request. The output stays open, and its headers stay
  // prepared.
  std::lock_guard<std::mutex> lk(g_mu);
  auto d = Devs().find(IdOf(hwo));
  if (d == Devs().end()) return MMSYSERR_INVALHANDLE;
  for (LPWAVEHDR h : d->second.queued) h->dwFlags = (h->dwFlags & ~(DWORD)WHDR_INQUEUE) | WHDR_DONE;
  d->second.queued.clear();
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
  uint32_t id = IdOf(hwo);
  WaveDev d;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto it = Devs().find(id);
    if (it == Devs().end()) return MMSYSERR_INVALHANDLE;
    // A program that wants to stop early must call waveOutReset first.
    if (!it->second.queued.empty()) return WAVERR_STILLPLAYING;
    // Copied before the erase, since WOM_CLOSE still needs the callback and its instance.
    d = it->second;
    Devs().erase(it);
  }
  wire::Writer w;
  w.u32(id);
  std::vector<uint8_t> reply;
  // The output is already gone on this side, so the close succeeds whatever the daemon answers.
  wire::Call(wire::OpWaveClose, w, reply);
  if (d.proc) Callbacks().Run([d, id] { d.proc((HWAVEOUT)(uintptr_t)id, WOM_CLOSE, d.instance, 0, 0); });
  return MMSYSERR_NOERROR;
}

namespace tapi {

MMRESULT WaveStreamGetVolume(HWAVEOUT hwo, LPDWORD volume) {
  if (!volume) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> lk(g_mu);
  auto d = Devs().find(IdOf(hwo));
  if (d == Devs().end()) return MMSYSERR_BADDEVICEID;
  *volume = d->second.volume;
  return MMSYSERR_NOERROR;
}

// Only stores the value; the daemon learns of it with the next waveOutWrite.
MMRESULT WaveStreamSetVolume(HWAVEOUT hwo, DWORD volume) {
  std::lock_guard<std::mutex> lk(g_mu);
  auto d = Devs().find(IdOf(hwo));
  if (d == Devs().end()) return MMSYSERR_BADDEVICEID;
  d->second.volume = volume;
  return MMSYSERR_NOERROR;
}

}  // namespace tapi
