// The daemon's loop: one thread, poll() over the listening socket, the clients and a
// signal pipe. Every op handler runs here, so the device's state needs no locks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "cestring.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "display/device_config.h"
#include "kernel/clockpage.h"
#include "registry/reg_wire.h"
#include "op_table.h"
#include "server_internal.h"

namespace sim {
namespace {

struct Registry {
  std::vector<LoopHook> loops;
  std::vector<std::pair<const char*, ModuleInit>> modules;
};
Registry& Reg() {
  static Registry r;  // filled by static registrars before main
  return r;
}

std::string g_root;
std::set<Client*> g_clients;

// What one client may make the daemon hold. A record is at most what the largest real
// operation needs (a frame of this device's panel, or the largest registry value), with
// room for its other fields; a client that does not read its replies may leave two of them
// unread. More connections than a phone's programs and tools ever open are refused.
size_t g_maxRecord = 0;
constexpr size_t kMaxClients = 64;
int64_t g_lastRefusalLog = 0;
unsigned g_refusedSinceLog = 0;

size_t MaxRecordFor(int width, int height) {
  size_t frame = (size_t)width * (size_t)height * 2;
  return std::max<size_t>(frame, wire::kRegMaxValueBytes) + (64u << 10);
}
uint64_t g_serial = 0;
bool g_stop = false;
bool g_deferred = false;
int g_sigPipe[2] = {-1, -1};
int g_eventsFd = -1;

void OnSignal(int sig) {
  char c = (char)sig;
  ssize_t r = write(g_sigPipe[1], &c, 1);
  (void)r;
}

void Flush(Client* c) {
  while (c->outOff < c->out.size()) {
    ssize_t w = ::send(c->fd, c->out.data() + c->outOff, c->out.size() - c->outOff, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      c->closing = true;
      return;
    }
    c->outOff += (size_t)w;
  }
  if (c->outOff == c->out.size()) {
    c->out.clear();
    c->outOff = 0;
  } else if (c->outOff > (1u << 20)) {
    c->out.erase(c->out.begin(), c->out.begin() + (long)c->outOff);
    c->outOff = 0;
  }
}

// A request that does not fit its fields gets an error record; a client that keeps
// sending them gets a bounded number of lines.
constexpr unsigned kMalformedLogLines = 16;
void Refuse(Client* c, uint16_t op, uint32_t id, size_t n, RequestFit fit) {
  if (++c->malformed <= kMalformedLogLines) {
    LogEvent("request 0x%04x of pid %u refused: %zu bytes, %s", op, c->pid, n,
             fit == RequestFit::Short ? "fields missing" : "bytes left over");
    if (c->malformed == kMalformedLogLines) LogEvent("further refused requests of pid %u are not logged", c->pid);
  }
  if (id) SendRecord(c, wire::OpError, id, wire::Writer());
}

const std::vector<Field> kHelloRequest = {Field::U32, Field::U8, Field::Str8};  // pid, ctl, exe

void Dispatch(Client* c, uint16_t op, uint32_t id, const uint8_t* p, size_t n) {
  wire::Reader req(p, n);
  wire::Writer reply;
  if (op == wire::OpHello) {
    RequestFit fit = CheckRequest(kHelloRequest, p, n);
    if (fit != RequestFit::Whole) return Refuse(c, op, id, n, fit);
    c->pid = req.u32();
    c->ctl = req.u8() == 1;
    c->exe = req.str8();
    c->hello = true;
    reply.u32((uint32_t)getpid());
    if (id) SendRecord(c, wire::OpReply, id, reply);
    return;
  }
  const OpEntry* entry = FindOp(op);
  if (!entry) {
    if (id) SendRecord(c, wire::OpError, id, reply);
    return;
  }
  // Every request is checked here, before its handler acts, rather than in each handler:
  // one that runs short (its missing fields would read as zeros) or carries bytes no field
  // holds is not what the client meant, so the client gets an error and nothing happens.
  RequestFit fit = CheckRequest(entry->request, p, n);
  if (fit != RequestFit::Whole) return Refuse(c, op, id, n, fit);
  g_deferred = false;
  entry->handler(*c, id, req, reply);
  // A handler that read past the fields its registration declares disagrees with it: a
  // fault of the daemon, whose answer would be built on zeros.
  const bool overread = req.failed();
  if (overread) LogEvent("request 0x%04x: its handler reads more than its registration declares", op);
  if (id && !g_deferred && ClientAlive(c))
    SendRecord(c, overread ? wire::OpError : wire::OpReply, id, overread ? wire::Writer() : reply);
  g_deferred = false;
}

void ReadFrom(Client* c) {
  uint8_t buf[65536];
  while (c->in.size() <= g_maxRecord + 10) {  // a full record is handled before more is read
    ssize_t r = ::read(c->fd, buf, sizeof(buf));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (r <= 0) {
      c->closing = true;
      break;
    }
    c->in.insert(c->in.end(), buf, buf + r);
    if ((size_t)r < sizeof(buf)) break;
  }
  size_t off = 0;
  while (c->in.size() - off >= 10) {
    uint32_t len;
    std::memcpy(&len, c->in.data() + off, 4);
    if (len < 6 || len > g_maxRecord) {  // not our protocol, or more than any operation needs
      LogEvent("connection of pid %u dropped: record of %u bytes (at most %zu)", c->pid, len, g_maxRecord);
      c->closing = true;
      break;
    }
    if (c->in.size() - off < 4 + (size_t)len) break;
    uint16_t op;
    uint32_t id;
    std::memcpy(&op, c->in.data() + off + 4, 2);
    std::memcpy(&id, c->in.data() + off + 6, 4);
    Dispatch(c, op, id, c->in.data() + off + 10, len - 6);
    off += 4 + len;
    if (g_stop || c->closing) break;
  }
  c->in.erase(c->in.begin(), c->in.begin() + (long)off);
}

// One line a second at most, however fast a client knocks.
void RefuseConnection() {
  g_refusedSinceLog++;
  int64_t now = ce::HostMonoMs();
  if (now - g_lastRefusalLog < 1000) return;
  LogEvent("connection refused: %zu connections are open (refused %u)", kMaxClients, g_refusedSinceLog);
  g_lastRefusalLog = now;
  g_refusedSinceLog = 0;
}

void Drop(Client* c) {
  g_clients.erase(c);
  RunClientGoneHooks(*c);
  ::close(c->fd);
  delete c;
}

int Listen(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) {
    ::close(fd);
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, (sockaddr*)&addr, sizeof(addr)) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The daemon's own ops.
void OnStop(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  StopAllPrograms();
  reply.u8(1);
  RequestStop();
}
void OnPing(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u32((uint32_t)getpid()); }
void OnLog(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::string line = req.str8();
  for (char& ch : line)
    if (ch == '\n' || ch == '\r') ch = ' ';
  LogEvent("%s (pid %u)", line.c_str(), from.pid);
  reply.u8(1);
}

struct CoreOps {
  CoreOps() {
    RegisterOp(wire::OpCtlStop, OnStop, {});
    RegisterOp(wire::OpCtlPing, OnPing, {});
    RegisterOp(wire::OpCtlLog, OnLog, {Field::Str8});
  }
} g_coreOps;

}  // namespace

void DeferReply(Client&) { g_deferred = true; }

void SendRecord(Client* to, uint16_t op, uint32_t id, const wire::Writer& payload) {
  if (!ClientAlive(to) || to->closing) return;
  uint8_t head[10];
  const uint32_t len = (uint32_t)(6 + payload.size());
  std::memcpy(head, &len, 4);
  std::memcpy(head + 4, &op, 2);
  std::memcpy(head + 6, &id, 4);
  const uint8_t* body = payload.bytes().data();
  size_t sent = 0;
  if (to->outOff == to->out.size()) {
    // Nothing waits before it: straight to the socket, and only what it does not take
    // is queued.
    iovec iov[2] = {{head, sizeof head}, {const_cast<uint8_t*>(body), payload.size()}};
    msghdr m{};
    m.msg_iov = iov;
    m.msg_iovlen = payload.size() ? 2 : 1;
    ssize_t w;
    do {
      w = ::sendmsg(to->fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (w < 0 && errno == EINTR);
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      to->closing = true;
      return;
    }
    sent = w > 0 ? (size_t)w : 0;
  }
  if (sent < sizeof head) to->out.insert(to->out.end(), head + sent, head + sizeof head);
  const size_t bodySent = sent > sizeof head ? sent - sizeof head : 0;
  to->out.insert(to->out.end(), body + bodySent, body + payload.size());
  Flush(to);
  // A program that stopped reading for this long is hung; the device would kill it.
  if (to->out.size() - to->outOff > 2 * g_maxRecord) {
    LogEvent("connection of pid %u dropped: it does not read what the device sends", to->pid);
    to->closing = true;
  }
}

void SendReply(Client* to, uint32_t id, const wire::Writer& reply) { SendRecord(to, wire::OpReply, id, reply); }
void PushToClient(Client* to, wire::Op op, const wire::Writer& payload) { SendRecord(to, op, 0, payload); }

uint32_t ClientPid(const Client& c) { return c.ctl ? 0 : c.pid; }
bool ClientAlive(const Client* c) { return g_clients.count(const_cast<Client*>(c)) != 0; }
std::vector<Client*> AllClients() { return std::vector<Client*>(g_clients.begin(), g_clients.end()); }
void RequestStop() { g_stop = true; }
const std::string& DeviceRoot() { return g_root; }

LoopTask::LoopTask(LoopHook fn) { Reg().loops.push_back(fn); }
Module::Module(const char* name, ModuleInit init) { Reg().modules.push_back({name, init}); }

void LogEvent(const char* fmt, ...) {
  char text[4096];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  std::string line = std::to_string(DeviceTick()) + "\t" + text + "\n";
  if (g_eventsFd >= 0) {
    ssize_t w = ::write(g_eventsFd, line.data(), line.size());  // O_APPEND: one line at a time
    (void)w;
  }
}

std::string ConfValue(const std::string& key, const std::string& dflt) {
  std::ifstream in(g_root + "/device.conf");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return dflt;
}

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }
std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }

std::string Quote(const std::u16string& s) {
  std::string u = U8(s), out = "\"";
  for (char c : u) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

int RunDaemon(const std::string& root, int readyFd) {
  g_root = root;
  ::mkdir((root + "/fs").c_str(), 0755);
  g_eventsFd = ::open((root + "/events.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  InitClock(root);
  if (pipe2(g_sigPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigaction(SIGCHLD, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGHUP, SIG_IGN);

  for (auto& [name, init] : Reg().modules) init(root);
  platform::DeviceConfig config = platform::ReadDeviceConfig(root);
  g_maxRecord = MaxRecordFor(config.width, config.height);

  std::string sock = wire::SocketPath(root);
  int lfd = Listen(sock);
  if (lfd < 0) {
    fprintf(stderr, "phonesim: cannot listen on %s: %s\n", sock.c_str(), strerror(errno));
    return 1;
  }
  LogEvent("phonesim started");
  if (readyFd >= 0) {
    char ok = 1;
    ssize_t w = ::write(readyFd, &ok, 1);
    (void)w;
    ::close(readyFd);
  }

  // A device started for a test program ends with it, even when the program is killed
  // before it could stop the device (a test that timed out).
  pid_t owner = (pid_t)std::atoi(ConfValue("owner_pid", "0").c_str());

  int64_t lastLoop = 0;
  std::vector<pollfd> fds;
  std::vector<Client*> order;
  while (!g_stop) {
    fds.clear();
    order.clear();
    fds.push_back({lfd, POLLIN, 0});
    fds.push_back({g_sigPipe[0], POLLIN, 0});
    for (Client* c : g_clients) {
      short ev = POLLIN;
      if (c->outOff < c->out.size()) ev |= POLLOUT;
      fds.push_back({c->fd, ev, 0});
      order.push_back(c);
    }
    int n = ::poll(fds.data(), fds.size(), 50);
    if (n < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      char sigs[64];
      ssize_t r;
      while ((r = ::read(g_sigPipe[0], sigs, sizeof(sigs))) > 0) {
        for (ssize_t i = 0; i < r; i++) {
          if (sigs[i] == SIGTERM || sigs[i] == SIGINT) {
            StopAllPrograms();
            g_stop = true;
          }
        }
      }
      ReapChildren();
    }
    for (size_t i = 0; i < order.size(); i++) {
      Client* c = order[i];
      if (!ClientAlive(c)) continue;
      short re = fds[i + 2].revents;
      if (re & POLLOUT) Flush(c);
      if (re & (POLLIN | POLLHUP | POLLERR)) ReadFrom(c);
      if (g_stop) break;
    }
    if (fds[0].revents & POLLIN) {
      for (;;) {
        int cfd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (cfd < 0) break;
        if (g_clients.size() >= kMaxClients) {
          ::close(cfd);
          RefuseConnection();
          continue;
        }
        Client* c = new Client;
        c->fd = cfd;
        c->serial = ++g_serial;
        g_clients.insert(c);
      }
    }
    for (auto it = g_clients.begin(); it != g_clients.end();) {
      Client* c = *it++;  // Drop takes c out of the set
      if (c->closing) Drop(c);
    }
    int64_t now = ce::HostMonoMs();
    if (now - lastLoop >= 50) {
      lastLoop = now;
      ReapChildren();
      for (LoopHook fn : Reg().loops) fn();
      if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) {
        LogEvent("owner pid %d ended: stopping", (int)owner);
        StopAllPrograms();
        g_stop = true;
      }
    }
  }
  // Answers still queued (the stop verb's reply) go out before the sockets close.
  for (Client* c : AllClients()) {
    for (int tries = 0; tries < 100 && c->outOff < c->out.size() && !c->closing; tries++) {
      pollfd p{c->fd, POLLOUT, 0};
      ::poll(&p, 1, 10);
      Flush(c);
    }
  }
  LogEvent("phonesim stopped");
  ::unlink(sock.c_str());
  ::close(lfd);
  for (Client* c : AllClients()) Drop(c);
  return 0;
}

}  // namespace sim
