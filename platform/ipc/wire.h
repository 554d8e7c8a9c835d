// The wire between a device program and the phonesim daemon.
//
// A record on the Unix socket is: u32 length (of what follows), u16 op, u32 request id,
// then the op's payload. Payloads are built with Writer and read with Reader: integers
// little-endian, texts as u32 count of UTF-16 units followed by the units, blobs as u32
// byte count followed by the bytes. Request ids pair a reply with its request; id 0 is a
// one-way record (no reply). The daemon also sends unsolicited records to a program
// (a posted or sent message for one of its windows, a notification): those carry op
// numbers of their own and id 0, or the id the program must answer with.
//
// Ops are grouped by area, one range each, so an area can grow without touching others.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cetypes.h"

namespace wire {

enum Op : uint16_t {
  // 0x0001..0x00FF: session (hello, bye, errors)
  OpHello = 0x0001,
  OpReply = 0x0002,  // generic reply record; its id is the request's id
  OpError = 0x0003,
  OpClockChanged = 0x0004,  // daemon -> every program: the device clock was moved

  // 0x0100..0x01FF: windows, messages, focus, timers, message boxes
  OpWindowFirst = 0x0100,
  // 0x0200..0x02FF: registry and the state store
  OpRegistryFirst = 0x0200,
  // 0x0300..0x03FF: processes (run, wait, terminate, snapshot)
  OpProcessFirst = 0x0300,
  // 0x0400..0x04FF: named events
  OpEventFirst = 0x0400,
  // 0x0500..0x05FF: the device clock
  OpClockFirst = 0x0500,
  // 0x0600..0x06FF: display, orientation, frame buffer
  OpDisplayFirst = 0x0600,
  // 0x0700..0x07FF: power and battery
  OpPowerFirst = 0x0700,
  // 0x0800..0x08FF: input (stylus, keys, hooks)
  OpInputFirst = 0x0800,
  // 0x0900..0x09FF: sound, vibration, shell state
  OpSoundFirst = 0x0900,
  // 0x0A00..0x0AFF: telephony, SIM
  OpTapiFirst = 0x0A00,
  // 0x0B00..0x0BFF: PIM, messaging, call log
  OpPimFirst = 0x0B00,
  // 0x0E00..0x0EFF: file system (shell change notifications)
  OpFileFirst = 0x0E00,
  // 0x0F00..0x0FFF: control verbs of `phonesim ctl` that have no API counterpart
  OpCtlFirst = 0x0F00,
};

class Writer {
 public:
  Writer& u8(uint8_t v) { buf_.push_back(v); return *this; }
  Writer& u16(uint16_t v) { return raw(&v, 2); }
  Writer& u32(uint32_t v) { return raw(&v, 4); }
  Writer& u64(uint64_t v) { return raw(&v, 8); }
  Writer& i32(int32_t v) { return raw(&v, 4); }
  Writer& i64(int64_t v) { return raw(&v, 8); }
  // A UTF-16 text; a null pointer is written as the count 0xFFFFFFFF (no text).
  Writer& text(const WCHAR* s) {
    if (!s) return u32(0xFFFFFFFFu);
    uint32_t n = 0;
    while (s[n]) n++;
    u32(n);
    return raw(s, n * 2);
  }
  Writer& text(const std::u16string& s) { u32((uint32_t)s.size()); return raw(s.data(), s.size() * 2); }
  Writer& str8(const std::string& s) { u32((uint32_t)s.size()); return raw(s.data(), s.size()); }
  Writer& blob(const void* p, size_t n) { u32((uint32_t)n); return raw(p, n); }
// GCC 12 sees the zero fill of resize() below overflow a short buffer after u8()'s
// push_back when both are inlined into one caller: a false positive of its range
// tracking (GCC 13 is quiet), silenced here only.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  Writer& raw(const void* p, size_t n) {
    if (n == 0) return *this;
    size_t at = buf_.size();
    buf_.resize(at + n);
    std::memcpy(buf_.data() + at, p, n);
    return *this;
  }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif
  const std::vector<uint8_t>& bytes() const { return buf_; }
  std::vector<uint8_t>& bytes() { return buf_; }
  size_t size() const { return buf_.size(); }

 private:
  std::vector<uint8_t> buf_;
};

// Reads a payload; every read past the end yields zeros and sets failed(), so a short or
// hostile record can never read out of bounds.
class Reader {
 public:
  Reader() = default;
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  explicit Reader(const std::vector<uint8_t>& v) : p_(v.data()), n_(v.size()) {}
  uint8_t u8() { uint8_t v = 0; raw(&v, 1); return v; }
  uint16_t u16() { uint16_t v = 0; raw(&v, 2); return v; }
  uint32_t u32() { uint32_t v = 0; raw(&v, 4); return v; }
  uint64_t u64() { uint64_t v = 0; raw(&v, 8); return v; }
  int32_t i32() { int32_t v = 0; raw(&v, 4); return v; }
  int64_t i64() { int64_t v = 0; raw(&v, 8); return v; }
  // Returns false for the null text (count 0xFFFFFFFF).
  bool text(std::u16string& out) {
    uint32_t n = u32();
    out.clear();
    if (n == 0xFFFFFFFFu) return false;
    if ((uint64_t)n * 2 > n_ - off_) { fail_ = true; off_ = n_; return false; }
    out.resize(n);
    raw(out.data(), (size_t)n * 2);
    return true;
  }
  std::u16string text() { std::u16string s; text(s); return s; }
  std::string str8() {
    uint32_t n = u32();
    if (n > n_ - off_) { fail_ = true; off_ = n_; return {}; }
    std::string s((const char*)p_ + off_, n);
    off_ += n;
    return s;
  }
  std::vector<uint8_t> blob() {
    uint32_t n = u32();
    if (n > n_ - off_) { fail_ = true; off_ = n_; return {}; }
    std::vector<uint8_t> v(p_ + off_, p_ + off_ + n);
    off_ += n;
    return v;
  }
  void raw(void* out, size_t n) {
    if (n > n_ - off_) {
      std::memset(out, 0, n);
      fail_ = true;
      off_ = n_;
      return;
    }
    std::memcpy(out, p_ + off_, n);
    off_ += n;
  }
  size_t remaining() const { return n_ - off_; }
  bool failed() const { return fail_; }

 private:
  const uint8_t* p_ = nullptr;
  size_t n_ = 0;
  size_t off_ = 0;
  bool fail_ = false;
};

// Client side (implemented in platform/ipc/): the calling program's one connection to
// the daemon of PHONESIM_ROOT, made on first use, shared by all its threads.
//
// Call sends `req` under `op` and blocks until the daemon's reply; the reply payload is
// left in `reply`. Returns false when there is no device (no PHONESIM_ROOT, no daemon,
// connection lost); callers then fail the way the device call fails.
bool Call(Op op, const Writer& req, std::vector<uint8_t>& reply);
// Sends a one-way record (no reply expected). Returns false without a device.
bool Send(Op op, const Writer& req);
// True when this process can reach a device.
bool Connected();
// Drops the connection; the next call connects again, to the PHONESIM_ROOT of that
// moment (test programs that start a fresh device per test use it).
void Reset();

// Unsolicited records from the daemon (a message for one of this process's windows, a
// notification) are handed to the handler registered for their op, in the order they came,
// on whichever thread is reading the connection: its reader thread, or a thread waiting in
// Call. A handler must not wait, nor make a Call of its own.
typedef void (*PushHandler)(uint16_t op, uint32_t id, Reader& payload);
void SetPushHandler(Op op, PushHandler handler);

}  // namespace wire
