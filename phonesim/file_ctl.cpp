// `phonesim ctl file put|rm|ls`: media in and out of the device's file system from a
// shell. Runs in the ctl process; CE paths are looked up without case as the device does,
// and never leave fs/. Fields are separated by tabs.
//
//   file put LINUX-PATH CE-PATH   copies a host file in (CE-PATH a file, or a folder that
//                                 exists or ends in "\"); missing folders are made; prints
//                                 the CE path written
//   file rm CE-PATH               deletes a file
//   file ls CE-FOLDER             "dir|file<TAB>SIZE<TAB>NAME" a line per entry, in the
//                                 device's order
//
// A copy lands in one step (written beside fs/, then renamed into place), so a program
// watching the folder sees one new, complete file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ce.h"
#include "file/cepath.h"
#include "server.h"

namespace sim {

namespace {

int Fail(const std::string& what) {
  fprintf(stderr, "file: %s\n", what.c_str());
  return 1;
}

bool HostIsDir(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& host) {
  for (size_t at = cefs::FsRoot().size() + 1; at <= host.size(); at++) {
    if (at != host.size() && host[at] != '/') continue;
    std::string part = host.substr(0, at);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (!HostIsDir(part)) return false;
  }
  return true;
}

bool CopyHostFile(const std::string& from, const std::string& to) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buf[65536];
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof buf, in)) > 0) ok = fwrite(buf, 1, n, out) == n;
  ok = ok && !ferror(in);
  if (out && fclose(out) != 0) ok = false;
  fclose(in);
  return ok;
}

int Put(const std::string& linuxPath, const std::string& ceArg) {
  struct stat st;
  if (stat(linuxPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(linuxPath + ": not a file");
  std::u16string ce = Utf8ToUtf16(ceArg);
  std::string host;
  DWORD err = cefs::CePathToHost(ce, host);
  if (err) return Fail(ceArg + ": not a path of the device");
  if ((!ce.empty() && (ce.back() == u'\\' || ce.back() == u'/')) || HostIsDir(host)) {
    std::string base = linuxPath.substr(linuxPath.find_last_of('/') + 1);
    while (!ce.empty() && (ce.back() == u'\\' || ce.back() == u'/')) ce.pop_back();
    ce += u"\\" + Utf8ToUtf16(base);
    if (cefs::CePathToHost(ce, host)) return Fail(ceArg + ": not a path of the device");
  }
  if (HostIsDir(host)) return Fail(Utf16ToUtf8(ce) + ": is a folder");
  if (!MakeFolders(host.substr(0, host.find_last_of('/')))) return Fail(Utf16ToUtf8(ce) + ": cannot make its folder");
  // Beside fs/ on the same file system, so the rename is one step.
  std::string temp = cefs::FsRoot() + "/../.file-put-" + std::to_string(getpid());
  if (!CopyHostFile(linuxPath, temp) || rename(temp.c_str(), host.c_str()) != 0) {
    int e = errno;
    unlink(temp.c_str());
    return Fail(Utf16ToUtf8(ce) + ": " + strerror(e));
  }
  printf("%s\n", Utf16ToUtf8(ce).c_str());
  return 0;
}

int Remove(const std::string& ceArg) {
  std::string host;
  bool exists = false;
  if (cefs::CePathToHost(Utf8ToUtf16(ceArg), host, &exists)) return Fail(ceArg + ": not a path of the device");
  if (!exists) return Fail(ceArg + ": no such file");
  if (HostIsDir(host)) return Fail(ceArg + ": is a folder");
  if (unlink(host.c_str()) != 0) return Fail(ceArg + ": " + strerror(errno));
  return 0;
}

int List(const std::string& ceArg) {
  std::u16string pattern = Utf8ToUtf16(ceArg);
  while (!pattern.empty() && (pattern.back() == u'\\' || pattern.back() == u'/')) pattern.pop_back();
  std::string host;
  if (cefs::CePathToHost(pattern, host) || !HostIsDir(host)) return Fail(ceArg + ": no such folder");
  pattern += u"\\*";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;  // an empty folder
  do {
    const bool dir = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    unsigned long long size = ((unsigned long long)found.nFileSizeHigh << 32) | found.nFileSizeLow;
    printf("%s\t%llu\t%s\n", dir ? "dir" : "file", size, Utf16ToUtf8(found.cFileName).c_str());
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return 0;
}

int CtlFile(int argc, char** argv) {
  std::string sub = argc > 1 ? argv[1] : "";
  if (sub == "put" && argc == 4) return Put(argv[2], argv[3]);
  if (sub == "rm" && argc == 3) return Remove(argv[2]);
  if (sub == "ls" && argc == 3) return List(argv[2]);
  fprintf(stderr, "usage: file put LINUX-PATH CE-PATH | file rm CE-PATH | file ls CE-FOLDER\n");
  return 2;
}

CtlCommand g_file("file", "file put LINUX-PATH CE-PATH | rm CE-PATH | ls CE-FOLDER   media in and out of the device",
                  CtlFile);

}  // namespace

}  // namespace sim
