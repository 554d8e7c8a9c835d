// The program's one connection to its device's daemon: made on first use, shared by
// every thread. One thread at a time holds the reading role, reads the socket and hands
// each record to its place: a reply to the thread waiting for it, an unsolicited record to
// its push handler. A thread that waits (in Call, or in any kernel wait through
// WaitOnDevice) takes the role when nobody holds it, so what it waits for needs no second
// thread to wake it; the reader thread reads only once the role has stayed free a moment,
// and gives it back as soon as a waiting thread asks.
#include "ipc/client.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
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
  bool wakeAll = false;  // begun with Begin: its waiter sleeps on ce::WaitCv
  std::vector<uint8_t> reply;
  std::condition_variable cv;  // a Call's waiter sleeps here
};

struct Conn {
  int fd = -1;
  std::thread reader;
  std::mutex writeMu;
  std::mutex pendMu;  // guards pending; taken after ce::WaitLock, never before it
  std::map<uint32_t, Pending> pending;
  // The reading role: true while one thread reads the socket; that thread owns `in`.
  std::atomic<bool> reading{false};
  // Threads asleep in a wait that would read if they could: a thread that gives the role
  // up wakes them; the reader thread, holding it, gives it up for them.
  std::atomic<int> wanted{0};
  std::atomic<uint32_t> takes{0};            // counts the roles taken by waiting threads
  std::atomic<bool> readerPolling{false};    // the reader thread holds the role, in poll
  // The reader thread sleeps here while a waiting thread holds the role.
  std::mutex readerMu;
  std::condition_variable readerCv;
  bool released = false;     // the role was given up since the reader last looked
  bool readerAsleep = false;  // the reader waits for a release without a time limit
  // What was read and not handled yet: the first inLen bytes of `in`, which only grows
  // (a read then fills no fresh room).
  std::vector<uint8_t> in;
  size_t inLen = 0;
  std::atomic<bool> lost{false};
  std::atomic<bool> resetting{false};  // dropped on purpose by Reset, not lost
};

// How long the role stays free before the reader thread takes it: a waiting thread
// usually comes back for it well within that.
constexpr auto kReaderGrace = std::chrono::milliseconds(5);

std::mutex g_connectMu;          // serialises connecting and Reset
std::atomic<Conn*> g_conn{nullptr};
std::atomic<uint32_t> g_nextId{1};
std::atomic<uint8_t> g_kind{KindProgram};
std::atomic<PushHandler> g_push[0x1000];
std::atomic<LostHandler> g_lost[8];
// A failed connect is not retried on every call, so a program without a device stays fast.
std::atomic<bool> g_noDevice{false};
std::atomic<bool> g_poweredOff{false};

// Wakes the waiting thread that polls the socket (WakeDeviceWaiter) and the reader
// thread holding the role (a waiting thread asks for it). Made once, never closed: a
// late wake must not write into a descriptor reused for something else.
int g_wakeFd = -1, g_yieldFd = -1;
std::once_flag g_fdOnce;
std::atomic<bool> g_pollerWaiting{false};  // a waiting thread is in poll
std::atomic<bool> g_wakeSent{false};
thread_local bool t_polling = false;  // this thread is that waiting thread

void Signal(int fd) {
  const uint64_t one = 1;
  if (::write(fd, &one, sizeof one) < 0) {
  }  // a full counter already wakes
}
void Drain(int fd) {
  uint64_t n;
  while (::read(fd, &n, sizeof n) > 0) {
  }
}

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

// Sends one record, header and payload in one go.
bool WriteRecord(int fd, uint16_t op, uint32_t id, const uint8_t* p, size_t n) {
  uint8_t head[10];
  const uint32_t len = (uint32_t)(6 + n);
  std::memcpy(head, &len, 4);
  std::memcpy(head + 4, &op, 2);
  std::memcpy(head + 6, &id, 4);
  iovec iov[2] = {{head, sizeof head}, {const_cast<uint8_t*>(p), n}};
  int count = n ? 2 : 1;
  iovec* v = iov;
  while (count > 0) {
    msghdr m{};
    m.msg_iov = v;
    m.msg_iovlen = (size_t)count;
    ssize_t w = ::sendmsg(fd, &m, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    while (count > 0 && (size_t)w >= v->iov_len) {
      w -= (ssize_t)v->iov_len;
      v++;
      count--;
    }
    if (count > 0) {
      v->iov_base = (uint8_t*)v->iov_base + w;
      v->iov_len -= (size_t)w;
    }
  }
  return true;
}

void Deliver(Conn* c, uint32_t id, bool ok, const uint8_t* p, size_t n) {
  bool all = false;
  {
    std::lock_guard<std::mutex> lk(c->pendMu);
    auto it = c->pending.find(id);
    if (it == c->pending.end()) return;  // abandoned
    Pending& pd = it->second;
    pd.done = true;
    pd.ok = ok;
    pd.reply.assign(p, p + n);
    all = pd.wakeAll;
    if (!all) pd.cv.notify_one();
  }
  if (all) {
    // Its waiter checks under WaitLock before it sleeps: taking the lock once orders this
    // wake after that check.
    { std::lock_guard<std::mutex> lk(ce::WaitLock()); }
    ce::WakeAll();
  }
}

// The connection is gone: every waiter fails, and each area drops what belonged to that
// device (windows, timers, remote waits). Runs once, on whichever thread saw it.
void MarkLost(Conn* c) {
  if (c->lost.exchange(true)) return;
  {
    std::lock_guard<std::mutex> lk(c->pendMu);
    for (auto& [id, p] : c->pending) {
      if (!p.done) {
        p.done = true;
        p.ok = false;
      }
      p.cv.notify_all();
    }
  }
  { std::lock_guard<std::mutex> lk(ce::WaitLock()); }
  ce::WakeAll();
  {
    std::lock_guard<std::mutex> lk(c->readerMu);
    c->readerCv.notify_all();
  }
  // A test or tool process is not on the device: it only sees its calls fail.
  bool poweredOff = !c->resetting && StartedByDevice() && !g_poweredOff.exchange(true);
  for (auto& slot : g_lost)
    if (LostHandler h = slot.load()) h();
  if (poweredOff) PowerOffProgram();
}

// Hands over every whole record in `in` (reading role held). False for a broken stream.
bool HandleRecords(Conn* c) {
  size_t off = 0;
  bool ok = true;
  while (c->inLen - off >= 4) {
    uint32_t len;
    std::memcpy(&len, c->in.data() + off, 4);
    if (len < 6 || len > (64u << 20)) {  // a broken daemon; drop the connection
      ok = false;
      break;
    }
    if (c->inLen - off - 4 < len) break;
    const uint8_t* rec = c->in.data() + off + 4;
    uint16_t op;
    uint32_t id;
    std::memcpy(&op, rec, 2);
    std::memcpy(&id, rec + 2, 4);
    off += 4 + (size_t)len;
    if (op == OpClockChanged) {
      // The device clock moved: every wait and timer recomputes its deadline.
      ce::WakeAll();
    } else if ((op == OpReply || op == OpError) && id != 0) {
      Deliver(c, id, op == OpReply, rec + 6, len - 6);
    } else if (PushHandler h = op < 0x1000 ? g_push[op].load() : nullptr) {
      Reader r(rec + 6, len - 6);
      h(op, id, r);
    }
  }
  if (off) {
    std::memmove(c->in.data(), c->in.data() + off, c->inLen - off);
    c->inLen -= off;
  }
  return ok;
}

// One read of what the socket holds, then its whole records handed over (reading role
// held). block: wait for something to arrive. False once the connection has ended.
bool ReadOnce(Conn* c, bool block) {
  if (c->lost) return false;
  const size_t at = c->inLen, room = 64 << 10;
  if (c->in.size() < at + room) c->in.resize(at + room);
  ssize_t r;
  do {
    r = ::recv(c->fd, c->in.data() + at, room, block ? 0 : MSG_DONTWAIT);
  } while (r < 0 && errno == EINTR);
  if (r > 0) c->inLen += (size_t)r;
  if (r < 0 && !block && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (r <= 0) return false;
  return HandleRecords(c);
}

// Wakes every thread asleep in a wait that would read: the role is free.
void NotifyRoleFree(Conn* c) {
  { std::lock_guard<std::mutex> lk(ce::WaitLock()); }
  ce::WakeAll();
  std::lock_guard<std::mutex> lk(c->pendMu);
  for (auto& [id, p] : c->pending)
    if (!p.done && !p.wakeAll) p.cv.notify_one();
}

// A waiting thread takes the role (wanted already counts it while it tries, so that
// a thread giving the role up at that moment sees it).
bool TakeRole(Conn* c) {
  if (c->reading.exchange(true)) return false;
  c->takes++;
  return true;
}

// A waiting thread gives the role up: another waiting thread takes it, or the reader
// thread once it has stayed free a moment.
void ReleaseRole(Conn* c) {
  c->reading = false;
  if (c->wanted > 0) NotifyRoleFree(c);
  std::lock_guard<std::mutex> lk(c->readerMu);
  c->released = true;
  if (c->readerAsleep) c->readerCv.notify_one();
}

// A waiting thread that could not take the role asks the reader thread for it.
void AskReader(Conn* c) {
  if (c->readerPolling) Signal(g_yieldFd);
}

// The reader thread holding the role: reads until a waiting thread wants it. False once
// the connection has ended.
bool ReadForOthers(Conn* c) {
  c->readerPolling = true;
  bool ok = true;
  while (c->wanted == 0) {
    pollfd p[2] = {{c->fd, POLLIN, 0}, {g_yieldFd, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (p[1].revents) Drain(g_yieldFd);
    // The read does not wait: poll may also have ended for the yield alone.
    if (p[0].revents && !ReadOnce(c, false)) {
      ok = false;
      break;
    }
  }
  c->readerPolling = false;
  return ok;
}

// Reads whenever the role has stayed free a moment: nobody waits, yet pushes must be
// handled (posts for a thread that is busy, the device going away).
void ReaderLoop(Conn* c) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lk(c->readerMu);
      if (c->lost || c->resetting) break;
      c->released = false;
      if (c->reading) {
        c->readerAsleep = true;
        c->readerCv.wait(lk, [&] { return c->released || c->lost || c->resetting; });
        c->readerAsleep = false;
        continue;
      }
      const uint32_t takes = c->takes;
      c->readerCv.wait_for(lk, kReaderGrace, [&] { return c->lost || c->resetting; });
      if (c->lost || c->resetting) break;
      if (c->takes != takes) continue;  // the waiting threads still come for it
    }
    if (c->reading.exchange(true)) continue;
    bool ok = c->wanted > 0 || ReadForOthers(c);
    c->reading = false;
    if (c->wanted > 0) NotifyRoleFree(c);
    if (!ok) break;
  }
  MarkLost(c);
}

uint32_t BeginOn(Conn* c, Op op, const Writer& req, bool wakeAll) {
  uint32_t id = g_nextId.fetch_add(1);
  if (id == 0) id = g_nextId.fetch_add(1);
  {
    std::lock_guard<std::mutex> lk(c->pendMu);
    if (c->lost) return 0;
    c->pending[id].wakeAll = wakeAll;
  }
  bool sent;
  {
    std::lock_guard<std::mutex> lk(c->writeMu);
    sent = WriteRecord(c->fd, op, id, req.bytes().data(), req.size());
  }
  if (!sent) {
    std::lock_guard<std::mutex> lk(c->pendMu);
    c->pending.erase(id);
    return 0;
  }
  return id;
}

// Takes the reply of id out when it is in (pendMu held).
bool Taken(Conn* c, uint32_t id, std::vector<uint8_t>& reply, bool& ok) {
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

bool WaitReply(Conn* c, uint32_t id, std::vector<uint8_t>& reply) {
  for (;;) {
    bool ok = false;
    {
      std::lock_guard<std::mutex> lk(c->pendMu);
      if (Taken(c, id, reply, ok)) return ok;
    }
    c->wanted++;
    if (TakeRole(c)) {
      c->wanted--;
      // Nobody else reads: read until the reply is in.
      bool broken = false;
      for (;;) {
        {
          std::lock_guard<std::mutex> lk(c->pendMu);
          auto it = c->pending.find(id);
          if (it == c->pending.end() || it->second.done) break;
        }
        if (!ReadOnce(c, true)) {
          broken = true;
          break;
        }
      }
      ReleaseRole(c);
      if (broken) MarkLost(c);
      continue;
    }
    AskReader(c);
    {
      // The thread reading hands the reply over, or gives the role up; the time limit
      // only lets this thread look again.
      std::unique_lock<std::mutex> lk(c->pendMu);
      auto it = c->pending.find(id);
      if (it != c->pending.end())
        it->second.cv.wait_for(lk, std::chrono::milliseconds(100),
                               [&] { return it->second.done || !c->reading || c->lost; });
    }
    c->wanted--;
  }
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
  std::call_once(g_fdOnce, [] {
    g_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    g_yieldFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  });
  if (g_wakeFd < 0 || g_yieldFd < 0) {
    ::close(fd);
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
  uint32_t id = BeginOn(c, OpHello, hello, false);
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
  uint32_t id = BeginOn(c, op, req, false);
  if (id == 0) return false;
  return WaitReply(c, id, reply);
}

bool Send(Op op, const Writer& req) {
  Conn* c = Connect();
  if (!c) return false;
  std::lock_guard<std::mutex> lk(c->writeMu);
  return WriteRecord(c->fd, op, 0, req.bytes().data(), req.size());
}

bool Connected() { return Connect() != nullptr; }

bool PoweredOff() { return g_poweredOff.load(); }

uint32_t Begin(Op op, const Writer& req) {
  Conn* c = Connect();
  if (!c) return 0;
  return BeginOn(c, op, req, true);
}

bool TakeReply(uint32_t id, std::vector<uint8_t>& reply, bool& ok) {
  Conn* c = g_conn.load();
  if (!c) {
    ok = false;
    return true;
  }
  std::lock_guard<std::mutex> lk(c->pendMu);
  return Taken(c, id, reply, ok);
}

void Abandon(uint32_t id) {
  Conn* c = g_conn.load();
  if (!c) return;
  std::lock_guard<std::mutex> lk(c->pendMu);
  c->pending.erase(id);
}

bool WaitOnDevice(std::unique_lock<std::mutex>& lk, int ms) {
  Conn* c = g_conn.load();
  if (!c || c->lost || t_polling) return false;
  c->wanted++;
  if (!TakeRole(c)) {
    AskReader(c);
    ce::WaitCv().wait_for(lk, std::chrono::milliseconds(ms));
    c->wanted--;
    return true;
  }
  c->wanted--;
  t_polling = true;
  g_pollerWaiting = true;
  lk.unlock();
  pollfd p[2] = {{c->fd, POLLIN, 0}, {g_wakeFd, POLLIN, 0}};
  const int n = ::poll(p, 2, ms);
  g_pollerWaiting = false;
  if (g_wakeSent.exchange(false)) Drain(g_wakeFd);
  // Records are handed over without WaitLock, as by any reader: the push handlers take it.
  const bool ok = n <= 0 || !p[0].revents || ReadOnce(c, false);
  t_polling = false;
  ReleaseRole(c);
  if (!ok) MarkLost(c);
  lk.lock();
  return true;
}

void WakeDeviceWaiter() {
  if (g_pollerWaiting && !t_polling && !g_wakeSent.exchange(true)) Signal(g_wakeFd);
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
  {
    std::lock_guard<std::mutex> rl(c->readerMu);
    c->readerCv.notify_all();
  }
  if (c->reader.joinable()) c->reader.join();
  // A thread reading sees the end of the stream and gives the role up; once the role is
  // ours nobody reads again: the connection is lost.
  while (c->reading.exchange(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  c->lost = true;
  ::close(c->fd);
  // Threads still waiting on a reply of this connection saw `lost`; the object is kept
  // (small) so none of them can touch freed memory. Kept reachable, so that the leak
  // checker of the sanitizer builds does not report it.
  static std::vector<Conn*>* retired = new std::vector<Conn*>;
  retired->push_back(c);
}

}  // namespace wire
