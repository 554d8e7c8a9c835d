// The chooser's path and name tests; pure functions, any thread.
#include "path_names.h"

#include "ce.h"

void ParentFolder(const WCHAR* path, WCHAR* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!path || !path[0]) return;
  size_t n = wcslen(path);
  size_t cut = 0;
  if (n >= 3) {
    // The test comes before the decrement, so i runs from n - 1 down to 2 and the unsigned index
    // cannot wrap below zero.
    for (size_t i = n; i-- > 2;) {
      if (path[i] == path[0]) {
        cut = i;
        break;
      }
    }
  }
  if (cut == 0) cut = 1;  // the separator alone
  // A parent too long for out is truncated to size - 1 characters, leaving room for the
  // terminator.
  if (cut >= size) cut = size - 1;
  for (size_t i = 0; i < cut; i++) out[i] = path[i];
  out[cut] = 0;
}

void ExtractFileName(const WCHAR* path, WCHAR* out) {
  out[0] = 0;
  if (!path || !path[0]) return;
  const WCHAR* last = wcsrchr(path, path[0]);
  if (last) wcscpy_s(out, MAX_PATH, last + 1);
}

void CopyAfterFirst(const WCHAR* text, WCHAR* out) {
  out[0] = 0;
  if (text && text[0]) wcscpy_s(out, MAX_PATH, text + 1);
}

static bool EndsWithNoCase(const WCHAR* name, const WCHAR* ext) {
  if (!name) return false;
  size_t n = wcslen(name), e = wcslen(ext);
  // The length test must come first: with a name shorter than ext, name + n - e would point before
  // its start.
  return n >= e && _wcsicmp(name + n - e, ext) == 0;
}

bool IsWavFile(const WCHAR* name) { return EndsWithNoCase(name, u".wav"); }
bool IsThemeFile(const WCHAR* name) { return EndsWithNoCase(name, u".tovi"); }
