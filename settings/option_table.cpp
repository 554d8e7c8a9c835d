// The thirteen pages of rows: what each row is, how BuildOptionTable fills it, and the
// copies between the rows and the settings that Default and Save make. Runs on the window
// thread; changes OptionTable, the row locators, the choosers' settings and value texts.
#include "option_table.h"

#include "lang_file.h"
#include "sleep_timer_page.h"
#include "settings_globals.h"
#include "settings_store.h"
#include "settings_texts.h"
#include "value_choosers.h"

namespace {

// One row as the table gives it: its label's key and English text (no key: no label, or
// the label of row labelFrom), its kind, the setting it edits (by registry name; the row
// holds the value divided by scale) and its dependency.
struct RowSpec {
  // Looked up in the language file. When null, the label comes from labelFrom, from the
  // sleep-timer text, or stays empty.
  const WCHAR* key;
  const WCHAR* label;
  BYTE kind;
  // Null for rows that edit no byte or number setting, such as headers, links and the preset
  // choosers. CopyRowsToSettings writes nothing for those.
  const WCHAR* setting;
  // Applies to number settings only; byte settings are copied as they are. It divides when a row
  // is filled and multiplies when it is saved, so it must never be 0.
  WORD scale;
  // In the tables below, a nonzero value other than kDepGreyed is one more than the index of the
  // row it refers to: the 3 on Require Password means row 2, Password Lock. Inserting or moving a
  // row means renumbering the dependencies that follow.
  BYTE dep;
  // An index within the same page, or -1 for none. It must name an earlier row, because
  // BuildOptionTable copies the finished label out of OptionTable.
  int8_t labelFrom;
};

#define ROW(key, label, kind, setting, dep) {key, label, kind, setting, 1, dep, -1}
// For number settings too fine to step one by one: with a scale of 100, a stored 2500 is shown as
// 25.
#define SCALED(key, label, kind, setting, scale, dep) {key, label, kind, setting, scale, dep, -1}
// Copies the label as already read from the language file, so a translation needs its key only
// once.
#define SAME_LABEL(from, kind, setting, dep) {nullptr, nullptr, kind, setting, 1, dep, from}
#define NO_LABEL(kind) {nullptr, nullptr, kind, nullptr, 1, 0, -1}

namespace V = RegValue;

// The order in each of these arrays is the order of the rows on the page, and the array index is
// the row number that locators and tap handling use.
const RowSpec kGeneral[] = {
    ROW(u"s_Autostart=", u"Lock when device wakes up", OPT_SWITCH, V::Autostart, 0),
    ROW(u"s_Blankstart=", u"Lock when Screen is Blank", OPT_SWITCH, V::BlankStart, 0),
    ROW(u"s_PasswordLock=", u"Password Lock", OPT_PASSWORD, V::PasswordLock, 0),
    ROW(u"s_RequirePassword=", u"Require Password", OPT_PWTIME, V::PasswordTime, 3),
    ROW(u"s_LockNotification=", u"Lock System Notification", OPT_SWITCH, V::LockNotification, 0),
    ROW(u"s_AutoDismissNotification=", u"Dismiss a Notification once it's been viewed", OPT_SWITCH,
        V::AutoDismissNotification, 5),
    ROW(u"s_ShowSMSPreview=", u"Show SMS Preview", OPT_SWITCH, V::ShowSMSPreview, 5),
    ROW(u"s_ShowMMSPreview=", u"Show MMS Preview", OPT_SWITCH, V::ShowMMSPreview, 5),
    ROW(u"s_ShowEmailPreview=", u"Show Email Preview", OPT_SWITCH, V::ShowEmailPreview, 5),
    ROW(u"s_AutoMarkReadSMS=", u"Mark a SMS as read once it's been viewed", OPT_SWITCH, V::AutoMarkReadSMS, 5),
    ROW(u"s_AutoMarkReadEmail=", u"Mark an Email as read once it's been viewed", OPT_SWITCH, V::AutoMarkReadEmail, 5),
};
// The external-power group reads like the battery group: the same labels.
const RowSpec kPower[] = {
    ROW(u"s_OnBattery=", u"On Battery Power:", OPT_HEADER, nullptr, 0),
    ROW(u"s_Idlestart=", u"Lock when Backlight turns off", OPT_SWITCH, V::IdleStart, 0),
    ROW(u"s_OffLCD=", u"Power Off in", OPT_SECONDS, V::OffLCD, 0),
    ROW(u"s_BlankScreen=", u"but only Blank Screen", OPT_SWITCH, V::BlankScreen, 3),
    ROW(u"s_BlankOnTalk=", u"Blank Screen on Talk", OPT_SWITCH, V::BlankOnTalk, 0),
    ROW(u"s_OnExternal=", u"On External Power:", OPT_HEADER, nullptr, 0),
    SAME_LABEL(1, OPT_SWITCH, V::ACIdleStart, 0),
    SAME_LABEL(2, OPT_SECONDS, V::ACOffLCD, 0),
    SAME_LABEL(3, OPT_SWITCH, V::ACBlankScreen, 8),
    SAME_LABEL(4, OPT_SWITCH, V::ACBlankOnTalk, 0),
};
// The five format and font-folder rows name no setting: their value is the index that
// SelectForKind returns for a preset, not a number to be stored.
const RowSpec kInformation[] = {
    ROW(u"s_DateFormat=", u"Date Format", OPT_DATEFMT, nullptr, 0),
    ROW(u"s_TimeFormat=", u"Time Format", OPT_TIMEFMT, nullptr, 0),
    ROW(u"s_ClockPath=", u"Clock Font Folder", OPT_CLOCKPATH, nullptr, 0),
    ROW(u"s_Time2Format=", u"Time Format of 2nd Clock", OPT_TIME2FMT, nullptr, 0),
    ROW(u"s_Clock2Path=", u"2nd Clock Font Folder", OPT_CLOCK2PATH, nullptr, 0),
    ROW(u"s_ShowAlarm=", u"Next Alarm Info", OPT_SWITCH, V::ShowAlarm, 0),
    ROW(u"s_ShowTask=", u"Task Count", OPT_SWITCH, V::ShowTask, 0),
    ROW(u"s_ShowMMS=", u"Unread MMS", OPT_SWITCH, V::ShowMMS, 0),
    ROW(u"s_ShowWeather=", u"Today's Weather Forecast from", OPT_WEATHER, V::ShowWeather, 0),
    ROW(u"s_ShowOwnerInfo=", u"Owner Information", OPT_SWITCH, V::ShowOwnerInfo, 0),
    ROW(u"s_DigitalBattery=", u"Digital Battery", OPT_SWITCH, V::DigitalBattery, 0),
};
// Every later row depends on the first, the appointment count.
const RowSpec kAppointment[] = {
    ROW(u"s_ShowAppointment=", u"No. of Appointment", OPT_COUNT6, V::ShowAppointment, 0),
    ROW(u"s_AppointmentDays=", u"Appointment Next Day(s)", OPT_DAYS, V::AppointmentDays, 1),
    ROW(u"s_ShowAllDay=", u"Show All-Day Appointment", OPT_SWITCH, V::ShowAllDay, 1),
    ROW(u"s_AppointmentLine=", u"Appointment line", OPT_SWITCH, V::AppointmentLine, 1),
    ROW(u"s_AlignAppointment=", u"Appointment Alignment", OPT_ALIGN, V::AlignAppointment, 1),
    ROW(u"s_AppointmentDateFormat=", u"Appointment Date Format", OPT_APTDATEFMT, nullptr, 1),
    ROW(u"s_AppointmentTimeFormat=", u"Alarm/Appointment Time Format", OPT_APTTIMEFMT, nullptr, 1),
};
// Dependencies can form a chain here: Slide to End refers to row 1, Slide to Answer, which itself
// refers to row 0, Caller ID.
const RowSpec kPhone[] = {
    ROW(u"s_CallerID=", u"Caller ID", OPT_CALLERID, V::CallerID, 0),
    ROW(u"s_Slide2Answer=", u"Slide to Answer (Ansa)", OPT_ANSWER, V::Slide2Answer, 1),
    ROW(u"s_Slide2End=", u"Slide to End", OPT_SWITCH, V::Slide2End, 2),
    ROW(u"s_AnsaAnsKey=", u"Ansa Hard Answer Key", OPT_SWITCH, V::AnsaAnsKey, 2),
    ROW(u"s_AnsaEndKey=", u"Ansa Hard End Key", OPT_SWITCH, V::AnsaEndKey, 2),
    ROW(u"s_PowerButtonEndCall=", u"Power Button to end an incoming call", OPT_SWITCH, V::PowerButtonEndCall, 1),
    ROW(u"s_SendBusySMS=", u"Ask to send a busy SMS", OPT_SWITCH, V::SendBusySMS, 1),
    ROW(u"s_CanonicalFormat=", u"Canonical number format", OPT_SWITCH, V::CanonicalFormat, 1),
    ROW(u"s_CountryCode=", u"Country/Region Code", OPT_COUNTRY, V::CanonicalPrefix, 8),
    ROW(u"s_VolumeControl=", u"Volume Control", OPT_SWITCH, V::VolumeControl, 0),
    ROW(u"s_TransparentVC=", u"Volume Control with Transparent BG", OPT_SWITCH, V::TransparentVC, 10),
    ROW(u"s_InCallVC=", u"InCall Volume Control", OPT_SWITCH, V::InCallVolumeControl, 10),
};
// The GIF rows' dependency comes from the wallpapers (RefreshGifRows).
const RowSpec kWallpaper[] = {
    ROW(u"s_FileDirectoryPortrait=", u"File/Directory (Portrait)", OPT_WALLPAPER, nullptr, 0),
    ROW(u"s_FileDirectoryLandscape=", u"File/Directory (Landscape)", OPT_WALLPAPERL, nullptr, 0),
    ROW(u"s_ShowBattery=", u"Full-screen Battery", OPT_BATTERY, V::ShowBattery, 0),
    ROW(u"s_GifSpeed=", u"Override GIF Speed (1-slow; 10-fast)", OPT_NUMBER10, V::GifSpeed, kDepGreyed),
    ROW(u"s_GifEndless=", u"Endless GIF Animation", OPT_SWITCH, V::GifEndless, kDepGreyed),
    ROW(u"s_WallpaperChangeTime=", u"Change JPG wallpaper every", OPT_MINUTES, V::WallpaperChangeTime, 0),
    ROW(u"s_WallpaperRandom=", u"Change JPG wallpaper randomly", OPT_SWITCH, V::WallpaperRandom, 6),
};
const RowSpec kAppearance[] = {
    ROW(u"s_NoSoftKey=", u"Hide all Soft Keys", OPT_SWITCH, V::NoSoftKey, 0),
    ROW(u"s_TopmostCurtain=", u"Topmost Curtain", OPT_SWITCH, V::TopmostCurtain, 0),
    ROW(u"s_TopCurtain=", u"Top Curtain", OPT_SWITCH, V::TopCurtain, 0),
    ROW(u"s_BottomCurtain=", u"Bottom Curtain", OPT_SWITCH, V::BottomCurtain, 0),
    ROW(u"s_CurtainAlpha=", u"Curtain Opacity (0-clear; 32-opaque)", OPT_ALPHA, V::CurtainAlpha, 0),
    ROW(u"s_TextShadow=", u"Text Shadow", OPT_SHADOW, V::TextShadow, 0),
};
// Row 4's label is the sleep-timer text of LoadUiTexts.
const RowSpec kMuzo[] = {
    ROW(u"s_MuzoControl=", u"Muzo Control buttons", OPT_SWITCH, V::MuzoControl, 0),
    ROW(u"s_HPstartMuzo=", u"When Headphone is connected, start Muzo", OPT_SWITCH, V::HPstartMuzo, 0),
    ROW(u"s_HPcloseMuzo=", u"When Headphone is disconnected, close:", OPT_HPCLOSE, V::HPcloseMuzo, 2),
    ROW(u"s_NoMuzo=", u"When unlock, don't call the running Muzo", OPT_SWITCH, V::NoMuzo, 0),
    NO_LABEL(OPT_SLEEPTIMER),
};
// The haptic switch belongs with the LED row above it: a tap on the switch takes the LED number
// from that row, saved or not, and vibrates.
const RowSpec kFeedback[] = {
    ROW(u"s_LockSound=", u"Lock Sound", OPT_LOCKSOUND, nullptr, 0),
    ROW(u"s_UnlockSound=", u"Unlock Sound", OPT_UNLOCKSOUND, nullptr, 0),
    ROW(u"s_SliderInertia=", u"Inertia of Slider (1-heavy; 10-light)", OPT_NUMBER10, V::SliderInertia, 0),
    ROW(u"s_VibrationLED=", u"Vibration LED", OPT_LED, V::VibrationLED, 0),
    ROW(u"s_HapticFeedback=", u"Haptic Feedback", OPT_SWITCH, V::HapticFeedback, 0),
    ROW(u"s_VibrateOnConnect=", u"Vibrate on connect", OPT_SWITCH, V::VibrateOnConnect, 0),
};
// Opening this page from the menu goes to ThemeScreen rather than PageScreen, so the taps of
// PageRowTap are not how its buttons are reached from there.
const RowSpec kTheme[] = {NO_LABEL(OPT_BUTTON), NO_LABEL(OPT_BUTTON)};
// Without a stylus sensor both stylus rows are greyed for good (BuildOptionTable).
const RowSpec kOthers[] = {
    ROW(u"s_DpadOn=", u"Directional PAD", OPT_SWITCH, V::DpadOn, 0),
    ROW(u"s_UnlockOnRotate=", u"Unlock after screen rotated", OPT_SWITCH, V::UnlockOnRotate, 0),
    ROW(u"s_ActionOnAC=", u"Action when connect to external power", OPT_ACTION, V::ActionOnAC, 0),
    ROW(u"s_StylusOutUnlock=", u"Unlock when Stylus is pulled out", OPT_SWITCH, V::StylusOutUnlock, 0),
    ROW(u"s_StylusInLock=", u"Lock when Stylus is put back", OPT_SWITCH, V::StylusInLock, 4),
    ROW(u"s_Unlock2Home=", u"Unlock to Home screen", OPT_SWITCH, V::Unlock2Home, 0),
    ROW(u"s_IgnoreScreenRotation=", u"Ignore screen rotation", OPT_SWITCH, V::IgnoreScreenRotation, 0),
};
// The row ranges and the scales together set the limits: the delay rows stop at 40, which is 4000
// ms, and the boot-up delay stops at 20, which is 20000 ms.
const RowSpec kAdvanced[] = {
    ROW(u"s_NoPowerSuspend=", u"Don't Suspend Power", OPT_SWITCH, V::NoPowerSuspend, 0),
    ROW(u"s_DisplayMode=", u"Display Mode", OPT_DISPLAYMODE, V::DisplayMode, 0),
    ROW(u"s_KoreanSMSpatch=", u"SMS Patch for Korean devices", OPT_SWITCH, V::KoreanSMSpatch, 0),
    ROW(u"s_NoKeyBoardHook=", u"Don't use KeyBoard Hook", OPT_SWITCH, V::NoKeyBoardHook, 0),
    ROW(u"s_NoManilaLock=", u"Don't lock TouchFLO 3D", OPT_SWITCH, V::NoManilaLock, 0),
    ROW(u"s_ExceptionEXEFG=", u"Check Exceptional EXEs run in foreground only", OPT_SWITCH, V::ExceptionEXEisFG, 0),
    SCALED(u"s_WakeUpDelayMS=", u"On wake up, delay (ms) start of Tovi", OPT_DELAYMS, V::WakeupDelayMS, 100, 0),
    SCALED(u"s_BlankOnTalkDelayMS=", u"Delay (ms) Blank Screen on Talk", OPT_DELAYMS, V::BlankOnTalkDelayMS, 100, 0),
    SCALED(u"s_DelayBootUpMS=", u"Boot-up Delay", OPT_BOOTDELAY, V::DelayBootUpMS, 1000, 0),
};
const RowSpec kAbout[] = {NO_LABEL(OPT_WEBLINK), NO_LABEL(OPT_BUTTON)};

#undef ROW
#undef SCALED
#undef SAME_LABEL
#undef NO_LABEL

struct PageSpec {
  const RowSpec* rows;
  int count;
};
// Counts the entries at compile time, so a new row needs no other change here. It must be given
// the array itself, since a pointer would yield a wrong count.
#define PAGE(rows) {rows, (int)(sizeof(rows) / sizeof(rows[0]))}
// The position is the page number and must match the order of the page titles, kThemePage and
// kAboutPage, as well as the page index 10 that BuildOptionTable uses for the stylus rows.
const PageSpec kPages[kPageCount] = {
    PAGE(kGeneral), PAGE(kPower),  PAGE(kInformation), PAGE(kAppointment), PAGE(kPhone),
    PAGE(kWallpaper), PAGE(kAppearance), PAGE(kMuzo), PAGE(kFeedback), PAGE(kTheme),
    PAGE(kOthers),  PAGE(kAdvanced), PAGE(kAbout),
};
#undef PAGE

// The setting a row edits as a byte or a number (null when it edits none).
BYTE* ByteOf(const RowSpec& spec) {
  // Returns null both when the row names no setting and when the name is not found, so callers can
  // try ByteOf and then DwordOf without checking first.
  const SettingDef* d = spec.setting ? FindSetting(spec.setting) : nullptr;
  return d ? SettingByteIn(Settings, *d) : nullptr;
}
DWORD* DwordOf(const RowSpec& spec) {
  const SettingDef* d = spec.setting ? FindSetting(spec.setting) : nullptr;
  return d ? SettingDwordIn(Settings, *d) : nullptr;
}

// The row value of the setting a row edits, as Settings holds it now.
int32_t SettingAsRowValue(const RowSpec& spec) {
  // The byte form is tried first, and its value is used without the scale.
  if (BYTE* b = ByteOf(spec)) return *b;
  if (DWORD* dw = DwordOf(spec)) {
    // The password time is kept in seconds but shown as a choice, so it passes through a
    // conversion instead of the scale. CopyRowsToSettings applies the opposite conversion.
    if (spec.kind == OPT_PWTIME) return PasswordSecondsToChoice(*dw);
    // Whole-number division drops the remainder: a stored 2550 with scale 100 becomes 25, and
    // saving that row writes back 2500.
    return (int32_t)(*dw / spec.scale);
  }
  // Rows without a setting start at 0, and a chooser or refresher may then replace it.
  return 0;
}

// The preset Default selects for a chooser row's text (the schema's Default column).
int DefaultPresetOf(BYTE kind) {
  // The preset kinds carry no setting in their RowSpec, so the registry name has to be recovered
  // from the kind. A new preset kind needs a case here, or Default will select preset 0 for it.
  const WCHAR* name = nullptr;
  switch (kind) {
    case OPT_DATEFMT: name = V::DateFormat; break;
    case OPT_TIMEFMT: name = V::TimeFormat; break;
    case OPT_CLOCKPATH: name = V::ClockPath; break;
    case OPT_TIME2FMT: name = V::Time2Format; break;
    case OPT_CLOCK2PATH: name = V::Clock2Path; break;
    case OPT_APTDATEFMT: name = V::AppointmentDateFormat; break;
    case OPT_APTTIMEFMT: name = V::AppointmentTimeFormat; break;
  }
  const SettingDef* d = name ? FindSetting(name) : nullptr;
  // Any setting whose default is not given as a preset index also falls back to preset 0.
  return d && d->defaultKind == DefaultPreset ? (int)d->defaultValue : 0;
}

// Records the rows other code finds, by what they are.
void NoteLocator(int page, int row, const RowSpec& spec) {
  // Most rows are recognised by a kind that occurs once. GIF speed and haptic feedback share their
  // kinds with other rows, so they are told apart by setting, comparing the pointer and not the
  // text; the table must therefore use the same RegValue constants.
  const RowLocator at = {(BYTE)page, (BYTE)row};
  if (spec.kind == OPT_PASSWORD) PasswordRowAt = at;
  else if (spec.kind == OPT_SLEEPTIMER) SleepTimerRowAt = at;
  else if (spec.kind == OPT_LOCKSOUND) LockSoundRowAt = at;
  else if (spec.kind == OPT_UNLOCKSOUND) UnlockSoundRowAt = at;
  else if (spec.kind == OPT_LED) VibrationLedRowAt = at;
  else if (spec.setting == V::GifSpeed) GifSpeedRowAt = at;
  else if (spec.setting == V::HapticFeedback) HapticRowAt = at;
}

// A row's value from the settings, or from its chooser or refresher, rendering the value
// text on the way.
void FillRowValue(OptionRow& row, const RowSpec& spec) {
  // Set before the switch because the value choosers below receive this number and return the one
  // to keep.
  row.value = SettingAsRowValue(spec);
  // The refreshers are given no row, so they depend on what BuildOptionTable has already entered
  // in the table before calling this.
  switch (spec.kind) {
    case OPT_WALLPAPER:
      RefreshWallpaperRow();
      break;
    case OPT_WALLPAPERL:
      RefreshWallpaperLRow();
      break;
    case OPT_LOCKSOUND:
      RefreshLockSoundRow();
      break;
    case OPT_UNLOCKSOUND:
      RefreshUnlockSoundRow();
      break;
    case OPT_SLEEPTIMER:
      RefreshSleepTimerRow();
      break;
    default:
      // Preset choosers find the current text; value choosers render the value's text.
      if (IsChooserKind(spec.kind)) row.value = SelectForKind(spec.kind, IsPresetKind(spec.kind) ? 99 : row.value);
      break;
  }
}

}  // namespace

bool StylusOutSupported() {
  DWORD status = 0;
  // Only whether the registry value can be read matters; the status it holds is ignored.
  return SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Keybd", u"StylusOutStatus", &status));
}

void BuildOptionTable() {
  FILE* file = OpenLangFile();
  // Must come before the rows are filled, since the preset choosers select from these lists while
  // each row is being built.
  LoadPresetLists(file);
  for (int p = 0; p < kPageCount; p++) {
    const PageSpec& page = kPages[p];
    for (int r = 0; r < page.count; r++) {
      const RowSpec& spec = page.rows[r];
      OptionRow& row = OptionTable.rows[p][r];
      // Clears what an earlier build left behind, including the pressed part, before the new label
      // and value go in.
      row = OptionRow{};
      if (spec.key) ReadLangKey(file, spec.key, row.label, spec.label, kLabelCap);
      else if (spec.labelFrom >= 0) wcscpy_s(row.label, kLabelCap, OptionTable.rows[p][spec.labelFrom].label);
      else if (spec.kind == OPT_SLEEPTIMER) wcscpy_s(row.label, kLabelCap, UiText.SleepMuzo);
      row.kind = spec.kind;
      row.dependency = spec.dep;
      // Recorded before FillRowValue, so that the locator already points at this row when its
      // refresher runs.
      NoteLocator(p, r, spec);
      // The table holds 13 rows a page; the row is built before the chooser renders into
      // its text so that the refreshers find it.
      OptionTable.pages[p].rowCount = (BYTE)(r + 1);
      FillRowValue(row, spec);
    }
    // Waits until the page's rows are all in place: the GIF rows start greyed, and their real
    // state depends on the wallpapers.
    if (p == GifSpeedRowAt.page) RefreshGifRows();
    DebugLog(u"%s (%d)", OptionTable.pages[p].title, (int)OptionTable.pages[p].rowCount);
  }
  // Rows 3 and 4 of page 10 are the two stylus switches of kOthers. The indexes are fixed, so
  // moving those rows or that page means changing them here too. Their values stay, and only the
  // dependency is replaced.
  if (!StylusOutSupported()) {
    OptionTable.rows[10][3].dependency = kDepGreyed;
    OptionTable.rows[10][4].dependency = kDepGreyed;
  }
  // One more than the zero-based page index.
  ThemePageNumber = (BYTE)(kThemePage + 1);
  if (file) fclose(file);
}

void PutSettingsInRows() {
  for (int p = 0; p < kPageCount; p++) {
    for (int r = 0; r < kPages[p].count; r++) {
      const RowSpec& spec = kPages[p].rows[r];
      OptionRow& row = OptionTable.rows[p][r];
      // Rows without a setting are passed over, so wallpaper, sound and sleep-timer rows keep
      // their value unless a chooser below sets it.
      if (spec.setting) row.value = SettingAsRowValue(spec);
      // Selects the default preset whatever text is in use now, unlike FillRowValue, which looks
      // for the current one. The other choosers are called again with the new value so that the
      // text they show follows it.
      if (IsPresetKind(spec.kind)) row.value = SelectForKind(spec.kind, DefaultPresetOf(spec.kind));
      else if (IsChooserKind(spec.kind)) row.value = SelectForKind(spec.kind, row.value);
    }
  }
}

// The reverse of SettingAsRowValue, changing Settings in memory only. A boot-up delay row at 5
// with scale 1000 is stored as 5000.
void CopyRowsToSettings() {
  for (int p = 0; p < kPageCount; p++) {
    for (int r = 0; r < kPages[p].count; r++) {
      const RowSpec& spec = kPages[p].rows[r];
      const int32_t value = OptionTable.rows[p][r].value;
      // Keeps the low eight bits, so a byte setting can only hold row values up to 255; 998 would
      // turn into 230. A kind with a wider range needs a number setting.
      if (BYTE* b = ByteOf(spec)) *b = (BYTE)(value & 0xFF);
      else if (DWORD* dw = DwordOf(spec))
        *dw = spec.kind == OPT_PWTIME ? PasswordChoiceToSeconds(value) : (DWORD)value * spec.scale;
    }
  }
}
