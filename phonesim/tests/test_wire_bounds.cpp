// The daemon against a client that does not play by the rules, through raw sockets: huge
// numbers in the fields of every operation, records larger than any operation needs, more
// connections than a phone opens. The daemon refuses each with an error or drops that one
// client, keeps serving the others and never trips the sanitizers.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"

namespace {

using testsupport::DeviceTest;

// One connection of its own to the daemon, speaking the record format by hand.
class RawClient {
 public:
  explicit RawClient(const std::string& root) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = wire::SocketPath(root);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (fd_ >= 0 && ::connect(fd_, (sockaddr*)&addr, sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool SendBytes(const std::vector<uint8_t>& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t w = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (w <= 0) return false;
      off += (size_t)w;
    }
    return true;
  }
  bool Send(uint16_t op, uint32_t id, const std::vector<uint8_t>& payload) {
    return SendBytes(wire::Frame(op, id, payload.data(), payload.size()));
  }
  // Reads records until the reply with `id`; false when the daemon closes or is silent.
  // `op` (when given) gets the reply's record type: OpReply, or OpError for a refusal;
  // `before` (when given) gets the types of the records that came ahead of it.
  bool Reply(uint32_t id, std::vector<uint8_t>& payload, int ms = 5000, uint16_t* op = nullptr,
             std::vector<uint16_t>* before = nullptr) {
    for (;;) {
      uint8_t head[10];
      if (!Read(head, sizeof head, ms)) return false;
      uint32_t len;
      uint16_t type;
      uint32_t rid;
      std::memcpy(&len, head, 4);
      std::memcpy(&type, head + 4, 2);
      std::memcpy(&rid, head + 6, 4);
      payload.resize(len - 6);
      if (!Read(payload.data(), payload.size(), ms)) return false;
      if (rid == id) {
        if (op) *op = type;
        return true;
      }
      if (before) before->push_back(type);
    }
  }
  // True once the daemon has closed this connection (within `ms`).
  bool ClosedByDaemon(int ms = 3000) {
    uint8_t b;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return false;
      ssize_t r = ::recv(fd_, &b, 1, 0);
      if (r == 0) return true;
      if (r < 0) return errno == ECONNRESET;
    }
  }

 private:
  bool Read(uint8_t* p, size_t n, int ms) {
    while (n > 0) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, ms) <= 0) return false;
      ssize_t r = ::recv(fd_, p, n, 0);
      if (r <= 0) return false;
      p += r;
      n -= (size_t)r;
    }
    return true;
  }
  int fd_ = -1;
};

std::vector<uint8_t> I64(int64_t v) {
  std::vector<uint8_t> b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}

class WireBoundsTest : public DeviceTest {
 protected:
  // The daemon still answers (a sanitizer report of its fails the test when it stops).
  void ExpectHealthy() {
    RawClient probe(dev().root());
    ASSERT_TRUE(probe.ok());
    std::vector<uint8_t> reply;
    ASSERT_TRUE(probe.Send(wire::OpCtlPing, 7, {}));
    EXPECT_TRUE(probe.Reply(7, reply)) << "the daemon no longer answers";
  }
  int64_t Tick() {
    long long tick = -1;
    sscanf(dev().Ctl({"clock", "get"}).out.c_str(), "%lld", &tick);
    return tick;
  }
};

TEST_F(WireBoundsTest, ClockOperationsOutOfRangeAreRefused) {
  // As `ctl clock advance 5000000000000000000` twice did: refused each time, clock unmoved.
  for (int i = 0; i < 2; i++) {
    testsupport::CtlResult r = dev().Ctl({"clock", "advance", "5000000000000000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
  }
  EXPECT_LT(Tick(), 3600000);
  RawClient raw(dev().root());
  ASSERT_TRUE(raw.ok());
  struct Case {
    uint16_t op;
    int64_t value;
    uint8_t ok;
  } cases[] = {
      {wire::OpClockAdvance, -1, 0},
      {wire::OpClockAdvance, INT64_MAX, 0},
      {wire::OpClockAdvance, 500LL * 366 * 86400000, 1},  // five centuries at once: still fits
      {wire::OpClockAdvance, 600LL * 366 * 86400000, 0},  // ... twice more would not
      {wire::OpClockSetLocal, INT64_MIN, 0},
      {wire::OpClockSetLocal, INT64_MAX, 0},
      {wire::OpClockSetLocal, -11644473600000LL - 1, 0},  // before 1601
      {wire::OpClockSetLocal, 1767225600000LL, 1},        // 2026-01-01
      {wire::OpClockSetSystem, INT64_MIN, 0},
      {wire::OpClockSetSystem, INT64_MAX, 0},
  };
  uint32_t id = 1;
  for (const Case& c : cases) {
    ASSERT_TRUE(raw.Send(c.op, id, I64(c.value)));
    std::vector<uint8_t> reply;
    ASSERT_TRUE(raw.Reply(id, reply)) << c.op << " " << c.value;
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0], c.ok) << std::hex << c.op << " " << std::dec << c.value;
    id++;
  }
  EXPECT_NE(dev().Ctl({"clock", "get"}).out.find(" 2026-01-01T"), std::string::npos);
  ExpectHealthy();
}

// Every operation, with every field at its extremes: the daemon checks what it reads.
TEST_F(WireBoundsTest, ExtremeFieldsInEveryOperation) {
  RawClient raw(dev().root());
  ASSERT_TRUE(raw.ok());
  std::vector<uint8_t> hello = {0, 0, 0, 0, 0, 0, 0, 0, 0};  // pid 0, a program, no path
  ASSERT_TRUE(raw.Send(wire::OpHello, 1, hello));
  std::vector<uint8_t> reply;
  ASSERT_TRUE(raw.Reply(1, reply));
  std::vector<std::vector<uint8_t>> payloads = {{}, std::vector<uint8_t>(64, 0x00), std::vector<uint8_t>(64, 0xFF),
                                                std::vector<uint8_t>(64, 0x7F), std::vector<uint8_t>(64, 0x80)};
  for (const std::vector<uint8_t>& p : payloads) {
    for (uint32_t op = 0x0001; op < 0x1000; op++) {
      if (op == wire::OpCtlStop) continue;  // it is meant to end the device
      ASSERT_TRUE(raw.Send((uint16_t)op, 0, p)) << std::hex << op;
    }
    // A request after the sweep: answered once everything before it was handled.
    ASSERT_TRUE(raw.Send(wire::OpCtlPing, 2, {}));
    ASSERT_TRUE(raw.Reply(2, reply, 20000)) << "the daemon did not get through the sweep";
  }
  ExpectHealthy();
}

// Every operation with a zero-filled payload of each length from 0 to 96 bytes: zeros make
// every count 0, so exactly one length is an operation's whole request. Every shorter one
// ran out of fields and every longer one left bytes unread: each is refused with an error
// record, and events.log says so.
TEST_F(WireBoundsTest, ShortAndOverlongRequestsAreRefused) {
  RawClient raw(dev().root());
  ASSERT_TRUE(raw.ok());
  std::vector<uint8_t> hello = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(raw.Send(wire::OpHello, 1, hello));
  std::vector<uint8_t> reply;
  ASSERT_TRUE(raw.Reply(1, reply));
  constexpr uint32_t kLongest = 96;
  uint32_t id = 100, answering = 0;
  for (uint32_t op = 0x0001; op < 0x1000; op++) {
    if (op == wire::OpHello || op == wire::OpCtlStop) continue;
    const uint32_t first = id;
    for (uint32_t n = 0; n <= kLongest; n++) ASSERT_TRUE(raw.Send((uint16_t)op, id++, std::vector<uint8_t>(n, 0)));
    std::vector<uint32_t> accepted;
    for (uint32_t n = 0; n <= kLongest; n++) {
      uint16_t type = 0;
      ASSERT_TRUE(raw.Reply(first + n, reply, 20000, &type)) << std::hex << "op 0x" << op << std::dec << ", " << n << " bytes";
      if (type == wire::OpReply) accepted.push_back(n);
      else EXPECT_EQ(type, wire::OpError);
    }
    EXPECT_LE(accepted.size(), 1u) << std::hex << "op 0x" << op << std::dec << " took " << accepted.size() << " lengths, from "
                                   << accepted[0];
    if (!accepted.empty()) answering++;
  }
  EXPECT_GE(answering, 90u);  // the sweep reached the handlers of every area
  std::string log = dev().EventsLog();
  EXPECT_NE(log.find("refused: 0 bytes, fields missing"), std::string::npos);
  EXPECT_NE(log.find("further refused requests of pid 0 are not logged"), std::string::npos);
  // A fresh connection has its own lines: a ping with one byte too many is refused too.
  RawClient other(dev().root());
  ASSERT_TRUE(other.ok());
  uint16_t type = 0;
  ASSERT_TRUE(other.Send(wire::OpCtlPing, 9, {0}));
  ASSERT_TRUE(other.Reply(9, reply, 5000, &type));
  EXPECT_EQ(type, wire::OpError);
  EXPECT_TRUE(dev().WaitForEvent("request 0x0f02 of pid 0 refused: 1 bytes, bytes left over"));
  ExpectHealthy();
}

// A request cut short is refused before its handler runs: the window it names is left as
// it was. Each whole request does change the window, so the comparison can see a change.
TEST_F(WireBoundsTest, AShortRequestChangesNothing) {
  RawClient raw(dev().root());
  ASSERT_TRUE(raw.ok());
  std::vector<uint8_t> reply;
  ASSERT_TRUE(raw.Send(wire::OpHello, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(raw.Reply(1, reply));
  const uint32_t tid = 1;
  wire::Writer create;
  create.u32(tid).text(u"Short").text(u"title").u32(0x10000000 /* WS_VISIBLE */).u32(0);
  create.i32(10).i32(20).i32(100).i32(50).u64(0);
  ASSERT_TRUE(raw.Send(wire::OpWinCreate, 2, create.bytes()));
  ASSERT_TRUE(raw.Reply(2, reply));
  ASSERT_EQ(reply.size(), 8u);
  uint64_t hwnd;
  std::memcpy(&hwnd, reply.data(), 8);
  ASSERT_NE(hwnd, 0u);

  uint32_t id = 10;
  auto info = [&] {
    std::vector<uint8_t> out;
    wire::Writer w;
    w.u64(hwnd);
    EXPECT_TRUE(raw.Send(wire::OpWinInfo, id, w.bytes()));
    EXPECT_TRUE(raw.Reply(id++, out));
    return out;
  };
  // Sends the request, with its last `cut` bytes left off; returns the answer's record type
  // and the types of the records that came before it (a posted message, ...).
  auto send = [&](uint16_t op, const wire::Writer& w, size_t cut, std::vector<uint16_t>& before) {
    std::vector<uint8_t> bytes(w.bytes().begin(), w.bytes().end() - (long)cut);
    uint16_t type = 0;
    EXPECT_TRUE(raw.Send(op, id, bytes));
    EXPECT_TRUE(raw.Reply(id++, reply, 5000, &type, &before));
    return type;
  };
  std::vector<uint16_t> shown;
  ASSERT_EQ(send(wire::OpWinShow, wire::Writer().u32(tid).u64(hwnd).i32(8 /* SW_SHOWNA */), 0, shown), wire::OpReply);
  struct Case {
    const char* what;
    uint16_t op;
    wire::Writer request;
    size_t cut;  // the missing field's size (a text: part of its units)
  };
  Case cases[] = {
      {"set text", wire::OpWinSetText, wire::Writer().u64(hwnd).text(u"new"), 2},
      {"disable", wire::OpWinEnable, wire::Writer().u64(hwnd).u8(0), 1},
      {"move", wire::OpWinSetPos, wire::Writer().u32(tid).u64(hwnd).i64(0).i32(5).i32(6).i32(7).i32(8).u32(0x4 /* SWP_NOZORDER */), 4},
      {"hide", wire::OpWinShow, wire::Writer().u32(tid).u64(hwnd).i32(0 /* SW_HIDE */), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> was = info();
    std::vector<uint16_t> before;
    EXPECT_EQ(send(c.op, c.request, c.cut, before), wire::OpError);
    EXPECT_EQ(info(), was) << "the short request acted";
    EXPECT_EQ(send(c.op, c.request, 0, before), wire::OpReply);
    EXPECT_NE(info(), was) << "the whole request changed nothing";
  }
  // A post without its lParam is not delivered; the whole one is.
  wire::Writer post;
  post.u64(hwnd).u32(0x0400 /* WM_USER */).u64(1).i64(2);
  for (size_t cut : {8u, 0u}) {
    std::vector<uint16_t> before;
    EXPECT_EQ(send(wire::OpWinPost, post, cut, before), cut ? wire::OpError : wire::OpReply);
    EXPECT_EQ(std::count(before.begin(), before.end(), wire::OpPushPost), cut ? 0 : 1) << cut;
  }
  EXPECT_EQ(dev().EventsLog().find("its handler reads more"), std::string::npos);
  ExpectHealthy();
}

std::vector<uint8_t> Text(const std::u16string& s) {
  std::vector<uint8_t> b(4);
  uint32_t n = (uint32_t)s.size();
  std::memcpy(b.data(), &n, 4);
  for (char16_t c : s) {
    b.push_back((uint8_t)c);
    b.push_back((uint8_t)(c >> 8));
  }
  return b;
}

void Append(std::vector<uint8_t>& to, const void* p, size_t n) {
  const uint8_t* b = (const uint8_t*)p;
  to.insert(to.end(), b, b + n);
}

// A window whose rectangle sits at the ends of the 32-bit range, then moved and asked
// about: the daemon's own arithmetic on the rectangle must not overflow.
TEST_F(WireBoundsTest, WindowsAtTheEndsOfTheCoordinateRange) {
  RawClient raw(dev().root());
  ASSERT_TRUE(raw.ok());
  std::vector<uint8_t> reply;
  ASSERT_TRUE(raw.Send(wire::OpHello, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(raw.Reply(1, reply));
  uint32_t id = 2;
  for (int32_t v : {INT32_MAX, INT32_MIN, -1}) {
    std::vector<uint8_t> create;
    uint32_t tid = 1, style = 0x10000000 /* WS_VISIBLE */, ex = 0x8 /* WS_EX_TOPMOST */;
    Append(create, &tid, 4);
    std::vector<uint8_t> cls = Text(u"Edge"), title = Text(u"edge");
    create.insert(create.end(), cls.begin(), cls.end());
    create.insert(create.end(), title.begin(), title.end());
    Append(create, &style, 4);
    Append(create, &ex, 4);
    for (int i = 0; i < 4; i++) Append(create, &v, 4);
    uint64_t parent = 0;
    Append(create, &parent, 8);
    ASSERT_TRUE(raw.Send(wire::OpWinCreate, id, create));
    ASSERT_TRUE(raw.Reply(id++, reply));
    ASSERT_EQ(reply.size(), 8u);
    uint64_t hwnd;
    std::memcpy(&hwnd, reply.data(), 8);
    ASSERT_NE(hwnd, 0u);
    std::vector<uint8_t> info;
    Append(info, &hwnd, 8);
    ASSERT_TRUE(raw.Send(wire::OpWinInfo, id, info));
    ASSERT_TRUE(raw.Reply(id++, reply));
    std::vector<uint8_t> pos;
    Append(pos, &tid, 4);
    Append(pos, &hwnd, 8);
    int64_t after = 0;
    Append(pos, &after, 8);
    for (int i = 0; i < 4; i++) Append(pos, &v, 4);
    uint32_t flags = 0x40;  // SWP_SHOWWINDOW
    Append(pos, &flags, 4);
    ASSERT_TRUE(raw.Send(wire::OpWinSetPos, id, pos));
    ASSERT_TRUE(raw.Reply(id++, reply));
    ASSERT_TRUE(raw.Send(wire::OpWinInfo, id, info));
    ASSERT_TRUE(raw.Reply(id++, reply));
  }
  EXPECT_EQ(dev().Ctl({"windows"}).status, 0);
  EXPECT_EQ(dev().Ctl({"tap", "10", "10"}).status, 0);
  ExpectHealthy();
}

// A length prefix larger than any operation ends that connection at once; one as large as
// a frame of the device's panel is served.
TEST_F(WireBoundsTest, OversizedRecordsDropOnlyTheirConnection) {
  RawClient frame(dev().root());
  ASSERT_TRUE(frame.ok());
  std::vector<uint8_t> big(480 * 800 * 2);
  ASSERT_TRUE(frame.Send(wire::OpCtlPing, 3, big));
  std::vector<uint8_t> reply;
  EXPECT_TRUE(frame.Reply(3, reply)) << "a frame-sized record was refused";

  for (uint32_t len : {4u << 20, 64u << 20, 0xFFFFFFF0u}) {
    RawClient huge(dev().root());
    ASSERT_TRUE(huge.ok());
    std::vector<uint8_t> head(10, 0);
    std::memcpy(head.data(), &len, 4);
    ASSERT_TRUE(huge.SendBytes(head));
    EXPECT_TRUE(huge.ClosedByDaemon()) << len;
  }
  EXPECT_TRUE(dev().WaitForEvent("dropped: record of"));
  ExpectHealthy();
}

// Past a phone's worth of connections the daemon refuses more, with one line in its log,
// and takes new ones again once they are closed.
TEST_F(WireBoundsTest, ConnectionsPastTheBoundAreRefused) {
  std::vector<std::unique_ptr<RawClient>> open;
  for (int i = 0; i < 90; i++) {
    open.push_back(std::make_unique<RawClient>(dev().root()));
    ASSERT_TRUE(open.back()->ok()) << i;
  }
  EXPECT_TRUE(dev().WaitForEvent("connection refused: 64 connections are open"));
  // A refused connection was closed at once; an accepted one stays open and quiet.
  int refused = 0;
  for (auto& c : open) refused += c->ClosedByDaemon(10);
  EXPECT_GE(refused, 90 - 64);
  EXPECT_LE(refused, 90 - 60);  // the bound is the phone's, not a handful
  open.clear();
  ASSERT_TRUE(testsupport::Eventually([&] { return dev().Ctl({"clock", "get"}).status == 0; }));
  ExpectHealthy();
}

}  // namespace
