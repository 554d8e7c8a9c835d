// The volume overlays of the lock window: opening over the front program, the bars and
// buttons, the level changes (wave output, the ring level, the sound profile, the phone
// device during a call), pen and keys, and closing. Lock window's thread; changes
// ScreenState, the overlay's globals (lock_globals.h), WallpaperImg, VcBarImg, VcButtonImg.
// The keys and taps on the overlays are key_input's and touch_targets'.
#include "volume_control.h"

#include <algorithm>

#include "image_load.h"
#include "later_screens.h"
#include "lock_globals.h"
#include "lock_media.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "overlay_common.h"
#include "status_bar.h"
#include "transforms.h"
#include "vigil_link.h"

using namespace LockTimer;

static const WCHAR kRingKey[] = u"ControlPanel\\SoundCategories\\Ring";
static const WCHAR kInitVol[] = u"InitVol";
constexpr UINT kIdleCloseMs = 3000;

// ---- pure parts ------------------------------------------------------------------------------

void VolumeBarRows(int n, BYTE rows[kVolumeSegments]) {
  n = std::clamp(n, 0, kVolumeSegments);
  int i = 0;
  auto put = [&](BYTE row, int count) {
    for (int k = 0; k < count && i < kVolumeSegments; k++) rows[i++] = row;
  };
  if (n == 0) {
    put(0, kVolumeSegments);
  } else if (n <= 12) {
    put(0, 13 - n);
    put(1, 1);
    put(2, 1);
    put(3, n);
  } else if (n == 13) {
    put(1, 1);
    put(2, 1);
    put(3, 13);
  } else if (n == 14) {
    put(2, 1);
    put(3, 14);
  } else {
    put(3, kVolumeSegments);
  }
}

DWORD VolumeStepUp(DWORD current, DWORD step) { return std::min<DWORD>(0xFFFF, current + step); }

DWORD VolumeStepDown(DWORD current, DWORD step) { return current > step ? current - step : 0; }

DWORD ToggledVibrateType(DWORD current) {
  return current == SND_SOUNDTYPE_VIBRATE ? SND_SOUNDTYPE_ON : SND_SOUNDTYPE_VIBRATE;
}

DWORD ToggledSilentType(DWORD current) { return current == SND_SOUNDTYPE_NONE ? SND_SOUNDTYPE_ON : SND_SOUNDTYPE_NONE; }

DWORD ChooseHookSwitchDev(DWORD speakerMode, DWORD headsetMode) {
  if (speakerMode & PHONEHOOKSWITCHMODE_ONHOOK) return PHONEHOOKSWITCHDEV_SPEAKER;
  if (headsetMode & PHONEHOOKSWITCHMODE_ONHOOK) return PHONEHOOKSWITCHDEV_HEADSET;
  return PHONEHOOKSWITCHDEV_HANDSET;
}

// ---- levels --------------------------------------------------------------------------------------

// The bar strip's four rows and the button strip's two frames.
static int SegmentH() { return VcBarImg.height / 4; }
static int ButtonW() { return VcButtonImg.width / 2; }

static bool RingMode() { return StatusIcons[0] == 2; }
static bool OverlayUp() { return ScreenState == ScreenVolumeControl || ScreenState == ScreenInCallVolume; }
static void ArmIdleClose(UINT ms) { SetTimer(LockWnd, VOLUME_CONTROL_TIMER, ms, nullptr); }

// The wave output's volume, both channels ORed into one 16-bit value.
static DWORD WaveVolume() {
  DWORD v = 0;
  if (waveOutGetVolume(0, &v) != MMSYSERR_NOERROR) v = 0;
  return (v & 0xFFFF) | (v >> 16);
}

static DWORD RingLevel() {
  DWORD level = 0;
  if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, kRingKey, kInitVol, &level))) level = 0;
  return std::min<DWORD>(level, 5);
}

static void SetProfileType(DWORD type) {
  SNDFILEINFO info = {};
  info.sstType = (SND_SOUNDTYPE)type;
  DebugLog(u"Change SND:%d", (int)type);
  SndSetSound(SND_EVENT_ALL, &info, TRUE);
}

static DWORD ProfileType() {
  SNDFILEINFO info = {};
  if (FAILED(SndGetSound(SND_EVENT_ALL, &info))) return SND_SOUNDTYPE_ON;
  return info.sstType;
}

void SetSoundOn() { SetProfileType(SND_SOUNDTYPE_ON); }

void ToggleVibrate() {
  DWORD next = ToggledVibrateType(ProfileType());
  if (next == SND_SOUNDTYPE_VIBRATE) PostToVigil(WM_Vibrate, 150, 0);
  SetProfileType(next);
}

void ToggleSilent() { SetProfileType(ToggledSilentType(ProfileType())); }

void SetSystemVolume(DWORD v) {
  if (!RingMode()) return SetSoundOn();
  waveOutSetVolume(0, v | v << 16);
}

void SetRingVolume(DWORD level) {
  if (!RingMode()) return SetSoundOn();
  RegistrySetDWORD(HKEY_CURRENT_USER, kRingKey, kInitVol, level);
}

void PlayRingSample() {
  DWORD level = RingLevel();
  DWORD saved = WaveVolume();
  DWORD sample = level * kVolumeKeyStep;
  waveOutSetVolume(0, sample | sample << 16);
  MessageBeep(MB_OK);
  waveOutSetVolume(0, saved | saved << 16);
}

static void SystemVolumeTo(DWORD v) {
  ArmIdleClose(kIdleCloseMs);
  DebugLog(u"New VC:%d", (int)v);
  SetSystemVolume(v);
}

static void InCallVolumeTo(DWORD v) {
  ArmIdleClose(kIdleCloseMs);
  DebugLog(u"New InCallVC:%d", (int)v);
  SetInCallVolume(v);
}

void SystemVolumeUp(DWORD current, DWORD step) { SystemVolumeTo(VolumeStepUp(current, step)); }
void SystemVolumeDown(DWORD current, DWORD step) { SystemVolumeTo(VolumeStepDown(current, step)); }
void InCallVolumeUp(DWORD current, DWORD step) { InCallVolumeTo(VolumeStepUp(current, step)); }
void InCallVolumeDown(DWORD current, DWORD step) { InCallVolumeTo(VolumeStepDown(current, step)); }

// ---- the phone device ----------------------------------------------------------------------------

bool OpenInCallPhone() {
  if (InCallPhone) return true;
  DWORD devices = 0, version = 0x20000;
  PHONEINITIALIZEEXPARAMS params = {};
  params.dwTotalSize = PHONEINITIALIZEEXPARAMS_DEVICE_SIZE;
  params.dwOptions = PHONEINITIALIZEEXOPTION_USEEVENT;
  LONG r = phoneInitializeEx(&InCallPhoneApp, nullptr, nullptr, nullptr, &devices, &version, &params);
  LogPrint(u"IC 1: %d", (int)r);
  if (r != 0) {
    InCallPhoneApp = 0;
    return false;
  }
  PHONEEXTENSIONID ext = {};
  r = phoneNegotiateAPIVersion(InCallPhoneApp, 0, 0x20000, 0x20000, &version, &ext);
  LogPrint(u"IC 2: %d", (int)r);
  if (r == 0) {
    r = phoneOpen(InCallPhoneApp, 0, &InCallPhone, version, 0, 0, PHONEPRIVILEGE_OWNER);
    LogPrint(u"IC 3: %d", (int)r);
  }
  if (r != 0) {
    // Nothing stays open for a phone that could not be used.
    InCallPhone = 0;
    phoneShutdown(InCallPhoneApp);
    InCallPhoneApp = 0;
    return false;
  }
  // The device's record is longer than the fixed part the platform fills.
  alignas(PHONESTATUS) BYTE record[359] = {};
  PHONESTATUS* status = reinterpret_cast<PHONESTATUS*>(record);
  status->dwTotalSize = sizeof record;
  r = phoneGetStatus(InCallPhone, status);
  LogPrint(u"IC GetStatus(%d) sp=%d he=%d ha=%d", (int)r, (int)status->dwSpeakerHookSwitchMode,
           (int)status->dwHeadsetHookSwitchMode, (int)status->dwHandsetHookSwitchMode);
  HookSwitchDev = ChooseHookSwitchDev(status->dwSpeakerHookSwitchMode, status->dwHeadsetHookSwitchMode);
  LogPrint(u"IC Hook: %d", (int)HookSwitchDev);
  return true;
}

void CloseInCallPhone() {
  if (InCallPhone) phoneClose(InCallPhone);
  InCallPhone = 0;
  if (InCallPhoneApp) phoneShutdown(InCallPhoneApp);
  InCallPhoneApp = 0;
}

DWORD GetInCallVolume() {
  DWORD v = 0;
  LONG r = phoneGetVolume(InCallPhone, HookSwitchDev, &v);
  DebugLog(u"GetInCallVolume: %d(%d)", (int)v, (int)r);
  return r == 0 ? v : 0;
}

void SetInCallVolume(DWORD v) {
  LONG r = phoneSetVolume(InCallPhone, HookSwitchDev, v);
  LogPrint(u"SetInCallVolumeV: %d(%d) %d", (int)v, (int)HookSwitchDev, (int)r);
  r = phoneSetGain(InCallPhone, HookSwitchDev, v);
  LogPrint(u"SetInCallVolumeG: %d(%d) %d", (int)v, (int)HookSwitchDev, (int)r);
}

// ---- opening and closing ---------------------------------------------------------------------------

static void LayoutVolumeControl() {
  const int barW = VcBarImg.width;
  VcBarLeftX = (sysWidth / 2 - barW) / 2 + 10;
  VcBarRightX = sysWidth / 2 + VcBarLeftX - 10;
  VcBarX = (sysWidth - barW) / 2;
  VcTopY = (sysHeight - 4 * VcBarImg.height - 2 * VcButtonImg.height) / 2;
  VcPanelX = (sysWidth - ButtonW()) / 2;
  VcButtonY = VcTopY + kVolumeSegments * SegmentH() + SystemTextImg.height;
  VcButtonBottomY = VcButtonY + VcButtonImg.height;
  DebugLog(u"VC bars %d,%d %d top %d seg %d buttons %d,%d %dx%d", VcBarLeftX, VcBarRightX, VcBarX, VcTopY, SegmentH(),
           VcPanelX, VcButtonY, ButtonW(), VcButtonImg.height);
}

static void MakeVolumeBackground() {
  if (TransparentVC) return CaptureDimmedScreen(11, false);
  swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\vcbg.png", InstallDir);
  if (!LoadSurface(ScratchImg, Display, PathBuf, 0, sysWidth, sysHeight, 0)) UnloadSurface(ScratchImg, 0);
  ResumeDisplay(Display);
  BeginDraw(Display);
  ClearScreen(Display, 0);
  if (SurfaceHasPixels(ScratchImg)) DrawImage(ScratchImg, Display, 0, 0, RopBlend, kAlphaFull);
  LoadSurface(WallpaperImg, Display, nullptr, 0, 0, 0, 0);
  EndDraw(Display);
  UnloadSurface(ScratchImg, 1);
}

void StartVolumeControl() {
  if (TalkingFlag || DialingFlag) {
    if (!OpenInCallPhone()) return;
    ScreenState = ScreenInCallVolume;
    swprintf(PathBuf, MAX_PATH, u"%s\\gfx\\vcibar.png", InstallDir);
    LoadGfxOrEmpty(VcBarImg, PathExists(PathBuf) ? u"vcibar.png" : u"vcbar.png");
    UnloadSurface(VcButtonImg, 1);
  } else {
    LoadGfxOrEmpty(VcButtonImg, u"vcbutton.png");
    ScreenState = ScreenVolumeControl;
    LoadGfxOrEmpty(VcBarImg, u"vcbar.png");
  }
  PostToVigil(WM_VolumeControl, 1, 0);
  LayoutVolumeControl();
  PrevForegroundWnd = GetForegroundWindow();
  VibratePressed = SilentPressed = VolumeChanged = RingVolumeChanged = 0;
  MakeVolumeBackground();
  UpdateSmallTime();
  ResumeDisplay(Display);
  DebugLog(u"Start Volume Control");
  WakeScreenTimer(0);
  SetFocus(LockWnd);
  ArmIdleClose(kIdleCloseMs);
}

void VolumeControl2Normal() {
  if (!OverlayUp()) return;
  PostToVigil(WM_VolumeControl, 0, 0);
  DebugLog(u"VolumeControl2Normal %0X", (unsigned)(uintptr_t)PrevForegroundWnd);
  KillTimer(LockWnd, VOLUME_CONTROL_TIMER);
  ScreenState = ScreenNormal;
  ReturnFront();
  ReloadLockBackground();
  CloseInCallPhone();
}

// ---- drawing ------------------------------------------------------------------------------------------

int DrawVolumeBar(int x, int count) {
  BYTE rows[kVolumeSegments];
  VolumeBarRows(count, rows);
  const int seg = SegmentH();
  int y = VcTopY;
  for (BYTE row : rows) {
    DrawImage(VcBarImg, Display, x, y, VcBarImg.width, seg, 0, row * seg, RopBlend, 29);
    y += seg;
  }
  return y;
}

static void DrawOverlayTop() {
  DrawFullScreen(WallpaperImg, Display, kAlphaFull);
  if (TransparentVC) return;
  DrawTopBar(12);
  DrawStatusIcons();
  DrawImage(SmallTimeImg, Display, (sysWidth - SmallTimeImg.width) / 2, 1, RopColorKey, kAlphaFull);
}

static void DrawCaptionUnder(const Surface& caption, int barX, int y) {
  DrawImage(caption, Display, barX + (VcBarImg.width - caption.width) / 2, y, RopColorKey, 29);
}

// A toggle of the panel: lit when its mode is on, dimmed while the pen holds it.
struct ToggleState {
  bool active = false;
  bool pressed = false;
};
static void DrawToggleButton(int y, ToggleState state, const Surface& caption) {
  const int w = ButtonW();
  DrawImage(VcButtonImg, Display, VcPanelX, y, w, 0, state.active ? w : 0, 0, RopBlend, 30);
  DrawImage(caption, Display, (sysWidth - caption.width) / 2, y + (VcButtonImg.height - caption.height) / 2,
            RopColorKey, kAlphaFull);
  if (state.pressed) DrawImage(VcButtonImg, Display, VcPanelX, y, w, 0, 0, 0, RopBlend, 20);
}

void DrawVolumeControl() {
  DrawOverlayTop();
  int y = DrawVolumeBar(VcBarLeftX, (int)(WaveVolume() / kVolumeLevelStep));
  DrawCaptionUnder(SystemTextImg, VcBarLeftX, y);
  y = DrawVolumeBar(VcBarRightX, (int)(3 * RingLevel()));
  DrawCaptionUnder(RingtoneTextImg, VcBarRightX, y);
  DrawToggleButton(VcButtonY, {.active = StatusIcons[0] == 3, .pressed = VibratePressed != 0}, VibrateTextImg);
  DrawToggleButton(VcButtonBottomY, {.active = StatusIcons[0] == 1, .pressed = SilentPressed != 0}, SilentTextImg);
}

void DrawInCallVolume() {
  DrawOverlayTop();
  int y = DrawVolumeBar(VcBarX, (int)(GetInCallVolume() / kVolumeLevelStep));
  DrawCaptionUnder(VolumeTextImg, VcBarX, y);
}

// ---- drags ---------------------------------------------------------------------------------------------

static bool OnBar(int barX, int x, int y) {
  const int seg = SegmentH();
  return x >= barX && x < barX + VcBarImg.width && y >= VcTopY - 4 * seg && y < VcTopY + 19 * seg;
}

void DragVolumeControl(int x, int y) {
  if (VibratePressed || SilentPressed) return;
  const int r = (y - VcTopY) / std::max(1, SegmentH());
  if (OnBar(VcBarLeftX, x, y)) {
    DWORD c = WaveVolume();
    int l = (int)(c / kVolumeLevelStep);
    if (r > 16 - l) {
      SystemVolumeTo(VolumeStepDown(c, kVolumeLevelStep));
      VolumeChanged = 1;
    } else if (r < 14 - l) {
      SystemVolumeTo(VolumeStepUp(c, kVolumeLevelStep));
      VolumeChanged = 1;
    }
  } else if (OnBar(VcBarRightX, x, y)) {
    ArmIdleClose(kIdleCloseMs);
    int level = (int)RingLevel();
    int top = kVolumeSegments - 3 * level;
    int next = r > top + 1 ? std::max(0, level - 1) : r < top - 1 ? std::min(5, level + 1) : level;
    if (next != level) {
      SetRingVolume((DWORD)next);
      RingVolumeChanged = 1;
    }
  } else {
    ArmIdleClose(0);
    return;
  }
  WakeScreenTimer(0);
}

void DragInCallVolume(int x, int y) {
  if (!OnBar(VcBarX, x, y)) {
    ArmIdleClose(0);
    return;
  }
  const int r = (y - VcTopY) / std::max(1, SegmentH());
  DWORD c = GetInCallVolume();
  int l = (int)(c / kVolumeLevelStep);
  if (r > 16 - l) {
    InCallVolumeTo(VolumeStepDown(c, kVolumeLevelStep));
    VolumeChanged = 1;
  } else if (r < 14 - l) {
    InCallVolumeTo(VolumeStepUp(c, kVolumeLevelStep));
    VolumeChanged = 1;
  }
  WakeScreenTimer(0);
}
