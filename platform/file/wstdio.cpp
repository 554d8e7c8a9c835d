// The C runtime's wide file functions over the host's FILE. Text stays UTF-16LE on disk
// in every mode: the suite's text files (lang.ini, theme.reg) are read a unit at a time.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cefile.h"
#include "cekernel.h"
#include "cestring.h"
#include "file/cepath.h"

FILE* _wfopen(const WCHAR* filename, const WCHAR* mode) {
  if (!filename || !mode || !*filename) {
    errno = EINVAL;
    return NULL;
  }
  // Only the access letters matter to the host; 'b', 't' and the rest are dropped.
  std::string m;
  bool plus = false;
  for (const WCHAR* p = mode; *p; p++) {
    if ((*p == u'r' || *p == u'w' || *p == u'a') && m.empty()) m = (char)*p;
    if (*p == u'+') plus = true;
  }
  if (m.empty()) {
    errno = EINVAL;
    return NULL;
  }
  if (plus) m += '+';
  m += 'e';  // close on exec: device programs do not hand their files to children
  std::string host;
  DWORD err = cefs::CePathToHost(filename, host);
  if (err) {
    SetLastError(err);
    errno = err == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return NULL;
  }
  struct stat st;
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // The host would open a folder for reading; the device does not.
    SetLastError(ERROR_ACCESS_DENIED);
    errno = EACCES;
    return NULL;
  }
  FILE* f = fopen(host.c_str(), m.c_str());
  if (!f) SetLastError(cefs::ErrnoToError(errno));
  return f;
}

WCHAR* fgetws(WCHAR* buf, int n, FILE* f) {
  if (!buf || n <= 0 || !f) return NULL;
  int i = 0;
  while (i < n - 1) {
    int lo = fgetc(f);
    if (lo == EOF) break;
    int hi = fgetc(f);
    if (hi == EOF) break;  // half a unit at the end of the file is no character
    WCHAR c = (WCHAR)(lo | (hi << 8));
    buf[i++] = c;
    if (c == u'\n') break;
  }
  if (i == 0) return NULL;
  buf[i] = 0;
  return buf;
}

int fputws(const WCHAR* s, FILE* f) {
  if (!s || !f) return EOF;
  for (; *s; s++) {
    if (fputc(*s & 0xFF, f) == EOF || fputc(*s >> 8, f) == EOF) return EOF;
  }
  return 0;
}
