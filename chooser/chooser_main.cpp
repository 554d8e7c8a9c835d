// ChooserWinMain, InitChooser and ReadChooserSettings. Window thread (the process's main
// thread); changes the start-up globals, the options read from the registry and, through
// ResetFolderParam, the view and its folders.
#include "chooser_main.h"

#include "chooser_bars.h"
#include "chooser_gfx.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_wndproc.h"
#include "command_line.h"
#include "gsensor_wheel.h"
#include "option_read.h"
#include "status_icons.h"
#include "thumbnail_worker.h"

static const WCHAR kBanner[] = u"ToviC " TOVI_VERSION u"  \u00B7  Kelo  \u00B7  www.kelo.example";

void LoadShellSounds() {
  ShellLibrary = LoadLibraryW(u"aygshell.dll");
  if (!ShellLibrary) return;
  SndOpenProc = GetProcAddressW(ShellLibrary, u"SndOpen");
  SndCloseProc = GetProcAddressW(ShellLibrary, u"SndClose");
  SndPlayAsyncProc = GetProcAddressW(ShellLibrary, u"SndPlayAsync");
  SndStopEntry = reinterpret_cast<SndStopProc>(GetProcAddressW(ShellLibrary, u"SndStop"));
}

int ChooserWinMain(HINSTANCE instance, const WCHAR* commandLine) {
  HWND running = FindWindowW(kChooserClass, kChooserTitle);
  if (running) {
    // The running chooser keeps its screen; a new request reaches it only as WM_OpenChooser.
    ShowWindow(running, SW_SHOW);
    SetForegroundWindow(running);
    return 0;
  }
  OpenChooserLog();
  int code = 0;
  if (StartThumbnailWorker()) {
    LoadShellSounds();
    if (InitChooser(instance, commandLine)) {
      MSG msg = {};
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      code = (int)msg.wParam;
    }
  }
  if (ShellLibrary) FreeLibrary(ShellLibrary);
  ShellLibrary = nullptr;
  EndThumbnailWorker();
  ChooserLog.reset();  // "quit", while the platform is still there to write it
  return code;
}

void ReadChooserSettings() {
  if (!SHGetSpecialFolderPath(ChooserWnd, BrowseFolder, CSIDL_MYPICTURES, FALSE)) BrowseFolder[0] = 0;
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return;
  if (disposition != REG_CREATED_NEW_KEY) {
    // One-byte settings by the rule every program reads them by (option_read.h).
    BYTE b = 0;
    if (ReadOptionByte(key, RegValue::DebugOn, &b) == OptionRead::Read) DebugOn = b != 0;
    if (ReadOptionByte(key, RegValue::DisplayMode, &b) == OptionRead::Read) DisplayMode = ClampDisplayMode(b);
    if (ZoomFactor < 2) ZoomFactor = 2;
    if (ZoomFactor > 5) ZoomFactor = 5;
    DWORD size = sizeof(TimeFormat);
    if (RegQueryValueExW(key, RegValue::TimeFormat, nullptr, nullptr, reinterpret_cast<BYTE*>(TimeFormat), &size) !=
        ERROR_SUCCESS)
      size = 0;
    // The settings program stores texts without their terminator.
    size_t n = size / sizeof(WCHAR);
    TimeFormat[n < 20 ? n : 19] = 0;
  }
  RegCloseKey(key);
}

void ShowErrorBox(HWND owner, DWORD error, const WCHAR* format, const WCHAR* fallback, const WCHAR* title,
                  bool logIt) {
  WCHAR* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, (LPWSTR)&text, 0, nullptr);
  WCHAR message[MAX_PATH];
  swprintf(message, MAX_PATH, format, text ? text : fallback);
  if (text) LocalFree(text);
  if (logIt) LogPrint(u"%s", message);
  MessageBoxW(owner, message, title, MB_ICONINFORMATION | MB_TOPMOST);
}

// A path that does not fit the device's MAX_PATH is never cut to another path: the box
// says why and the chooser opens the root folder.
static void RefuseLongPath() {
  LogPrint(u"ResetFolderParam: the path is too long");
  ShowErrorBox(ChooserWnd, ERROR_FILENAME_EXCED_RANGE, u"%s", u"The path is too long.", kChooserTitle, false);
  OpenRootFolder();
  // The box took the focus, which suspended the display.
  ResumeDisplay(Display);
}

static void RegisterChooserClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ChooserWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kChooserClass;
  RegisterClassW(&wc);
}

bool InitChooser(HINSTANCE instance, const WCHAR* commandLine) {
  sysWidth = GetSystemMetrics(SM_CXSCREEN);
  sysHeight = GetSystemMetrics(SM_CYSCREEN);
  StartAngle = CurAngle = GetScreenAngle();
  Layout.sideways = StartAngle == 1 || StartAngle == 4;
  InstanceHandle = instance;

  RegisterChooserClass(instance);
  ChooserWnd = CreateWindowExW(0, kChooserClass, kChooserTitle, WS_VISIBLE, 0, 0, sysWidth, sysHeight, nullptr,
                               nullptr, instance, nullptr);
  if (!ChooserWnd) return false;
  ProgramWindow = ChooserWnd;
  LogPrint(u"%s", kBanner);

  ReadChooserSettings();
  HasGSensorFlag = HasGSensor();
  HasNavWheelFlag = HasNavWheel();
  int mode = DisplayMode + 1;
  if (InitDisplay(Display, ChooserWnd, &mode) < 0) {
    // The display cannot start: the system's text in the box titled "ToviC".
    ShowErrorBox(nullptr, GetLastError(), u"%s", u"The display cannot be opened.", kChooserTitle, true);
    return false;
  }
  DebugLog(u"sysWidth=%d sysHeight=%d A=%d D=%d", sysWidth, sysHeight, StartAngle, mode);

  CaptionFontH = ScaleForDisplay(15);
  if (CopyCommandLine(commandLine))
    ResetFolderParam();
  else
    RefuseLongPath();
  if (HasGSensorFlag) {
    int r = InitGSensor(ChooserWnd);
    DebugLog(u"Init GSensor %d", r);
  }
  if (HasNavWheelFlag) {
    int r = InitSensorGesture(ChooserWnd);
    DebugLog(u"Init SensorGesture %d", r);
  }
  LayoutGrid();
  LoadChooserGfx();
  LoadChooserTexts();
  LayoutChooser();
  UpdateStatusClock();
  ReadStatusIcons();
  LoadOperatorInfo();
  SetTimer(ChooserWnd, ChooserTimer::START_TIMER, 0, nullptr);
  return true;
}
