// The definitions of lock_globals.h. The process-wide objects come first and in this
// order, which is the order they are built in (and destroyed in reverse): the scale shift
// before any metric scaled with it, the display engine before the surfaces that may be
// drawn into it, the log last so that it outlives nothing it would be asked to record.
#include "lock_globals.h"

#include "lock_settings.h"

static const bool ScaleShiftReady = (InitScaleShift(), true);

int TopIconX = ScaleForDisplay(132);
int AlarmIconX = ScaleForDisplay(140);
int TopBarHeight = ScaleForDisplay(16);
BYTE ScaleUnit = (BYTE)ScaleForDisplay(1);
int KnobStep = ScaleForDisplay(32);
BYTE TopIconW = (BYTE)ScaleForDisplay(8);
BYTE AlarmIconW = (BYTE)ScaleForDisplay(11);
BYTE StatusFontHeight = (BYTE)ScaleForDisplay(13);
BYTE LabelFontHeight = (BYTE)ScaleForDisplay(12);
BYTE ButtonFontHeight = (BYTE)ScaleForDisplay(18);
BYTE FontHeight = (BYTE)ScaleForDisplay(14);
int CallerTopY = ScaleForDisplay(22);

DisplayEngine Display;

Surface WallpaperImg, ArrowsImg, TopCurtainImg, BottomCurtainImg, SliderTrackImg, CallerCurtainImg;
Surface ApptSubjectImg[6], ApptTimeImg[6], GlyphSlots[15];
Surface SystemImg, DateImg, OperatorImg, BannerImg, SmallTimeImg, NoticeImg, UnreadCountImg[9];
Surface RedCircleImg, TopBarImg, ButtonImg, PictureImg, AlarmImg, CallerNameImg, LastCallNameImg;
Surface LastCallCaptionImg, LastCallTimeImg, WeatherIconImg, WeatherTextImg, ScratchImg;
Surface PPlayImg, PPauseImg, PForwardImg, PBackwardImg, PPressedImg, PBarButtonImg, PBarOnImg, PBarOffImg;
Surface Battery1Img, Battery2Img, Battery3Img, BatteryGImg, BatteryCImg, SliderTextImg;
Surface AnswerCaptionImg, IgnoreCaptionImg, VcBarImg, VcButtonImg, VibrateTextImg, SilentTextImg;
Surface SystemTextImg, RingtoneTextImg, VolumeTextImg, ButtonTextImg, ActionButtonImg, ActionTextImg;
Surface BatteryTextImg, ConIconImg, BoxImg, PwBoxImg, PwKeyImg, PadTitleImg, PadCurtainImg;
Surface PadStatusImg, OwnerImg, SendTextImg, CancelTextImg, TriangleImg, SliderTextFrames[30];

Brush TopBarBrush, SignalBrush, BlueBrush, RedBrush, BatteryBrush;

LogFile LockLog(u"tovi.log");

// ---- start-up state ----
BYTE PrevAngle = 0;
HINSTANCE InstanceHandle = nullptr;
HWND LockWnd = nullptr;
WCHAR InstallDir[MAX_PATH] = {0};
WCHAR PathBuf[MAX_PATH] = {0};
BYTE StartHidden = 0;
BYTE Initialising = 1;
BYTE LockShown = 0;

int BannerTailWidth = 0;
int NoticeW = 0;
int RedCircleW = 0;
BYTE KnobWidth = 0;
int ConIconW = 0;

// ---- window state ----
BYTE ScreenState = ScreenNormal;
BYTE NotifyTicks = 0;
BYTE MsgTicks = 0;
BYTE RepeatLockCount = 0;
BYTE VigilLocked = 0;
BYTE SyncActive = 0;
BYTE TalkingFlag = 0;
BYTE DialingFlag = 0;
BYTE MuzoStatus = 0;
int MuzoVolume = 0;
DWORD UnreadCount[UnreadKindCount] = {0};
BYTE NoticeAlpha[UnreadKindCount] = {0};
BYTE NotifyIconAlpha[UnreadKindCount] = {0};
BYTE UnreadPressed[UnreadKindCount] = {0};
BYTE MsgType = MsgSms;
BYTE CallerState = CallerNone;
BYTE EmergencyCallState = ECIdle;
WCHAR ShownReminder[20] = {0};
BYTE ECDialRequested = 0;
BYTE ECHangUpSent = 0;
BYTE ECButtonAlpha = 0;
int PenX = 0, PenY = 0;
BYTE UnlockTarget = TargetNone;
BYTE PasswordVerified = 0;
BYTE ButtonPressed1 = 0;
BYTE DrawSuspended = 0;
BYTE LastCallShown = 0;
BYTE LastCallAlpha = 0;
BYTE LastCallFadeStep = 0;
BYTE BusySmsPending = 0;
BYTE ACOnline = 0;
BYTE SweepCount = 0;
BYTE SliderTextAlpha = 0;
BYTE ClockAlpha = 32;
BYTE MusicMode = 0;
BYTE MusicBarGrabbed = 0;
BYTE PlayPressed = 0, ForwardPressed = 0, BackwardPressed = 0;
BYTE VibratePressed = 0, SilentPressed = 0, VolumeChanged = 0, RingVolumeChanged = 0;
BYTE ClockIndex = 0;
BYTE ChargingView = 0;
double GifPos = 1.0;
BYTE PopupAlpha = 0;
BYTE AlbumArtShown = 0;
DWORD ECSeconds = 0;
BYTE ECStatusTicks = 0;
BYTE ECStatusTemporary = 0;
BYTE SavedScreenState = ScreenNormal;
HWND PhoneAppWnd = nullptr;

// ---- timers ----
DWORD OffLCDArmTick = 0;
BYTE ScreenTimerOn = 0;

// ---- slider ----
SliderState Slider;
int SliderY = 0, KnobY = 0, SliderTrackX = 0, SliderMidX = 0, SliderHitY = 0, BottomCurtainY = 0, ScreenCentreX = 0;
int HighlightPos = 0;
DWORD PressTick = 0;
int PressX = 0, PressY = 0;

// ---- options (their built-in values are set by SetBuiltInSettings, below) ----
BYTE OffLCD, BlankScreen, ACOffLCD, ACBlankScreen, DpadOn;
BYTE UnreadIconCount;
BYTE ShowAppointment, AppointmentLine, AlignAppointment, ShowAlarm, ShowWeather;
BYTE CallerID, Slide2Answer, Slide2End, AnsaEndKey, AnsaAnsKey, SendBusySMS;
BYTE DisplayMode, NoSoftKey, GifSpeed, GifEndless, WallpaperRandom;
BYTE TopmostCurtain, TopCurtain, BottomCurtain, VolumeControl, TransparentVC;
BYTE NoMuzo, MuzoControl, ShowMMS, ShowBattery, Unlock2Home, IgnoreScreenRotation;
BYTE DigitalBattery, SliderInertia, HapticFeedback, LockNotification;
BYTE AutoDismissNotification, AutoMarkReadSMS, AutoMarkReadEmail;
int64_t PasswordTime;
BYTE ShowOwnerInfo, CanonicalFormat;
DWORD CanonicalPrefix;
COLORREF TextColour, ShadowColour;
BYTE TextShadow;
BYTE TextShadowFlags[2];
BYTE CurtainAlpha;
BYTE ApptShownCount;
double GifFrameDelay;
WCHAR TimeFormat[20], SmallTimeFormat[20], TimeFormat1[20], Time2Format[20];
WCHAR DateFormat[50], AppointmentTimeFormat[20], AppointmentDateFormat[50];
WCHAR Wallpaper[MAX_PATH], WallpaperL[MAX_PATH];
WCHAR ClockPath[30], ClockPath1[30], Clock2Path[30];
BYTE PasswordLock = 0;

HWND PrevForegroundWnd = nullptr;
HPHONEAPP InCallPhoneApp = 0;
HPHONE InCallPhone = 0;
DWORD HookSwitchDev = PHONEHOOKSWITCHDEV_HANDSET;
int PowerButtonY = 0, PowerButtonW = 0;
int PtButtonGap = 0;

static const bool BuiltInSettingsReady = (SetBuiltInSettings(), true);
