// CE path resolution below the device's fs/ folder, and CeHostFilePath for the libraries
// that open files by themselves.
#include "file/cepath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cefile.h"
#include "cestring.h"

namespace cefs {

// The environment is read at each call. Trailing slashes are cut, so "/tmp/dev//" gives
// "/tmp/dev/fs"; HostToCePath compares this text as a plain prefix.
std::string FsRoot() {
  const char* root = getenv("PHONESIM_ROOT");
  if (!root || !*root) return std::string();
  std::string r(root);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r + "/fs";
}

// Folds one UTF-16 unit at a time with the same function as SameName, so two names that SameName
// accepts fold to equal strings.
std::u16string FoldName(const std::u16string& s) {
  std::u16string f(s);
  for (auto& c : f) c = WcharToLower(c);
  return f;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (WcharToLower(a[i]) != WcharToLower(b[i])) return false;
  return true;
}

static bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Separators may be mixed or repeated: "\a\..\b/.\c.txt" gives "b" and "c.txt". The root itself
// gives no parts. After an error, parts may still hold the names split so far.
DWORD SplitCePath(const std::u16string& ce, std::vector<std::u16string>& parts, bool allowWild) {
  parts.clear();
  // A host path ("/home/...") or a drive ("C:\...") is never a path of the device.
  if (!ce.empty() && ce[0] == u'/') return ERROR_ACCESS_DENIED;
  if (ce.size() >= 2 && ce[1] == u':') return ERROR_ACCESS_DENIED;
  size_t i = 0;
  while (i < ce.size()) {
    while (i < ce.size() && IsSep(ce[i])) i++;
    size_t start = i;
    while (i < ce.size() && !IsSep(ce[i])) i++;
    // Only separators were left, so "\Temp\" gives the same single part as "\Temp".
    if (i == start) break;
    std::u16string name = ce.substr(start, i - start);
    if (name == u".") continue;
    if (name == u"..") {
      // A ".." at the root is an error, not ignored: "\a\..\..\b" fails at its second "..", when
      // parts is empty again.
      if (parts.empty()) return ERROR_ACCESS_DENIED;
      parts.pop_back();
      continue;
    }
    for (char16_t c : name) {
      if (c < 0x20 || c == u':' || c == u'"' || c == u'<' || c == u'>' || c == u'|') return ERROR_INVALID_NAME;
      if ((c == u'*' || c == u'?') && !allowWild) return ERROR_INVALID_NAME;
    }
    parts.push_back(std::move(name));
  }
  return ERROR_SUCCESS;
}

// The entry of `dir` whose name equals `name` without case; the exact name wins, and
// among several case variants (possible on the host only) the smallest, so the choice
// is the same every time.
static bool FindEntry(const std::string& dir, const std::u16string& name, std::string& found) {
  std::string exact = Utf16ToUtf8(name);
  struct stat st;
  // lstat looks at the entry itself, so a dangling host link counts as found here.
  if (lstat((dir + "/" + exact).c_str(), &st) == 0) {
    found = exact;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = readdir(d)) {
    std::string host(e->d_name);
    if (host == "." || host == "..") continue;
    if (!SameName(Utf8ToUtf16(host), name)) continue;
    if (!any || host < found) found = host;
    any = true;
  }
  closedir(d);
  return any;
}

// Builds the host path one name at a time, taking the spelling found on disk. If only "Windows"
// exists, "\windows\New\a.txt" becomes fsRoot + "/Windows/New/a.txt" and *exists is false.
DWORD CePathToHost(const std::string& fsRoot, const std::u16string& ce, std::string& host, bool* exists) {
  if (fsRoot.empty()) return ERROR_PATH_NOT_FOUND;
  std::vector<std::u16string> parts;
  DWORD err = SplitCePath(ce, parts);
  if (err) return err;
  host = fsRoot;
  bool all = true;
  for (const auto& p : parts) {
    std::string found;
    if (all && FindEntry(host, p, found)) {
      host += '/';
      host += found;
    } else {
      // Once a name is missing nothing below it can exist, so the remaining names are added as
      // given without a search.
      all = false;
      host += '/';
      host += Utf16ToUtf8(p);
    }
  }
  if (exists) {
    struct stat st;
    *exists = all && stat(host.c_str(), &st) == 0;
  }
  return ERROR_SUCCESS;
}

DWORD CePathToHost(const std::u16string& ce, std::string& host, bool* exists) {
  return CePathToHost(FsRoot(), ce, host, exists);
}

DWORD CePathToHost(const WCHAR* ce, std::string& host, bool* exists) {
  // Checked before the string is built, since a std::u16string cannot be made from a null pointer.
  if (!ce) return ERROR_INVALID_PARAMETER;
  return CePathToHost(FsRoot(), std::u16string(ce), host, exists);
}

bool HostToCePath(const std::string& fsRoot, const std::string& host, std::u16string& ce) {
  if (fsRoot.empty() || host.compare(0, fsRoot.size(), fsRoot) != 0) return false;
  std::string rest = host.substr(fsRoot.size());
  // The prefix must end where a name ends: with the root "/d/fs", the path "/d/fs2/a" passes the
  // comparison above but leaves "2/a" and is refused here.
  if (!rest.empty() && rest[0] != '/') return false;
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) {
    ce.assign(1, u'\\');
    return true;
  }
  // The rest still begins with its slash, so "/Temp/a.txt" becomes the rooted "\Temp\a.txt".
  ce = Utf8ToUtf16(rest);
  std::replace(ce.begin(), ce.end(), u'/', u'\\');
  return true;
}

bool HostToCePath(const std::string& host, std::u16string& ce) { return HostToCePath(FsRoot(), host, ce); }

// ENOENT always gives the missing-file error here; the file functions go through HostError, which
// can tell a missing folder apart.
DWORD ErrnoToError(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EMFILE:
    case ENFILE: return 4L;  // ERROR_TOO_MANY_OPEN_FILES
    // An errno not listed still gives an error, so a failed call never reports ERROR_SUCCESS.
    default: return ERROR_ACCESS_DENIED;
  }
}

}  // namespace cefs

// Both outputs are optional and are written only on success. A name that does not exist yet is
// also a success, with *exists false.
DWORD CeHostFilePath(const WCHAR* cePath, std::string* hostPath, bool* exists) {
  std::string host;
  bool found = false;
  DWORD err = cefs::CePathToHost(cePath, host, &found);
  if (err != ERROR_SUCCESS) return err;
  if (hostPath) *hostPath = host;
  if (exists) *exists = found;
  return ERROR_SUCCESS;
}
