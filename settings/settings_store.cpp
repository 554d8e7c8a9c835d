// The settings store: the schema table and the settings program's reads and writes.
#include "settings_store.h"

#include <cstring>

#include "log_file.h"
#include "reg_export.h"
#include "first_run_notice.h"

// Entry makers. Every option value is read at start; the texts with a fallback get
// their initial text again when their read fails.
#define SB(n, init, dk, dv, lo, hi, cl, lim) \
  {RegValue::n, SettingByte, 1, (WORD)offsetof(SettingsRecord, n), init, nullptr, dk, dv, lo, hi, cl, lim, SettingReadAtStart}
// A one-byte switch with the range 0 to 1. With ClampNone a stored byte outside that range is
// taken as it is, so code testing for exactly 1 and code testing for non-zero can differ on it.
#define FLAG(n, init, dv) SB(n, init, DefaultNumber, dv, 0, 1, ClampNone, 0)
// A four-byte number. The range is recorded in the row, but ClampNone means that a read does not
// enforce it.
#define SD(n, init, dk, dv, lo, hi) \
  {RegValue::n, SettingDword, 4, (WORD)offsetof(SettingsRecord, n), init, nullptr, dk, dv, lo, hi, ClampNone, 0, SettingReadAtStart}
// The size is the member's whole buffer in bytes and bounds what a read accepts. The name n serves
// for RegValue, the member's size and its offset at once, so the registry name constant and the
// SettingsRecord member must be spelled alike.
#define ST(n, text, dk, dv, fl)                                                                      \
  {RegValue::n, SettingText, (WORD)sizeof(SettingsRecord::n), (WORD)offsetof(SettingsRecord, n), 0, text, dk, dv, 0, 0, \
   ClampNone, 0, (BYTE)(SettingReadAtStart | (fl))}

// Start texts for the format and path rows, used by SetInitialSettings and again by the fallback
// when a read fails. The apostrophes quote literal characters in the Windows date and time format
// pictures, so 9:05 comes out as "9:05" with a single H.
#define TIME_FORMAT_INITIAL u"H':'mm"
#define DATE_FORMAT_INITIAL u"dddd', 'd MMMM"
#define APPOINTMENT_TIME_INITIAL u"h':'mmt"
#define CLOCK_PATH_INITIAL u"clock\\"

// One row per registry value, driving the initial values, reads, defaults and writes. The initial
// value and the default are separate columns and can differ: AnsaEndKey and ShowBattery start at 0
// but SetDefaultValues makes them 1. Offsets are stored as WORD, so a member must lie within the
// first 65536 bytes of SettingsRecord. A row without SettingReadAtStart is skipped by the general
// read loop and needs its own reader.
const SettingDef SettingsSchema[] = {
    // General
    FLAG(Autostart, 1, 1),
    FLAG(BlankStart, 1, 1),
    SB(PasswordLock, 0, DefaultKept, 0, 0, 1, ClampNone, 0),
    SD(PasswordTime, 0, DefaultPasswordTime, 0, 0, 43200),
    FLAG(LockNotification, 0, 0),
    FLAG(AutoDismissNotification, 0, 0),
    SB(ShowSMSPreview, 0, DefaultNumber, 0, 0, 1, ClampNeedsLockNotification, 0),
    SB(ShowMMSPreview, 0, DefaultNumber, 0, 0, 1, ClampNeedsLockNotification, 0),
    SB(ShowEmailPreview, 0, DefaultNumber, 0, 0, 1, ClampNeedsLockNotification, 0),
    SB(AutoMarkReadSMS, 0, DefaultNumber, 0, 0, 1, ClampNeedsLockNotification, 0),
    SB(AutoMarkReadEmail, 0, DefaultNumber, 0, 0, 1, ClampNeedsLockNotification, 0),
    // Power
    FLAG(IdleStart, 1, 1),
    SB(OffLCD, 17, DefaultNumber, 17, 0, 60, ClampShortSeconds, 0),
    FLAG(BlankScreen, 0, 0),
    FLAG(BlankOnTalk, 0, 0),
    FLAG(ACIdleStart, 0, 0),
    SB(ACOffLCD, 0, DefaultNumber, 0, 0, 60, ClampShortSeconds, 0),
    FLAG(ACBlankScreen, 0, 0),
    FLAG(ACBlankOnTalk, 0, 0),
    // Information
    ST(DateFormat, DATE_FORMAT_INITIAL, DefaultPreset, 0, SettingTextFallback),
    ST(TimeFormat, TIME_FORMAT_INITIAL, DefaultPreset, 0, SettingTextFallback),
    ST(ClockPath, CLOCK_PATH_INITIAL, DefaultPreset, 0, SettingTextFallback),
    ST(Time2Format, nullptr, DefaultPreset, 0, SettingTextFallback),
    // Default switches the second clock on: its folder is the second preset.
    ST(Clock2Path, nullptr, DefaultPreset, 1, SettingTextFallback),
    FLAG(ShowAlarm, 1, 1),
    FLAG(ShowTask, 1, 1),
    FLAG(ShowMMS, 0, 0),
    SB(ShowWeather, 0, DefaultNumber, 0, 0, 7, ClampAboveLimitToZero, 7),
    FLAG(ShowOwnerInfo, 0, 0),
    FLAG(DigitalBattery, 0, 0),
    // Appointment
    SB(ShowAppointment, 0, DefaultNumber, 0, 0, 6, ClampToLimit, 6),
    SB(AppointmentDays, 7, DefaultNumber, 7, 0, 100, ClampToLimit, 100),
    FLAG(ShowAllDay, 1, 1),
    FLAG(AppointmentLine, 0, 0),
    SB(AlignAppointment, 1, DefaultNumber, 1, 0, 2, ClampToLimit, 2),
    ST(AppointmentDateFormat, nullptr, DefaultPreset, 0, SettingTextFallback),
    ST(AppointmentTimeFormat, APPOINTMENT_TIME_INITIAL, DefaultPreset, 0, SettingTextFallback),
    // Phone
    SB(CallerID, 0, DefaultNumber, 0, 0, 3, ClampNone, 0),
    SB(Slide2Answer, 0, DefaultNumber, 0, 0, 2, ClampNone, 0),
    FLAG(Slide2End, 0, 0),
    FLAG(AnsaAnsKey, 0, 0),
    FLAG(AnsaEndKey, 0, 1),
    FLAG(PowerButtonEndCall, 1, 1),
    FLAG(SendBusySMS, 0, 0),
    FLAG(CanonicalFormat, 0, 0),
    SD(CanonicalPrefix, 1, DefaultNumber, 1, 1, 998),
    FLAG(VolumeControl, 0, 0),
    FLAG(TransparentVC, 0, 0),
    FLAG(InCallVolumeControl, 0, 0),
    // Wallpaper
    ST(Wallpaper, nullptr, DefaultKept, 0, 0),
    ST(WallpaperL, nullptr, DefaultKept, 0, 0),
    SB(ShowBattery, 0, DefaultNumber, 1, 0, 2, ClampToLimit, 2),
    SB(GifSpeed, 0, DefaultNumber, 0, 0, 10, ClampToLimit, 10),
    FLAG(GifEndless, 0, 0),
    SB(WallpaperChangeTime, 0, DefaultNumber, 0, 0, 60, ClampNone, 0),
    FLAG(WallpaperRandom, 0, 0),
    // Appearance
    FLAG(NoSoftKey, 0, 0),
    FLAG(TopmostCurtain, 1, 1),
    FLAG(TopCurtain, 1, 1),
    FLAG(BottomCurtain, 1, 1),
    SB(CurtainAlpha, 15, DefaultNumber, 15, 0, 32, ClampNone, 0),
    SB(TextShadow, 0, DefaultNumber, 0, 0, 2, ClampNone, 0),
    // Music player
    FLAG(MuzoControl, 1, 1),
    FLAG(HPstartMuzo, 1, 1),
    SB(HPcloseMuzo, 0, DefaultNumber, 0, 0, 2, ClampNone, 0),
    FLAG(NoMuzo, 0, 0),
    // Feedback
    ST(LockSound, nullptr, DefaultKept, 0, 0),
    ST(UnlockSound, nullptr, DefaultKept, 0, 0),
    SB(SliderInertia, 0, DefaultNumber, 0, 0, 10, ClampToLimit, 10),
    // The start-up puts the detected LED here before the read; 255 means none.
    SB(VibrationLED, 255, DefaultDetectedLed, 0, 0, 255, ClampNone, 0),
    FLAG(HapticFeedback, 0, 0),
    FLAG(VibrateOnConnect, 0, 0),
    // Others
    FLAG(DpadOn, 0, 0),
    FLAG(UnlockOnRotate, 0, 0),
    SB(ActionOnAC, 1, DefaultNumber, 1, 0, 2, ClampNone, 0),
    FLAG(StylusOutUnlock, 1, 1),
    FLAG(StylusInLock, 0, 0),
    FLAG(Unlock2Home, 0, 0),
    FLAG(IgnoreScreenRotation, 0, 0),
    // Advanced
    FLAG(NoPowerSuspend, 0, 0),
    SB(DisplayMode, 1, DefaultNumber, 1, 0, 2, ClampToLimit, 2),
    FLAG(KoreanSMSpatch, 0, 0),
    FLAG(NoKeyBoardHook, 0, 0),
    FLAG(NoManilaLock, 0, 0),
    FLAG(ExceptionEXEisFG, 1, 1),
    SD(WakeupDelayMS, 500, DefaultNumber, 500, 0, 4000),
    SD(BlankOnTalkDelayMS, 300, DefaultNumber, 300, 0, 4000),
    SD(DelayBootUpMS, 5000, DefaultNumber, 5000, 0, 20000),
    // Without an option row
    SB(DebugOn, 0, DefaultKept, 0, 0, 1, ClampNone, 0),
    SB(DialedID, 0, DefaultKept, 0, 0, 1, ClampNone, 0),
    // Read after the options, and only while the password lock is on.
    {RegValue::SavedPassword, SettingBinary, PIN_RECORD_SIZE, (WORD)offsetof(SettingsRecord, SavedPassword), 0, nullptr,
     DefaultKept, 0, 0, 0, ClampNone, 0, 0},
    // Written and deleted only by the sleep-timer page.
    {RegValue::SleepTimer, SettingBinary, SLEEP_TIMER_SIZE, (WORD)offsetof(SettingsRecord, SleepTimer), 0, nullptr,
     DefaultKept, 0, 0, 0, ClampNone, 0, 0},
    // Read when needed: the agent creates UnlockRunEXE, the chooser writes LoadTheme.
    {RegValue::UnlockRunEXE, SettingText, UNLOCK_RUN_EXE_READ_SIZE, NO_MEMBER, 0, nullptr, DefaultKept, 0, 0, 0, ClampNone,
     0, 0},
    {RegValue::LoadTheme, SettingText, LOAD_THEME_CAP * sizeof(WCHAR), NO_MEMBER, 0, nullptr, DefaultKept, 0, 0, 0,
     ClampNone, 0, 0},
};
// Taken from the table itself, so a new row is picked up by every loop here without a count to
// adjust.
const size_t SettingsSchemaCount = sizeof SettingsSchema / sizeof SettingsSchema[0];

// The values a save writes, in this order. A schema row is not saved unless it is named here:
// Wallpaper, WallpaperL, LockSound, UnlockSound, DebugOn, DialedID and SleepTimer are left out, so
// a save does not touch their stored values. A new option needs an entry here as well as its
// schema row.
const WCHAR* const SaveOrder[] = {
    RegValue::TimeFormat, RegValue::Time2Format, RegValue::DateFormat, RegValue::AppointmentTimeFormat, RegValue::AppointmentDateFormat,
    RegValue::ClockPath, RegValue::Clock2Path, RegValue::SavedPassword, RegValue::Autostart, RegValue::BlankStart, RegValue::PasswordLock,
    RegValue::LockNotification, RegValue::AutoDismissNotification, RegValue::ShowSMSPreview, RegValue::ShowMMSPreview,
    RegValue::ShowEmailPreview, RegValue::AutoMarkReadSMS, RegValue::AutoMarkReadEmail, RegValue::IdleStart, RegValue::OffLCD, RegValue::BlankScreen,
    RegValue::ACIdleStart, RegValue::ACOffLCD, RegValue::ACBlankScreen, RegValue::ShowAppointment, RegValue::AppointmentDays, RegValue::ShowAllDay,
    RegValue::AppointmentLine, RegValue::AlignAppointment, RegValue::DpadOn, RegValue::ShowWeather, RegValue::BlankOnTalk, RegValue::ACBlankOnTalk,
    RegValue::CallerID, RegValue::NoPowerSuspend, RegValue::Slide2Answer, RegValue::Slide2End, RegValue::AnsaAnsKey, RegValue::AnsaEndKey,
    RegValue::PowerButtonEndCall, RegValue::SendBusySMS, RegValue::CanonicalFormat, RegValue::CanonicalPrefix, RegValue::ShowTask, RegValue::ShowAlarm,
    RegValue::DisplayMode, RegValue::NoSoftKey, RegValue::GifSpeed, RegValue::GifEndless, RegValue::WallpaperChangeTime, RegValue::WallpaperRandom,
    RegValue::KoreanSMSpatch, RegValue::TopmostCurtain, RegValue::TopCurtain, RegValue::BottomCurtain, RegValue::TextShadow, RegValue::CurtainAlpha,
    RegValue::UnlockOnRotate, RegValue::ActionOnAC, RegValue::StylusOutUnlock, RegValue::StylusInLock, RegValue::VolumeControl, RegValue::TransparentVC,
    RegValue::InCallVolumeControl, RegValue::NoMuzo, RegValue::MuzoControl, RegValue::NoKeyBoardHook, RegValue::NoManilaLock, RegValue::ShowMMS,
    RegValue::ShowOwnerInfo, RegValue::DigitalBattery, RegValue::ExceptionEXEisFG, RegValue::ShowBattery, RegValue::HPstartMuzo, RegValue::HPcloseMuzo,
    RegValue::WakeupDelayMS, RegValue::BlankOnTalkDelayMS, RegValue::DelayBootUpMS, RegValue::Unlock2Home, RegValue::IgnoreScreenRotation,
    RegValue::HapticFeedback, RegValue::SliderInertia, RegValue::VibrationLED, RegValue::VibrateOnConnect, RegValue::PasswordTime,
};
const size_t SaveOrderCount = sizeof SaveOrder / sizeof SaveOrder[0];

// A separate list from SaveOrder, following the schema's grouping. It includes the wallpaper and
// sound paths that a save leaves alone, and omits SavedPassword, SleepTimer, DebugOn and DialedID,
// so neither the PIN record nor the sleep timer is named in it.
const WCHAR* const ExportOrder[] = {
    RegValue::Autostart, RegValue::BlankStart, RegValue::PasswordLock, RegValue::PasswordTime, RegValue::LockNotification,
    RegValue::AutoDismissNotification, RegValue::ShowSMSPreview, RegValue::ShowMMSPreview, RegValue::ShowEmailPreview, RegValue::AutoMarkReadSMS,
    RegValue::AutoMarkReadEmail, RegValue::IdleStart, RegValue::OffLCD, RegValue::BlankScreen, RegValue::BlankOnTalk, RegValue::ACIdleStart, RegValue::ACOffLCD,
    RegValue::ACBlankScreen, RegValue::ACBlankOnTalk, RegValue::DateFormat, RegValue::TimeFormat, RegValue::ClockPath, RegValue::Time2Format,
    RegValue::Clock2Path, RegValue::ShowAlarm, RegValue::ShowTask, RegValue::ShowMMS, RegValue::ShowWeather, RegValue::ShowOwnerInfo, RegValue::DigitalBattery,
    RegValue::ShowAppointment, RegValue::AppointmentDays, RegValue::ShowAllDay, RegValue::AppointmentLine, RegValue::AlignAppointment,
    RegValue::AppointmentDateFormat, RegValue::AppointmentTimeFormat, RegValue::CallerID, RegValue::Slide2Answer, RegValue::Slide2End,
    RegValue::AnsaAnsKey, RegValue::AnsaEndKey, RegValue::PowerButtonEndCall, RegValue::SendBusySMS, RegValue::CanonicalFormat, RegValue::CanonicalPrefix,
    RegValue::VolumeControl, RegValue::TransparentVC, RegValue::InCallVolumeControl, RegValue::Wallpaper, RegValue::WallpaperL, RegValue::ShowBattery,
    RegValue::GifSpeed, RegValue::GifEndless, RegValue::WallpaperChangeTime, RegValue::WallpaperRandom, RegValue::NoSoftKey, RegValue::TopmostCurtain,
    RegValue::TopCurtain, RegValue::BottomCurtain, RegValue::CurtainAlpha, RegValue::TextShadow, RegValue::MuzoControl, RegValue::HPstartMuzo,
    RegValue::HPcloseMuzo, RegValue::NoMuzo, RegValue::LockSound, RegValue::UnlockSound, RegValue::SliderInertia, RegValue::VibrationLED,
    RegValue::HapticFeedback, RegValue::VibrateOnConnect, RegValue::DpadOn, RegValue::UnlockOnRotate, RegValue::ActionOnAC, RegValue::StylusOutUnlock,
    RegValue::StylusInLock, RegValue::Unlock2Home, RegValue::IgnoreScreenRotation, RegValue::NoPowerSuspend, RegValue::DisplayMode,
    RegValue::KoreanSMSpatch, RegValue::NoKeyBoardHook, RegValue::NoManilaLock, RegValue::ExceptionEXEisFG, RegValue::WakeupDelayMS,
    RegValue::BlankOnTalkDelayMS, RegValue::DelayBootUpMS,
};
const size_t ExportOrderCount = sizeof ExportOrder / sizeof ExportOrder[0];

// Ignores case, as the registry does with value names. The result points into the static table and
// must not be freed; null means that no row has the name. The linear search is run once per saved
// value.
const SettingDef* FindSetting(LPCWSTR name) {
  for (size_t i = 0; i < SettingsSchemaCount; i++)
    if (_wcsicmp(SettingsSchema[i].name, name) == 0) return &SettingsSchema[i];
  return nullptr;
}

// Turns a row's byte offset into an address inside the given record. NO_MEMBER rows have no place
// in the record and give null, which the typed accessors pass on.
static void* MemberIn(SettingsRecord& r, const SettingDef& d) {
  if (d.offset == NO_MEMBER) return nullptr;
  return reinterpret_cast<BYTE*>(&r) + d.offset;
}

// This and the two accessors below give null when the row is of another type. Callers use that as
// a type test, trying byte, number and text in turn, so a row ends up in the branch of its own
// type.
BYTE* SettingByteIn(SettingsRecord& r, const SettingDef& d) {
  return d.type == SettingByte ? static_cast<BYTE*>(MemberIn(r, d)) : nullptr;
}

DWORD* SettingDwordIn(SettingsRecord& r, const SettingDef& d) {
  return d.type == SettingDword ? static_cast<DWORD*>(MemberIn(r, d)) : nullptr;
}

WCHAR* SettingTextIn(SettingsRecord& r, const SettingDef& d) {
  return d.type == SettingText ? static_cast<WCHAR*>(MemberIn(r, d)) : nullptr;
}

// Accepts null as an empty text, which is what rows without an initial text carry. Too long a text
// is cut to fit and still terminated.
static void SetText(WCHAR* dst, size_t cap, const WCHAR* text) {
  if (text == nullptr) text = u"";
  wcsncpy_s(dst, cap, text, _TRUNCATE);
}

// Overwrites the whole record, including a VibrationLED that was already detected (its row starts
// at 255), so it has to run before the detection and the read. Binary rows match none of the three
// accessors and keep the zeros of the memset.
void SetInitialSettings(SettingsRecord& r) {
  memset(&r, 0, sizeof r);
  for (size_t i = 0; i < SettingsSchemaCount; i++) {
    const SettingDef& d = SettingsSchema[i];
    if (BYTE* b = SettingByteIn(r, d))
      *b = (BYTE)d.initial;
    else if (DWORD* dw = SettingDwordIn(r, d))
      *dw = d.initial;
    else if (WCHAR* t = SettingTextIn(r, d))
      SetText(t, SettingTextCap(d), d.initialText);
  }
  // The zeroed record is not relied on to mean "no PIN"; the PIN code sets its own empty form.
  ClearPinRecord(&r.SavedPassword);
}

// Applied to byte and number values as they are read. With a stored 9, ShowAppointment (limit 6)
// becomes 6, while ShowWeather (limit 7) becomes 0. OffLCD 3 becomes 5, but 0 stays 0.
// ClampNeedsLockNotification falls to the default branch, because it depends on another setting
// and is settled in ReadAllSettings after the loop.
DWORD ClampSetting(const SettingDef& d, DWORD value) {
  switch (d.clamp) {
    case ClampToLimit:
      return value > d.limit ? d.limit : value;
    case ClampAboveLimitToZero:
      return value > d.limit ? 0 : value;
    case ClampShortSeconds:
      return value >= 1 && value <= 4 ? 5 : value;
    default:
      return value;
  }
}

// Copies up to the first terminator or the end of the stored bytes, whichever comes first. On
// false, dst is unchanged, so the caller's old text survives. With room for 4 characters "abc" is
// taken and "abcd" is refused rather than cut.
bool TakeRegistryText(WCHAR* dst, size_t dstCap, const BYTE* raw, DWORD rawBytes) {
  if (dstCap == 0) return false;
  // Whole characters only: with 7 stored bytes the division gives 3 and the odd last byte is
  // ignored.
  size_t units = rawBytes / sizeof(WCHAR);
  size_t len = 0;
  while (len < units) {
    WCHAR c;
    // Copied out byte by byte because raw is a plain byte buffer with no promised alignment for
    // WCHAR.
    memcpy(&c, raw + len * sizeof(WCHAR), sizeof c);
    if (c == 0) break;
    len++;
  }
  // The stored size says nothing about a terminator: another program may have written
  // one or not. A text that leaves no room for ours is too large for its buffer.
  if (len >= dstCap) return false;
  memcpy(dst, raw, len * sizeof(WCHAR));
  dst[len] = 0;
  return true;
}

// Reads into a local buffer first, so dst changes only when the text is complete and fits. An
// absent value, one larger than maxBytes and one without room for the terminator all give false;
// the caller has to ask again to tell them apart.
bool ReadRegistryText(HKEY key, LPCWSTR name, WCHAR* dst, size_t dstCap, DWORD maxBytes) {
  BYTE raw[PATH_TEXT_CAP * sizeof(WCHAR)];
  // Keeps the query within the local buffer even when a row declares a larger size.
  if (maxBytes > sizeof raw) maxBytes = sizeof raw;
  DWORD size = maxBytes;
  DWORD type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, raw, &size) != ERROR_SUCCESS) return false;
  return TakeRegistryText(dst, dstCap, raw, size);
}

// Maps the six choices to seconds; choice 0 and anything outside 1 to 6 give 0. Index 0 of the
// table is there so that a choice can be used as the index directly.
DWORD PasswordChoiceToSeconds(int choice) {
  static const DWORD seconds[7] = {0, 60, 300, 900, 3600, 14400, 43200};
  return choice >= 1 && choice <= 6 ? seconds[choice] : 0;
}

// Rounds down to the nearest choice, searching from the longest: 1000 is below 3600 but not below
// 900, found at i = 3, so the result is 3. Less than 60 gives 0. The thresholds must stay in
// descending order and match the table in PasswordChoiceToSeconds.
int PasswordSecondsToChoice(DWORD seconds) {
  static const DWORD from[6] = {43200, 14400, 3600, 900, 300, 60};
  for (int i = 0; i < 6; i++)
    if (seconds >= from[i]) return 6 - i;
  return 0;
}

// A shadow needs both the setting and a hairline wider than one pixel: TextShadow 2 with a
// hairline of 1 still gives 0.
BYTE ComputeTextShadowFlag(BYTE textShadow, BYTE sizeHairline1) {
  return textShadow != 0 && sizeHairline1 > 1 ? 1 : 0;
}

// Outcome of one read. A present value of the wrong size is logged, as other programs
// (or a hand-edited store) can leave such values behind.
enum ReadResult { ReadOk, ReadAbsent, ReadUnusable };

static void LogUnusable(LPCWSTR name, DWORD size) {
  LogPrint(u"Setting %s ignored: stored size %u does not fit", name, size);
}

// Reads at most maxSize bytes of a value into data. ReadUnusable when it is larger.
static ReadResult ReadRawValue(HKEY key, LPCWSTR name, BYTE* data, DWORD maxSize, DWORD* got) {
  *got = maxSize;
  // The type is fetched but not compared: values are judged by their size, here and in the
  // callers.
  DWORD type = 0;
  LONG rc = RegQueryValueExW(key, name, nullptr, &type, data, got);
  // The value exists but exceeds maxSize. Keeping this apart from other errors lets the caller log
  // it, whereas every other failure counts as absent.
  if (rc == ERROR_MORE_DATA) return ReadUnusable;
  return rc == ERROR_SUCCESS ? ReadOk : ReadAbsent;
}

// One value of a fixed size (a byte, a number, the sleep timer). A value of another size
// than the read's, or of none, leaves the member as it was: a stored DWORD is not a
// flag, and a single byte is not a number.
static ReadResult ReadFixedValue(HKEY key, LPCWSTR name, void* member, DWORD size) {
  // Holds the fixed-size values. A size above 8 is turned away as ReadAbsent, so a larger fixed
  // value would seem never to be stored until this buffer grows.
  BYTE data[8];
  DWORD got = 0;
  if (size > sizeof data) return ReadAbsent;
  ReadResult rc = ReadRawValue(key, name, data, size, &got);
  // A shorter value also arrives as a success, with got below size: one byte stored for a DWORD
  // gives got 1 and becomes ReadUnusable, and the member is not half filled.
  if (rc == ReadOk && got != size) rc = ReadUnusable;
  if (rc == ReadOk) memcpy(member, data, size);
  return rc;
}

// Fills one member of Settings according to its row. Bytes and numbers are read into a copy and
// clamped before they are stored, so a failed read leaves the member as it was. Texts follow
// another path, since their length varies and some return to an initial text.
static void ReadOneSetting(HKEY key, const SettingDef& d) {
  bool unusable = false;  // present, but of the wrong size
  if (BYTE* b = SettingByteIn(Settings, d)) {
    BYTE v = *b;
    ReadResult rc = ReadFixedValue(key, d.name, &v, 1);
    if (rc == ReadOk) *b = (BYTE)ClampSetting(d, v);
    unusable = rc == ReadUnusable;
  } else if (DWORD* dw = SettingDwordIn(Settings, d)) {
    DWORD v = *dw;
    ReadResult rc = ReadFixedValue(key, d.name, &v, 4);
    if (rc == ReadOk) *dw = ClampSetting(d, v);
    unusable = rc == ReadUnusable;
  } else if (WCHAR* t = SettingTextIn(Settings, d)) {
    if (ReadRegistryText(key, d.name, t, SettingTextCap(d), d.size)) return;
    // Rows without SettingTextFallback, such as Wallpaper, keep the text they held before.
    if (d.flags & SettingTextFallback) SetText(t, SettingTextCap(d), d.initialText);
    DWORD size = 0;
    // Passing no buffer asks just for the size, which succeeds if the value exists. The text read
    // has already failed, so existing here means that it was too large or unreadable, and worth a
    // log entry.
    unusable = RegQueryValueExW(key, d.name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  }
  if (unusable) {
    DWORD size = 0;
    RegQueryValueExW(key, d.name, nullptr, nullptr, nullptr, &size);
    LogUnusable(d.name, size);
  }
}

// The password lock stays on only with a PIN in the store; otherwise no old PIN stays in
// memory either.
static void ReadSavedPassword(HKEY key) {
  // Uses the PasswordLock just read, so it must follow the option loop. ReadRawValue is used
  // rather than ReadFixedValue because a PIN record may be shorter than PIN_RECORD_SIZE; the size
  // read goes into the record and PinRecordHoldsPin decides.
  if (Settings.PasswordLock != 0) {
    PinRecord stored;
    DWORD got = 0;
    ReadResult rc = ReadRawValue(key, RegValue::SavedPassword, stored.bytes, PIN_RECORD_SIZE, &got);
    stored.size = got;
    if (rc == ReadOk && PinRecordHoldsPin(stored)) {
      Settings.SavedPassword = stored;
      // Brings any other non-zero value to exactly 1.
      Settings.PasswordLock = 1;
    } else {
      LogPrint(u"SavedPassword holds no PIN record: password lock off");
      Settings.PasswordLock = 0;
    }
    // Wipes the local copy, so that the PIN record does not linger on the stack after the return.
    ClearPinRecord(&stored);
  }
  if (Settings.PasswordLock == 0) ClearPinRecord(&Settings.SavedPassword);
}

// Without soft keys the D-pad is forced on and both slide options off. The change is made in
// memory, and the next save writes the forced values. Values of NoSoftKey other than 1 change
// nothing.
void ApplyNoSoftKey() {
  if (Settings.NoSoftKey != 1) return;
  Settings.DpadOn = 1;
  Settings.Slide2Answer = 0;
  Settings.Slide2End = 0;
}

void SplashFreeware() {
  if (Settings.DebugOn) LogPrint(u"SplashFreeware start");
  ShowFirstRunNotice();
  if (Settings.DebugOn) LogPrint(u"SplashFreeware end");
}

// Loads the store into Settings, then settles the values that depend on others. Absent values keep
// what the record already holds, so initial values and the detected LED must be in place before
// the call. The dependent steps come after the loop because each needs a value from it: the
// previews need LockNotification, the shadow flags TextShadow, and the PIN PasswordLock.
void ReadAllSettings() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    // First run: the agent has not created the store yet.
    SplashFreeware();
    for (size_t i = 0; i < SettingsSchemaCount; i++) {
      const SettingDef& d = SettingsSchema[i];
      if (WCHAR* t = SettingTextIn(Settings, d))
        if (d.flags & SettingTextFallback) SetText(t, SettingTextCap(d), d.initialText);
    }
    // Kept on this path too, since FinishSettings compares it with the saved CallerID to decide on
    // its notice.
    CallerIdAtStart = Settings.CallerID;
    return;
  }
  for (size_t i = 0; i < SettingsSchemaCount; i++)
    if (SettingsSchema[i].flags & SettingReadAtStart) ReadOneSetting(key, SettingsSchema[i]);
  CallerIdAtStart = Settings.CallerID;
  // The preview and mark-read options make no sense without the lock notification, so they are
  // cleared in memory whatever the store says. The unchecked dereference in the loop relies on
  // rows with this clamp being byte rows; a number row with it would crash.
  if (Settings.LockNotification == 0) {
    for (size_t i = 0; i < SettingsSchemaCount; i++)
      if (SettingsSchema[i].clamp == ClampNeedsLockNotification) *SettingByteIn(Settings, SettingsSchema[i]) = 0;
  }
  TextShadowFlags[0] = TextShadowFlags[1] = ComputeTextShadowFlag(Settings.TextShadow, SizeHairline1);
  ReadSavedPassword(key);
  // SleepTimer lacks SettingReadAtStart, so it is read here. A stored value of any other length
  // leaves the member unchanged.
  ReadFixedValue(key, RegValue::SleepTimer, Settings.SleepTimer, SLEEP_TIMER_SIZE);
  RegCloseKey(key);
  // Last, so that it overrides the DpadOn and slide values that were just read.
  ApplyNoSoftKey();
}

// Resets the options in memory; nothing is stored until a save. Rows with DefaultKept, such as
// PasswordLock, Wallpaper and SavedPassword, stay as they are. DefaultPreset texts are not handled
// here either, so the caller must set those itself.
void SetDefaultValues(BYTE detectedLed) {
  for (size_t i = 0; i < SettingsSchemaCount; i++) {
    const SettingDef& d = SettingsSchema[i];
    if (d.defaultKind == DefaultNumber) {
      if (BYTE* b = SettingByteIn(Settings, d)) *b = (BYTE)d.defaultValue;
      if (DWORD* dw = SettingDwordIn(Settings, d)) *dw = d.defaultValue;
    } else if (d.defaultKind == DefaultDetectedLed) {
      *SettingByteIn(Settings, d) = detectedLed;
    } else if (d.defaultKind == DefaultPasswordTime) {
      // Not a reset but a snap to an offered choice: 1000 seconds maps to choice 3 and back to
      // 900.
      DWORD* dw = SettingDwordIn(Settings, d);
      *dw = PasswordChoiceToSeconds(PasswordSecondsToChoice(*dw));
    }
  }
}

// The PIN record the save writes. With the lock off it is the "no PIN" value, so that no
// old PIN outlives the lock in the store; a four-digit value of an older store becomes a
// salted record; the lock cannot stay on without a PIN.
static void PreparePinRecordForSave() {
  // Must run before the write loop, since it can change both PasswordLock and SavedPassword and
  // the two stored values have to agree.
  if (Settings.PasswordLock != 0 && !PinRecordHoldsPin(Settings.SavedPassword)) Settings.PasswordLock = 0;
  if (Settings.PasswordLock == 0) {
    ClearPinRecord(&Settings.SavedPassword);
    return;
  }
  Settings.PasswordLock = 1;
  // The upgrade is tried for old-format records only. If it fails, the log notes it and the save
  // goes on with the old record, so the lock still has its PIN.
  if (ClassifyPinRecord(Settings.SavedPassword) == PinRecordLegacy && !UpgradeLegacyPinRecord(&Settings.SavedPassword))
    LogPrint(u"SavedPassword could not be salted; the old record is kept");
}

// The member's type picks the registry type: bytes go out as one-byte REG_BINARY, not as
// REG_DWORD, which is the size that ReadFixedValue expects back.
static LONG WriteOneSetting(HKEY key, const SettingDef& d) {
  if (BYTE* b = SettingByteIn(Settings, d)) return RegSetValueExW(key, d.name, 0, REG_BINARY, b, 1);
  if (DWORD* dw = SettingDwordIn(Settings, d))
    return RegSetValueExW(key, d.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(dw), 4);
  if (WCHAR* t = SettingTextIn(Settings, d)) {
    // Without the terminator: the readers terminate the text themselves.
    size_t len = wcsnlen(t, SettingTextCap(d));
    return RegSetValueExW(key, d.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(t), (DWORD)(len * sizeof(WCHAR)));
  }
  // Binary rows reach this point, and the offset singles out the PIN record, written with its own
  // current size. Any other row, such as SleepTimer, counts as success with nothing written.
  if (d.offset == offsetof(SettingsRecord, SavedPassword))
    return RegSetValueExW(key, d.name, 0, REG_BINARY, Settings.SavedPassword.bytes, Settings.SavedPassword.size);
  return ERROR_SUCCESS;
}

// Returns true when every value went in. On false, refused holds the name of the first value that
// failed, or null when the key itself could not be opened or created, so a caller must allow for
// null. The name points into static data.
bool WriteAllSettings(const WCHAR** refused) {
  if (refused) *refused = nullptr;
  // Set before the key is opened, so FinishSettings sees the new CallerID even if the save then
  // fails.
  SavedCallerID = Settings.CallerID;
  HKEY key = nullptr;
  // The class parameter of RegCreateKeyExW is a non-const pointer, which a string literal cannot
  // be passed to, hence the writable array.
  WCHAR emptyClass[1] = {0};
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, emptyClass, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // PasswordLock and SavedPassword are both in SaveOrder, so the pair is made consistent before
  // the first write.
  PreparePinRecordForSave();
  bool allWritten = true;
  for (size_t i = 0; i < SaveOrderCount; i++) {
    const SettingDef* d = FindSetting(SaveOrder[i]);
    // A name in SaveOrder without a schema row is skipped silently and does not make the save
    // fail.
    if (!d) continue;
    // A refused value does not stop the others: as much as possible is kept.
    LONG rc = WriteOneSetting(key, *d);
    if (rc != ERROR_SUCCESS) {
      LogPrint(u"%s not saved (%d)", d->name, (int)rc);
      if (allWritten && refused) *refused = d->name;
      allWritten = false;
    }
  }
  // Runs after the loop, when the key holds the new values, and also when some of them were
  // refused.
  WriteSettingsExport(key);
  // Asks the system to write the key to permanent storage now instead of at its own time, so that
  // a reset soon after the save does not lose it.
  RegFlushKey(key);
  RegCloseKey(key);
  return allWritten;
}
