// The state of what the lock screen shows: the layout's positions that the shell does not
// place itself, the fade counters and pulses of the frame, the wallpaper, the clock, the
// status bar and the texts. The shell's own globals (slider band, screen state, options)
// are in lock_globals.h. One thread: plain globals, no locks.
#pragma once

#include <cstdint>

#include "lock_common.h"

// ---- LockLayout: positions in pixels of the current orientation ---------------------------
// The slider band (SliderY, KnobY, SliderTrackX, SliderMidX, SliderHitY, BottomCurtainY,
// ScreenCentreX and the knob's run in Slider) is in lock_globals.h.
extern int NoticeY, NoticeBottomY, NoticeStartX;
extern int SliderTextX, SliderTextY, AnswerCaptionX, IgnoreCaptionX, CaptionY;
extern int WeatherIconX, WeatherIconY, WeatherTextX, WeatherTextY;
extern int BannerY, OwnerX, OwnerY, PadKeyY;
extern int BatteryIconX, BatteryBarX, TopCentreIconX;
extern int ClockX, ClockBgX, AmPmHandX, HourHandX, MinuteHandX, SecondHandX, ClockHeight;
extern int InfoTopY, DateX, AlarmX, AlarmY, ApptTopY, LastCallY;
extern int PlayX, ForwardX, BackwardX, MusicButtonsY, MusicBarY;  // BarX, MusicBarButtonY: slider.cpp
extern int BarX, MusicBarButtonY, BarButtonX;
extern int PopupX, PopupY, PopupIconX, PopupIconY, PopupIconSrcX;
extern int BatteryY, Battery1X, Battery2X, Battery3X;
extern int VcBarLeftX, VcTopY, VcBarRightX, VcBarX, VcPanelX, VcButtonY, VcButtonBottomY;
extern int PictureX, PictureY, CallerLineX, CallerNumberX, CallerSecondY;

// ---- frame: fade counters (0..32), pulses, caption highlight, banner -----------------------
extern BYTE WeatherAlpha, ApptAlpha, MusicPanelAlpha, BatteryViewAlpha;
extern BYTE ChargePulse, SyncPulse;
extern BYTE MusicPanelShown, MusicGfxLoaded;
extern double BannerPos;
extern DWORD BannerTick;
extern BYTE WeatherIcon;  // 0: no weather drawn
constexpr int kHighlightStep = 112;
constexpr int kHighlightLast = 3248;
constexpr int kHighlightOff = 3360;

// ---- wallpaper ---------------------------------------------------------------------------
extern int GifFrames;
extern unsigned GifFrameWidth;
extern DWORD GifTick;
extern BYTE CyclingP, CyclingL;
extern HANDLE CycleFindP, CycleFindL;
extern WCHAR CycleWallpaper[MAX_PATH], CycleWallpaperL[MAX_PATH];

// ---- clock and date ------------------------------------------------------------------------
enum : BYTE { ClockAnalog = 0, ClockDigital = 1, ClockDigitalBg = 2 };
extern BYTE ClockType, GlyphCount, BlankGlyph, ClockAmPm;
extern int LastHour, LastMinute, LastHourHandPos;
extern WCHAR TimeText[20], HourMinuteText[10], DateText[50], SmallTimeText[20];

// ---- next alarm ----------------------------------------------------------------------------
extern FILETIME AlarmTime;        // local time
extern WCHAR AlarmTimeText[20];   // its time of day; empty: no alarm
extern WCHAR AlarmText[260];      // the time and the countdown, as shown

// ---- status bar ----------------------------------------------------------------------------
extern BYTE SignalBars, RadioOn, BatteryPercent;
extern WCHAR OperatorText[30];
extern int OperatorX;
extern double BatteryFill;
constexpr int kIconCount = 10;
extern const BYTE IconWidth[kIconCount];
extern const BYTE IconX[kIconCount];

// ---- texts ---------------------------------------------------------------------------------
struct LangTexts {
  WCHAR s_In[10], s_Day[10], s_Days[10], s_Hour[10], s_Hours[10], s_Minute[10], s_Minutes[10];
  WCHAR s_Unknown[20], s_NoService[20], s_FlightMode[20], s_Tomorrow[10], s_Yesterday[10];
  WCHAR s_Cancel[10], s_EnterPw[30], s_WrongPw[30], s_Emergency[30];
  WCHAR s_Busy[20], s_Invalid[20], s_Calling[20], s_Connected[20];
  WCHAR s_GlydText[30], s_PixaText[30], s_OffaText[30];
  WCHAR s_SendSMS[30], s_BusySMSBody[260];
  WCHAR s_Ignore[10], s_HoldCall[20], s_EndCall[20], s_Answer[20];
  WCHAR s_Owner[30];
};
extern LangTexts Texts;
