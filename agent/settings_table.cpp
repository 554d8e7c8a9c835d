// The agent's settings: each value it reads, with its type, its default and whether the
// agent creates it when missing. The order is the reader's.
#include "agent_settings.h"

namespace {
// The macro uses one name twice: the empty wide literal joined to #name gives the registry name,
// and &agent::name gives the variable, so the two cannot drift apart. Flag means a value of one
// byte, not just yes or no: OffLCD defaults to 17 and VibrationLED to 255.
#define FLAG(name, def) SettingDef{u"" #name, SettingKind::Flag, &agent::name, def, nullptr, 1, false}
// Differs from FLAG only in the last field. The entries that set it to true are the ones absent
// from kFirstRunOrder.
#define FLAG_RO(name, def) SettingDef{u"" #name, SettingKind::Flag, &agent::name, def, nullptr, 1, true}
// Four bytes instead of one, which the delays need: 300, 4000 or 5000 would not fit in a byte.
#define NUM(name, def) SettingDef{u"" #name, SettingKind::Number, &agent::name, def, nullptr, 4, false}
#define NUM_RO(name, def) SettingDef{u"" #name, SettingKind::Number, &agent::name, def, nullptr, 4, true}
// The numeric default is 0 and the variable is null, so the entry itself names no place for the
// text. Wallpaper, WallpaperL and IncomingText do have a buffer and are therefore written out in
// full. The size is in bytes, not characters: 520 bytes are 260 characters of two bytes, 60 bytes
// are 30.
#define TEXT(name, def, bytes) SettingDef{u"" #name, SettingKind::Text, nullptr, 0, def, bytes, false}
}  // namespace

// VibrationLED is written out because its variable lies outside the agent namespace, and its 255
// here is not the default that SettingDefault returns. DigitalBattery is the one entry with a size
// of 0. An entry's name, kind, size and variable have to agree, since one table holds bytes,
// four-byte numbers and text buffers alike.
const SettingDef kAgentSettings[] = {
    FLAG_RO(DebugOn, 0),
    NUM_RO(CallerIDKeyDelay, 70),
    FLAG(AutoStart, 1),
    FLAG(BlankStart, 1),
    FLAG(IdleStart, 1),
    FLAG(OffLCD, 17),
    FLAG(BlankScreen, 0),
    FLAG(ACIdleStart, 0),
    FLAG(ACOffLCD, 0),
    FLAG(ACBlankScreen, 0),
    FLAG(BlankOnTalk, 0),
    FLAG(ACBlankOnTalk, 0),
    NUM(BlankOnTalkDelayMS, 300),
    FLAG(CallerID, 0),
    FLAG(PowerButtonEndCall, 1),
    FLAG(Slide2Answer, 0),
    FLAG(Slide2End, 0),
    FLAG(AnsaAnsKey, 0),
    FLAG(AnsaEndKey, 1),
    FLAG(SendBusySMS, 0),
    FLAG(CanonicalFormat, 0),
    NUM(CanonicalPrefix, 1),
    FLAG(TextShadow, 0),
    FLAG(CurtainAlpha, 15),
    FLAG_RO(DialedID, 0),
    FLAG(ShowAppointment, 0),
    FLAG(AppointmentDays, 7),
    FLAG(AppointmentLine, 0),
    FLAG(AlignAppointment, 1),
    FLAG(DpadOn, 0),
    FLAG(ShowTask, 1),
    FLAG(ShowAlarm, 1),
    FLAG(ShowWeather, 0),
    FLAG(NoPowerSuspend, 0),
    FLAG_RO(KoreanSMSpatch, 0),
    FLAG(DisplayMode, 1),
    FLAG(NoSoftKey, 0),
    FLAG(GifSpeed, 0),
    FLAG(WallpaperChangeTime, 0),
    FLAG(WallpaperRandom, 0),
    FLAG(TopmostCurtain, 1),
    FLAG(TopCurtain, 1),
    FLAG(BottomCurtain, 1),
    FLAG(GifEndless, 0),
    FLAG(ExceptionEXEisFG, 1),
    NUM(WakeUpDelayMS, 500),
    FLAG(UnlockOnRotate, 0),
    FLAG(ActionOnAC, 1),
    FLAG(StylusOutUnlock, 1),
    FLAG(StylusInLock, 0),
    FLAG(VolumeControl, 0),
    FLAG(InCallVolumeControl, 0),
    FLAG(TransparentVC, 0),
    FLAG(NoMuzo, 0),
    FLAG(MuzoControl, 1),
    FLAG(NoKeyBoardHook, 1),
    FLAG(ShowMMS, 0),
    FLAG(ShowBattery, 1),
    FLAG(HPstartMuzo, 1),
    FLAG(HPcloseMuzo, 0),
    FLAG(Unlock2Home, 0),
    FLAG(IgnoreScreenRotation, 0),
    FLAG(SliderInertia, 0),
    FLAG(VibrateOnConnect, 0),
    FLAG(PasswordLock, 0),
    FLAG(HapticFeedback, 0),
    NUM(PasswordTime, 0),
    FLAG(NoManilaLock, 0),
    FLAG(LockNotification, 0),
    FLAG(ShowEmailPreview, 0),
    FLAG(ShowSMSPreview, 0),
    FLAG(ShowMMSPreview, 0),
    NUM(DelayUnknownCallerMS, 4000),
    NUM(DelayBootUpMS, 5000),
    FLAG(AutoDismissNotification, 0),
    FLAG(ShowAllDay, 1),
    FLAG(ShowOwnerInfo, 0),
    SettingDef{u"VibrationLED", SettingKind::Flag, &VibrationLED, 255, nullptr, 1, false},
    FLAG(AutoMarkReadSMS, 0),
    FLAG(AutoMarkReadEmail, 0),
    FLAG_RO(DontHideTaskBar, 0),
    TEXT(TimeFormat, u"H':'mm", 260),
    TEXT(Time2Format, u"H':'mm", 260),
    TEXT(DateFormat, u"dddd', 'd MMMM", 260),
    TEXT(AppointmentTimeFormat, u"h':'mmt", 260),
    TEXT(AppointmentDateFormat, u"", 260),
    SettingDef{u"Wallpaper", SettingKind::Text, agent::Wallpaper, 0, u"", 520, false},
    SettingDef{u"WallpaperL", SettingKind::Text, agent::WallpaperL, 0, u"", 520, false},
    TEXT(LockSound, u"", 520),
    TEXT(UnlockSound, u"", 520),
    TEXT(UnlockRunEXE, u"", 520),
    TEXT(ClockPath, u"clock\\", 60),
    TEXT(Clock2Path, u"", 60),
    SettingDef{u"IncomingText", SettingKind::Text, agent::IncomingText, 0, u"", 520, true},
    // Written on the first run only (the lock screen reads it).
    SettingDef{u"DigitalBattery", SettingKind::Flag, &agent::DigitalBattery, 0, nullptr, 0, false},
};
// Counted from the array, so a new entry needs no change here.
const size_t kAgentSettingCount = sizeof(kAgentSettings) / sizeof(kAgentSettings[0]);

// This order is separate from the table's: the texts come first here, but near the end there. The
// names are plain strings, so the compiler does not notice a misspelled one, and FindSettingDef
// would return null for it. A new setting that the first run should write needs an entry in both
// lists.
const WCHAR* const kFirstRunOrder[] = {
    u"TimeFormat", u"Time2Format", u"DateFormat", u"AppointmentTimeFormat", u"AppointmentDateFormat",
    u"Wallpaper", u"WallpaperL", u"LockSound", u"UnlockSound", u"UnlockRunEXE", u"ClockPath", u"Clock2Path",
    u"AutoStart", u"BlankStart", u"IdleStart", u"OffLCD", u"BlankScreen", u"ACIdleStart", u"ACOffLCD",
    u"ACBlankScreen", u"ShowAppointment", u"AppointmentDays", u"AppointmentLine", u"AlignAppointment", u"DpadOn",
    u"ShowWeather", u"BlankOnTalk", u"ACBlankOnTalk", u"BlankOnTalkDelayMS", u"CallerID", u"PowerButtonEndCall",
    u"NoPowerSuspend", u"DisplayMode", u"Slide2Answer", u"Slide2End", u"AnsaAnsKey", u"AnsaEndKey", u"SendBusySMS",
    u"CanonicalFormat", u"CanonicalPrefix", u"TextShadow", u"CurtainAlpha", u"ShowTask", u"ShowAlarm", u"NoSoftKey",
    u"GifSpeed", u"WallpaperChangeTime", u"WallpaperRandom", u"TopmostCurtain", u"TopCurtain", u"BottomCurtain",
    u"GifEndless", u"ExceptionEXEisFG", u"WakeUpDelayMS", u"UnlockOnRotate", u"ActionOnAC", u"StylusOutUnlock",
    u"StylusInLock", u"VolumeControl", u"TransparentVC", u"InCallVolumeControl", u"NoMuzo", u"MuzoControl",
    u"NoKeyBoardHook", u"ShowMMS", u"ShowBattery", u"HPstartMuzo", u"HPcloseMuzo", u"Unlock2Home",
    u"IgnoreScreenRotation", u"DigitalBattery", u"SliderInertia", u"VibrateOnConnect", u"PasswordLock",
    u"HapticFeedback", u"PasswordTime", u"NoManilaLock", u"LockNotification", u"ShowEmailPreview", u"ShowSMSPreview",
    u"ShowMMSPreview", u"AutoDismissNotification", u"ShowAllDay", u"ShowOwnerInfo", u"DelayUnknownCallerMS",
    u"DelayBootUpMS", u"VibrationLED", u"AutoMarkReadSMS", u"AutoMarkReadEmail",
};
const size_t kFirstRunCount = sizeof(kFirstRunOrder) / sizeof(kFirstRunOrder[0]);
// The table has 95 entries, six of them with the last field true, which leaves 89. The check
// covers the count only: a name that is doubled while another is left out still compiles. Adding a
// name means raising the number.
static_assert(sizeof(kFirstRunOrder) / sizeof(kFirstRunOrder[0]) == 89, "the first run writes 89 values");

// Compares without regard to case, as registry value names do, and returns the first match, or
// null for an unknown name. The result points into the static table, so it stays valid and is not
// to be freed.
const SettingDef* FindSettingDef(const WCHAR* name) {
  for (const SettingDef& def : kAgentSettings)
    if (_wcsicmp(def.name, name) == 0) return &def;
  return nullptr;
}

DWORD SettingDefault(const SettingDef& def) {
  // The entry is recognised by the address of its variable, not by its name. DetectedVibrationLED
  // has to be filled before this is asked, because the value is read at the call. For a text entry
  // the function returns 0; its default is in the text field.
  if (def.var == &VibrationLED) return DetectedVibrationLED;
  return def.value;
}
