// The device's processes: phonesim starts a program from its CE path below fs/, gives it
// its device (PHONESIM_ROOT), its CE path and command line, keeps the list for the
// snapshot and `ctl ps`, and reaps it when it ends.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "ce.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

struct Proc {
  uint32_t pid = 0;
  uint32_t parent = 0;
  std::u16string cePath;
  std::u16string exeName;
  bool alive = true;
  int exitCode = 0;
  int killCode = -1;  // the code TerminateProcess asked for
};
std::map<uint32_t, Proc> g_procs;

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Maps a CE path to the host file below fs/, comparing names without case as the device
// does. Refuses paths that would leave fs/. `ce` gets the path in the names' real case.
std::string Resolve(const std::u16string& cePath, std::u16string& ce, DWORD& err) {
  std::string p = U8(cePath);
  std::vector<std::string> parts;
  std::string cur;
  for (char c : p) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.empty()) {
    err = ERROR_PATH_NOT_FOUND;
    return "";
  }
  std::string host = DeviceRoot() + "/fs";
  std::string cePathReal;
  for (const std::string& part : parts) {
    if (part == "." || part == ".." || part.find(':') != std::string::npos) {
      err = ERROR_ACCESS_DENIED;
      return "";
    }
    std::string found;
    if (DIR* d = opendir(host.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == part) {
          found = n;
          break;
        }
        if (found.empty() && EqualNoCase(n, part)) found = n;
      }
      closedir(d);
    }
    if (found.empty()) {
      err = &part == &parts.back() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
      return "";
    }
    host += "/" + found;
    cePathReal += "\\" + found;
  }
  ce = U16(cePathReal);
  return host;
}

// Splits a command line into words for the host's argv (quotes group words).
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) out.push_back(cur);
  return out;
}

uint32_t Spawn(const std::u16string& cePath, const std::u16string& args, int nShow, uint32_t parent, DWORD& err) {
  err = 0;
  std::u16string ce;
  std::string host = Resolve(cePath, ce, err);
  // A bare program name is the Windows folder's, as on the device.
  if (host.empty() && cePath.find_first_of(u"\\/") == std::u16string::npos)
    host = Resolve(u"\\Windows\\" + cePath, ce, err);
  if (host.empty()) {
    LogEvent("run %s failed: not found", Quote(cePath).c_str());
    return 0;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(host.c_str(), X_OK) != 0) {
    err = ERROR_BAD_FORMAT;
    LogEvent("run %s failed: not a program", Quote(cePath).c_str());
    return 0;
  }
  std::string root = DeviceRoot(), ce8 = U8(ce), args8 = U8(args), show = std::to_string(nShow);
  std::string folder = host.substr(0, host.rfind('/'));
  std::vector<std::string> words = Words(args8);
  // Signals stay blocked across the fork until the child has dropped the daemon's
  // handlers, so a SIGTERM meant for the new program never runs the daemon's handler.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  pid_t pid = fork();
  if (pid != 0) sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid < 0) {
    err = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  if (pid == 0) {
    setenv("PHONESIM_ROOT", root.c_str(), 1);
    setenv("PHONESIM_EXE", ce8.c_str(), 1);
    setenv("PHONESIM_CMDLINE", args8.c_str(), 1);
    setenv("PHONESIM_SHOW", show.c_str(), 1);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGCHLD, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(host.c_str()));
    for (auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execv(host.c_str(), argv.data());
    _exit(127);
  }
  Proc p;
  p.pid = (uint32_t)pid;
  p.parent = parent;
  p.cePath = ce;
  p.exeName = ce.substr(ce.rfind(u'\\') + 1);
  g_procs[p.pid] = p;
  LogEvent("run %s %s pid=%u", Quote(ce).c_str(), Quote(args).c_str(), p.pid);
  return p.pid;
}

void OnSpawn(Client& from, uint32_t, wire::Reader& q, wire::Writer& reply) {
  std::u16string path = q.text();
  std::u16string args = q.text();
  int nShow = q.i32();
  DWORD err = 0;
  uint32_t pid = Spawn(path, args, nShow, ClientPid(from), err);
  reply.u32(pid).u32(err);
}

void OnKill(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t pid = q.u32();
  uint32_t code = q.u32();
  auto it = g_procs.find(pid);
  if (it == g_procs.end() || !it->second.alive) {
    reply.u8(0);
    return;
  }
  it->second.killCode = (int)code;
  kill((pid_t)pid, SIGKILL);
  reply.u8(1);
}

void OnInfo(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  uint32_t pid = q.u32();
  auto it = g_procs.find(pid);
  if (it == g_procs.end()) {
    // A program not started here (a test harness) is known while it is connected.
    for (Client* c : AllClients()) {
      if (!c->ctl && c->pid == pid) {
        reply.u8(1).u8(1).u32(STILL_ACTIVE);
        return;
      }
    }
    reply.u8(0).u8(0).u32(0);
    return;
  }
  reply.u8(1).u8(it->second.alive).u32((uint32_t)it->second.exitCode);
}

void OnList(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  uint32_t n = 0;
  for (auto& [pid, p] : g_procs) n += p.alive;
  reply.u32(n);
  for (auto& [pid, p] : g_procs)
    if (p.alive) reply.u32(pid).u32(p.parent).text(p.exeName).text(p.cePath);
}

struct Ops {
  Ops() {
    using enum Field;
    RegisterOp(wire::OpProcSpawn, OnSpawn, {Text, Text, I32});
    RegisterOp(wire::OpProcKill, OnKill, {U32, U32});
    RegisterOp(wire::OpProcInfo, OnInfo, {U32});
    RegisterOp(wire::OpProcList, OnList, {});
  }
} g_ops;

}  // namespace

uint32_t SpawnProgram(const std::u16string& cePath, const std::u16string& args) {
  DWORD err;
  return Spawn(cePath, args, SW_SHOWNORMAL, 0, err);
}

void ReapChildren() {
  for (;;) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) return;
    auto it = g_procs.find((uint32_t)pid);
    if (it == g_procs.end()) continue;
    Proc& p = it->second;
    p.alive = false;
    if (p.killCode >= 0)
      p.exitCode = p.killCode;
    else if (WIFEXITED(status))
      p.exitCode = WEXITSTATUS(status);
    else
      p.exitCode = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFSIGNALED(status) && p.killCode < 0)
      LogEvent("exit %s pid=%u signal=%d", Quote(p.cePath).c_str(), p.pid, WTERMSIG(status));
    else if (p.killCode >= 0)
      LogEvent("exit %s pid=%u code=%d terminated", Quote(p.cePath).c_str(), p.pid, p.exitCode);
    else
      LogEvent("exit %s pid=%u code=%d", Quote(p.cePath).c_str(), p.pid, p.exitCode);
    FireProcessWaits(p.pid);
  }
}

bool ProcessKnown(uint32_t pid) {
  if (g_procs.count(pid)) return true;
  for (Client* c : AllClients())
    if (!c->ctl && c->pid == pid) return true;
  return false;
}

bool ProcessAlive(uint32_t pid, int* exitCode) {
  auto it = g_procs.find(pid);
  if (it == g_procs.end()) return ProcessKnown(pid);
  if (exitCode) *exitCode = it->second.exitCode;
  return it->second.alive;
}

// The device's programs end first (a polite SIGTERM, then SIGKILL after two seconds).
void StopAllPrograms() {
  std::vector<uint32_t> alive;
  for (auto& [pid, p] : g_procs)
    if (p.alive) alive.push_back(pid);
  for (uint32_t pid : alive) kill((pid_t)pid, SIGTERM);
  for (int i = 0; i < 200; i++) {
    ReapChildren();
    bool any = false;
    for (uint32_t pid : alive) any |= g_procs[pid].alive;
    if (!any) return;
    usleep(10000);
  }
  for (uint32_t pid : alive)
    if (g_procs[pid].alive) kill((pid_t)pid, SIGKILL);
  for (int i = 0; i < 100; i++) {
    ReapChildren();
    bool any = false;
    for (uint32_t pid : alive) any |= g_procs[pid].alive;
    if (!any) return;
    usleep(10000);
  }
}

}  // namespace sim
