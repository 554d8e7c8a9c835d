// FindFirstFileW / FindNextFileW / FindClose: a snapshot of one folder's matching
// entries, taken at FindFirstFileW and sorted by name so every run sees the same order.
// The device has no links; a host link below fs/ that leads back to a folder the search
// is in is no entry, so no walk down the tree runs in a circle.
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cefile.h"
#include "cekernel.h"
#include "cestring.h"
#include "file/cepath.h"

namespace {

struct Entry {
  std::u16string name;
  std::u16string fold;
  WIN32_FIND_DATAW data;
};

struct FindState {
  std::vector<Entry> entries;
  size_t next = 0;
};

std::mutex g_findLock;
// The live find handles, so a stale or foreign one is refused. Made on first use: a
// program may search before main.
std::set<FindState*>& Finds() {
  static auto* finds = new std::set<FindState*>;
  return *finds;
}

FILETIME ToFileTime(const struct timespec& ts) {
  // 100 ns units since 1601-01-01 UTC.
  uint64_t t = ((uint64_t)ts.tv_sec + 11644473600ull) * 10000000ull + (uint64_t)ts.tv_nsec / 100;
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)t;
  ft.dwHighDateTime = (DWORD)(t >> 32);
  return ft;
}

// '*' matches any run of characters, '?' exactly one; letters without case.
bool Match(const char16_t* p, const char16_t* pe, const char16_t* s, const char16_t* se) {
  const char16_t* starP = nullptr;
  const char16_t* starS = nullptr;
  while (s < se) {
    if (p < pe && (*p == u'?' || WcharToLower(*p) == WcharToLower(*s))) {
      p++;
      s++;
    } else if (p < pe && *p == u'*') {
      starP = ++p;
      starS = s;
    } else if (starP) {
      p = starP;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pe && *p == u'*') p++;
  return p == pe;
}

bool NameMatches(const std::u16string& pattern, const std::u16string& name) {
  // "*.*" is every entry, with or without a dot, as on the device.
  if (pattern == u"*.*") return true;
  return Match(pattern.data(), pattern.data() + pattern.size(), name.data(), name.data() + name.size());
}

void Fill(WIN32_FIND_DATAW& d, const std::u16string& name, const struct stat& st) {
  d = WIN32_FIND_DATAW{};
  if (S_ISDIR(st.st_mode)) {
    d.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    d.dwFileAttributes = (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    d.nFileSizeLow = (DWORD)(uint64_t)st.st_size;
    d.nFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
  }
  d.ftCreationTime = ToFileTime(st.st_ctim);
  d.ftLastAccessTime = ToFileTime(st.st_atim);
  d.ftLastWriteTime = ToFileTime(st.st_mtim);
  size_t n = std::min(name.size(), (size_t)MAX_PATH - 1);
  std::copy(name.begin(), name.begin() + n, d.cFileName);
  d.cFileName[n] = 0;
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

// The real folders of `host` and of each folder above it up to the device root.
std::vector<std::string> RealAncestors(const std::string& host) {
  std::vector<std::string> out;
  std::string root = cefs::FsRoot();
  std::string at = host;
  while (true) {
    std::string real = RealPath(at);
    if (!real.empty()) out.push_back(real);
    if (at.size() <= root.size()) break;
    size_t cut = at.find_last_of('/');
    if (cut == std::string::npos) break;
    at.resize(cut);
  }
  return out;
}

// A link to a folder that is the searched folder or one above it.
bool IsLoopLink(const std::string& entry, std::vector<std::string>& ancestors, bool& known, const std::string& host) {
  struct stat lst;
  if (lstat(entry.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return false;
  if (!known) {
    ancestors = RealAncestors(host);
    known = true;
  }
  std::string target = RealPath(entry);
  return std::find(ancestors.begin(), ancestors.end(), target) != ancestors.end();
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string path(lpFileName);
  size_t cut = path.find_last_of(u"\\/");
  std::u16string folder = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
  std::u16string pattern = cut == std::u16string::npos ? path : path.substr(cut + 1);
  std::vector<std::u16string> parts;
  DWORD err = cefs::SplitCePath(pattern, parts, true);
  if (!err && (pattern == u"." || pattern == u"..")) err = ERROR_FILE_NOT_FOUND;
  std::string host;
  if (!err) err = cefs::CePathToHost(folder, host);
  if (err) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  DIR* d = opendir(host.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* state = new FindState;
  std::vector<std::string> ancestors;
  bool ancestorsKnown = false;
  if (!pattern.empty()) {
    while (dirent* e = readdir(d)) {
      std::string hostName(e->d_name);
      if (hostName == "." || hostName == "..") continue;
      std::u16string name = Utf8ToUtf16(hostName);
      if (!NameMatches(pattern, name)) continue;
      struct stat st;
      if (stat((host + "/" + hostName).c_str(), &st) != 0) continue;  // a dangling link is no entry
      if (S_ISDIR(st.st_mode) && IsLoopLink(host + "/" + hostName, ancestors, ancestorsKnown, host)) continue;
      Entry en;
      en.name = name;
      en.fold = cefs::FoldName(name);
      Fill(en.data, name, st);
      state->entries.push_back(std::move(en));
    }
  }
  closedir(d);
  std::sort(state->entries.begin(), state->entries.end(), [](const Entry& a, const Entry& b) {
    return a.fold != b.fold ? a.fold < b.fold : a.name < b.name;
  });
  if (state->entries.empty()) {
    delete state;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpFindFileData = state->entries[0].data;
  state->next = 1;
  std::lock_guard<std::mutex> lk(g_findLock);
  Finds().insert(state);
  return (HANDLE)state;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  std::lock_guard<std::mutex> lk(g_findLock);
  auto it = Finds().find((FindState*)hFindFile);
  if (it == Finds().end() || !lpFindFileData) {
    SetLastError(it == Finds().end() ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FindState* s = *it;
  if (s->next >= s->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = s->entries[s->next++].data;
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  std::lock_guard<std::mutex> lk(g_findLock);
  auto it = Finds().find((FindState*)hFindFile);
  if (it == Finds().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete *it;
  Finds().erase(it);
  return TRUE;
}
