// The settings program's messages to the agent, the lock screen and the chooser, the
// agent's restart and the media-value watches. Runs on the window thread (RestartVigil2
// blocks it while the agent closes). Changes ChooserLaunched and MediaNotify.
#include "settings_link.h"

#include "settings_globals.h"

static const WCHAR kWebSiteValue[] = u"WebSiteAddress";
static const WCHAR kDonationValue[] = u"DonationAddress";

bool PostToVigil2(UINT message, WPARAM wParam) {
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  if (!agent) return false;
  PostMessageW(agent, message, wParam, 0);
  return true;
}

void PostToTovi(UINT message, WPARAM wParam) {
  HWND lock = FindWindowW(kToviClass, kToviTitle);
  if (lock) PostMessageW(lock, message, wParam, 0);
}

// ShellExecuteEx as the suite starts its programs; the process handle is closed at once.
static bool StartProgram(const WCHAR* file, const WCHAR* parameters) {
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  BOOL ok = ShellExecuteExW(&info);
  if (info.hProcess) CloseHandle(info.hProcess);
  return ok != FALSE;
}

void ChooserStartPath(const WCHAR* path, int mode, WCHAR* out) {
  const WCHAR* given = path ? path : u"";
  switch (mode) {
    case ChooserWallpaper:
    case ChooserWallpaperL:
      if (given[0]) {
        swprintf(out, MAX_PATH, u"%s", given);
      } else {
        swprintf(out, MAX_PATH, u"%s\\gfx\\%s", ProgramFolder,
                 mode == ChooserWallpaper ? u"wallpaper.jpg" : u"wallpaperL.jpg");
      }
      break;
    default:
      swprintf(out, MAX_PATH, u"%s", given);
      break;
  }
}

void OpenChooser(const WCHAR* path, int mode) {
  // The window keeps the task bar hidden while the chooser takes the front.
  ChooserLaunched = 1;
  HWND chooser = FindWindowW(kChooserClass, kChooserTitle);
  if (chooser) {
    // The running chooser reads the value of the mode itself.
    PostMessageW(chooser, WM_OpenChooser, (WPARAM)mode, 0);
    return;
  }
  WCHAR argument[MAX_PATH];
  ChooserStartPath(path, mode, argument);
  swprintf(PathBuffer, MAX_PATH, u"%s\\%s", ProgramFolder, kChooserExe);
  if (!StartProgram(PathBuffer, argument)) {
    // Nothing will take the focus: the window must not wait for a chooser to come back.
    LogPrint(u"Cannot start %s", PathBuffer);
    ChooserLaunched = 0;
  }
}

bool RestartVigil2() {
  DebugLog(u"Restart Vigil2");
  PostToTovi(WM_CLOSE, 0);
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);
  if (agent) {
    PostMessageW(agent, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20 && IsWindow(agent); i++) Sleep(500);
    if (IsWindow(agent)) {
      MessageBoxW(nullptr, u"Cannot restart Vigil2, please soft-reset your device.", kToviTitle,
                  MB_ICONINFORMATION | MB_SETFOREGROUND);
      return false;
    }
  }
  swprintf(PathBuffer, MAX_PATH, u"%s\\%s", ProgramFolder, kVigil2Exe);
  StartProgram(PathBuffer, nullptr);
  return true;
}

void CloseMediaNotify() {
  for (HREGNOTIFY& h : MediaNotify) {
    if (h) RegistryCloseNotification(h);
    h = nullptr;
  }
}

void RegisterMediaNotify() {
  CloseMediaNotify();
  struct Watch {
    const WCHAR* value;
    UINT message;
  };
  static const Watch kWatches[kMediaNotifyCount] = {
      {RegValue::Wallpaper, WM_CHANGE_WALLPAPER},
      {RegValue::WallpaperL, WM_CHANGE_WALLPAPERL},
      {RegValue::LockSound, WM_CHANGE_LOCKSOUND},
      {RegValue::UnlockSound, WM_CHANGE_UNLOCKSOUND},
  };
  for (int i = 0; i < kMediaNotifyCount; i++) {
    HRESULT hr = RegistryNotifyWindow(HKEY_CURRENT_USER, RegKey::Tovi, kWatches[i].value, SettingsWnd,
                                      kWatches[i].message, 0, nullptr, &MediaNotify[i]);
    if (FAILED(hr)) {
      MediaNotify[i] = nullptr;
      DebugLog(u"RegistryNotifyWindow %s 0x%0X", kWatches[i].value, (unsigned)hr);
      break;
    }
  }
}

bool IsWebAddress(const WCHAR* address) {
  return address && (_wcsnicmp(address, u"http://", 7) == 0 || _wcsnicmp(address, u"https://", 8) == 0) &&
         wcslen(address) > 8;
}

static void ReadAddress(const WCHAR* value, WCHAR* out) {
  out[0] = 0;
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, value, out, MAX_PATH))) out[0] = 0;
}

void ReadWebSiteAddress(WCHAR* out) { ReadAddress(kWebSiteValue, out); }

// The address is configuration a person can edit: anything but a web address (a program
// path, a document) is refused, so it can only ever open the browser.
static bool OpenAddress(const WCHAR* value) {
  WCHAR address[MAX_PATH];
  ReadAddress(value, address);
  if (!address[0]) return false;
  if (!IsWebAddress(address)) {
    LogPrint(u"%s is not a web address: not opened", value);
    return false;
  }
  return StartProgram(address, nullptr);
}

bool OpenWebSite() { return OpenAddress(kWebSiteValue); }
bool OpenDonationPage() { return OpenAddress(kDonationValue); }
