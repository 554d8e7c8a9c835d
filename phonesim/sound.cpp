// The device's sounds, volume, LEDs and vibrator: every request is recorded in events.log
// with what was asked; the desktop window (when it runs) is told to play the sound.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cesound.h"
#include "display/hw_ops.h"
#include "file/cepath.h"
#include "server.h"

namespace sim {

namespace {

// Answers requests for sounds, volume and LEDs from the state in g, without producing any sound
// itself. OnPlay finds the file behind a device path, reads its length from the wave header and
// notes when the sound will end; Playing derives from that whether a sound is still on. A client
// that attached as the player is pushed the host path to play, and without one the requests are
// still logged and answered. The player pointer is cleared when that client goes.
struct Led {
  int offOnBlink = 0;
  int totalCycle = 0, on = 0, off = 0;
};

// The sound area's state (daemon loop thread only).
struct SoundGlobals {
  uint32_t volume = 0xFFFFFFFFu;
  uint32_t playingUntil = 0;  // device tick the current sound ends at
  bool looping = false;
  Led leds[2];
  Client* player = nullptr;  // the desktop window's audio
};
SoundGlobals g;

// The length of a .wav file in ms, or -1 when it is not one.
int WavLengthMs(const std::string& host) {
  std::ifstream f(host, std::ios::binary);
  char riff[12];
  if (!f.read(riff, 12) || memcmp(riff, "RIFF", 4) || memcmp(riff + 8, "WAVE", 4)) return -1;
  uint32_t byteRate = 0;
  // The limit bounds the walk through a file made of many small chunks.
  for (int chunks = 0; chunks < 64; chunks++) {
    char hdr[8];
    if (!f.read(hdr, 8)) return -1;
    uint32_t size;
    memcpy(&size, hdr + 4, 4);
    if (!memcmp(hdr, "fmt ", 4)) {
      char fmt[16];
      // The fields up to the byte rate and beyond take 16 bytes; a shorter chunk cannot be a
      // format.
      if (size < 16 || !f.read(fmt, 16)) return -1;
      memcpy(&byteRate, fmt + 8, 4);
      // Skips what is left of the chunk and the pad byte that follows an odd size: size 18 skips
      // 2, size 17 skips 1 + 1.
      f.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (!memcmp(hdr, "data", 4)) {
      // No format chunk came before the data, or its rate is 0; dividing would fail.
      if (!byteRate) return -1;
      // 88200 bytes at 44100 bytes a second give 2000 ms. The product needs 64 bits, as size *
      // 1000 passes 32 bits from about 4.3 MB on. The length is what the header says, not what the
      // file holds.
      return (int)((uint64_t)size * 1000 / byteRate);
    } else {
      f.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return -1;
}

// UTF-8 for the log lines; the file lookup uses the path as it came. U+00E9 becomes the bytes C3
// A9.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The signed difference keeps working when the 32-bit tick wraps: an end at 0x10 seen from
// 0xFFFFFFF0 is 32 ms ahead, where a plain comparison would call it past. A looping sound has no
// end.
bool Playing() { return g.looping || (int32_t)(g.playingUntil - DeviceTick()) > 0; }

// An empty host path is the message to stop.
void TellPlayer(const std::string& host, bool loop) {
  if (!g.player) return;
  wire::Writer w;
  w.str8(host).u32(loop ? 1 : 0);
  PushToClient(g.player, wire::OpPushSoundPlay, w);
}

// The default sound stands in for a file that cannot be played: a short system beep.
constexpr uint32_t kDefaultSoundMs = 200;

void OnPlay(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::u16string path;
  bool hasPath = req.text(path);
  uint32_t flags = req.u32();
  // A request without a path stops the current sound. It succeeds even when nothing plays, but is
  // logged only when something did.
  if (!hasPath) {
    if (Playing()) LogEvent("sound stop (pid %u)", ClientPid(from));
    g.playingUntil = DeviceTick();
    g.looping = false;
    TellPlayer("", false);
    reply.u32(1).u32(0);
    return;
  }
  std::string cePath = Narrow(path);
  // Tested before any state changes, so the running sound is left alone. Without SND_NOSTOP the
  // new sound takes its place.
  if ((flags & SND_NOSTOP) && Playing()) {
    LogEvent("sound busy, not played: %s flags=0x%X", cePath.c_str(), flags);
    reply.u32(0).u32(0);
    return;
  }
  std::string host;
  bool exists = false;
  int ms = -1;
  // A path that does not resolve or a missing file leaves ms at -1, the same as a file that is no
  // wave, and both go to the fallback below.
  if (cefs::CePathToHost(DeviceRoot() + "/fs", path, host, &exists) == ERROR_SUCCESS && exists)
    ms = WavLengthMs(host);
  if (ms < 0) {
    const char* why = exists ? "not a wave file" : "no such file";
    if (flags & SND_NODEFAULT) {
      LogEvent("sound failed: %s (%s) flags=0x%X", cePath.c_str(), why, flags);
      reply.u32(0).u32(0);
      return;
    }
    LogEvent("sound default for %s (%s) flags=0x%X", cePath.c_str(), why, flags);
    // The default counts as a playing sound for its 200 ms, so SND_NOSTOP requests are refused
    // meanwhile.
    g.playingUntil = DeviceTick() + kDefaultSoundMs;
    g.looping = false;
    reply.u32(1).u32(kDefaultSoundMs);
    return;
  }
  // SND_LOOP without SND_ASYNC plays once. A loop counts as playing until a later request stops or
  // replaces it.
  g.looping = (flags & SND_LOOP) && (flags & SND_ASYNC);
  g.playingUntil = DeviceTick() + (uint32_t)ms;
  LogEvent("sound play %s flags=0x%X ms=%d volume=0x%08X", cePath.c_str(), flags, ms, g.volume);
  TellPlayer(host, g.looping);
  reply.u32(1).u32((uint32_t)ms);
}

void OnBeep(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t type = req.u32();
  LogEvent("sound beep type=0x%X", type);
  reply.u32(1);
}

void OnGetVolume(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u32(g.volume); }

void OnSetVolume(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t v = req.u32();
  if (!req.failed() && v != g.volume) {
    g.volume = v;
    LogEvent("sound volume 0x%08X", v);
  }
  reply.u32(1);
}

void OnLed(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t n = req.u32();
  int state = req.i32();
  int total = req.i32(), on = req.i32(), off = req.i32();
  // A negative state passes on purpose of the next test: it changes nothing and reads the LED
  // back.
  if (req.failed() || n >= 2 || state > 2) {
    reply.u32(0);
    return;
  }
  Led& led = g.leds[n];
  // Repeating the current state is neither stored nor logged; a blink counts as new when its cycle
  // or on time differs.
  if (state >= 0 && (state != led.offOnBlink || (state == 2 && (total != led.totalCycle || on != led.on)))) {
    static const char* words[] = {"off", "on", "blink"};
    led = Led{state, total, on, off};
    // Number 1 is the vibrator, for which blink is logged as plain "on".
    if (n == 1) LogEvent("vibrate %s", state ? "on" : "off");
    else if (state == 2) LogEvent("led %u blink total=%d on=%d off=%d", n, total, on, off);
    else LogEvent("led %u %s", n, words[state]);
  }
  reply.u32(1).i32(led.offOnBlink).i32(led.totalCycle).i32(led.on).i32(led.off);
}

void OnAttachPlayer(Client& from, uint32_t, wire::Reader&, wire::Writer& reply) {
  // The last client to attach is the player; an earlier one is no longer told.
  g.player = &from;
  reply.u32(1);
}

void OnClientGone(Client& c) {
  if (g.player == &c) g.player = nullptr;
}

void Init(const std::string&) {
  g = SoundGlobals();
  using enum Field;
  RegisterOp(wire::OpSoundPlay, OnPlay, {Text, U32});
  RegisterOp(wire::OpSoundBeep, OnBeep, {U32});
  RegisterOp(wire::OpSoundGetVolume, OnGetVolume, {});
  RegisterOp(wire::OpSoundSetVolume, OnSetVolume, {U32});
  RegisterOp(wire::OpSoundLed, OnLed, {U32, I32, I32, I32, I32});
  RegisterOp(wire::OpSoundAttachPlayer, OnAttachPlayer, {});
}

Module soundModule("sound", Init);
ClientGone soundGone(OnClientGone);

}  // namespace

}  // namespace sim
