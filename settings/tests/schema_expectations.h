// What the settings store must hold, written out value by value independently of the
// schema table, so that a slip in the table (a wrong initial, default or width) shows.
#pragma once

#include <cstdint>

namespace expect {

// The kind goes with the size and the initial value of an entry: B is read as 1 byte, D as 4, and
// S has its own size and takes its initial value from initialText.
enum Kind { B, D, S, X };  // byte, dword, text, binary
// Tells how defValue is to be read. Num and Preset give it a meaning; the Kept, Led and PwTime
// entries hold 0 there, which is a filler and not an expected default. Led and PwTime stand for
// one value each, VibrationLED and PasswordTime.
enum Def { Num, Kept, Preset, Led, PwTime };

// One registry value with two separate expectations, its initial value and its default. They often
// agree but need not: AnsaEndKey and ShowBattery start at 0 and have the default 1, and Clock2Path
// starts empty while its default is preset 1. Neither may be derived from the other.
struct Value {
  const char16_t* name;
  Kind kind;
  // Bytes, not characters: 520 is room for 260 UTF-16 units, 100 for 50 and 40 for 20. The first
  // DateFormat text has 14 units and so fills 28 of its 100 bytes.
  uint16_t size;  // bytes read (texts: capacity x 2)
  // Left at 0 for texts, where it says nothing; initialText holds their value.
  uint32_t initial;
  // Null for bytes and dwords. An empty text is u"" and not null, so null tells the kinds apart.
  const char16_t* initialText;  // texts
  Def def;
  uint32_t defValue;  // Num: the value; Preset: the preset index
};

// Every option value the settings program reads at start, in the order of the table.
inline const Value kOptions[] = {
    {u"Autostart", B, 1, 1, nullptr, Num, 1},
    {u"BlankStart", B, 1, 1, nullptr, Num, 1},
    {u"PasswordLock", B, 1, 0, nullptr, Kept, 0},
    {u"PasswordTime", D, 4, 0, nullptr, PwTime, 0},
    {u"LockNotification", B, 1, 0, nullptr, Num, 0},
    {u"AutoDismissNotification", B, 1, 0, nullptr, Num, 0},
    {u"ShowSMSPreview", B, 1, 0, nullptr, Num, 0},
    {u"ShowMMSPreview", B, 1, 0, nullptr, Num, 0},
    {u"ShowEmailPreview", B, 1, 0, nullptr, Num, 0},
    {u"AutoMarkReadSMS", B, 1, 0, nullptr, Num, 0},
    {u"AutoMarkReadEmail", B, 1, 0, nullptr, Num, 0},
    {u"IdleStart", B, 1, 1, nullptr, Num, 1},
    {u"OffLCD", B, 1, 17, nullptr, Num, 17},
    {u"BlankScreen", B, 1, 0, nullptr, Num, 0},
    {u"BlankOnTalk", B, 1, 0, nullptr, Num, 0},
    {u"ACIdleStart", B, 1, 0, nullptr, Num, 0},
    {u"ACOffLCD", B, 1, 0, nullptr, Num, 0},
    {u"ACBlankScreen", B, 1, 0, nullptr, Num, 0},
    {u"ACBlankOnTalk", B, 1, 0, nullptr, Num, 0},
    {u"DateFormat", S, 100, 0, u"dddd', 'd MMMM", Preset, 0},
    {u"TimeFormat", S, 40, 0, u"H':'mm", Preset, 0},
    {u"ClockPath", S, 100, 0, u"clock\\", Preset, 0},
    {u"Time2Format", S, 40, 0, u"", Preset, 0},
    {u"Clock2Path", S, 100, 0, u"", Preset, 1},
    {u"ShowAlarm", B, 1, 1, nullptr, Num, 1},
    {u"ShowTask", B, 1, 1, nullptr, Num, 1},
    {u"ShowMMS", B, 1, 0, nullptr, Num, 0},
    {u"ShowWeather", B, 1, 0, nullptr, Num, 0},
    {u"ShowOwnerInfo", B, 1, 0, nullptr, Num, 0},
    {u"DigitalBattery", B, 1, 0, nullptr, Num, 0},
    {u"ShowAppointment", B, 1, 0, nullptr, Num, 0},
    {u"AppointmentDays", B, 1, 7, nullptr, Num, 7},
    {u"ShowAllDay", B, 1, 1, nullptr, Num, 1},
    {u"AppointmentLine", B, 1, 0, nullptr, Num, 0},
    {u"AlignAppointment", B, 1, 1, nullptr, Num, 1},
    {u"AppointmentDateFormat", S, 100, 0, u"", Preset, 0},
    {u"AppointmentTimeFormat", S, 40, 0, u"h':'mmt", Preset, 0},
    {u"CallerID", B, 1, 0, nullptr, Num, 0},
    {u"Slide2Answer", B, 1, 0, nullptr, Num, 0},
    {u"Slide2End", B, 1, 0, nullptr, Num, 0},
    {u"AnsaAnsKey", B, 1, 0, nullptr, Num, 0},
    {u"AnsaEndKey", B, 1, 0, nullptr, Num, 1},
    {u"PowerButtonEndCall", B, 1, 1, nullptr, Num, 1},
    {u"SendBusySMS", B, 1, 0, nullptr, Num, 0},
    {u"CanonicalFormat", B, 1, 0, nullptr, Num, 0},
    {u"CanonicalPrefix", D, 4, 1, nullptr, Num, 1},
    {u"VolumeControl", B, 1, 0, nullptr, Num, 0},
    {u"TransparentVC", B, 1, 0, nullptr, Num, 0},
    {u"InCallVolumeControl", B, 1, 0, nullptr, Num, 0},
    {u"Wallpaper", S, 520, 0, u"", Kept, 0},
    {u"WallpaperL", S, 520, 0, u"", Kept, 0},
    {u"ShowBattery", B, 1, 0, nullptr, Num, 1},
    {u"GifSpeed", B, 1, 0, nullptr, Num, 0},
    {u"GifEndless", B, 1, 0, nullptr, Num, 0},
    {u"WallpaperChangeTime", B, 1, 0, nullptr, Num, 0},
    {u"WallpaperRandom", B, 1, 0, nullptr, Num, 0},
    {u"NoSoftKey", B, 1, 0, nullptr, Num, 0},
    {u"TopmostCurtain", B, 1, 1, nullptr, Num, 1},
    {u"TopCurtain", B, 1, 1, nullptr, Num, 1},
    {u"BottomCurtain", B, 1, 1, nullptr, Num, 1},
    {u"CurtainAlpha", B, 1, 15, nullptr, Num, 15},
    {u"TextShadow", B, 1, 0, nullptr, Num, 0},
    {u"MuzoControl", B, 1, 1, nullptr, Num, 1},
    {u"HPstartMuzo", B, 1, 1, nullptr, Num, 1},
    {u"HPcloseMuzo", B, 1, 0, nullptr, Num, 0},
    {u"NoMuzo", B, 1, 0, nullptr, Num, 0},
    {u"LockSound", S, 520, 0, u"", Kept, 0},
    {u"UnlockSound", S, 520, 0, u"", Kept, 0},
    {u"SliderInertia", B, 1, 0, nullptr, Num, 0},
    {u"VibrationLED", B, 1, 255, nullptr, Led, 0},
    {u"HapticFeedback", B, 1, 0, nullptr, Num, 0},
    {u"VibrateOnConnect", B, 1, 0, nullptr, Num, 0},
    {u"DpadOn", B, 1, 0, nullptr, Num, 0},
    {u"UnlockOnRotate", B, 1, 0, nullptr, Num, 0},
    {u"ActionOnAC", B, 1, 1, nullptr, Num, 1},
    {u"StylusOutUnlock", B, 1, 1, nullptr, Num, 1},
    {u"StylusInLock", B, 1, 0, nullptr, Num, 0},
    {u"Unlock2Home", B, 1, 0, nullptr, Num, 0},
    {u"IgnoreScreenRotation", B, 1, 0, nullptr, Num, 0},
    {u"NoPowerSuspend", B, 1, 0, nullptr, Num, 0},
    {u"DisplayMode", B, 1, 1, nullptr, Num, 1},
    {u"KoreanSMSpatch", B, 1, 0, nullptr, Num, 0},
    {u"NoKeyBoardHook", B, 1, 0, nullptr, Num, 0},
    {u"NoManilaLock", B, 1, 0, nullptr, Num, 0},
    {u"ExceptionEXEisFG", B, 1, 1, nullptr, Num, 1},
    {u"WakeupDelayMS", D, 4, 500, nullptr, Num, 500},
    {u"BlankOnTalkDelayMS", D, 4, 300, nullptr, Num, 300},
    {u"DelayBootUpMS", D, 4, 5000, nullptr, Num, 5000},
    {u"DebugOn", B, 1, 0, nullptr, Kept, 0},
    {u"DialedID", B, 1, 0, nullptr, Kept, 0},
};

// Read clamps: a stored byte and what it reads as.
struct Clamp {
  const char16_t* name;
  // Within 0 to 255, because it is to be stored as one byte; 256 passed through SetByte would be
  // cut to 0.
  uint32_t stored;
  // Equal to stored where the value must pass through unchanged.
  uint32_t reads;
};
// A name may come several times, each entry standing on its own, to fix both sides of a limit:
// AppointmentDays keeps 100 but reads 101 as 100. Limits do not all work alike. ShowWeather beyond
// 7 falls to 0 rather than to 7, and OffLCD lifts 1, 3 and 4 to 5 while 0 stays 0. Others have no
// clamp at the stored value: CurtainAlpha reads 40 as 40, although its row is labelled 0 to 32.
inline const Clamp kClamps[] = {
    {u"ShowAppointment", 9, 6},   {u"ShowAppointment", 6, 6},   {u"AppointmentDays", 101, 100},
    {u"AppointmentDays", 255, 100}, {u"AppointmentDays", 100, 100}, {u"AlignAppointment", 3, 2},
    {u"ShowWeather", 9, 0},       {u"ShowWeather", 8, 0},       {u"ShowWeather", 7, 7},
    {u"GifSpeed", 11, 10},        {u"ShowBattery", 3, 2},       {u"SliderInertia", 200, 10},
    {u"OffLCD", 1, 5},            {u"OffLCD", 3, 5},            {u"OffLCD", 4, 5},
    {u"OffLCD", 0, 0},            {u"OffLCD", 61, 61},          {u"ACOffLCD", 2, 5},
    {u"CurtainAlpha", 40, 40},    {u"CallerID", 9, 9},          {u"WallpaperChangeTime", 99, 99},
    {u"DisplayMode", 3, 2},       {u"DisplayMode", 255, 2},     {u"DisplayMode", 2, 2},
};

}  // namespace expect
