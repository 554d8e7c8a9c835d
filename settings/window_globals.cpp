// The definitions of window_globals.h. The process-wide objects come first and in this
// order, which is the order they are built in (and destroyed in reverse): the scale shift
// before the sizes scaled with it, the display engine before the surfaces drawn into it,
// the log last so that it outlives everything that may write to it.
#include "window_globals.h"

#include "settings_globals.h"
#include "utils.h"

// SizeHairline1 is defined with the options (the settings reader needs it); it is scaled
// here, with the other sizes, once the scale shift is known.
static const bool ScaleShiftReady = (InitScaleShift(), SizeHairline1 = (BYTE)ScaleForDisplay(1), true);

// The cast keeps only the low eight bits, so a scaled size has to stay at or below 255; a result
// of 260 would be stored as 4. The same holds for the three sizes that follow.
BYTE SizeTitle16 = (BYTE)ScaleForDisplay(16);
BYTE SizeHeader20 = (BYTE)ScaleForDisplay(20);
BYTE SizeMargin10 = (BYTE)ScaleForDisplay(10);
BYTE SizeLabel14 = (BYTE)ScaleForDisplay(14);

DisplayEngine Display;

Surface ArrowImg, TopBarImg, OnOffImg, SpinnerImg, SpinnerZoneImg, ConfirmButtonImg, SystemIconsImg;
Surface ConIconImg, ChargeImg, BackButtonImg, ExitButtonImg, PPressedImg, RowBox, RowBoxFirst, RowBoxLast;
Surface BottomStripImg, MarqueeImg, MenuBitmap, PageBitmap, ScratchSurface;
Surface SaveTextImg, DefaultTextImg, CancelTextImg, ConfirmSuffixImg, YesTextImg, NoTextImg;
Surface OnTextImg, OffTextImg, DonateTextImg;
Surface OptionImg[kOptionCaptionCount];
Surface ChoiceImg[kChoiceCount];
// The two clock previews are rendered again when their own remembered text changes.
// AptTimeFormatTextImg has no such text: UpdateClockText renders it along with TimeFormatTextImg,
// when LastClockText changes.
Surface DateFormatTextImg, TimeFormatTextImg, Time2FormatTextImg, AptTimeFormatTextImg, AptDateFormatTextImg;
Surface ClockPathTextImg, Clock2PathTextImg, WeatherTextImg, DisplayModeTextImg, AlignTextImg;
Surface PasswordTimeTextImg, WallpaperTextImg, WallpaperLTextImg, LockSoundTextImg, UnlockSoundTextImg;
Surface SleepTimerTextImg, ClockImage;
Surface NumberImg[kRowsPerPage];
WCHAR NumberText[kRowsPerPage][16] = {};
Surface DonateButtonImg;
int32_t DonateButtonWidth = 0, BannerWidth = 0;

Brush BrushLightGrey, BrushBlue, BrushDarkBlue, BrushRed;
uint16_t LineGrey = 0;

LogFile SettingsLog(u"tovi Settings.log");

// ---- start-up values ----
int32_t ScreenWidth = 0, ScreenHeight = 0, HalfHeight = 0;
BYTE ScreenAngle = 0, LayoutAngle = 0;
HWND SettingsWnd = nullptr;
HINSTANCE SettingsInstance = nullptr;
WCHAR ProgramFolder[MAX_PATH] = {0};
WCHAR PathBuffer[MAX_PATH] = {0};
BYTE CommandLineMode = CommandLineNone;
int DisplayOpenMode = 0;
BYTE HighestLed = 100;

// ---- window state ----
BYTE SettingsScreen = MenuScreen;
BYTE CurrentPage = 0;
BYTE Started = 0;
BYTE Closing = 0;
BYTE ExitStarted = 0;
BYTE ChooserLaunched = 0;
BYTE RedrawFlag = 0;
BYTE ConfirmAction = ConfirmNone;
// PressedRow starts at kNoRow (255) because 0 is a real row index and can't stand for "none".
BYTE PenIsDown = 0, KeyScroll = 0, SpinnerChanged = 0, PressedRow = kNoRow;
BYTE BottomPressed[BottomButtonCount] = {0, 0, 0, 0};
BYTE YesPressed = 0, NoPressed = 0;
int32_t TouchDownX = 0, TouchDownY = 0;
DWORD TouchDownTime = 0;
int32_t LastPenY = 0;
DWORD LastMoveTime = 0, LastMoveDt = 0;
double DragSpeed = 0.0, PreviousDragSpeed = 0.0, FlingDistance = 0.0;
DWORD FlingTime = 0;
BYTE SpringBack = 0;
BYTE StartPressed = 0, SaveThemePressed = 0, LoadThemePressed = 0, PopupButtonPressed = 0;
int32_t WheelTop = 0, WheelBottom = 0;
BYTE ScrollBarAlpha = 0;
double MarqueeX = 100.0;
BYTE RegisteredWithAgent = 0;

int32_t ScrollOffset = 0, ScrollMin = 0, ScrollRange = 0, ScrollBarHeight = 0;
int32_t MenuScrollMin = 0, MenuScrollRange = 0, MenuScrollOffset = 0;

// ---- layout ----
int32_t HalfWidth = 0, VisibleHeight = 0, ListBottom = 0, BarTop = 0, MarqueeY = 0, StatusIconsRight = 0;
int32_t BatteryLevelX = 0;
int32_t SwitchX = 0, SpinnerX = 0, ScrollBarLeft = 0, ScrollBarRight = 0;
int32_t SwitchWidth = 0, SpinnerWidth = 0, SpinnerZoneWidth = 0;
int32_t ConfirmButtonWidth = 0, ConfirmButtonHeight = 0, ConIconWidth = 0, ChargeFrameWidth = 0;
// Zero until the layout is known, and RenderPreviewText and RenderPathText take their heights from
// it, so the layout has to come before them. As a BYTE it holds at most 255; 2 * RowHeight is
// computed as int, so 200 gives 400 without wrapping.
BYTE RowHeight = 0;
int32_t MarqueeLinkWidth = 0;
RECT BottomButtonRect[BottomButtonCount] = {};
RECT YesButtonRect = {}, NoButtonRect = {};

// ---- option table ----
OptionTableData OptionTable = {};
RowLocator PasswordRowAt = {0, 2}, GifSpeedRowAt = {5, 3}, SleepTimerRowAt = {7, 4}, LockSoundRowAt = {8, 0};
RowLocator UnlockSoundRowAt = {8, 1}, VibrationLedRowAt = {8, 3}, HapticRowAt = {8, 4};
// Counted from 1, so it is kThemePage + 1 (9 + 1 = 10); the two have to change together.
BYTE ThemePageNumber = 10;

// ---- texts ----
UiTextSet UiText = {};

// All lists start with count 0 and empty entries. An entry holds 49 characters and its terminator,
// the length RenderPreviewText sizes its buffer for: 49 + newline + 49 + terminator is 100 of its
// 102 places.
PresetList DateFormatPresets = {}, TimeFormatPresets = {}, Time2FormatPresets = {}, AptTimeFormatPresets = {},
           AptDateFormatPresets = {}, ClockPathPresets = {}, Clock2PathPresets = {};
WCHAR PasswordChoiceTexts[kPasswordChoiceCount][50] = {};
// The 20 has to match kTimeTextCap, which UpdateClockText passes as the size when it copies here;
// raising that constant alone would let the copy overrun. Both start empty, so the first real time
// differs and is rendered. A refused format gives "" and compares equal, unless ForgetClockText or
// ForgetClock2Text has put its mark here.
WCHAR LastClockText[20] = {0}, LastClock2Text[20] = {0};

// ---- status row ----
BYTE BatteryPercent = 255, OnAC = 0, SignalBars = 0;
Surface OperatorImage;
int32_t OperatorX = 0;
WCHAR OperatorText[260];

// Four digits fill the array with no room for a terminator, so neither may be handled as a string.
// A typed '0' is the character code 48, distinct from the 0 of an empty place.
BYTE PwEntry[4], PwFirstEntry[4];
BYTE PwStage = PwNew, PwWrong = 0;
BYTE PwKeyPressed[kPwKeyCount];
Surface PadImage, PwBoxImg, PwKeyImg, PwAsteriskImg, PwBackImg, PwCancelImg, PwPromptImg, PwBandImg;
Surface PwDigitImg[10];
int32_t PwGap = 0, PwGridY = 0;

// The value shown is -offset / WheelPitch: with a pitch of 40, an offset of -120 shows 3. Starting
// the pitch at 1 keeps that division defined before the page is laid out.
int32_t HourOffset = 0, MinuteOffset = 0, WheelPitch = 1;
Surface TimerPageImage, StartButtonImg, WheelRollImg, WheelCoverImg, StartTextImg;
Surface TimerDigitImg[10], HourTextImg, HoursTextImg, MinTextImg, MinsTextImg;
int32_t CoverY = 0, DigitWidth = 0, StartButtonX = 0, StartButtonY = 0;

// ---- task bar ----
RECT TaskBarRect = {};
BYTE TaskBarHidden = 0;

HREGNOTIFY MediaNotify[kMediaNotifyCount] = {};

// ---- theme workers ----
HANDLE SaveThemeEvents[2] = {nullptr, nullptr}, LoadThemeEvents[2] = {nullptr, nullptr};
HANDLE SaveThemeThread = nullptr, LoadThemeThread = nullptr;
std::atomic<BYTE> SaveAbort{0}, LoadAbort{0};
std::atomic<BYTE> ThemePopupType{0};
// Atomic because a plain 8-byte double can be read half-written on a 32-bit processor.
std::atomic<double> ThemeProgress{0.0};
std::atomic<BYTE> ThemeTitleKind{0};
// Storing the kind publishes the name written before it, so a reader has to load this first and
// ThemeFailureName after it.
std::atomic<BYTE> ThemeFailure{0};
// A plain array, ordered between the threads only through ThemeFailure.
WCHAR ThemeFailureName[MAX_PATH] = {0};
Surface ThemePageImage, TbarOnImg, TbarOffImg, PopupBoxImg, PopupButtonImg;
Surface SaveThemeTextImg, LoadThemeTextImg, PopupCancelImg, PopupTitleImg, PopupLine2Img, PopupLine3Img;
int32_t ThemeButtonX = 0, SaveButtonY = 0, LoadButtonY = 0, ThemePopupX = 0, ThemePopupY = 0;
int32_t ThemePopupButtonX = 0, ThemePopupButtonY = 0, ThemeBarX = 0, ThemeBarY = 0, PopupButtonHalf = 0;
BYTE ThemePopupAlpha = 0;
