// The mode request, the deferred start, hiding and closing, the frame and clock timers,
// and the theme handed back to the settings program. Window thread; changes the view and
// folder globals, the popup and pen state, ModeRequestPending, ListOnly and HideRequested.
#include "chooser_modes.h"

#include "choose_results.h"
#include "chooser_bars.h"
#include "chooser_frame.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "command_line.h"
#include "folder_list.h"
#include "gsensor_wheel.h"
#include "media_list.h"
#include "thumbnail_grid.h"
#include "thumbnail_worker.h"

using namespace ChooserTimer;

const WCHAR* ModeValueName(WPARAM mode) {
  switch (mode) {
    case 0: return RegValue::Wallpaper;
    case 1: return RegValue::WallpaperL;
    case 2: return RegValue::LockSound;
    case 3: return RegValue::UnlockSound;
    case 4: return RegValue::LoadTheme;
    default: return nullptr;
  }
}

const WCHAR* ModeDefaultPath(WPARAM mode) {
  switch (mode) {
    case 0: return u"%s\\gfx\\wallpaper.jpg";
    case 1: return u"%s\\gfx\\wallpaperL.jpg";
    case 2:
    case 3: return u"%s\\*.wav";
    case 4: return u"%s\\*.tovi";
    default: return nullptr;
  }
}

void OpenChooserMode(WPARAM mode) {
  DebugLog(u"WM_OpenChooser %d", (int)mode);
  CommandPath[0] = 0;
  if (const WCHAR* value = ModeValueName(mode)) {
    // A value that does not fit leaves the buffer empty, and the mode's default is used.
    if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, value, CommandPath, MAX_PATH))) CommandPath[0] = 0;
    if (!CommandPath[0]) swprintf(CommandPath, MAX_PATH, ModeDefaultPath(mode), ProgramFolder);
  }
  ResetFolderParam();
  ShowWindow(ChooserWnd, SW_SHOW);
  LayoutGrid();
  ModeRequestPending = 1;
  SetTimer(ChooserWnd, START_TIMER, 0, nullptr);
}

void SetAllTimer() {
  SetTimer(ChooserWnd, SCREEN_TIMER, 45, nullptr);
  SetTimer(ChooserWnd, CLOCK_TIMER, 1000, nullptr);
  DebugLog(u"SetAllTimer");
}

void KillAllTimer() {
  KillTimer(ChooserWnd, SCREEN_TIMER);
  KillTimer(ChooserWnd, CLOCK_TIMER);
  DebugLog(u"KillAllTimer");
}

void DeferredStart() {
  // Shown again: the grid's keys scroll again.
  HideRequested = 0;
  if (ModeRequestPending) {
    ModeRequestPending = 0;
    ListOnly = 0;
    // A pass aborted by the last hide may still be running; the list is rebuilt below.
    StopDrawThumbnail();
    if (SelectedFile[0]) {
      StartMediaList();
      MenuOpen = 0;
      MenuTop = Layout.menuRestTop;
      PopupState = PopupNone;
      ListOnly = 1;
      Dragging = 0;
    } else {
      LoadTN(0);
      if (PictureCount > 0) StartThumbnailPass();
    }
    DebugLog(u"DeferredStart %d %s", ViewMode, ListOnly ? SelectedFile : OpenFolder);
    SlideInStart();
    DebugLog(u"slid in");
  }
  SetAllTimer();
}

void HideChooser() {
  Dragging = 0;
  HideRequested = 1;
  SetTimer(ChooserWnd, HIDE_TIMER, 0, nullptr);
}

// The screen captured by the opening slide comes back in from the left over the view,
// five frames of at least 50 ms.
static void HideSlide() {
  for (int i = 4; i >= 0; i--) {
    DWORD start = GetTickCount();
    BeginDraw(Display);
    DrawView();
    DrawImage(CaptureImg, Display, -i * sysWidth / 5, 0, RopBlend, kAlphaFull);
    EndDraw(Display);
    Flip(Display);
    DWORD spent = GetTickCount() - start;
    if (spent < 50) Sleep(50 - spent);
  }
}

void CloseChooser(int hide) {
  KillAllTimer();
  if (!hide) {
    if (Closed) return;  // WM_DESTROY after WM_CLOSE
    Closed = 1;
    UnwatchFolder();
    if (HWND agent = FindWindowW(kVigil2Class, kVigil2Title))
      PostMessageW(agent, WM_RemoveClient, (WPARAM)ChooserWnd, 0);
    if (HasGSensorFlag) {
      int r = CloseGSensor();
      DebugLog(u"Close GSensor %d", r);
    }
    if (HasNavWheelFlag) {
      int r = CloseSensorGesture();
      DebugLog(u"Close SensorGesture %d", r);
    }
  }
  PassAbort.store(true);
  if (hide) {
    Dragging = 0;
    ScrollFade = 0;
    HideSlide();
    if (HWND settings = FindWindowW(kSettingsClass, kSettingsTitle)) SetForegroundWindow(settings);
    ShowWindow(ChooserWnd, SW_MINIMIZE);
    if (PressedItem == PressMediaRow) {
      PressedItem = PressNone;
      PressedIndex = -1;
    }
    DebugLog(u"Hidden");
  }
}

void ChooseTheme(const WCHAR* path) {
  HRESULT hr = RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, path);
  HideChooser();
  if (FAILED(hr)) {
    // The settings program would load whatever LoadTheme held before.
    LogPrint(u"LoadTheme not written (0x%08X)", (unsigned)hr);
    ShowNotSaved((DWORD)(hr & 0xFFFF));
  } else if (HWND settings = FindWindowW(kSettingsClass, kSettingsTitle)) {
    PostMessageW(settings, WM_LoadTheme, 0, 0);
  }
  if (PressedItem == PressMediaRow) {
    PressedItem = PressNone;
    PressedIndex = -1;
  }
  PopupState = PopupNone;
}
