// The preset choosers and the value choosers of the option rows, with their preset lists.
// Runs on the window thread; changes the chooser settings of Settings, the preset lists
// and the rows' value-text surfaces.
#include "value_choosers.h"

#include <cstring>

#include "lang_file.h"
#include "settings_globals.h"
#include "settings_store.h"
#include "value_texts.h"

namespace {

// Turns a choice in an option row into a setting and its displayed text. LoadPresetLists must run
// first: it fills each preset list from the language file, with built-in texts as fallback.
// SelectForKind then sends a row's kind and index to its chooser. The preset kinds share
// SelectPreset, driven by one PresetChooser record each, while weather, display mode, alignment
// and password time store a value directly. The last slot of a preset list is the custom one,
// which SelectPreset overwrites when the current setting matches no preset.
struct PresetSource {
  const WCHAR* key;
  const WCHAR* text;
};

// Text between single quotes is shown literally, so the first picture gives a form like "Monday, 5
// May". The same quoting is used in the other pictures below.
const PresetSource kDatePresets[] = {
    {u"s_DefaultDateFormat1=", u"dddd', 'd MMMM"},
    {u"s_DefaultDateFormat2=", u"dddd', 'MMMM d"},
    {u"s_DefaultDateFormat3=", u"d MMMM', 'dddd"},
};
const PresetSource kTimePresets[] = {
    {u"s_DefaultTimeFormat1=", u"H':'mm"},
    {u"s_DefaultTimeFormat2=", u"h':'mm tt"},
    {u"s_DefaultTimeFormat3=", u"h':'mm':'ss tt"},
};
// The last text is empty. The second clock may take it as no folder, but for the first clock the
// slot cannot be chosen until a custom folder fills it.
const PresetSource kClockPresets[] = {
    {u"s_DefaultClockPath1=", u"clock\\"}, {u"s_DefaultClockPath2=", u"clockH\\"},
    {u"s_DefaultClockPath3=", u"clockA\\"}, {u"s_DefaultClockPath4=", u"clockD\\"},
    {u"s_DefaultClockPath5=", u"clockS\\"}, {u"s_DefaultClockPath6=", u""},
};
const PresetSource kAptDatePresets[] = {
    {u"s_DefaultAptDateFormat1=", u""},
    {u"s_DefaultAptDateFormat2=", u"ddd', 'd' 'MMM"},
    {u"s_DefaultAptDateFormat3=", u"d'/'M"},
};
const PresetSource kAptTimePresets[] = {
    {u"s_DefaultAptTimeFormat1=", u"h':'mmt"},
    {u"s_DefaultAptTimeFormat2=", u"h':'mmtt"},
    {u"s_DefaultAptTimeFormat3=", u"H':'mm"},
};

// What a text must be for its setting: a time or date picture the lock screen can show,
// or any folder name.
enum PresetRule : BYTE { RuleTime, RuleDate, RuleFolder };

// Everything SelectPreset needs to know about one setting, so that a new preset setting needs a
// record and not another copy of the logic.
struct PresetChooser {
  const WCHAR* name;
  PresetList* list;
  const PresetSource* sources;
  int count;
  size_t readCap;  // the presets' capacity in the language file
  // Points into the global Settings, so a selection changes the live record at once.
  WCHAR* setting;
  size_t settingCap;
  bool ignoreCase;
  PresetRule rule;
  bool emptyAllowed;  // no second clock, the short date, no second clock folder
  // Called after the setting has changed; it draws from Settings and takes no text.
  void (*show)();
};

void ShowDate() { UpdateDatePreview(); }
void ShowTime() {
  ForgetClockText();
  UpdateClockText();
}
void ShowTime2() {
  ForgetClock2Text();
  UpdateClockText();
}
void ShowClockPath() { RenderValueText(ClockPathTextImg, Settings.ClockPath); }
void ShowClock2Path() { RenderValueText(Clock2PathTextImg, Settings.Clock2Path); }

// Derives the log name, the setting's address and its capacity from the member's name, so these
// cannot drift apart. The sources argument must be a real array, since its count comes from
// sizeof; a pointer would give a wrong count.
#define CHOOSER(setting, list, sources, cap, ignoreCase, rule, empty, show)                                   \
  {u"" #setting, &list, sources, (int)(sizeof(sources) / sizeof(sources[0])), cap, Settings.setting,         \
   sizeof(Settings.setting) / sizeof(WCHAR), ignoreCase, rule, empty, show}
const PresetChooser kDate = CHOOSER(DateFormat, DateFormatPresets, kDatePresets, 50, false, RuleDate, false, ShowDate);
const PresetChooser kTime = CHOOSER(TimeFormat, TimeFormatPresets, kTimePresets, 20, false, RuleTime, false, ShowTime);
// Shares the built-in time pictures with kTime but has its own list, so a custom text of one clock
// does not show up among the other's presets.
const PresetChooser kTime2 =
    CHOOSER(Time2Format, Time2FormatPresets, kTimePresets, 20, false, RuleTime, true, ShowTime2);
const PresetChooser kAptTime = CHOOSER(AppointmentTimeFormat, AptTimeFormatPresets, kAptTimePresets, 20, true,
                                       RuleTime, false, RenderAptTimePreview);
const PresetChooser kAptDate = CHOOSER(AppointmentDateFormat, AptDateFormatPresets, kAptDatePresets, 50, true,
                                       RuleDate, true, RenderAptDatePreview);
const PresetChooser kClock =
    CHOOSER(ClockPath, ClockPathPresets, kClockPresets, 50, true, RuleFolder, false, ShowClockPath);
const PresetChooser kClock2 =
    CHOOSER(Clock2Path, Clock2PathPresets, kClockPresets, 50, true, RuleFolder, true, ShowClock2Path);
#undef CHOOSER

// LoadPresetLists walks this table; a chooser left out of it would get neither texts nor a count
// from there.
const PresetChooser* const kChoosers[] = {&kDate, &kTime, &kTime2, &kAptTime, &kAptDate, &kClock, &kClock2};

bool Usable(const PresetChooser& c, const WCHAR* text) {
  // Emptiness is settled before the rule, so the format checks see only texts with content.
  if (!text[0]) return c.emptyAllowed;
  switch (c.rule) {
    case RuleTime:
      return TimeFormatFits(text);
    case RuleDate:
      return DateFormatFits(text);
    default:
      return true;
  }
}

bool SameText(const PresetChooser& c, const WCHAR* a, const WCHAR* b) {
  // Case must count for the main time pictures, where H is the 24-hour and h the 12-hour clock.
  // Folder names are compared without it, as the file system does.
  return (c.ignoreCase ? _wcsnicmp(a, b, kPresetCap) : wcsncmp(a, b, kPresetCap)) == 0;
}

// Selects entry n, or with kFindCurrent the entry that matches the present setting, adding that
// text as the custom entry if needed. Returns the index in use, or -1 with setting and display
// unchanged when n is out of range or its text is unusable. The list must have been loaded,
// because entry 0 serves as the fallback.
int SelectPreset(const PresetChooser& c, int n) {
  PresetList& list = *c.list;
  const int last = list.count - 1;
  if (n == kFindCurrent) {
    if (!Usable(c, c.setting)) {
      // A picture the lock screen could not show is neither offered nor saved.
      LogPrint(u"%s \"%s\" cannot be shown; \"%s\" is used", c.name, c.setting, list.entries[0]);
      // Entry 0 is a fixed preset, which LoadPresetLists replaced with the built-in text if it was
      // unusable.
      n = 0;
    } else {
      n = -1;
      for (int i = 0; i <= last && n < 0; i++)
        if (SameText(c, c.setting, list.entries[i])) n = i;
      // Not one of the presets: the text becomes this setting's own custom preset.
      if (n < 0) {
        // For example, a first clock folder "clockZ\" matches none of the six entries, so it is
        // written to entry 5 and 5 is returned. Whatever custom text was there before is lost from
        // the list.
        wcscpy_s(list.entries[last], kPresetCap, c.setting);
        n = last;
      }
    }
  } else if (n < 0 || n > last || !Usable(c, list.entries[n])) {
    return -1;
  }
  // Runs for a match as well, so a setting that differed only in case takes the preset's spelling:
  // "clockh\" becomes "clockH\".
  wcsncpy_s(c.setting, c.settingCap, list.entries[n], c.settingCap - 1);
  c.show();
  return n;
}

// Alignment texts by AlignAppointment; the weather sources by ShowWeather; the display
// modes by DisplayMode. A value beyond a table shows no text.
const WCHAR* const kWeatherNames[] = {u"",           u"Spb Weather 1.x",   u"Weather Panel",    u"Pocket Weather",
                                      u"HTC Home Weather", u"UserWeather", u"Manila 2D Weather", u"Manila 3D Weather"};
const WCHAR* const kDisplayModeNames[] = {u"RawBuffer", u"DirectDraw", u"GDI"};

template <size_t N>
const WCHAR* NameAt(const WCHAR* const (&names)[N], int n) {
  // The sign is tested before the cast, since a negative n would turn into a huge size_t.
  return n >= 0 && (size_t)n < N ? names[n] : u"";
}

}  // namespace

void LoadPresetLists(FILE* file) {
  for (const PresetChooser* c : kChoosers) {
    // Set from the built-in table, so a language file can change the texts but not how many there
    // are.
    c->list->count = c->count;
    for (int i = 0; i < c->count; i++) {
      WCHAR* entry = c->list->entries[i];
      // The built-in text is passed along as the default for the key.
      ReadLangKey(file, c->sources[i].key, entry, c->sources[i].text, c->readCap);
      // The fixed presets must be usable; only the custom slot may be left empty.
      if (i < c->count - 1 && !Usable(*c, entry)) {
        // Logged before the copy below overwrites the rejected text.
        LogPrint(u"%s preset \"%s\" cannot be shown; \"%s\" is used", c->name, entry, c->sources[i].text);
        wcscpy_s(entry, kPresetCap, c->sources[i].text);
      }
    }
  }
  for (int i = 0; i < kPasswordChoiceCount; i++) {
    static const PresetSource kPasswordChoices[kPasswordChoiceCount] = {
        {u"s_Immediately=", u"Immediately"},         {u"s_After1minute=", u"After 1 minute"},
        {u"s_After5minutes=", u"After 5 minutes"},   {u"s_After15minutes=", u"After 15 minutes"},
        {u"s_After1hour=", u"After 1 hour"},         {u"s_After4hours=", u"After 4 hours"},
        {u"s_After12hours=", u"After 12 hours"},
    };
    // Password choices are plain labels, so unlike the presets they go through no usability check.
    ReadLangKey(file, kPasswordChoices[i].key, PasswordChoiceTexts[i], kPasswordChoices[i].text, 50);
  }
}

// These wrappers hand on SelectPreset's result: the index in use, or -1 when nothing was changed.
int SelectDateFormat(int n) { return SelectPreset(kDate, n); }
int SelectTimeFormat(int n) { return SelectPreset(kTime, n); }
int SelectTime2Format(int n) { return SelectPreset(kTime2, n); }
int SelectAppointmentTimeFormat(int n) { return SelectPreset(kAptTime, n); }
int SelectAppointmentDateFormat(int n) { return SelectPreset(kAptDate, n); }
int SelectClockPath(int n) { return SelectPreset(kClock, n); }
int SelectClock2Path(int n) { return SelectPreset(kClock2, n); }

void SelectShowWeather(int n) {
  // The setting is the table index itself, so the order of kWeatherNames is part of the stored
  // format and must not be rearranged.
  Settings.ShowWeather = (BYTE)n;
  RenderValueText(WeatherTextImg, NameAt(kWeatherNames, n));
}

void SelectDisplayMode(int n) {
  Settings.DisplayMode = (BYTE)n;
  RenderCaptionText(DisplayModeTextImg, NameAt(kDisplayModeNames, n));
}

void SelectAlignAppointment(int n) {
  Settings.AlignAppointment = (BYTE)n;
  // Built on every call, so the captions are those UiText holds at that moment. The order left,
  // center, right fixes the stored values 0, 1 and 2.
  const WCHAR* const names[] = {UiText.Left, UiText.Center, UiText.Right};
  RenderCaptionText(AlignTextImg, NameAt(names, n));
}

void SelectPasswordTime(int n) {
  // Stores a duration in seconds, not the index, unlike the other direct choosers; the label is
  // still looked up by index.
  Settings.PasswordTime = PasswordChoiceToSeconds(n);
  RenderValueText(PasswordTimeTextImg, n >= 0 && n < kPasswordChoiceCount ? PasswordChoiceTexts[n] : u"");
}

// Tells the kinds that go through SelectPreset, and so understand kFindCurrent and can answer -1,
// from those that store n directly.
bool IsPresetKind(BYTE kind) {
  switch (kind) {
    case OPT_DATEFMT:
    case OPT_TIMEFMT:
    case OPT_APTTIMEFMT:
    case OPT_APTDATEFMT:
    case OPT_TIME2FMT:
    case OPT_CLOCKPATH:
    case OPT_CLOCK2PATH:
      return true;
  }
  return false;
}

// Must name the same kinds as the cases of SelectForKind; one added here alone would get -1 for
// each selection.
bool IsChooserKind(BYTE kind) {
  return IsPresetKind(kind) || kind == OPT_WEATHER || kind == OPT_DISPLAYMODE || kind == OPT_ALIGN ||
         kind == OPT_PWTIME;
}

// For the preset kinds the result may differ from n, as when kFindCurrent is resolved to an index.
// The four direct kinds store n and return it unchanged, so kFindCurrent must not be passed for
// them.
int SelectForKind(BYTE kind, int n) {
  switch (kind) {
    case OPT_DATEFMT: return SelectDateFormat(n);
    case OPT_TIMEFMT: return SelectTimeFormat(n);
    case OPT_APTTIMEFMT: return SelectAppointmentTimeFormat(n);
    case OPT_APTDATEFMT: return SelectAppointmentDateFormat(n);
    case OPT_TIME2FMT: return SelectTime2Format(n);
    case OPT_CLOCKPATH: return SelectClockPath(n);
    case OPT_CLOCK2PATH: return SelectClock2Path(n);
    case OPT_WEATHER: SelectShowWeather(n); return n;
    case OPT_DISPLAYMODE: SelectDisplayMode(n); return n;
    case OPT_ALIGN: SelectAlignAppointment(n); return n;
    case OPT_PWTIME: SelectPasswordTime(n); return n;
  }
  // A kind without a chooser changes nothing and gets the same answer as a refused preset.
  return -1;
}
