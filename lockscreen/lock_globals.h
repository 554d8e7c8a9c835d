// Every piece of process-wide state of the lock screen, in one place: the objects that
// exist before the entry runs, the window's state, the options read at start and the
// slider. One process, one thread: plain globals, no locks.
#pragma once

#include <cstdint>

#include "lock_common.h"
#include "status_icons.h"  // StatusIcons and CellDataType are the library's
#include "slider_physics.h"

// ---- screens ---------------------------------------------------------------------------
enum : BYTE {
  ScreenNormal = 0,
  ScreenCaller = 1,
  ScreenDialing = 2,
  ScreenVolumeControl = 3,
  ScreenInCallVolume = 4,
  ScreenPassword = 7,
  ScreenEmergency = 8,
  ScreenPt = 9,
  ScreenPtOverApp = 10,
  ScreenNotify = 11,
  ScreenMsg = 12,
  ScreenShutDown = 13,
  ScreenMissedCall = 14,
  ScreenTask = 18,
};

enum : BYTE {
  UnreadMissedCall = 0,
  UnreadVoicemail = 1,
  UnreadSms = 2,
  UnreadMms = 3,
  UnreadEmail = 4,
  UnreadFlexMail = 5,
  UnreadWlm = 6,
  UnreadReminder = 7,
  UnreadTask = 8,
  UnreadKindCount = 9,
};

// What the unlock opens (the popup's application); 0 is plain "slide to unlock".
enum : BYTE {
  TargetNone = 0,
  TargetReminder = 11,
  TargetMessage = 12,
  TargetMissedCalls = 14,
  TargetVoicemail = 15,
  TargetFlexMail = 16,
  TargetWindowsLive = 17,
  TargetTasks = 18,
};

// MsgType: which store the message popup shows.
enum : BYTE { MsgSms = 0, MsgMms = 1, MsgEmail = 2 };

// CallerState: the call kind the agent passes with WM_RunCaller.
enum : BYTE { CallerNone = 0, CallerLocked = 1, CallerUnlocked = 2, CallerWaiting = 3, CallerDialing = 4 };

// EmergencyCallState of the emergency pad.
enum : BYTE { ECIdle = 0, ECCalling = 1, ECConnected = 2 };

// ---- process-wide objects, in construction order ----------------------------------------
// The twelve fixed metrics of the layout (96-dpi values shifted by ScaleShift).
extern int TopIconX;
extern int AlarmIconX;
extern int TopBarHeight;
extern BYTE ScaleUnit;
extern int KnobStep;
extern BYTE TopIconW;
extern BYTE AlarmIconW;
extern BYTE StatusFontHeight;
extern BYTE LabelFontHeight;
extern BYTE ButtonFontHeight;
extern BYTE FontHeight;
extern int CallerTopY;

extern DisplayEngine Display;

extern Surface WallpaperImg, ArrowsImg, TopCurtainImg, BottomCurtainImg, SliderTrackImg, CallerCurtainImg;
extern Surface ApptSubjectImg[6], ApptTimeImg[6], GlyphSlots[15];
extern Surface SystemImg, DateImg, OperatorImg, BannerImg, SmallTimeImg, NoticeImg, UnreadCountImg[9];
extern Surface RedCircleImg, TopBarImg, ButtonImg, PictureImg, AlarmImg, CallerNameImg, LastCallNameImg;
extern Surface LastCallCaptionImg, LastCallTimeImg, WeatherIconImg, WeatherTextImg, ScratchImg;
extern Surface PPlayImg, PPauseImg, PForwardImg, PBackwardImg, PPressedImg, PBarButtonImg, PBarOnImg, PBarOffImg;
extern Surface Battery1Img, Battery2Img, Battery3Img, BatteryGImg, BatteryCImg, SliderTextImg;
extern Surface AnswerCaptionImg, IgnoreCaptionImg, VcBarImg, VcButtonImg, VibrateTextImg, SilentTextImg;
extern Surface SystemTextImg, RingtoneTextImg, VolumeTextImg, ButtonTextImg, ActionButtonImg, ActionTextImg;
extern Surface BatteryTextImg, ConIconImg, BoxImg, PwBoxImg, PwKeyImg, PadTitleImg, PadCurtainImg;
extern Surface PadStatusImg, OwnerImg, SendTextImg, CancelTextImg, TriangleImg, SliderTextFrames[30];

extern Brush TopBarBrush, SignalBrush, BlueBrush, RedBrush, BatteryBrush;

extern LogFile LockLog;

// ---- start-up state ----------------------------------------------------------------------
// sysWidth, sysHeight, StartAngle and CurAngle are the library's (utils.h).
extern BYTE PrevAngle;
extern HINSTANCE InstanceHandle;
extern HWND LockWnd;
extern WCHAR InstallDir[MAX_PATH];
extern WCHAR PathBuf[MAX_PATH];
extern BYTE StartHidden;
extern BYTE Initialising;
extern BYTE LockShown;

extern int BannerTailWidth;
extern int NoticeW;
extern int RedCircleW;
extern BYTE KnobWidth;
extern int ConIconW;

// ---- window state ------------------------------------------------------------------------
extern BYTE ScreenState;
// The reminder and the message popup timers each count their own ticks, so that one
// popup's tick limit can never be skipped by the other resetting a shared counter.
extern BYTE NotifyTicks;
extern BYTE MsgTicks;
extern BYTE RepeatLockCount;
extern BYTE VigilLocked;
extern BYTE SyncActive;
extern BYTE TalkingFlag;
extern BYTE DialingFlag;
extern BYTE MuzoStatus;
extern int MuzoVolume;
extern DWORD UnreadCount[UnreadKindCount];
extern BYTE NoticeAlpha[UnreadKindCount];
extern BYTE NotifyIconAlpha[UnreadKindCount];
extern BYTE UnreadPressed[UnreadKindCount];
extern BYTE MsgType;
extern BYTE CallerState;
extern BYTE EmergencyCallState;
extern WCHAR ShownReminder[20];
extern BYTE ECDialRequested;
extern BYTE ECHangUpSent;  // a hang-up was asked for the running emergency call
extern BYTE ECButtonAlpha;
extern int PenX, PenY;
extern BYTE UnlockTarget;
extern BYTE PasswordVerified;
extern BYTE ButtonPressed1;
extern BYTE DrawSuspended;
extern BYTE LastCallShown;
extern BYTE LastCallAlpha;
extern BYTE LastCallFadeStep;
extern BYTE BusySmsPending;
extern BYTE ACOnline;
extern BYTE SweepCount;
extern BYTE SliderTextAlpha;
extern BYTE ClockAlpha;
extern BYTE MusicMode;  // the music player's title is shown on the lock screen
extern BYTE MusicBarGrabbed;
extern BYTE ChargingView;
extern double GifPos;
extern BYTE PopupAlpha;
extern BYTE AlbumArtShown;
extern DWORD ECSeconds;
extern BYTE ECStatusTicks;
extern BYTE ECStatusTemporary;
extern BYTE SavedScreenState;  // the state the power-off screen interrupted
extern HWND PhoneAppWnd;  // the phone application's window, kept while it stays valid

// ---- pressed flags of the touch targets (set at pen down, consumed at pen up) ----------
extern BYTE PlayPressed, ForwardPressed, BackwardPressed;  // BackwardPressed: also the emergency backspace
extern BYTE VibratePressed, SilentPressed, VolumeChanged, RingVolumeChanged;
extern BYTE ClockIndex;  // which of the two clocks is shown

// ---- timers ------------------------------------------------------------------------------
extern DWORD OffLCDArmTick;
extern BYTE ScreenTimerOn;

// ---- slider ------------------------------------------------------------------------------
extern SliderState Slider;
extern int SliderY, KnobY, SliderTrackX, SliderMidX, SliderHitY, BottomCurtainY, ScreenCentreX;
extern int HighlightPos;
extern DWORD PressTick;
extern int PressX, PressY;

// ---- options read at start (the settings reader) -----------------------------------------
// DebugOn is the library's (log_file.h), so its own lines follow the same switch.
extern BYTE OffLCD, BlankScreen, ACOffLCD, ACBlankScreen, DpadOn;
extern BYTE UnreadIconCount;
extern BYTE ShowAppointment, AppointmentLine, AlignAppointment, ShowAlarm, ShowWeather;
extern BYTE CallerID, Slide2Answer, Slide2End, AnsaEndKey, AnsaAnsKey, SendBusySMS;
extern BYTE DisplayMode, NoSoftKey, GifSpeed, GifEndless, WallpaperRandom;
extern BYTE TopmostCurtain, TopCurtain, BottomCurtain, VolumeControl, TransparentVC;
extern BYTE NoMuzo, MuzoControl, ShowMMS, ShowBattery, Unlock2Home, IgnoreScreenRotation;
extern BYTE DigitalBattery, SliderInertia, HapticFeedback, LockNotification;
extern BYTE AutoDismissNotification, AutoMarkReadSMS, AutoMarkReadEmail;
extern int64_t PasswordTime;
extern BYTE ShowOwnerInfo, CanonicalFormat;
extern DWORD CanonicalPrefix;
extern COLORREF TextColour, ShadowColour;
extern BYTE TextShadow;
extern BYTE TextShadowFlags[2];
extern BYTE CurtainAlpha;
extern BYTE ApptShownCount;
extern double GifFrameDelay;
extern WCHAR TimeFormat[20], SmallTimeFormat[20], TimeFormat1[20], Time2Format[20];
extern WCHAR DateFormat[50], AppointmentTimeFormat[20], AppointmentDateFormat[50];
extern WCHAR Wallpaper[MAX_PATH], WallpaperL[MAX_PATH];
extern WCHAR ClockPath[30], ClockPath1[30], Clock2Path[30];
// Read where it is used (the password check), not by the settings reader.
extern BYTE PasswordLock;

// ---- overlays: volume, power-off, busy-SMS prompt -------------------------------------------
// The window that was in front when an overlay opened over it; it gets the front back.
extern HWND PrevForegroundWnd;
extern HPHONEAPP InCallPhoneApp;
extern HPHONE InCallPhone;  // phone device 0 while the in-call overlay is up, else 0
extern DWORD HookSwitchDev;
extern int PowerButtonY, PowerButtonW;
extern int PtButtonGap;
