// Reads (and creates) the settings store into the agent's option globals (agent_settings.h).
// Window thread, at start and on WM_RefreshSetting; changes the option globals only.
#include "agent_settings.h"

#include <cstring>

#include "agent_log.h"
#include "first_run_notice.h"
#include "lang_file.h"
#include "option_read.h"

namespace {

bool IsPictureFile(const WCHAR* path) {
  return IsJpgFile(path) || IsPngFile(path) || IsBmpFile(path) || IsGifFile(path);
}

void WriteDefault(HKEY key, const SettingDef& def) {
  if (def.kind == SettingKind::Flag) {
    BYTE b = (BYTE)SettingDefault(def);
    RegSetValueExW(key, def.name, 0, REG_BINARY, &b, 1);
  } else if (def.kind == SettingKind::Number) {
    DWORD d = SettingDefault(def);
    RegSetValueExW(key, def.name, 0, REG_DWORD, (const BYTE*)&d, sizeof d);
  } else {
    RegSetValueExW(key, def.name, 0, REG_SZ, (const BYTE*)def.text, (DWORD)(wcslen(def.text) * sizeof(WCHAR)));
  }
}

// Reads one value into its variable (or a scratch buffer). A stored text longer than the
// read size still counts as present. Flags and numbers follow the rule the lock screen
// reads them by (option_read.h); a value that holds no such option is left as it is.
OptionRead ReadSetting(HKEY key, const SettingDef& def) {
  if (def.kind == SettingKind::Text) {
    BYTE scratch[520];
    BYTE* target = def.var ? (BYTE*)def.var : scratch;
    DWORD size = def.readBytes;
    memset(target, 0, def.readBytes);
    LONG r = RegQueryValueExW(key, def.name, nullptr, nullptr, target, &size);
    if (r == ERROR_SUCCESS && def.var) {
      // The stored text has no terminator; the buffer holds one more character.
      ((WCHAR*)def.var)[size / sizeof(WCHAR) < MAX_PATH ? size / sizeof(WCHAR) : MAX_PATH - 1] = 0;
    }
    if (r == ERROR_MORE_DATA && def.var) ((WCHAR*)def.var)[0] = 0;
    if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) return OptionRead::Read;
    return r == ERROR_FILE_NOT_FOUND ? OptionRead::Missing : OptionRead::Unusable;
  }
  if (def.kind == SettingKind::Flag) return ReadOptionByte(key, def.name, (BYTE*)def.var);
  return ReadOptionDword(key, def.name, (DWORD*)def.var);
}

void ApplyGates() {
  using namespace agent;
  if (DelayUnknownCallerMS < 4000) DelayUnknownCallerMS = 4000;
  if (!LockNotification) ShowSMSPreview = ShowMMSPreview = ShowEmailPreview = 0;
  if (!VolumeControl) NoKeyBoardHook = 1;
  if (!CallerID) DialedID = 0;
  if (CallerIDKeyDelay < 70) CallerIDKeyDelay = 70;
  if (ShowAppointment > 6) ShowAppointment = 6;
  if (AppointmentDays > 100) AppointmentDays = 100;
  DisplayMode = ClampDisplayMode(DisplayMode);
}

}  // namespace

bool HasStylusOutStatus() {
  DWORD v = 0;
  return SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Keybd, StateValue::StylusOutStatus, &v));
}

void DefaultIncomingText() {
  WCHAR text[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\Phone", u"Default", text, MAX_PATH)))
    text[0] = 0;
  wcscpy_s(agent::IncomingText, MAX_PATH, text[0] ? text : u"Nothing");
}

void SplashFreeware() { ShowFirstRunNotice(); }

void WriteDefaultSettings(HKEY key) {
  for (size_t i = 0; i < kFirstRunCount; i++) {
    const SettingDef* def = FindSettingDef(kFirstRunOrder[i]);
    if (def) WriteDefault(key, *def);
  }
  RegFlushKey(key);
}

void LoadAgentSettings() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  bool dontHideTaskBarRead = false;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) == ERROR_SUCCESS) {
    if (disposition == REG_CREATED_NEW_KEY) {
      SplashFreeware();
      WriteDefaultSettings(key);
    } else {
      for (size_t i = 0; i < kAgentSettingCount; i++) {
        const SettingDef& def = kAgentSettings[i];
        if (def.readBytes == 0) continue;  // a first-run value the reader does not read
        OptionRead read = ReadSetting(key, def);
        if (def.var == &agent::DontHideTaskBar) dontHideTaskBarRead = read == OptionRead::Read;
        if (def.var == agent::IncomingText && read != OptionRead::Read) agent::IncomingText[0] = 0;
        // Only a value that is not there is created: one of another type stays as stored.
        if (read == OptionRead::Missing && !def.readOnly) WriteDefault(key, def);
      }
      ApplyGates();
      if (agent::WallpaperChangeTime != 0 && IsPictureFile(agent::Wallpaper) && IsPictureFile(agent::WallpaperL))
        agent::WallpaperChangeTime = 0;
      if (!agent::IncomingText[0]) DefaultIncomingText();
    }
    RegFlushKey(key);
    RegCloseKey(key);
  } else {
    LogPrint(u"Cannot open the settings (%s)", RegKey::Tovi);
  }
  if (!dontHideTaskBarRead) agent::DontHideTaskBar = HasStylusOutStatus() ? 0 : 1;
  ::DebugOn = agent::DebugOn != 0;
  AGENT_DEBUG(u"DontHideTaskBar %d", agent::DontHideTaskBar);

  LoadExceptionEXE();
  InitPixaEXE();
  GetExePaths();
  if (!FileExists(MuzoExePath)) agent::HPstartMuzo = agent::HPcloseMuzo = 0;
  AGENT_DEBUG(u"%s path: %s s=%d c=%d", u"Muzo", MuzoExePath, agent::HPstartMuzo, agent::HPcloseMuzo);

  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExW(&version)) OsMajor = version.dwMajorVersion;
  if (OsMajor < 5) agent::IdleStart = agent::ACIdleStart = 0;

  HDC dc = GetDC(nullptr);
  DWORD escape = SETPOWERMANAGEMENT;
  DisplayHasPowerEscape = ExtEscape(dc, QUERYESCSUPPORT, sizeof escape, (LPCSTR)&escape, 0, nullptr) != 0;
  ReleaseDC(nullptr, dc);
}
