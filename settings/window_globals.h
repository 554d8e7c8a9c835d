// Every piece of process-wide state of the settings window, in one place: the objects
// that exist before the entry runs, the start-up values, the window's screen and input
// state, the layout metrics and the theme workers' shared values. The options themselves
// are settings_globals.h. One window thread; the theme workers touch only the values marked
// as theirs.
#pragma once

#include <atomic>
#include <cstdint>

#include "ce.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"

// ---- screens -----------------------------------------------------------------------------
enum : BYTE { MenuScreen = 0, PageScreen = 1, PasswordScreen = 2, SleepTimerScreen = 3, ThemeScreen = 4 };
enum : BYTE { ConfirmNone = 0, ConfirmSave = 1, ConfirmDefault = 2, ConfirmExit = 3 };
// CommandLineMode: which flag the command line began with.
enum : BYTE { CommandLineNone = 0, CommandLineDDraw = 1, CommandLineGdi = 2 };
// The bottom bar's buttons, in the order of BottomPressed.
enum : int { BottomBack = 0, BottomSave = 1, BottomDefault = 2, BottomExit = 3, BottomButtonCount = 4 };
constexpr int kPageCount = 13;
constexpr int kAboutPage = 12;
constexpr int kThemePage = 9;
constexpr BYTE kNoRow = 255;
constexpr int kFullAlpha = 32;

// ---- process-wide objects, in construction order ------------------------------------------
// The scaled text and spacing sizes (SizeHairline1 is settings_globals.h's).
extern BYTE SizeTitle16, SizeHeader20, SizeMargin10, SizeLabel14;

extern DisplayEngine Display;

// Skin images (LoadSettingsGfx) and the bitmaps built from them.
extern Surface ArrowImg, TopBarImg, OnOffImg, SpinnerImg, SpinnerZoneImg, ConfirmButtonImg, SystemIconsImg;
extern Surface ConIconImg, ChargeImg, BackButtonImg, ExitButtonImg, PPressedImg, RowBox, RowBoxFirst, RowBoxLast;
extern Surface BottomStripImg, MarqueeImg, MenuBitmap, PageBitmap, ScratchSurface;
// Text images of the menu and the two bars (LoadMenuTexts).
extern Surface SaveTextImg, DefaultTextImg, CancelTextImg, ConfirmSuffixImg, YesTextImg, NoTextImg;

extern Brush BrushLightGrey, BrushBlue, BrushDarkBlue, BrushRed;
extern uint16_t LineGrey;

extern LogFile SettingsLog;

// ---- start-up values ---------------------------------------------------------------------
extern int32_t ScreenWidth, ScreenHeight, HalfHeight;
extern BYTE ScreenAngle, LayoutAngle;
extern HWND SettingsWnd;
extern HINSTANCE SettingsInstance;
extern WCHAR ProgramFolder[MAX_PATH];
extern WCHAR PathBuffer[MAX_PATH];
extern BYTE CommandLineMode;
// The access mode the display opened in (1 raw buffer, 2 DirectDraw, 3 GDI).
extern int DisplayOpenMode;
// The highest LED index the vibration-LED row may reach (DetectVibrationLED).
extern BYTE HighestLed;

// ---- window state ------------------------------------------------------------------------
extern BYTE SettingsScreen;
extern BYTE CurrentPage;
extern BYTE Started;
extern BYTE Closing;
extern BYTE ExitStarted;       // ExitSettings has run: the window takes nothing more
extern BYTE ChooserLaunched;
extern BYTE RedrawFlag;
extern BYTE ConfirmAction;
extern BYTE PenIsDown, KeyScroll, SpinnerChanged, PressedRow;
extern BYTE BottomPressed[BottomButtonCount];
extern BYTE YesPressed, NoPressed;
extern int32_t TouchDownX, TouchDownY;
extern DWORD TouchDownTime;
extern BYTE RegisteredWithAgent;  // WM_AddClient was posted and WM_RemoveClient not yet

// Scrolling of the open list (0 = top; negative = scrolled up) and the menu's copies.
extern int32_t ScrollOffset, ScrollMin, ScrollRange, ScrollBarHeight;
extern int32_t MenuScrollMin, MenuScrollRange, MenuScrollOffset;

// ---- layout (LayoutSettings) -------------------------------------------------------------
extern int32_t HalfWidth, VisibleHeight, ListBottom, BarTop, MarqueeY, StatusIconsRight, BatteryLevelX;
extern int32_t SwitchX, SpinnerX, ScrollBarLeft, ScrollBarRight;
extern int32_t SwitchWidth, SpinnerWidth, SpinnerZoneWidth;
extern int32_t ConfirmButtonWidth, ConfirmButtonHeight, ConIconWidth, ChargeFrameWidth;
extern BYTE RowHeight;
extern int32_t MarqueeLinkWidth;
extern RECT BottomButtonRect[BottomButtonCount];
extern RECT YesButtonRect, NoButtonRect;

// ---- texts of the menu and the bars (LoadMenuTexts) ---------------------------------------
extern WCHAR PageTitles[kPageCount][50];
extern WCHAR SettingsTitleText[50];

// ---- status row (what the agent forwards) ---------------------------------------------------
extern BYTE BatteryPercent, OnAC, SignalBars;

// ---- the shell's task bar -------------------------------------------------------------------
extern RECT TaskBarRect;   // where it was when it was hidden
extern BYTE TaskBarHidden;

// ---- registry change notifications: Wallpaper, WallpaperL, LockSound, UnlockSound ---------
constexpr int kMediaNotifyCount = 4;
extern HREGNOTIFY MediaNotify[kMediaNotifyCount];

// ---- theme workers (shared with their threads) ----------------------------------------------
// Each worker's {start, quit} pair of manual-reset events and its thread.
extern HANDLE SaveThemeEvents[2], LoadThemeEvents[2];
extern HANDLE SaveThemeThread, LoadThemeThread;
extern std::atomic<BYTE> SaveAbort, LoadAbort;
extern std::atomic<BYTE> ThemePopupType;  // 0 none, 1 saving, 2 loading, 3 invalid theme
extern std::atomic<double> ThemeProgress;
