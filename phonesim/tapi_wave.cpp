// Wave output: records what is played. A MIDI buffer of the platform's tone format is
// recorded as the tones it turns on and how long it plays, each play with the output's
// own volume. device.conf `wave=` sets how the output behaves: ok (the default), none (no
// output device), nodone (buffers are taken but never reported done, as a hung driver) or
// failwrite (every write fails).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "ce.h"
#include "server.h"
#include "tapi/tapi_wire.h"

namespace sim {

namespace {

// Keeps a table of open wave outputs and turns each buffer written to them into a log line instead
// of sound. Init takes the mode from device.conf; an open then yields an id, which writes and the
// close must name. The mode acts at different points: a missing device fails the open, a failing
// one refuses the write, and a hung one accepts the write but withholds the done flag. Outputs
// left open by a departing client are removed.
enum class WaveMode { Ok, None, NoDone, FailWrite };

struct WaveOut {
  // For the MIDI format both timing values are nonzero, as OnOpen ensures; for other formats they
  // are stored but not used.
  uint32_t tag, usPerQuarter, ticksPerQuarter;
  Client* owner;
};

struct WaveGlobals {
  WaveMode mode = WaveMode::Ok;
  std::map<uint32_t, WaveOut> outs;
  uint32_t next = 0x7001;
};
WaveGlobals g;

// A missing file reads no lines and so leaves the mode at Ok.
WaveMode ReadMode(const std::string& root) {
  std::ifstream in(root + "/device.conf");
  std::string line;
  WaveMode mode = WaveMode::Ok;
  while (std::getline(in, line)) {
    // Matches only at the very start of the line, so an indented or commented-out setting is
    // skipped.
    if (line.rfind("wave=", 0) != 0) continue;
    // Trailing blanks and the carriage return of a CRLF file are cut off, or "none\r" would match
    // no mode.
    std::string v = line.substr(5);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
    if (v == "none") mode = WaveMode::None;
    else if (v == "nodone") mode = WaveMode::NoDone;
    else if (v == "failwrite") mode = WaveMode::FailWrite;
    else if (v != "ok") fprintf(stderr, "phonesim: device.conf wave=%s is not ok|none|nodone|failwrite; ok it is\n", v.c_str());
  }
  return mode;
}

void OnOpen(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  WaveOut o{};
  o.tag = req.u32();
  uint32_t channels = req.u32(), rate = req.u32();
  o.usPerQuarter = req.u32();
  o.ticksPerQuarter = req.u32();
  o.owner = &from;
  if (g.mode == WaveMode::None) {
    LogEvent("wave open failed: no output device (pid %u)", ClientPid(from));
    reply.u32(MMSYSERR_NODRIVER).u32(0);
    return;
  }
  // OnWrite divides by ticksPerQuarter, so a zero must be stopped here.
  if (o.tag == WAVE_FORMAT_MIDI && (!o.usPerQuarter || !o.ticksPerQuarter)) {
    reply.u32(MMSYSERR_INVALPARAM).u32(0);
    return;
  }
  uint32_t id = g.next++;
  g.outs[id] = o;
  LogEvent("wave open id=%u format=0x%X channels=%u rate=%u (pid %u)", id, o.tag, channels, rate, ClientPid(from));
  reply.u32(MMSYSERR_NOERROR).u32(id);
}

void OnWrite(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  std::vector<uint8_t> data = req.blob();
  uint32_t volume = req.u32();
  auto it = g.outs.find(id);
  if (it == g.outs.end()) {
    reply.u32(MMSYSERR_INVALHANDLE).u32(0).u8(0);
    return;
  }
  if (g.mode == WaveMode::FailWrite) {
    LogEvent("wave write failed id=%u", id);
    reply.u32(MMSYSERR_ERROR).u32(0).u8(0);
    return;
  }
  const WaveOut& o = it->second;
  uint32_t ms = 0;
  std::string what;
  if (o.tag == WAVE_FORMAT_MIDI) {
    // 64 bits wide, so that the multiplication by usPerQuarter below is not done in 32 bits, where
    // long plays would wrap.
    uint64_t ticks = 0;
    std::string on;
    // Entries are 8 bytes, a delta and a message; an incomplete tail is ignored, so 20 bytes give
    // two entries.
    for (size_t i = 0; i + 8 <= data.size(); i += 8) {
      uint32_t delta, msg;
      std::memcpy(&delta, &data[i], 4);
      std::memcpy(&msg, &data[i + 4], 4);
      ticks += delta;
      // The top four bits pick out the tone-on message and the low 16 hold its frequency; tones of
      // 440 and 480 are logged as "440+480Hz".
      if ((msg & 0xF0000000u) == MIDI_MESSAGE_FREQGENON) on += (on.empty() ? "" : "+") + std::to_string(msg & 0xFFFF);
    }
    // Multiplying first keeps parts of a quarter: 48 ticks at 96 per quarter and 500000 us give
    // 250 ms, where dividing first would give 0.
    ms = (uint32_t)(ticks * o.usPerQuarter / o.ticksPerQuarter / 1000);
    what = "tones=" + (on.empty() ? std::string("none") : on + "Hz");
  } else {
    // Other formats are not timed, so their ms stays 0.
    what = "bytes=" + std::to_string(data.size());
  }
  LogEvent("wave play id=%u %s ms=%u volume=0x%08X", id, what.c_str(), ms, volume);
  // The last byte tells whether the buffer is reported done.
  reply.u32(MMSYSERR_NOERROR).u32(ms).u8(g.mode == WaveMode::NoDone ? 0 : 1);
}

void OnClose(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t id = req.u32();
  // Erasing returns how many entries went, so an unknown id or a second close gets the error.
  if (!g.outs.erase(id)) {
    reply.u32(MMSYSERR_INVALHANDLE);
    return;
  }
  LogEvent("wave close id=%u", id);
  reply.u32(MMSYSERR_NOERROR);
}

void OnClientGone(Client& c) {
  for (auto it = g.outs.begin(); it != g.outs.end();) it = it->second.owner == &c ? g.outs.erase(it) : std::next(it);
}

void Init(const std::string& root) {
  // The reset comes before the mode is read, or it would put the mode back to Ok.
  g = WaveGlobals();
  g.mode = ReadMode(root);
  using enum Field;
  RegisterOp(wire::OpWaveOpen, OnOpen, {U32, U32, U32, U32, U32});
  RegisterOp(wire::OpWaveWrite, OnWrite, {U32, Blob, U32});
  RegisterOp(wire::OpWaveClose, OnClose, {U32});
}

Module waveModule("wave", Init);
ClientGone waveGone(OnClientGone);

}  // namespace

}  // namespace sim
