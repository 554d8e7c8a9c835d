// The lock screen's options from the settings store (lock_settings.h). Window thread, at
// start; writes the option globals of lock_globals.h.
#include "lock_settings.h"

#include <cstring>

#include "lock_globals.h"
#include "option_read.h"

// Options are read by the rule the agent reads them by (option_read.h): whatever their
// stored type, a value of the wrong size is absent and leaves the built-in value.
static bool ReadFlag(HKEY key, const WCHAR* name, BYTE* out) {
  // Callers may pass the option global itself as out and ignore the result.
  return ReadOptionByte(key, name, out) == OptionRead::Read;
}

bool ReadTextValue(HKEY key, const WCHAR* name, WCHAR* out, size_t cap) {
  if (!out || cap == 0) return false;
  // Read into a local buffer first, so that out is touched only once the text is known to fit.
  WCHAR tmp[MAX_PATH + 1];
  // Limits cap to the size of tmp; the byte count passed to the registry is derived from it.
  if (cap > MAX_PATH + 1) cap = MAX_PATH + 1;
  DWORD got = (DWORD)(cap * sizeof(WCHAR));
  LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, (LPBYTE)tmp, &got);
  if (rc == ERROR_MORE_DATA) {
    LogPrint(u"%s: stored text is longer than %d characters, ignored", name, (int)cap - 1);
    return false;
  }
  if (rc != ERROR_SUCCESS) return false;
  size_t n = got / sizeof(WCHAR);
  // Drops one stored terminator so that n counts characters only. With cap 20, 19 characters plus
  // terminator give n = 19 and fit, while 20 characters without one give n = 20 and are refused
  // below.
  if (n > 0 && tmp[n - 1] == 0) n--;
  if (n >= cap) {
    LogPrint(u"%s: stored text is longer than %d characters, ignored", name, (int)cap - 1);
    return false;
  }
  // In bounds because n is below cap here, and cap is at most the size of tmp.
  tmp[n] = 0;
  // A terminator inside the data ends the text, as it would on the device.
  std::memcpy(out, tmp, (n + 1) * sizeof(WCHAR));
  return true;
}

static void Trim(WCHAR* text) {
  WCHAR* t = TrimSpaces(text);
  // Source and destination overlap in the same buffer, hence memmove; the + 1 carries the
  // terminator along.
  if (t && t != text) std::memmove(text, t, (wcslen(t) + 1) * sizeof(WCHAR));
}

// ReadLockSettings does not call this, and an option missing from the store mostly keeps what its
// global already held. Some values here are only placeholders: UnreadIconCount, TextColour and the
// time formats get their working values in ReadLockSettings.
void SetBuiltInSettings() {
  DebugOn = false;
  OffLCD = 17;
  BlankScreen = 0;
  ACOffLCD = 0;
  ACBlankScreen = 0;
  DpadOn = 0;
  UnreadIconCount = 0;
  ShowAppointment = 0;
  AppointmentLine = 0;
  AlignAppointment = 1;
  ShowAlarm = 1;
  ShowWeather = 0;
  CallerID = 0;
  Slide2Answer = 0;
  Slide2End = 0;
  AnsaEndKey = 1;
  AnsaAnsKey = 0;
  SendBusySMS = 0;
  DisplayMode = 1;
  NoSoftKey = 0;
  GifSpeed = 0;
  GifEndless = 0;
  WallpaperRandom = 0;
  TopmostCurtain = 1;
  TopCurtain = 1;
  BottomCurtain = 1;
  VolumeControl = 0;
  TransparentVC = 0;
  NoMuzo = 0;
  MuzoControl = 1;
  ShowMMS = 0;
  ShowBattery = 1;
  Unlock2Home = 0;
  IgnoreScreenRotation = 0;
  DigitalBattery = 0;
  SliderInertia = 0;
  HapticFeedback = 0;
  LockNotification = 0;
  AutoDismissNotification = 0;
  AutoMarkReadSMS = 0;
  AutoMarkReadEmail = 0;
  PasswordTime = 0;
  ShowOwnerInfo = 0;
  CanonicalFormat = 0;
  CanonicalPrefix = 1;
  TextColour = 0;
  ShadowColour = 0;
  TextShadow = 0;
  TextShadowFlags[0] = TextShadowFlags[1] = 0;
  CurtainAlpha = 15;
  ApptShownCount = 0;
  GifFrameDelay = 0.0;
  TimeFormat[0] = SmallTimeFormat[0] = TimeFormat1[0] = Time2Format[0] = 0;
  DateFormat[0] = AppointmentTimeFormat[0] = AppointmentDateFormat[0] = 0;
  Wallpaper[0] = WallpaperL[0] = 0;
  wcscpy_s(ClockPath, u"clock\\");
  ClockPath1[0] = Clock2Path[0] = 0;
}

// Reads the stored values, then applies limits and the rules by which one option overrides
// another, and last reads the texts. The overrides have to follow the reads, or a stored value
// would undo them.
void ReadLockSettings() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    LogPrint(u"ReadLockSettings: cannot open the settings key");
    // Leaves before any global is written, so the fallbacks for the time and date formats below
    // are not applied either.
    return;
  }
  // DebugOn is not a BYTE, so it goes through a local. It is read first so that it already governs
  // the debug logging further down.
  BYTE debug = DebugOn ? 1 : 0;
  if (ReadFlag(key, RegValue::DebugOn, &debug)) DebugOn = debug != 0;
  ReadFlag(key, RegValue::OffLCD, &OffLCD);
  ReadFlag(key, RegValue::BlankScreen, &BlankScreen);
  ReadFlag(key, RegValue::ACOffLCD, &ACOffLCD);
  ReadFlag(key, RegValue::ACBlankScreen, &ACBlankScreen);
  ReadFlag(key, RegValue::DpadOn, &DpadOn);
  BYTE showTask = 1;
  ReadFlag(key, RegValue::ShowTask, &showTask);
  // Showing tasks adds one icon: 8 with them, 7 without. A missing value counts as shown.
  UnreadIconCount = showTask ? 8 : 7;
  ReadFlag(key, RegValue::ShowAppointment, &ShowAppointment);
  ReadFlag(key, RegValue::AppointmentLine, &AppointmentLine);
  ReadFlag(key, RegValue::AlignAppointment, &AlignAppointment);
  if (AlignAppointment > 2) AlignAppointment = 2;
  ReadFlag(key, RegValue::ShowAlarm, &ShowAlarm);
  ReadFlag(key, RegValue::ShowWeather, &ShowWeather);
  ReadFlag(key, RegValue::CallerID, &CallerID);
  ReadFlag(key, RegValue::Slide2Answer, &Slide2Answer);
  ReadFlag(key, RegValue::Slide2End, &Slide2End);
  ReadFlag(key, RegValue::AnsaEndKey, &AnsaEndKey);
  ReadFlag(key, RegValue::AnsaAnsKey, &AnsaAnsKey);
  ReadFlag(key, RegValue::SendBusySMS, &SendBusySMS);
  ReadFlag(key, RegValue::DisplayMode, &DisplayMode);
  DisplayMode = ClampDisplayMode(DisplayMode);
  ReadFlag(key, RegValue::NoSoftKey, &NoSoftKey);
  ReadFlag(key, RegValue::GifSpeed, &GifSpeed);
  ReadFlag(key, RegValue::GifEndless, &GifEndless);
  ReadFlag(key, RegValue::WallpaperRandom, &WallpaperRandom);
  ReadFlag(key, RegValue::TopmostCurtain, &TopmostCurtain);
  ReadFlag(key, RegValue::TopCurtain, &TopCurtain);
  ReadFlag(key, RegValue::BottomCurtain, &BottomCurtain);
  ReadFlag(key, RegValue::VolumeControl, &VolumeControl);
  ReadFlag(key, RegValue::TransparentVC, &TransparentVC);
  ReadFlag(key, RegValue::NoMuzo, &NoMuzo);
  ReadFlag(key, RegValue::MuzoControl, &MuzoControl);
  ReadFlag(key, RegValue::ShowMMS, &ShowMMS);
  ReadFlag(key, RegValue::ShowBattery, &ShowBattery);
  ReadFlag(key, RegValue::Unlock2Home, &Unlock2Home);
  ReadFlag(key, RegValue::IgnoreScreenRotation, &IgnoreScreenRotation);
  ReadFlag(key, RegValue::DigitalBattery, &DigitalBattery);
  ReadFlag(key, RegValue::SliderInertia, &SliderInertia);
  if (SliderInertia > kMaxSliderInertia) SliderInertia = kMaxSliderInertia;
  ReadFlag(key, RegValue::HapticFeedback, &HapticFeedback);
  ReadFlag(key, RegValue::LockNotification, &LockNotification);
  ReadFlag(key, RegValue::AutoDismissNotification, &AutoDismissNotification);
  ReadFlag(key, RegValue::AutoMarkReadSMS, &AutoMarkReadSMS);
  ReadFlag(key, RegValue::AutoMarkReadEmail, &AutoMarkReadEmail);
  // These three depend on LockNotification and are forced off without it, whatever the store
  // holds.
  if (!LockNotification) AutoDismissNotification = AutoMarkReadSMS = AutoMarkReadEmail = 0;
  DWORD passwordTime = 0;
  ReadOptionDword(key, RegValue::PasswordTime, &passwordTime);
  // Larger values are cut, so 100000 becomes 86400. The local starts at 0, so a missing value sets
  // PasswordTime to 0 rather than keeping the old one.
  if (passwordTime > 86400) passwordTime = 86400;
  PasswordTime = (int64_t)passwordTime;
  DebugLog(u"PasswordTime %d", (int)passwordTime);
  ReadFlag(key, RegValue::ShowOwnerInfo, &ShowOwnerInfo);
  ReadFlag(key, RegValue::CanonicalFormat, &CanonicalFormat);
  ReadOptionDword(key, RegValue::CanonicalPrefix, &CanonicalPrefix);
  if (CanonicalPrefix > 998) CanonicalPrefix = 998;
  TextColour = 0xFFFFFF;
  ShadowColour = 0;
  ReadFlag(key, RegValue::TextShadow, &TextShadow);
  // The shadow needs both the option and a ScaleUnit above 1, so ScaleUnit must be set before this
  // runs. RenderLine passes the two flags on as shadow and shadow offset.
  TextShadowFlags[0] = TextShadowFlags[1] = (TextShadow != 0 && ScaleUnit > 1) ? 1 : 0;
  ReadFlag(key, RegValue::CurtainAlpha, &CurtainAlpha);

  // Capped before the copy below, so that ApptShownCount starts equal to ShowAppointment;
  // ToggleAppointments tests for that equality to decide whether to fold to one line.
  if (ShowAppointment > 6) ShowAppointment = 6;
  ApptShownCount = ShowAppointment;
  if (GifSpeed > 10) GifSpeed = 10;
  // Dividing by 10.0 keeps the fraction: a GifSpeed of 3 gives 0.3, and the maximum of 10 gives
  // 1.0.
  GifFrameDelay = GifSpeed / 10.0;
  // Overrides the stored DpadOn and Slide2Answer, as LoadLockGfx loads no knob or track in this
  // mode.
  if (NoSoftKey) {
    DpadOn = 1;
    Slide2Answer = 0;
  }
  if (IsSmartphone()) DpadOn = 1;
  // Values 1 to 4 are raised to 5, while 0 is left as it is; the same holds for ACOffLCD.
  if (OffLCD >= 1 && OffLCD <= 4) OffLCD = 5;
  if (ACOffLCD >= 1 && ACOffLCD <= 4) ACOffLCD = 5;

  if (!ReadTextValue(key, RegValue::TimeFormat, TimeFormat, 20)) wcscpy_s(TimeFormat, u"H':'mm");
  Trim(TimeFormat);
  wcscpy_s(SmallTimeFormat, TimeFormat);
  // SwitchClock overwrites TimeFormat, so this copy keeps the first clock's format for switching
  // back. It is made after Trim so that both hold the same text.
  wcscpy_s(TimeFormat1, TimeFormat);
  if (!ReadTextValue(key, RegValue::Time2Format, Time2Format, 20)) wcscpy_s(Time2Format, u"H':'mm");
  Trim(Time2Format);
  if (!ReadTextValue(key, RegValue::DateFormat, DateFormat, 50)) wcscpy_s(DateFormat, u"dddd', 'd MMMM");
  if (!ReadTextValue(key, RegValue::AppointmentTimeFormat, AppointmentTimeFormat, 20))
    wcscpy_s(AppointmentTimeFormat, u"h':'mmt");
  Trim(AppointmentTimeFormat);
  // A stored value that is empty or only spaces reads successfully and ends up empty, so the
  // default is applied a second time.
  if (!AppointmentTimeFormat[0]) wcscpy_s(AppointmentTimeFormat, u"h':'mmt");
  ReadTextValue(key, RegValue::AppointmentDateFormat, AppointmentDateFormat, 50);
  Trim(AppointmentDateFormat);
  ReadTextValue(key, RegValue::Wallpaper, Wallpaper, MAX_PATH);
  ReadTextValue(key, RegValue::WallpaperL, WallpaperL, MAX_PATH);
  if (!ReadTextValue(key, RegValue::ClockPath, ClockPath, 30)) wcscpy_s(ClockPath, u"clock\\");
  // Keeps the first clock's folder, since SwitchClock replaces ClockPath with the folder of the
  // clock it changes to.
  wcscpy_s(ClockPath1, ClockPath);
  ReadTextValue(key, RegValue::Clock2Path, Clock2Path, 30);
  RegCloseKey(key);
}

// False when the key cannot be opened or the value cannot be read as a byte; in the first case out
// is not touched.
bool RegReadByte(HKEY root, const WCHAR* subkey, const WCHAR* name, BYTE* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  bool read = ReadFlag(key, name, out);
  RegCloseKey(key);
  return read;
}

bool RegWriteByte(HKEY root, const WCHAR* subkey, const WCHAR* name, BYTE value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  // Stored as one byte of REG_BINARY, which RegReadByte can read back because the option reader
  // goes by size and not by type.
  LONG rc = RegSetValueExW(key, name, 0, REG_BINARY, &value, 1);
  // Flushing writes the change to storage before returning. Its own result is not looked at: the
  // return value tells only whether the value was set.
  RegFlushKey(key);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}
