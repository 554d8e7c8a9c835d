// The shell's file-change notifications, daemon side (ops 0x0Exx). Every watched folder is
// an inotify watch on its host folder below fs/, so a change made by a program of the
// device and a file a person copies into fs/ on the host are seen alike; each change posts
// WM_FILECHANGEINFO with its SHCNE_ event to the window. Daemon loop thread only.
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ce.h"
#include "file/cepath.h"
#include "file/file_ops.h"
#include "server.h"
#include "tovi_protocol.h"

namespace sim {

namespace {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;
// A file created and not closed after writing this long (a hard link, a file kept open)
// is reported anyway.
constexpr uint32_t kPendingMs = 1000;
// Bounds of a recursive watch: how deep below the folder and how many folders.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxTreeWatches = 4096;

struct Registration {
  Client* owner = nullptr;
  uint64_t hwnd = 0;
  uint32_t mask = 0;
  bool recursive = false;
  std::set<int> wds;  // the folder, and with recursive the folders below it
};

struct Watch {
  std::string host;       // the host folder as last watched
  std::set<uint32_t> regs;  // the registrations that use it
};

// A new file waiting for its close.
struct Pending {
  int wd;
  std::string name;
  uint32_t since;
};

int g_fd = -1;
uint32_t g_nextId = 1;
std::map<uint32_t, Registration> g_regs;
std::map<int, Watch> g_watches;
std::vector<Pending> g_pending;

// follow: a link to a folder counts as that folder (the folder a program names may be a
// link a person made); the folders below a recursive watch are never entered by a link.
bool IsDir(const std::string& host, bool follow) {
  struct stat st;
  return (follow ? stat(host.c_str(), &st) : lstat(host.c_str(), &st)) == 0 && S_ISDIR(st.st_mode);
}

bool AddWatch(uint32_t id, const std::string& host, bool follow) {
  int wd = inotify_add_watch(g_fd, host.c_str(), kWatchMask | (follow ? 0 : IN_DONT_FOLLOW));
  if (wd < 0) return false;
  Watch& w = g_watches[wd];
  w.host = host;  // a folder watched again after a rename is known by its new name
  w.regs.insert(id);
  g_regs[id].wds.insert(wd);
  return true;
}

// The folders below host (never through a link, so a tree that leads back into itself
// is watched once).
void AddTree(uint32_t id, const std::string& host, int depth) {
  if (depth > kMaxDepth) return;
  std::vector<std::string> subs;
  if (DIR* d = opendir(host.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name(e->d_name);
      if (name == "." || name == "..") continue;
      if (IsDir(host + "/" + name, false)) subs.push_back(host + "/" + name);
    }
    closedir(d);
  }
  for (const std::string& sub : subs) {
    if (g_regs[id].wds.size() >= kMaxTreeWatches) return;
    if (AddWatch(id, sub, false)) AddTree(id, sub, depth + 1);
  }
}

void DropRegistration(uint32_t id) {
  auto it = g_regs.find(id);
  if (it == g_regs.end()) return;
  for (int wd : it->second.wds) {
    auto w = g_watches.find(wd);
    if (w == g_watches.end()) continue;
    w->second.regs.erase(id);
    if (w->second.regs.empty()) {
      inotify_rm_watch(g_fd, wd);
      g_watches.erase(w);
    }
  }
  g_regs.erase(it);
}

// The event to every registration of the watch that asked for it; a window that is gone
// takes its registration with it.
void Post(int wd, uint32_t event) {
  auto w = g_watches.find(wd);
  if (w == g_watches.end()) return;
  std::vector<uint32_t> gone;
  for (uint32_t id : w->second.regs) {
    const Registration& r = g_regs[id];
    if (!(r.mask & event)) continue;
    if (!PostToWindow(r.hwnd, WM_FILECHANGEINFO, event, 0)) gone.push_back(id);
  }
  for (uint32_t id : gone) DropRegistration(id);
}

// A folder that appeared in a watched one joins the recursive registrations.
void FolderAppeared(int wd, const std::string& name) {
  auto w = g_watches.find(wd);
  if (w == g_watches.end()) return;
  const std::string host = w->second.host + "/" + name;
  std::vector<uint32_t> ids(w->second.regs.begin(), w->second.regs.end());
  for (uint32_t id : ids) {
    if (!g_regs[id].recursive || !IsDir(host, false)) continue;
    if (AddWatch(id, host, false)) AddTree(id, host, 1);
  }
}

bool TakePending(int wd, const std::string& name) {
  for (size_t i = 0; i < g_pending.size(); i++) {
    if (g_pending[i].wd == wd && g_pending[i].name == name) {
      g_pending.erase(g_pending.begin() + (long)i);
      return true;
    }
  }
  return false;
}

void WatchGone(int wd) {
  auto w = g_watches.find(wd);
  if (w == g_watches.end()) return;
  for (uint32_t id : w->second.regs) g_regs[id].wds.erase(wd);
  g_watches.erase(w);
  for (size_t i = g_pending.size(); i-- > 0;)
    if (g_pending[i].wd == wd) g_pending.erase(g_pending.begin() + (long)i);
}

struct MovedFrom {
  int wd;
  uint32_t cookie;
  bool dir;
};

void Pump() {
  if (g_fd < 0) return;
  alignas(struct inotify_event) char buf[16384];
  std::vector<MovedFrom> moved;
  while (true) {
    ssize_t n = read(g_fd, buf, sizeof buf);
    if (n <= 0) break;
    for (char* p = buf; p < buf + n;) {
      auto* ev = (struct inotify_event*)p;
      p += sizeof(struct inotify_event) + ev->len;
      const std::string name = ev->len ? std::string(ev->name) : std::string();
      const bool dir = ev->mask & IN_ISDIR;
      if (ev->mask & IN_IGNORED) {
        WatchGone(ev->wd);
      } else if (ev->mask & IN_CREATE) {
        if (dir) {
          // Watched before it is told, so what is put into it next is seen.
          FolderAppeared(ev->wd, name);
          Post(ev->wd, SHCNE_MKDIR);
        } else {
          // Told once it holds what was written into it.
          g_pending.push_back({ev->wd, name, DeviceTick()});
        }
      } else if (ev->mask & IN_CLOSE_WRITE) {
        Post(ev->wd, TakePending(ev->wd, name) ? SHCNE_CREATE : SHCNE_UPDATEITEM);
      } else if (ev->mask & IN_DELETE) {
        TakePending(ev->wd, name);
        Post(ev->wd, dir ? SHCNE_RMDIR : SHCNE_DELETE);
      } else if (ev->mask & IN_MOVED_FROM) {
        TakePending(ev->wd, name);
        moved.push_back({ev->wd, ev->cookie, dir});
      } else if (ev->mask & IN_MOVED_TO) {
        bool renamed = false;
        for (size_t i = 0; i < moved.size(); i++) {
          if (moved[i].cookie == ev->cookie && moved[i].wd == ev->wd) {
            moved.erase(moved.begin() + (long)i);
            renamed = true;
            break;
          }
        }
        if (dir) FolderAppeared(ev->wd, name);
        if (renamed)
          Post(ev->wd, dir ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM);
        else
          Post(ev->wd, dir ? SHCNE_MKDIR : SHCNE_CREATE);
      }
    }
  }
  // Moved out of the folder: gone from it.
  for (const MovedFrom& m : moved) Post(m.wd, m.dir ? SHCNE_RMDIR : SHCNE_DELETE);
  const uint32_t now = DeviceTick();
  for (size_t i = g_pending.size(); i-- > 0;) {
    if (now - g_pending[i].since < kPendingMs) continue;
    int wd = g_pending[i].wd;
    g_pending.erase(g_pending.begin() + (long)i);
    Post(wd, SHCNE_CREATE);
  }
}

void OnRegister(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  const uint64_t hwnd = q.u64();
  const uint32_t mask = q.u32();
  const bool recursive = q.u8() != 0;
  std::u16string folder;
  q.text(folder);
  if (q.failed() || folder.empty() || !mask) {
    reply.u32(ERROR_INVALID_PARAMETER);
    return;
  }
  std::string host;
  DWORD err = cefs::CePathToHost(DeviceRoot() + "/fs", folder, host);
  if (!err && !IsDir(host, true)) err = ERROR_PATH_NOT_FOUND;
  if (!err && g_fd < 0) {
    g_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (g_fd < 0) err = cefs::ErrnoToError(errno);
  }
  if (err) {
    reply.u32(err);
    return;
  }
  const uint32_t id = g_nextId++;
  Registration& r = g_regs[id];
  r.owner = &from;
  r.hwnd = hwnd;
  r.mask = mask;
  r.recursive = recursive;
  if (!AddWatch(id, host, true)) {
    err = cefs::ErrnoToError(errno);
    DropRegistration(id);
    reply.u32(err);
    return;
  }
  if (recursive) AddTree(id, host, 1);
  reply.u32(ERROR_SUCCESS);
}

void OnDeregister(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  const uint64_t hwnd = q.u64();
  std::vector<uint32_t> ids;
  for (const auto& [id, r] : g_regs)
    if (r.hwnd == hwnd && r.owner == &from) ids.push_back(id);
  for (uint32_t id : ids) DropRegistration(id);
  reply.u32(ids.empty() ? (uint32_t)ERROR_INVALID_PARAMETER : (uint32_t)ERROR_SUCCESS);
}

struct Registrar {
  Registrar() {
    using enum Field;
    RegisterOp(wire::OpFileNotifyRegister, OnRegister, {U64, U32, U8, Text});
    RegisterOp(wire::OpFileNotifyDeregister, OnDeregister, {U64});
  }
} g_registrar;

LoopTask g_pump(Pump);
ClientGone g_gone([](Client& c) {
  std::vector<uint32_t> ids;
  for (const auto& [id, r] : g_regs)
    if (r.owner == &c) ids.push_back(id);
  for (uint32_t id : ids) DropRegistration(id);
});

}  // namespace

}  // namespace sim
