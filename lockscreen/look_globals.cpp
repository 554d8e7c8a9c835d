// The definitions of look_globals.h.
#include "look_globals.h"

// Screen positions all start at zero and mean nothing until the layout has run, so drawing must
// come after it.
int NoticeY = 0, NoticeBottomY = 0, NoticeStartX = 0;
int SliderTextX = 0, SliderTextY = 0, AnswerCaptionX = 0, IgnoreCaptionX = 0, CaptionY = 0;
int WeatherIconX = 0, WeatherIconY = 0, WeatherTextX = 0, WeatherTextY = 0;
// OwnerX and OwnerY are set by LoadOwnerInfo from the size of the rendered owner line.
int BannerY = 0, OwnerX = 0, OwnerY = 0, PadKeyY = 0;
int BatteryIconX = 0, BatteryBarX = 0, TopCentreIconX = 0;
int ClockX = 0, ClockBgX = 0, AmPmHandX = 0, HourHandX = 0, MinuteHandX = 0, SecondHandX = 0, ClockHeight = 0;
int InfoTopY = 0, DateX = 0, AlarmX = 0, AlarmY = 0, ApptTopY = 0, LastCallY = 0;
int PlayX = 0, ForwardX = 0, BackwardX = 0, MusicButtonsY = 0, MusicBarY = 0;
int PopupX = 0, PopupY = 0, PopupIconX = 0, PopupIconY = 0, PopupIconSrcX = 0;
int BatteryY = 0, Battery1X = 0, Battery2X = 0, Battery3X = 0;
int VcBarLeftX = 0, VcTopY = 0, VcBarRightX = 0, VcBarX = 0, VcPanelX = 0, VcButtonY = 0, VcButtonBottomY = 0;
int PictureX = 0, PictureY = 0, CallerLineX = 0, CallerNumberX = 0, CallerSecondY = 0;

BYTE WeatherAlpha = 0, ApptAlpha = 0, MusicPanelAlpha = 0, BatteryViewAlpha = 0;
BYTE ChargePulse = 29, SyncPulse = 29;
BYTE MusicPanelShown = 0, MusicGfxLoaded = 0;
int BarButtonX = 0;
double BannerPos = 100.0;
DWORD BannerTick = 0;
BYTE WeatherIcon = 0;

int GifFrames = 0;
unsigned GifFrameWidth = 0;
DWORD GifTick = 0;
BYTE CyclingP = 0, CyclingL = 0;
// INVALID_HANDLE_VALUE is the Win32 mark for no handle; a test against null would take these for
// open ones.
HANDLE CycleFindP = INVALID_HANDLE_VALUE, CycleFindL = INVALID_HANDLE_VALUE;
WCHAR CycleWallpaper[MAX_PATH] = {0}, CycleWallpaperL[MAX_PATH] = {0};

BYTE ClockType = ClockDigital, GlyphCount = 0, BlankGlyph = 0, ClockAmPm = 0;
// -1 matches no real hour or minute, so the first time compared with it counts as a change.
int LastHour = -1, LastMinute = -1, LastHourHandPos = -1;
WCHAR TimeText[20] = {0}, HourMinuteText[10] = {0}, DateText[50] = {0}, SmallTimeText[20] = {0};

FILETIME AlarmTime = {0, 0};
WCHAR AlarmTimeText[20] = {0};
WCHAR AlarmText[260] = {0};

// 0xFF lies outside 0 to 100 and is the Windows value for an unknown charge.
BYTE SignalBars = 0, RadioOn = 0, BatteryPercent = 0xFF;
WCHAR OperatorText[30] = {0};
int OperatorX = 0;
double BatteryFill = 0.0;
// The status icons of system.png, in 96-dpi pixels.
const BYTE IconWidth[kIconCount] = {21, 18, 18, 18, 13, 21, 17, 18, 17, 17};
// Runs parallel to IconWidth: icon 1 starts at 23 and is 18 wide, so it ends before icon 2 at 45.
const BYTE IconX[kIconCount] = {0, 23, 45, 66, 89, 110, 152, 170, 188, 206};

// All zeros, so every text is an empty string until LoadLangTexts runs.
LangTexts Texts = {};
