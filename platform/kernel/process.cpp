// Processes: started by phonesim from the device's file system, listed by its snapshot.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "cekernel.h"
#include "cestring.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "kernel/device.h"
#include "kernel/kobject.h"

namespace ce {
namespace {

// Stands for a process by its id alone; whether it runs and how it ended is asked of the daemon on
// each call. Signaled is not overridden, so the object never looks signalled locally: a wait has
// to go through RemoteKind and RemoteId, where the pid doubles as the daemon's id.
struct ProcessObj : KObject {
  DWORD pid = 0;
  bool Waitable() const override { return true; }
  uint32_t RemoteKind() const override { return wire::RemoteProcess; }
  uint64_t RemoteId() const override { return pid; }
};

// A process list frozen when CreateToolhelp32Snapshot ran. Processes that start or end later do
// not change it, and the list lives as long as its handle or a caller's reference does.
struct SnapshotObj : KObject {
  struct Entry {
    DWORD pid, parent;
    std::u16string exe;
  };
  std::vector<Entry> entries;
  // Index of the entry the next FillEntry call hands out. It never passes entries.size(), and
  // since it belongs to the object, everyone using the same handle moves the same position.
  size_t next = 0;
};

// Common end of Process32First and Process32Next: copies the entry at s.next into the caller's
// struct and steps on. A rejected struct does not use up an entry, and past the end each further
// call gives ERROR_NO_MORE_FILES again.
bool FillEntry(SnapshotObj& s, LPPROCESSENTRY32 pe) {
  // The caller's dwSize must reach at least the end of szExeFile, the last member written here.
  // Members behind it may be absent from the caller's struct.
  if (!pe || pe->dwSize < offsetof(PROCESSENTRY32, szExeFile) + sizeof(pe->szExeFile)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (s.next >= s.entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  const auto& e = s.entries[s.next++];
  DWORD size = pe->dwSize;
  // Clears no more than the caller says it owns and no more than this build's struct holds. That
  // wipes dwSize too, so it is saved before and put back after.
  std::memset(pe, 0, size < sizeof(*pe) ? size : sizeof(*pe));
  pe->dwSize = size;
  pe->cntUsage = 1;
  pe->th32ProcessID = e.pid;
  pe->th32ParentProcessID = e.parent;
  pe->cntThreads = 1;
  pe->pcPriClassBase = 3;
  // Longer names are cut to leave room for the terminator: with MAX_PATH at 260, a name of 300
  // characters keeps its first 259.
  size_t n = e.exe.size() < MAX_PATH - 1 ? e.exe.size() : MAX_PATH - 1;
  std::memcpy(pe->szExeFile, e.exe.data(), n * 2);
  pe->szExeFile[n] = 0;
  return true;
}

// Built once, on the first call, and not freed, so the pointer GetCommandLineW gives out stays
// valid until the process ends. Later changes to the environment are not seen.
std::u16string& CommandLine() {
  static std::u16string* s = [] {
    auto* out = new std::u16string;
    if (const char* c = std::getenv("PHONESIM_CMDLINE")) {
      *out = Utf8ToUtf16(c);
      return out;
    }
    // Not started by phonesim: the host's arguments after the program's name.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t p = all.find('\0');
    std::string args;
    // Arguments are separated by null bytes, with one more after the last. "prog\0a\0b\0" has its
    // first null at 4, gives "a" and then "b", and stops at the null at 8 because nothing follows
    // it; the result is "a b". Quotes are not added around arguments with spaces.
    while (p != std::string::npos && p + 1 < all.size()) {
      size_t q = all.find('\0', p + 1);
      if (!args.empty()) args += ' ';
      args += all.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
      p = q;
    }
    *out = Utf8ToUtf16(args);
    return out;
  }();
  return *s;
}

// The program's CE path: what phonesim told it, else its place below fs/, else a name in
// the Windows folder.
std::u16string ModulePath() {
  if (const char* e = std::getenv("PHONESIM_EXE"); e && *e) return Utf8ToUtf16(e);
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  // readlink writes no terminator, so the length it returned bounds the string. On failure a fixed
  // name stands in and takes the Windows folder branch below.
  std::string exe = n > 0 ? std::string(buf, (size_t)n) : "program.exe";
  std::string fs = DeviceRootPath() + "/fs/";
  std::string ce;
  // With an empty root, fs would be just "/fs/" and could match an unrelated host path, hence the
  // first test. With root "/r", "/r/fs/Games/a.exe" becomes "\Games\a.exe"; a program elsewhere,
  // such as "/opt/b", becomes "\Windows\b".
  if (!DeviceRootPath().empty() && exe.compare(0, fs.size(), fs) == 0) {
    ce = "\\" + exe.substr(fs.size());
  } else {
    size_t slash = exe.rfind('/');
    ce = "\\Windows\\" + exe.substr(slash == std::string::npos ? 0 : slash + 1);
  }
  for (char& c : ce)
    if (c == '/') c = '\\';
  return Utf8ToUtf16(ce);
}

}  // namespace

// HandleObject calls this for the GetCurrentProcess pseudo handle. A fresh object each time is
// enough, since the pid is all it holds.
std::shared_ptr<KObject> CurrentProcessObject() {
  auto p = std::make_shared<ProcessObj>();
  p->pid = (DWORD)getpid();
  return p;
}

}  // namespace ce

// Splits the request into a path and arguments and has the daemon start the program. Security
// attributes, inheritance, creation flags, environment and current directory are ignored. When app
// is given, cmdLine is passed on whole as the arguments, without looking for a program name in it.
BOOL CreateProcessW(LPCWSTR app, LPWSTR cmdLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD,
                    LPVOID, LPCWSTR, LPSTARTUPINFOW si, LPPROCESS_INFORMATION pi) {
  std::u16string path, args;
  if (app && *app) {
    path = app;
    if (cmdLine) args = cmdLine;
  } else if (cmdLine && *cmdLine) {
    // No program name: the first word of the command line (quoted or not) names it.
    std::u16string c = cmdLine;
    size_t end;
    // For "\a b.exe" -x the closing quote is at 9, so path is the 8 characters between the quotes,
    // end becomes 10, and after the space args is -x. Without a closing quote the whole rest is
    // the path and args stays empty.
    if (c[0] == u'"') {
      end = c.find(u'"', 1);
      path = c.substr(1, end == std::u16string::npos ? std::u16string::npos : end - 1);
      end = end == std::u16string::npos ? c.size() : end + 1;
    } else {
      end = c.find(u' ');
      if (end == std::u16string::npos) end = c.size();
      path = c.substr(0, end);
    }
    while (end < c.size() && c[end] == u' ') end++;
    args = c.substr(end);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller's wShowWindow counts only if cb covers the whole struct and bit 0 of dwFlags is
  // set; otherwise 1 is sent.
  int show = (si && si->cb >= sizeof(STARTUPINFOW) && (si->dwFlags & 1)) ? si->wShowWindow : 1;
  wire::Writer w;
  w.text(path).text(args).i32(show);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcSpawn, w, reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return FALSE;
  }
  wire::Reader r(reply);
  DWORD pid = r.u32();
  DWORD err = r.u32();
  // A pid of 0 means the start failed, and the daemon's error code, if it gave one, becomes the
  // last error.
  if (!pid) {
    SetLastError(err ? err : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (pi) {
    // Both handles refer to one process object, so waiting on hThread waits for the process. They
    // are separate table entries, and the caller must close each.
    auto obj = std::make_shared<ce::ProcessObj>();
    obj->pid = pid;
    pi->hProcess = ce::NewHandle(obj);
    pi->hThread = ce::NewHandle(obj);
    pi->dwProcessId = pid;
    pi->dwThreadId = pid;
  }
  return TRUE;
}

// Checks with the daemon that the pid is known before making a handle. The access rights are
// ignored, and a failed call and an unknown pid give the same error.
HANDLE OpenProcess(DWORD, BOOL, DWORD pid) {
  wire::Writer w;
  w.u32(pid);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcInfo, w, reply) || !wire::Reader(reply).u8()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto obj = std::make_shared<ce::ProcessObj>();
  obj->pid = pid;
  return ce::NewHandle(obj);
}

BOOL TerminateProcess(HANDLE h, DWORD exitCode) {
  auto p = ce::HandleAs<ce::ProcessObj>(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // ExitProcess does not return, so a program ending itself never sends the kill request.
  if (p->pid == (DWORD)getpid()) ExitProcess(exitCode);
  wire::Writer w;
  w.u32(p->pid).u32(exitCode);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcKill, w, reply) || !wire::Reader(reply).u8()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE h, LPDWORD code) {
  auto p = ce::HandleAs<ce::ProcessObj>(h);
  if (!p || !code) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller is evidently still running, so its own state needs no question to the daemon.
  if (p->pid == (DWORD)getpid()) {
    *code = STILL_ACTIVE;
    return TRUE;
  }
  wire::Writer w;
  w.u32(p->pid);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcInfo, w, reply)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  wire::Reader r(reply);
  // The three values must be read in the order the daemon wrote them, even when the process turns
  // out to be unknown.
  bool known = r.u8();
  bool alive = r.u8();
  DWORD exit = r.u32();
  if (!known) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *code = alive ? STILL_ACTIVE : exit;
  return TRUE;
}

void ExitProcess(UINT exitCode) {
  // As on the device, the program ends at once; buffered C streams are written out.
  fflush(nullptr);
  _exit((int)exitCode);
}

LPWSTR GetCommandLineW() { return ce::CommandLine().data(); }

DWORD GetModuleFileNameW(HMODULE, LPWSTR buf, DWORD size) {
  if (!buf || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string p = ce::ModulePath();
  // The terminator needs a place too, so a 10 character path needs a size of 11. With size 10, 9
  // characters are copied and 10 is returned, the same number as for a full copy in 11; the last
  // error tells a cut path from a whole one.
  if (p.size() >= size) {
    std::memcpy(buf, p.data(), (size - 1) * 2);
    buf[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buf, p.data(), p.size() * 2);
  buf[p.size()] = 0;
  return (DWORD)p.size();
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return (HMODULE)(intptr_t)0x10000;  // the program's own instance
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpProcList, wire::Writer(), reply)) {
    SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    return INVALID_HANDLE_VALUE;
  }
  auto snap = std::make_shared<ce::SnapshotObj>();
  wire::Reader r(reply);
  uint32_t n = r.u32();
  // The reader's state is tested along with the count, so a reply shorter than its count promises
  // ends the loop early.
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    ce::SnapshotObj::Entry e;
    e.pid = r.u32();
    e.parent = r.u32();
    e.exe = r.text();
    // Unused here, but it has to be read to bring the reader to the next record.
    r.text();  // the CE path
    snap->entries.push_back(std::move(e));
  }
  return ce::NewHandle(snap);
}

BOOL Process32First(HANDLE snap, LPPROCESSENTRY32 pe) {
  auto s = ce::HandleAs<ce::SnapshotObj>(snap);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Rewinds, so a program can walk the same snapshot again and see the same list.
  s->next = 0;
  return ce::FillEntry(*s, pe);
}

BOOL Process32Next(HANDLE snap, LPPROCESSENTRY32 pe) {
  auto s = ce::HandleAs<ce::SnapshotObj>(snap);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return ce::FillEntry(*s, pe);
}

BOOL CloseToolhelp32Snapshot(HANDLE snap) { return CloseHandle(snap); }
