// The device's identity (from device.conf in the device root) and the OS version.
#include <cstdlib>
#include <fstream>
#include <string>

#include "cekernel.h"
#include "cestring.h"
#include "cesys.h"

namespace {

// A key of $PHONESIM_ROOT/device.conf: lines "key=value", '#' starts a comment line,
// blanks around key and value are dropped. Read on every call: it is tiny, and a test
// may rewrite it between calls.
std::string DeviceConf(const char* key, const char* fallback) {
  const char* root = getenv("PHONESIM_ROOT");
  if (!root || !*root) return fallback;
  std::ifstream in(std::string(root) + "/device.conf");
  std::string line;
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    if (trim(t.substr(0, eq)) == key) return trim(t.substr(eq + 1));
  }
  return fallback;
}

BOOL CopyText(const std::u16string& text, UINT bytes, LPVOID out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((text.size() + 1) * sizeof(WCHAR) > bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  WCHAR* w = static_cast<WCHAR*>(out);
  text.copy(w, text.size());
  w[text.size()] = 0;
  return TRUE;
}

}  // namespace

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT) {
  switch (uiAction) {
    case SPI_GETOEMINFO:
      // The default names no device the display engine knows, so it takes its generic path.
      return CopyText(Utf8ToUtf16(DeviceConf("oem", "PhoneSim")), uiParam, pvParam);
    case SPI_GETPLATFORMTYPE:
      return CopyText(Utf8ToUtf16(DeviceConf("platform", "PocketPC")), uiParam, pvParam);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 2;
  info->dwBuildNumber = 21234;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}
