// The program's one connection to its device's daemon: made on first use, shared by
// every thread, with one reader thread that pairs replies with their requests by id and
// hands unsolicited records to the push handlers.
#include "ipc/client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "kernel/kobject.h"

namespace wire {
namespace {

struct Pending {
  bool done = false;
  bool ok = false;
  std::vector<uint8_t> reply;
};

struct Conn {
  int fd = -1;
  std::thread reader;
  std::mutex writeMu;
  // Guarded by ce::WaitLock, so waiters can sleep on ce::WaitCv.
  std::map<uint32_t, Pending> pending;
  std::atomic<bool> lost{false};
  std::atomic<bool> resetting{false};  // dropped on purpose by Reset, not lost
};

std::mutex g_connectMu;          // serialises connecting and Reset
std::atomic<Conn*> g_conn{nullptr};
std::atomic<uint32_t> g_nextId{1};
std::atomic<uint8_t> g_kind{KindProgram};
std::atomic<PushHandler> g_push[0x1000];
std::atomic<LostHandler> g_lost[8];
// A failed connect is not retried on every call, so a program without a device stays fast.
std::atomic<bool> g_noDevice{false};
std::atomic<bool> g_poweredOff{false};

bool StartedByDevice() {
  const char* exe = std::getenv("PHONESIM_EXE");
  return exe && *exe;
}

// The daemon went away under a program it started: the device is off. The program's
// message loops get WM_QUIT (the lost handlers see PoweredOff) and it has one second to
// end by itself; a thread stuck elsewhere must not keep it running without its phone.
void PowerOffProgram() {
  fprintf(stderr, "%s (pid %d): the device is gone (connection lost); ending\n", std::getenv("PHONESIM_EXE"),
          (int)getpid());
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    _exit(0);
  }).detach();
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= (size_t)r;
  }
  return true;
}

void ReaderLoop(Conn* c) {
  std::vector<uint8_t> buf;
  for (;;) {
    uint8_t head[4];
    if (!ReadAll(c->fd, head, 4)) break;
    uint32_t len;
    std::memcpy(&len, head, 4);
    if (len < 6 || len > (64u << 20)) break;  // a broken daemon; drop the connection
    buf.resize(len);
    if (!ReadAll(c->fd, buf.data(), len)) break;
    uint16_t op;
    uint32_t id;
    std::memcpy(&op, buf.data(), 2);
    std::memcpy(&id, buf.data() + 2, 4);
    if (op == OpClockChanged) {
      // The device clock moved: every wait and timer recomputes its deadline.
      ce::WakeAll();
      continue;
    }
    if ((op == OpReply || op == OpError) && id != 0) {
      std::lock_guard<std::mutex> lk(ce::WaitLock());
      auto it = c->pending.find(id);
      if (it != c->pending.end()) {
        it->second.done = true;
        it->second.ok = op == OpReply;
        it->second.reply.assign(buf.begin() + 6, buf.end());
      }
      ce::WakeAll();
      continue;
    }
    PushHandler h = op < 0x1000 ? g_push[op].load() : nullptr;
    if (h) {
      Reader r(buf.data() + 6, len - 6);
      h(op, id, r);
    }
  }
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    c->lost = true;
    for (auto& [id, p] : c->pending) {
      if (!p.done) {
        p.done = true;
        p.ok = false;
      }
    }
    ce::WakeAll();
  }
  // A test or tool process is not on the device: it only sees its calls fail.
  bool poweredOff = !c->resetting && StartedByDevice() && !g_poweredOff.exchange(true);
  for (auto& slot : g_lost)
    if (LostHandler h = slot.load()) h();
  if (poweredOff) PowerOffProgram();
}

bool SendRecord(Conn* c, uint16_t op, uint32_t id, const Writer& req) {
  std::vector<uint8_t> rec = Frame(op, id, req.bytes().data(), req.size());
  std::lock_guard<std::mutex> lk(c->writeMu);
  return WriteAll(c->fd, rec.data(), rec.size());
}

uint32_t BeginOn(Conn* c, Op op, const Writer& req) {
  uint32_t id = g_nextId.fetch_add(1);
  if (id == 0) id = g_nextId.fetch_add(1);
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (c->lost) return 0;
    c->pending[id];
  }
  if (!SendRecord(c, op, id, req)) {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    c->pending.erase(id);
    return 0;
  }
  return id;
}

bool WaitReply(Conn* c, uint32_t id, std::vector<uint8_t>& reply) {
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  ce::WaitCv().wait(lk, [&] { return c->pending[id].done; });
  Pending& p = c->pending[id];
  bool ok = p.ok;
  reply.swap(p.reply);
  c->pending.erase(id);
  return ok;
}

Conn* Connect() {
  Conn* c = g_conn.load();
  if (c && !c->lost) return c;
  if (g_noDevice.load()) return nullptr;
  std::lock_guard<std::mutex> lk(g_connectMu);
  c = g_conn.load();
  if (c && !c->lost) return c;
  if (c) {
    // A lost connection stays lost: the daemon that knew this program's windows is gone.
    return nullptr;
  }
  const char* root = std::getenv("PHONESIM_ROOT");
  if (!root || !*root) {
    g_noDevice = true;
    return nullptr;
  }
  std::string path = SocketPath(root);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) {
    g_noDevice = true;
    return nullptr;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, (sockaddr*)&addr, sizeof(addr)) != 0) {
    if (fd >= 0) ::close(fd);
    g_noDevice = true;
    return nullptr;
  }
  c = new Conn;
  c->fd = fd;
  c->reader = std::thread(ReaderLoop, c);
  Writer hello;
  hello.u32((uint32_t)getpid()).u8(g_kind.load());
  const char* exe = std::getenv("PHONESIM_EXE");
  hello.str8(exe ? exe : "");
  uint32_t id = BeginOn(c, OpHello, hello);
  std::vector<uint8_t> reply;
  if (id == 0 || !WaitReply(c, id, reply)) {
    ::shutdown(fd, SHUT_RDWR);
    c->reader.join();
    ::close(fd);
    delete c;
    g_noDevice = true;
    return nullptr;
  }
  g_conn = c;
  return c;
}

}  // namespace

std::string SocketPath(const std::string& root) { return root + "/phonesim.sock"; }

std::vector<uint8_t> Frame(uint16_t op, uint32_t id, const uint8_t* payload, size_t n) {
  std::vector<uint8_t> rec(10 + n);
  uint32_t len = (uint32_t)(6 + n);
  std::memcpy(rec.data(), &len, 4);
  std::memcpy(rec.data() + 4, &op, 2);
  std::memcpy(rec.data() + 6, &id, 4);
  if (n) std::memcpy(rec.data() + 10, payload, n);
  return rec;
}

bool Call(Op op, const Writer& req, std::vector<uint8_t>& reply) {
  Conn* c = Connect();
  if (!c) return false;
  uint32_t id = BeginOn(c, op, req);
  if (id == 0) return false;
  return WaitReply(c, id, reply);
}

bool Send(Op op, const Writer& req) {
  Conn* c = Connect();
  if (!c) return false;
  return SendRecord(c, op, 0, req);
}

bool Connected() { return Connect() != nullptr; }

bool PoweredOff() { return g_poweredOff.load(); }

uint32_t Begin(Op op, const Writer& req) {
  Conn* c = Connect();
  if (!c) return 0;
  return BeginOn(c, op, req);
}

bool TakeReply(uint32_t id, std::vector<uint8_t>& reply, bool& ok) {
  Conn* c = g_conn.load();
  if (!c) {
    ok = false;
    return true;
  }
  auto it = c->pending.find(id);
  if (it == c->pending.end()) {
    ok = false;
    return true;
  }
  if (!it->second.done) return false;
  ok = it->second.ok;
  reply.swap(it->second.reply);
  c->pending.erase(it);
  return true;
}

void Abandon(uint32_t id) {
  Conn* c = g_conn.load();
  if (!c) return;
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  c->pending.erase(id);
}

void SetPushHandler(Op op, PushHandler handler) {
  if (op < 0x1000) g_push[op] = handler;
}

void AddLostHandler(LostHandler handler) {
  for (auto& slot : g_lost) {
    LostHandler expected = nullptr;
    if (slot.load() == handler || slot.compare_exchange_strong(expected, handler)) return;
  }
}

void SetClientKind(ClientKind kind) { g_kind = kind; }

void Reset() {
  std::lock_guard<std::mutex> lk(g_connectMu);
  Conn* c = g_conn.exchange(nullptr);
  g_noDevice = false;
  if (!c) return;
  c->resetting = true;
  ::shutdown(c->fd, SHUT_RDWR);
  if (c->reader.joinable()) c->reader.join();
  ::close(c->fd);
  // Threads still waiting on a reply of this connection saw `lost`; the object is kept
  // (small) so none of them can touch freed memory. Kept reachable, so that the leak
  // checker of the sanitizer builds does not report it.
  static std::vector<Conn*>* retired = new std::vector<Conn*>;
  retired->push_back(c);
}

}  // namespace wire
