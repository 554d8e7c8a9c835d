// The exception and launcher lists under the settings key, and the paths of the programs
// the agent starts.
#include <cstring>

#include "agent_log.h"
#include "agent_settings.h"
#include "lang_file.h"

namespace {

// Defaults for slots 0 to 5, used only for a value that cannot be read; a stored empty text counts
// as a choice and stays empty.
const WCHAR* const kExceptionDefaults[6] = {
    u"iexplore.exe", u"VoiceCommander.exe", u"AlarmPopup.exe", u"SDDialer.exe", u"HTCAlbum.exe", u"wmplayer.exe",
};

// Zero bytes still create the value, so the existence query in InitPixaEXE succeeds from then on.
void SetEmptyText(HKEY key, const WCHAR* name) { RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)u"", 0); }

}  // namespace

void LoadExceptionEXE() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Exceptions, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    LogPrint(u"Cannot open %s", RegKey::Exceptions);
    return;
  }
  for (int i = 0; i < kExceptionSlots; i++) {
    WCHAR name[32];
    swprintf(name, 32, i < 10 ? RegValue::ExceptionEXEFormatLow : RegValue::ExceptionEXEFormat, i);
    // 100 bytes and one spare character, so a stored text of the full size still ends.
    WCHAR slot[kExceptionChars + 1] = {0};
    DWORD size = kExceptionChars * sizeof(WCHAR);
    LONG r = RegQueryValueExW(key, name, nullptr, nullptr, (BYTE*)slot, &size);
    if (r == ERROR_SUCCESS) {
      // The stored text need not carry its own end, so one is set here. With 50 characters to a
      // slot, 24 bytes put the end at index 12; a full 100 bytes would give 50, so index 49 is
      // used and the last character is dropped, which lets wcscpy_s fit it.
      slot[size / sizeof(WCHAR) < kExceptionChars ? size / sizeof(WCHAR) : kExceptionChars - 1] = 0;
      wcscpy_s(ExceptionList[i], kExceptionChars, slot);
    } else if (r == ERROR_MORE_DATA) {
      // A text that is too long leaves the slot empty, and the stored value is not overwritten
      // with the default.
      ExceptionList[i][0] = 0;
    } else {
      const WCHAR* def = i < 6 ? kExceptionDefaults[i] : u"";
      RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)def, (DWORD)(wcslen(def) * sizeof(WCHAR)));
      wcscpy_s(ExceptionList[i], kExceptionChars, def);
    }
  }
  RegFlushKey(key);
  RegCloseKey(key);
}

void InitPixaEXE() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::PixaEXE, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    LogPrint(u"Cannot open %s", RegKey::PixaEXE);
    return;
  }
  for (int n = 0; n < kPixaSlots; n++) {
    const WCHAR* formats[2] = {RegValue::PixaFileFormat, RegValue::PixaParametersFormat};
    for (const WCHAR* format : formats) {
      WCHAR name[32];
      swprintf(name, 32, format, n);
      DWORD size = 0;
      // Only existence is asked, with no buffer, so a value already set keeps its text.
      if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) SetEmptyText(key, name);
    }
  }
  RegFlushKey(key);
  RegCloseKey(key);
}

// Replaces the last two characters of the folder with one P: "\Apps\AB" (8 characters) keeps 6 and
// becomes "\Apps\P". On false, out is left untouched.
bool MuzoFolderFromAgentFolder(const WCHAR* agentFolder, WCHAR* out, size_t outChars) {
  size_t n = wcslen(agentFolder);
  if (n < 2 || n > outChars - 1) return false;
  wcsncpy_s(out, outChars, agentFolder, n - 2);
  out[n - 2] = u'P';
  out[n - 1] = 0;
  return true;
}

void GetExePaths() {
  WCHAR folder[MAX_PATH] = {0};
  DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
  // A truncated path reports MAX_PATH, which would put the end one past the buffer.
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  folder[n] = 0;
  WCHAR* slash = wcsrchr(folder, u'\\');
  if (slash) *slash = 0;
  else folder[0] = 0;
  swprintf(ToviExePath, MAX_PATH, u"%s\\%s", folder, kToviExe);
  AGENT_DEBUG(u"%s path: %s", u"Tovi", ToviExePath);
  swprintf(MuzoExePath, MAX_PATH, u"%s\\%s", folder, kMuzoExe);
  // The neighbouring folder is taken without a second check; if it cannot be formed, the first
  // path stays.
  if (!FileExists(MuzoExePath)) {
    WCHAR muzoFolder[MAX_PATH];
    if (MuzoFolderFromAgentFolder(folder, muzoFolder, MAX_PATH))
      swprintf(MuzoExePath, MAX_PATH, u"%s\\%s", muzoFolder, kMuzoExe);
  }
}
