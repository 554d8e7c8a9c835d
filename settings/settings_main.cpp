// The settings program's entry, start-up and exit. Runs on the window thread; sets the
// start-up values and the skin images of window_globals.h, Settings through the settings
// reader, and RegisteredWithAgent, Closing and ExitStarted.
#include "settings_main.h"

#include "image_load.h"
#include "lang_file.h"
#include "status_bar.h"
#include "main_menu.h"
#include "option_table.h"
#include "settings_actions.h"
#include "settings_globals.h"
#include "settings_link.h"
#include "settings_store.h"
#include "settings_texts.h"
#include "settings_timers.h"
#include "settings_wndproc.h"
#include "status_icons.h"
#include "system_error_box.h"
#include "text_render.h"
#include "theme_workers.h"
#include "transforms.h"
#include "value_choosers.h"

// Runs the settings program from start to exit. SettingsWinMain hands over to an instance that is
// already running, or else takes the display flag, lets InitSettings bring up window, settings,
// display, images and menu in that order, starts the theme workers and pumps messages. The
// start-up steps share globals, so their order matters: the images need the open display, the
// program folder and the window handle. A save or exit goes through FinishSettings, whose timer
// leads to ExitSettings; that posts the quit message, the loop ends and the workers are stopped. A
// start that fails after the window exists is undone by AbandonStart.
static int S(int n) { return ScaleForDisplay(n); }

static const WCHAR kMaker[] = u"Tovi Settings  \u00B7  Kelo";

// Compares the start of the line, so "-gdi foo" gives CommandLineGdi, while " -gdi" with a leading
// space gives CommandLineNone. A null line also counts as no flag.
BYTE ParseCommandLineMode(const WCHAR* commandLine) {
  BYTE mode = CommandLineNone;
  if (!commandLine) return mode;
  if (_wcsnicmp(commandLine, u"-ddraw", 6) == 0) mode = CommandLineDDraw;
  if (_wcsnicmp(commandLine, u"-gdi", 4) == 0) mode = CommandLineGdi;
  return mode;
}

BYTE DisplayModeForRun(BYTE commandLineMode, BYTE displayModeSetting) {
  // The flags name DisplayMode 1 (DirectDraw) and 2 (GDI); the setting itself stays.
  return commandLineMode != CommandLineNone ? commandLineMode : displayModeSetting;
}

// The result of RegisterClassW is not kept: if registration fails, CreateWindowExW finds no class
// and InitSettings returns 0. The stock brush needs no deleting.
void RegisterSettingsClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = SettingsWndProc;
  wc.hInstance = instance;
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kSettingsClass;
  RegisterClassW(&wc);
}

// Loads "%s\gfx\<name>" at its own size; false (logged) when it does not load.
static bool LoadGfx(Surface& surface, const WCHAR* name) {
  // PathBuffer is shared scratch space, and the next user overwrites it. The path must be used or
  // logged before anything else formats into it.
  swprintf(PathBuffer, MAX_PATH, u"%s\\gfx\\%s", ProgramFolder, name);
  if (LoadSurface(surface, Display, PathBuffer, FitNone, 0, 0, 0)) return true;
  LogPrint(u"cannot load %s", PathBuffer);
  return false;
}

// Draws into MarqueeImg twice when there is an address: once for the address alone to learn its
// width, then for the whole banner, which is the picture that stays.
static void RenderMarquee() {
  WCHAR address[MAX_PATH];
  ReadWebSiteAddress(address);
  // Large enough for the longest case: 22 characters of kMaker, 5 of separator, up to 259 of
  // address and the terminator make 287 of 292.
  WCHAR banner[MAX_PATH + 32];
  // Zero stands for "no link part" and remains when there is no address or its measuring render
  // fails.
  MarqueeLinkWidth = 0;
  if (address[0]) {
    // The address is the banner's tail: measured alone first.
    if (RenderText(MarqueeImg, Display, S(13), 400, 0xC8C8C8, address,
                   {.format = DT_SINGLELINE, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]}))
      MarqueeLinkWidth = MarqueeImg.width;
    swprintf(banner, MAX_PATH + 32, u"%s  \u00B7  %s", kMaker, address);
  } else {
    swprintf(banner, MAX_PATH + 32, u"%s", kMaker);
  }
  RenderText(MarqueeImg, Display, S(13), 400, 0xC8C8C8, banner,
             {.format = DT_SINGLELINE, .shadow = TextShadowFlags[0], .shadowOffset = TextShadowFlags[1]});
}

// Needs Display open, ProgramFolder filled and SettingsWnd set. A picture that fails to load is
// logged and the rest go on. Several pictures are strips of equal frames, so a frame's width is
// the picture's width divided by the frame count: a 210 pixel stconicon.png gives ConIconWidth 30.
void LoadSettingsGfx() {
  DebugLog(u"Start loading gfx");
  RenderMarquee();
  LoadGfx(ArrowImg, u"starrow.png");
  LoadGfx(TopBarImg, u"sttopbar.png");
  LoadGfx(OnOffImg, u"stonoff.png");
  SwitchWidth = OnOffImg.width / 2;
  LoadGfx(SpinnerImg, u"stlrL.png");
  SpinnerWidth = SpinnerImg.width / 2;
  LoadGfx(SpinnerZoneImg, u"stlrs.png");
  SpinnerZoneWidth = SpinnerZoneImg.width / 2;
  LoadGfx(ConfirmButtonImg, u"stbutton.png");
  ConfirmButtonWidth = ConfirmButtonImg.width / 3;
  ConfirmButtonHeight = ConfirmButtonImg.height;
  LoadGfx(SystemIconsImg, u"stsystem.png");
  LoadGfx(ConIconImg, u"stconicon.png");
  ConIconWidth = ConIconImg.width / 7;
  LoadGfx(ChargeImg, u"stcharge.png");
  ChargeFrameWidth = ChargeImg.width / 2;
  LoadGfx(BackButtonImg, u"sback.png");
  LoadGfx(ExitButtonImg, u"exit.png");
  LoadGfx(PPressedImg, u"ppressed.png");
  // The row height comes from the middle box; an unusable image leaves the default skin's.
  RowHeight = LoadGfx(RowBox, u"stbox.png") && RowBox.height > 1 ? (BYTE)(RowBox.height - 1) : (BYTE)S(44);
  SetBrushColor(BrushLightGrey, MakeColor(Display, 240, 240, 240));
  SetBrushColor(BrushBlue, MakeColor(Display, 82, 112, 246));
  SetBrushColor(BrushDarkBlue, MakeColor(Display, 0, 50, 240));
  SetBrushColor(BrushRed, MakeColor(Display, 255, 0, 0));
  LineGrey = MakeColor(Display, 170, 170, 170);
  SetSignal(ReadSignalStrength());
  PostToVigil2(WM_RequestBattery, (WPARAM)SettingsWnd);
  // Remembers whether the agent was there to take the registration, so AbandonStart posts the
  // removal only when there is something to remove.
  RegisteredWithAgent = PostToVigil2(WM_AddClient, (WPARAM)SettingsWnd) ? 1 : 0;
  // Scaled from TopBarImg, so it has to come after that picture's load.
  ScaleSurface(BottomStripImg, Display, TopBarImg, 1, S(70), 0, 0);
  DebugLog(u"gfx loaded");
}

// A start that ends after the window was made: nothing may stay registered or open.
static void AbandonStart() {
  if (RegisteredWithAgent) PostToVigil2(WM_RemoveClient, (WPARAM)SettingsWnd);
  RegisteredWithAgent = 0;
  CloseMediaNotify();
  if (DisplayOpenMode > 0) CloseDisplay(Display);
  DisplayOpenMode = 0;
}

// Posts the close requests and returns without waiting for either program to go. Here wParam is 1,
// where RestartVigil2 posts 0.
static void CloseSuiteForMissingSkin() {
  if (HWND lock = FindWindowW(kToviClass, kToviTitle)) PostMessageW(lock, WM_CLOSE, 1, 0);
  if (HWND agent = FindWindowW(kVigil2Class, kVigil2Title)) PostMessageW(agent, WM_CLOSE, 1, 0);
}

// Each failure exit after the display attempt calls AbandonStart before returning 0, and a new
// early return needs the same once something is registered or open.
int InitSettings(HINSTANCE instance) {
  ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  ScreenAngle = LayoutAngle = (BYTE)GetScreenAngle();
  // The layout always follows the display, so the library's turning helpers turn nothing.
  StartAngle = CurAngle = ScreenAngle;
  sysWidth = ScreenWidth;
  sysHeight = ScreenHeight;
  SettingsInstance = instance;

  RegisterSettingsClass(instance);
  HWND window = CreateWindowExW(0, kSettingsClass, kSettingsTitle, WS_VISIBLE, 0, 0, ScreenWidth, ScreenHeight,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 0;
  // CreateWindowExW already sends messages to SettingsWndProc before it returns, so those arrive
  // while SettingsWnd is not yet set by this call.
  SettingsWnd = window;
  ProgramWindow = window;

  // Goes before the read, because an absent or unusable stored value leaves the member alone and
  // the detected LED then stands.
  Settings.VibrationLED = DetectVibrationLED();
  ReadAllSettings();
  DebugOn = Settings.DebugOn != 0;

  LogPrint(u"Tovi v2.04 by Kelo");
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  // InitDisplay's modes are one above the setting's: DisplayMode 1 is passed as 2, and a -gdi flag
  // (2) as 3. InitDisplay gets the address, and what mode holds afterwards becomes
  // DisplayOpenMode.
  int mode = DisplayModeForRun(CommandLineMode, Settings.DisplayMode) + 1;
  int opened = InitDisplay(Display, SettingsWnd, &mode);
  // Fetched before LogPrint, whose own system calls could replace the error that the box is to
  // show.
  DWORD error = GetLastError();
  LogPrint(u"WM%d.%d A=%d D=%d", (int)version.dwMajorVersion, (int)version.dwMinorVersion, (int)ScreenAngle, mode);
  if (opened < 0) {
    ShowSystemErrorBox(error, kToviTitle);
    AbandonStart();
    return 0;
  }
  DisplayOpenMode = mode;

  // CheckGfxFiles and LoadGfx come after this, since the picture paths are built from
  // ProgramFolder.
  GetProgramFolder(ProgramFolder, MAX_PATH);
  WCHAR missing[MAX_PATH] = {0};
  if (!CheckGfxFiles(missing, MAX_PATH)) {
    swprintf(PathBuffer, MAX_PATH, u"File (%s) is missed, please reinstall %s.", missing, kToviTitle);
    LogPrint(u"%s", PathBuffer);
    MessageBoxW(SettingsWnd, PathBuffer, kToviTitle, MB_ICONEXCLAMATION);
    CloseSuiteForMissingSkin();
    AbandonStart();
    return 0;
  }

  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (DisplayOpenMode == GdiMode) SetOrientation(Display, 0);
  HalfHeight = ScreenHeight / 2;
  LogPrint(u"sysWidth=%d sysHeight=%d", ScreenWidth, ScreenHeight);

  LoadSettingsGfx();
  LoadUiTexts();
  BuildOptionTable();
  UpdateClockText();
  // The menu's scroll limits need the layout, so it comes before the menu is built.
  LayoutSettings();
  BuildMainMenu();
  SettingsScreen = MenuScreen;
  ReadStatusIcons();
  RefreshOperator();

  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // A timer message is delivered once the message loop runs, so the WM_Starting step happens after
  // InitSettings has returned and the workers were started.
  SetTimer(SettingsWnd, SettingsTimer::WM_Starting, 0, nullptr);
  return 1;
}

// Each thread is started only after its events were created. False can leave the first worker
// running; SettingsWinMain then still calls StopThemeWorkers, which covers both.
static bool StartThemeWorkers() {
  if (!CreateThemeEvents(SaveThemeEvents) || FAILED(StartSaveThemeEvent(SaveThemeEvents, &SaveThemeThread)))
    return false;
  return CreateThemeEvents(LoadThemeEvents) && SUCCEEDED(StartLoadThemeEvent(LoadThemeEvents, &LoadThemeThread));
}

// For each worker the abort flag is raised before the stop, and the events are closed last, as the
// thread may use them until it has ended.
static void StopThemeWorkers() {
  SaveAbort = 1;
  StopThemeThread(SaveThemeEvents, &SaveThemeThread);
  CloseThemeEvents(SaveThemeEvents);
  LoadAbort = 1;
  StopThemeThread(LoadThemeEvents, &LoadThemeThread);
  CloseThemeEvents(LoadThemeEvents);
}

int SettingsWinMain(HINSTANCE instance, const WCHAR* commandLine) {
  if (HWND running = FindWindowW(kSettingsClass, kSettingsTitle)) {
    ShowWindow(running, SW_SHOW);
    SetForegroundWindow(running);
    return 0;
  }
  CommandLineMode = ParseCommandLineMode(commandLine);
  if (!InitSettings(instance)) return 0;
  MSG msg = {};
  if (StartThemeWorkers()) {
    // Ends on WM_QUIT (0) and also on an error (-1), which a plain truth test would take for a
    // message.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } else {
    AbandonStart();
  }
  StopThemeWorkers();
  // The quit code from PostQuitMessage, or 0 from the cleared msg when the loop never ran.
  return (int)msg.wParam;
}

// Does no teardown itself. Closing is set before the message box because the box dispatches
// messages while it is open, and handlers may run during that time.
void FinishSettings() {
  PenIsDown = 0;
  Closing = 1;
  // True when the run began with a CallerID and the save stored 0: from 2 to 0 shows the notice,
  // from 2 to 1 or from 0 to 1 does not.
  if (CallerIdAtStart != SavedCallerID && CallerIdAtStart != 0 && SavedCallerID == 0)
    MessageBoxW(nullptr,
                u"As you've just disabled the CallerID of Tovi, please soft-reset the device. Otherwise the system "
                u"CallerID tab may not work.",
                kToviTitle, MB_ICONINFORMATION | MB_SETFOREGROUND);
  SetTimer(SettingsWnd, SettingsTimer::CLOSE_TIMER, 0, nullptr);
}

// ExitStarted is set before any other step, so a call that comes in during the teardown returns at
// once. Timers stop first, so that none fires into a half-closed program.
int ExitSettings() {
  if (ExitStarted) return 1;
  ExitStarted = 1;
  Closing = 1;
  KillAllTimer();
  PostToVigil2(WM_RemoveClient, (WPARAM)SettingsWnd);
  RegisteredWithAgent = 0;
  CloseMediaNotify();
  // A chooser this program opened ends with it.
  if (HWND chooser = FindWindowW(kChooserClass, kChooserTitle)) PostMessageW(chooser, WM_CLOSE, 0, 0);
  // The fade draws on the display and must precede its closing; zeroing DisplayOpenMode marks it
  // as closed for later checks.
  if (DisplayOpenMode > 0) {
    FadeOut(Display, 5);
    CloseDisplay(Display);
    DisplayOpenMode = 0;
  }
  PostQuitMessage(0);
  UnHideTaskBar();
  return 1;
}
