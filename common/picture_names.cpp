// The picture rule and the picture-only folder search. Any thread; no globals.
#include "picture_names.h"

#include "lang_file.h"

// Judges a picture by the ending of its name alone and filters a system folder search by that
// rule, with FindFirstPicture testing the first hit itself and leaving the rest to
// FindNextPicture.
bool IsJpegFile(const WCHAR* name) {
  if (!name) return false;
  size_t n = wcslen(name);
  // The length test comes first so that the pointer cannot land before the start of a short name.
  return n >= 5 && _wcsicmp(name + n - 5, u".jpeg") == 0;
}

bool IsPictureFile(const WCHAR* name) {
  return IsBmpFile(name) || IsJpgFile(name) || IsJpegFile(name) || IsPngFile(name) || IsGifFile(name);
}

static bool IsPictureEntry(const WIN32_FIND_DATAW& found) {
  return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPictureFile(found.cFileName);
}

BOOL FindNextPicture(HANDLE find, WIN32_FIND_DATAW* found) {
  while (FindNextFileW(find, found))
    if (IsPictureEntry(*found)) return TRUE;
  return FALSE;
}

HANDLE FindFirstPicture(const WCHAR* pattern, WIN32_FIND_DATAW* found) {
  HANDLE find = FindFirstFileW(pattern, found);
  if (find == INVALID_HANDLE_VALUE) return find;
  if (IsPictureEntry(*found) || FindNextPicture(find, found)) return find;
  FindClose(find);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}
