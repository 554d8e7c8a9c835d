// The lock screen's entry (lock_main.h): one instance, start-up, the skin images. Main
// (window) thread; sets LockWnd, LockShown, InstanceHandle, InstallDir and skin metrics.
#include "lock_main.h"

#include <algorithm>
#include <cstdlib>

#include "alarm_line.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_guard.h"
#include "lock_media.h"
#include "lock_settings.h"
#include "lock_wndproc.h"
#include "slider.h"
#include "unlock_flow.h"
#include "vigil_link.h"

// Turns a program start into either a request posted to the lock window already running, or a new
// lock window with its message loop. LockWinMain picks between the two; for a new window
// InitLockInstance reads the options, creates the window, checks the installation and the agent,
// opens the display and then loads images and state. Later steps lean on globals set by earlier
// ones: CheckInstallLocation fills InstallDir, from which image paths are built, and PathBuf is
// scratch space that the next path or message overwrites. When InitLockInstance returns false the
// process ends without entering the loop.
static const WCHAR kBannerTail[] = u"www.kelo.example";
// Ends with the same text as kBannerTail, whose width LoadLockGfx measures separately, so a change
// to one has to be made in the other.
static const WCHAR kBanner[] = u"Tovi " TOVI_VERSION u"  \u00B7  Kelo  \u00B7  www.kelo.example";

// Compares only as many characters as flag has: for "-vc", "-VC5" matches and " -vc" does not. A
// null text never matches.
static bool HasPrefix(const WCHAR* text, const WCHAR* flag) {
  return text && _wcsnicmp(text, flag, wcslen(flag)) == 0;
}

SecondStart ClassifySecondStart(const WCHAR* commandLine) {
  if (HasPrefix(commandLine, u"-vc")) return SecondStartVolume;
  if (HasPrefix(commandLine, u"-po")) return SecondStartPowerOff;
  // Anything else lands here, "-hide" and a null command line included, so a second start with
  // "-hide" still activates the running window.
  return SecondStartActivate;
}

bool StartsHidden(const WCHAR* commandLine) { return HasPrefix(commandLine, u"-hide"); }

void ForwardToRunning(HWND running, const WCHAR* commandLine) {
  switch (ClassifySecondStart(commandLine)) {
    case SecondStartVolume:
      PostMessageW(running, WM_VolumeControl, 1, 0);
      break;
    case SecondStartPowerOff:
      PostMessageW(running, WM_ShutDownScreen, 0, 0);
      break;
    default:
      PostMessageW(running, WM_ACTIVATE, 1, 0);
      PostMessageW(running, WM_SETFOCUS, 0, 0);
      PostMessageW(running, WM_PlayLockSound, 0, 0);
      break;
  }
}

int LockWinMain(HINSTANCE instance, const WCHAR* commandLine) {
  HWND running = FindWindowW(kToviClass, kToviTitle);
  if (running) {
    ForwardToRunning(running, commandLine);
    return 0;
  }
  // Has to be set before InitLockInstance, which reads it to decide whether to show the window,
  // play the sound and set LockShown.
  if (StartsHidden(commandLine)) StartHidden = 1;
  if (!InitLockInstance(instance)) return 0;
  MSG msg = {};
  for (;;) {
    // The result is positive for an ordinary message, 0 for WM_QUIT and -1 on failure. A failure
    // skips the CloseAllowed test below and ends the loop.
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    // A WM_QUIT posted to the window by another program is a close like WM_CLOSE; the
    // program's own PostQuitMessage comes without a window.
    if (got == 0 && msg.hwnd && !CloseAllowed(WM_QUIT)) continue;
    break;
  }
  return (int)msg.wParam;
}

void RegisterLockClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = LockWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kToviClass;
  RegisterClassW(&wc);
}

bool CheckInstallLocation() {
  DWORD n = GetModuleFileNameW(nullptr, InstallDir, MAX_PATH);
  // A truncated path returns the full buffer size; the clamp keeps the terminator written next
  // inside MAX_PATH characters. A failed call returns 0 and leaves InstallDir empty.
  if (n >= MAX_PATH) n = MAX_PATH - 1;
  InstallDir[n] = 0;
  WCHAR* slash = wcsrchr(InstallDir, u'\\');
  if (slash) *slash = 0;
  WCHAR programFiles[MAX_PATH] = {0};
  // An empty folder name counts as a failure, because a comparison over zero characters would
  // accept any install path.
  if (!SHGetSpecialFolderPath(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE) || !programFiles[0]) {
    LogPrint(u"%s(no Program Files folder)", InstallDir);
    return false;
  }
  DebugLog(u"%s(%s)", InstallDir, programFiles);
  return _wcsnicmp(InstallDir, programFiles, wcslen(programFiles)) == 0;
}

void StartVigil2() {
  swprintf(PathBuf, MAX_PATH, u"%s\\%s", InstallDir, kVigil2Exe);
  DebugLog(u"StartVigil2 %s", PathBuf);
  SHELLEXECUTEINFO info = {};
  info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = PathBuf;
  info.lpParameters = u"-show";
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  // SEE_MASK_NOCLOSEPROCESS hands the process handle to the caller, so it must be closed here;
  // closing it does not end the agent.
  if (info.hProcess) CloseHandle(info.hProcess);
}

// Loads "%s\gfx\<name>" into surface; false (logged) when it does not load.
static bool LoadGfx(Surface& surface, const WCHAR* name) {
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\%s", InstallDir, name);
  if (LoadSkinImage(surface, PathBuf)) return true;
  LogPrint(u"cannot load %s", PathBuf);
  return false;
}

// The stand-in knob: each of the two frames a light block with a dark triangle pointing
// to the unlock end, on a black surround. The knob is drawn keyed on its first pixel, so
// only the surround takes that pixel's colour.
static void MakeFallbackKnob(int side) {
  CreateBlank(ArrowsImg, Display, 2 * side, side, 0, 0, 0);
  const uint16_t block = MakeColor(Display, 0xC0, 0xC0, 0xC0), arrow = MakeColor(Display, 0x40, 0x40, 0x40);
  // With side 36, inset is 3, mid 18, reach 9 and left 14: the arrow covers columns 14 to 22 on
  // the middle row and loses one column per row above and below. The minimum inset of 1 keeps the
  // first pixel in the surround even for a tiny knob.
  const int inset = std::max(1, side / 12), mid = side / 2, reach = side / 4, left = mid - reach / 2;
  for (int y = inset; y < side - inset; y++)
    for (int x = 0; x < 2 * side; x++) {
      // fx is the column within one frame, so at side 36 both x = 5 and x = 41 give 5 and the two
      // frames come out alike.
      const int fx = x % side, dy = std::abs(y - mid);
      if (fx < inset || fx >= side - inset) continue;
      bool onArrow = dy <= reach && fx >= left && fx < left + reach - dy;
      ArrowsImg.pixels[y * ArrowsImg.width + x] = onArrow ? arrow : block;
    }
}

void LoadKnobImage() {
  if (!LoadGfx(ArrowsImg, u"arrows.png")) MakeFallbackKnob(ScaleForDisplay(36));
}

bool IsClockFolder(const WCHAR* folder) {
  WCHAR path[MAX_PATH];
  // The folder must carry its own trailing backslash: "clock\" gives gfx\clock\0.png. Either 0.png
  // or cc.png is enough to accept it.
  swprintf(path, MAX_PATH, u"%s\\gfx\\%s0.png", InstallDir, folder);
  if (PathExists(path)) return true;
  swprintf(path, MAX_PATH, u"%s\\gfx\\%scc.png", InstallDir, folder);
  return PathExists(path);
}

void LoadLockGfx() {
  DebugLog(u"Start loading gfx");
  // BannerImg is used twice: first for the tail alone, just to take its width, then for the whole
  // banner that stays in it.
  if (RenderLine(BannerImg, StatusFontHeight, 400, 0xC8C8C8, kBannerTail)) BannerTailWidth = BannerImg.width;
  RenderLine(BannerImg, StatusFontHeight, 400, 0xC8C8C8, kBanner);
  LoadGfx(TopBarImg, u"topbar.png");
  LoadGfx(PPressedImg, u"ppressed.png");
  LoadGfx(SystemImg, u"system.png");
  LoadGfx(NoticeImg, u"notice.png");
  // The image is a strip of nine equal frames, so a width of 180 gives frames of 20. RedCircleImg
  // and ConIconImg are divided the same way, by 2 and 7.
  NoticeW = NoticeImg.width / 9;
  LoadGfx(RedCircleImg, u"RedCircle.png");
  RedCircleW = RedCircleImg.width / 2;
  LoadGfx(TriangleImg, u"triangle.png");
  if (!NoSoftKey) {
    LoadKnobImage();
    KnobWidth = (BYTE)(ArrowsImg.width / 2);
    if (!LoadGfx(SliderTrackImg, u"sliden.png"))
      CreateBlank(SliderTrackImg, Display, ScaleForDisplay(202), 1, 0, 1, 0);
    MakeBottomCurtain(ScaleForDisplay(60));
  }
  SetBrushColor(TopBarBrush, MakeColor(Display, 0, 0, 0));
  SetBrushColor(SignalBrush, MakeColor(Display, 230, 230, 230));
  SetBrushColor(BlueBrush, MakeColor(Display, 0, 50, 240));
  SetBrushColor(RedBrush, MakeColor(Display, 255, 0, 0));
  UpdateSignal(GetSignalStrength());
  LoadClock();
  // Emptying the path switches the second clock off: SwitchClock returns at once when the folder
  // it would change to is empty.
  if (Clock2Path[0] && !IsClockFolder(Clock2Path)) Clock2Path[0] = 0;
  LoadGfx(ConIconImg, u"conicon.png");
  ConIconW = ConIconImg.width / 7;
  if (ShowBattery == 2) LoadBatteryGfx();
  DebugLog(u"gfx loaded 0x%0X", (unsigned)GetTickCount());
}

// Tells the agent to end too: the suite cannot run without a usable lock screen.
static void FailWithBox(HWND agent) {
  // The message is taken from PathBuf, so callers format it there right before the call. The agent
  // is told to close once the box has been dismissed.
  MessageBoxW(LockWnd, PathBuf, kToviTitle, MB_ICONEXCLAMATION);
  if (agent) PostMessageW(agent, WM_CLOSE, 0, 0);
}

static void LogDiagnostics() {
  if (!DebugOn) return;
  LogPrint(u"%s 0x%0X", kToviVersionText, (unsigned)GetTickCount());
  WCHAR oem[128] = {0};
  if (SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0)) LogPrint(u"%s", oem);
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExW(&version))
    LogPrint(u"OS %d.%d.%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion, (int)version.dwBuildNumber);
  LogPrint(u"sysWidth=%d sysHeight=%d sx(100:%d) sy(100:%d)", sysWidth, sysHeight, ScaleForDisplay(100),
           ScaleForDisplay(100));
}

static void ReportDisplayFailure(DWORD error) {
  WCHAR* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
  // text, hence the cast; it is released with LocalFree. If the code has no message, text stays
  // null and the fixed sentence is shown.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, (LPWSTR)&text, 0, nullptr);
  const WCHAR* shown = text ? text : u"The display cannot be opened.";
  LogPrint(u"%s", shown);
  MessageBoxW(nullptr, shown, kToviTitle, MB_OK);
  if (text) LocalFree(text);
}

bool InitLockInstance(HINSTANCE instance) {
  sysWidth = GetSystemMetrics(SM_CXSCREEN);
  sysHeight = GetSystemMetrics(SM_CYSCREEN);
  StartAngle = CurAngle = GetDisplayOrientation();
  PrevAngle = (BYTE)CurAngle;
  InstanceHandle = instance;

  RegisterLockClass(instance);
  ReadLockSettings();

  LockWnd = CreateWindowExW(WS_EX_NODRAG | WS_EX_ABOVESTARTUP, kToviClass, kToviTitle, WS_DISABLED, 0, 0, sysWidth,
                            sysHeight, nullptr, nullptr, instance, nullptr);
  if (!LockWnd) return false;
  EnableWindow(LockWnd, TRUE);
  ProgramWindow = LockWnd;

  // Looked up before the checks so that a failure can close the agent as well.
  HWND agent = FindWindowW(kVigil2Class, kVigil2Title);

  if (!CheckInstallLocation()) {
    swprintf(PathBuf, MAX_PATH, u"Please reinstall %s to device.", kToviTitle);
    FailWithBox(agent);
    return false;
  }
  WCHAR missing[MAX_PATH] = {0};
  if (!CheckSkinFiles(missing, MAX_PATH)) {
    swprintf(PathBuf, MAX_PATH, u"File (%s) is missed, please reinstall %s.", missing, kToviTitle);
    FailWithBox(agent);
    return false;
  }
  ResolveWallpaperSources();
  // Without an agent this run only starts it and ends; the display is not opened and the window is
  // never shown.
  if (!agent) {
    StartVigil2();
    return false;
  }

  LogDiagnostics();
  // InitDisplay gets the address of mode, so the value tested against GdiMode below is the one it
  // leaves there, not necessarily DisplayMode + 1.
  int mode = DisplayMode + 1;
  int opened = InitDisplay(Display, LockWnd, &mode);
  // Taken straight after InitDisplay, because the version query and logging that follow may
  // overwrite the last error.
  DWORD error = GetLastError();
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  DebugLog(u"WM%d.%d A=%d D=%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion, CurAngle, mode);
  if (opened < 0) {
    ReportDisplayFailure(error);
    return false;
  }
  if (mode == GdiMode) SetOrientation(Display, 0);
  SuspendDisplay(Display);
  if (!StartHidden) ShowWindow(LockWnd, SW_SHOW);

  LoadLockGfx();
  LoadLangTexts();
  UpdateTime(false);
  LayoutScreen();
  if (ShowAlarm) LoadNextAlarm();
  ReadStatusIcons();
  UpdateOperator();

  PostToVigil(WM_BroadcastBattery, 0, 0);
  UpdateNotifyFlags();
  RequestAgentState();
  LayoutInfoArea();
  LoadWallpaper();

  // A call already ringing at start, looked for only with CallerID on, skips the sound, the
  // starting timer and LockShown.
  bool callRinging = false;
  if (CallerID) {
    PostToVigil(WM_CallerReady, 0, 0);
    callRinging = IsIncomingCall();
  }
  if (!callRinging) {
    if (ShowAppointment) PostToVigil(PIM_ITEM_CHANGED_REMOTE, 0, 0);
    DebugLog(u"Start & Hide=%d", StartHidden);
    if (!StartHidden) {
      SetTimer(LockWnd, LockTimer::WM_Starting, 0, nullptr);
      PostMessageW(LockWnd, WM_PlayLockSound, 0, 0);
      // From here CloseAllowed refuses other programs and TakesTheFrontBack can act; while
      // LockShown is 0 both let everything pass.
      LockShown = 1;
    }
  }
  Initialising = 0;
  return true;
}
