// The device's special folders.
#include "cefile.h"
#include "cekernel.h"
#include "cestring.h"

namespace {

// Maps four CSIDL ids to fixed device paths and copies the chosen one into the caller's buffer,
// creating its folders first when asked; an id outside those four is refused.
const WCHAR* FolderPath(int id) {
  switch (id) {
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_WINDOWS: return u"\\Windows";
    case CSIDL_PROGRAM_FILES: return u"\\Program Files";
    case CSIDL_MYPICTURES: return u"\\My Documents\\My Pictures";
    default: return nullptr;
  }
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate) {
  const WCHAR* path = FolderPath(nFolder);
  if (!path || !lpszPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (fCreate) {
    // Create each level that is missing (My Pictures needs My Documents first).
    std::u16string p(path);
    // Starts at 1 to step over the leading backslash and ends at p.size() so the full path counts
    // as a level: \My Documents first, then \My Documents\My Pictures.
    for (size_t i = 1; i <= p.size(); i++) {
      if (i < p.size() && p[i] != u'\\') continue;
      std::u16string part = p.substr(0, i);
      if (GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(part.c_str(), NULL))
        return FALSE;
    }
  }
  wcscpy(lpszPath, path);
  return TRUE;
}
