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
#include "option_types.h"
#include "surface.h"

// ---- screens -----------------------------------------------------------------------------
enum : BYTE { MenuScreen = 0, PageScreen = 1, PasswordScreen = 2, SleepTimerScreen = 3, ThemeScreen = 4 };
enum : BYTE { ConfirmNone = 0, ConfirmSave = 1, ConfirmDefault = 2, ConfirmExit = 3 };
// CommandLineMode: which flag the command line began with.
enum : BYTE { CommandLineNone = 0, CommandLineDDraw = 1, CommandLineGdi = 2 };
// The bottom bar's buttons, in the order of BottomPressed.
enum : int { BottomBack = 0, BottomSave = 1, BottomDefault = 2, BottomExit = 3, BottomButtonCount = 4 };
constexpr int kAboutPage = 12;
constexpr int kThemePage = 9;
constexpr BYTE kNoRow = 255;

// ---- process-wide objects, in construction order ------------------------------------------
// The scaled text and spacing sizes (SizeHairline1 is settings_globals.h's).
extern BYTE SizeTitle16, SizeHeader20, SizeMargin10, SizeLabel14;

extern DisplayEngine Display;

// Skin images (LoadSettingsGfx) and the bitmaps built from them.
extern Surface ArrowImg, TopBarImg, OnOffImg, SpinnerImg, SpinnerZoneImg, ConfirmButtonImg, SystemIconsImg;
extern Surface ConIconImg, ChargeImg, BackButtonImg, ExitButtonImg, PPressedImg, RowBox, RowBoxFirst, RowBoxLast;
extern Surface BottomStripImg, MarqueeImg, MenuBitmap, PageBitmap, ScratchSurface;
// Text images of the bars, the rows' values and the About page (LoadUiTexts).
extern Surface SaveTextImg, DefaultTextImg, CancelTextImg, ConfirmSuffixImg, YesTextImg, NoTextImg;
extern Surface OnTextImg, OffTextImg, DonateTextImg;
constexpr int kOptionCaptionCount = 7;
extern Surface OptionImg[kOptionCaptionCount];  // "option 1" .. "option 7"
// The choice captions of the two- and three-state rows.
enum : int {
  ChoiceFullScreen, ChoiceThumbnail, ChoiceFramed, ChoiceLock, ChoiceUnlock, ChoiceNormal, ChoiceGlow,
  ChoiceCharging, ChoiceMuzo, ChoiceMuzoBT, ChoiceOnlyLocked, ChoiceAlways, kChoiceCount
};
extern Surface ChoiceImg[kChoiceCount];
// The value texts of the chooser and path rows (the value choosers and row refreshers),
// the status-bar clock, and the numbers of the visible spinners with the text each shows.
extern Surface DateFormatTextImg, TimeFormatTextImg, Time2FormatTextImg, AptTimeFormatTextImg, AptDateFormatTextImg;
extern Surface ClockPathTextImg, Clock2PathTextImg, WeatherTextImg, DisplayModeTextImg, AlignTextImg;
extern Surface PasswordTimeTextImg, WallpaperTextImg, WallpaperLTextImg, LockSoundTextImg, UnlockSoundTextImg;
extern Surface SleepTimerTextImg, ClockImage;
extern Surface NumberImg[kRowsPerPage];
extern WCHAR NumberText[kRowsPerPage][16];
// The About page's Donate button (two halves) and the width of its version banner.
extern Surface DonateButtonImg;
extern int32_t DonateButtonWidth, BannerWidth;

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
// The drag of a list: the last pen y, the tick and tick difference of the last step, the
// speeds of the last two steps (pixels per second), the distance still to glide (D,
// positive moves the content up) and the milliseconds it is spread over (T), and whether
// the list is beyond an end on its way back.
extern int32_t LastPenY;
extern DWORD LastMoveTime, LastMoveDt;
extern double DragSpeed, PreviousDragSpeed, FlingDistance;
extern DWORD FlingTime;
extern BYTE SpringBack;
// The sleep-timer Start button, the two theme buttons and the theme popup's button.
extern BYTE StartPressed, SaveThemePressed, LoadThemePressed, PopupButtonPressed;
// The band of the sleep-timer page's wheels (set by that page's layout).
extern int32_t WheelTop, WheelBottom;
// The scroll bar's opacity (0..16) and the credit marquee's position.
extern BYTE ScrollBarAlpha;
extern double MarqueeX;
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

// ---- the option table (BuildOptionTable; the page titles from LoadUiTexts) ----------------
extern OptionTableData OptionTable;
// The rows other code finds: the password row, the GIF speed row (GIF endless follows it),
// the sleep-timer, lock-sound, unlock-sound, vibration-LED and haptic-feedback rows; and
// the theme page's number counted from 1.
extern RowLocator PasswordRowAt, GifSpeedRowAt, SleepTimerRowAt, LockSoundRowAt, UnlockSoundRowAt;
extern RowLocator VibrationLedRowAt, HapticRowAt;
extern BYTE ThemePageNumber;

// ---- the program's texts (LoadUiTexts), each with its capacity ----------------------------
struct UiTextSet {
  WCHAR OK[10], No[10], Yes[10], Save[10], Default[50], Cancel[10];
  WCHAR Left[10], Center[10], Right[10];
  WCHAR EnterNewPw[50], ReenterPw[50], EnterOldPw[50], EnterWrongPw[50];
  WCHAR SleepMuzo[20], Start[10], In[10], Hour[10], Hours[10], Min[10], Mins[10];
  WCHAR On[50], Off[50], Option[10], Settings[50];
  WCHAR NoService[20], FlightMode[20];
  WCHAR FullScreen[50], Thumbnail[50], Framed[50], Lock[50], Unlock[50], Normal[50], Glow[50];
  WCHAR Charging[50], Always[50], MuzoBT[50], OnlyLocked[50], Donate[50];
  WCHAR SaveTheme[20], LoadTheme[20], SavingTheme[50], LoadingTheme[50], InvalidTheme[50], CheckingTheme[50];
  WCHAR BrokenTheme[50], LargeTheme[50], ThemeNotInstalled[50], ThemeNotSaved[50];
};
extern UiTextSet UiText;

// ---- the choosers' preset lists (BuildOptionTable, from the language file) ----------------
// Each setting has its own list; the last entry is that setting's custom slot.
constexpr int kMaxPresets = 6;
constexpr int kPresetCap = 50;
struct PresetList {
  WCHAR entries[kMaxPresets][kPresetCap];
  int count;
};
extern PresetList DateFormatPresets, TimeFormatPresets, Time2FormatPresets, AptTimeFormatPresets,
    AptDateFormatPresets, ClockPathPresets, Clock2PathPresets;
constexpr int kPasswordChoiceCount = 7;
extern WCHAR PasswordChoiceTexts[kPasswordChoiceCount][50];
// The last formatted texts of the two clocks (the previews are rendered again when these
// change).
extern WCHAR LastClockText[20], LastClock2Text[20];

// ---- status row (what the agent forwards) ---------------------------------------------------
extern BYTE BatteryPercent, OnAC, SignalBars;
// The operator's name, logo or flight sign, where it stands and the text it shows.
extern Surface OperatorImage;
extern int32_t OperatorX;
extern WCHAR OperatorText[260];

// ---- password pad (LoadPwGfx) ----------------------------------------------------------------
// The digits typed so far and the first entry of a new PIN ('0'..'9', 0 for an empty place):
// wiped as soon as they have been used.
extern BYTE PwEntry[4], PwFirstEntry[4];
enum : BYTE { PwVerify = 0, PwNew = 1, PwConfirm = 2 };
extern BYTE PwStage, PwWrong;
constexpr int kPwKeyCount = 12;
extern BYTE PwKeyPressed[kPwKeyCount];  // by cell, bottom row first
extern Surface PadImage, PwBoxImg, PwKeyImg, PwAsteriskImg, PwBackImg, PwCancelImg, PwPromptImg, PwBandImg;
extern Surface PwDigitImg[10];
extern int32_t PwGap, PwGridY;

// ---- sleep-timer page (LoadTimerGfx) ---------------------------------------------------------
// The wheels' scroll positions (-k x WheelPitch shows k) and the distance of two values.
extern int32_t HourOffset, MinuteOffset, WheelPitch;
extern Surface TimerPageImage, StartButtonImg, WheelRollImg, WheelCoverImg, StartTextImg;
extern Surface TimerDigitImg[10], HourTextImg, HoursTextImg, MinTextImg, MinsTextImg;
extern int32_t CoverY, DigitWidth, StartButtonX, StartButtonY;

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
// The popup's title: saving, checking a package, loading it.
enum : BYTE { ThemeTitleSaving = 0, ThemeTitleChecking = 1, ThemeTitleLoading = 2 };
extern std::atomic<BYTE> ThemeTitleKind;
// Why a job stopped, shown in the popup's third line with ThemeFailureName (a package
// entry or file); the worker writes the name before the kind.
enum : BYTE { ThemeOk = 0, ThemeMissedFile, ThemeBrokenFile, ThemeTooLarge, ThemeNotInstalled, ThemeNotSaved };
extern std::atomic<BYTE> ThemeFailure;
extern WCHAR ThemeFailureName[MAX_PATH];

// ---- theme page and popup (window thread) -----------------------------------------------------
// The page's background with its title, the progress bar's two images, the popup's box
// and button (two halves), the captions and the popup's three text lines.
extern Surface ThemePageImage, TbarOnImg, TbarOffImg, PopupBoxImg, PopupButtonImg;
extern Surface SaveThemeTextImg, LoadThemeTextImg, PopupCancelImg, PopupTitleImg, PopupLine2Img, PopupLine3Img;
extern int32_t ThemeButtonX, SaveButtonY, LoadButtonY, ThemePopupX, ThemePopupY;
extern int32_t ThemePopupButtonX, ThemePopupButtonY, ThemeBarX, ThemeBarY, PopupButtonHalf;
extern BYTE ThemePopupAlpha;  // the popup's fade, 0..32
