// Saving a theme: StartSaveTheme on the window thread, SaveThemeJob and AddFolderToTheme
// on the save worker's thread. The package is written under a temporary name and renamed
// over "theme.tovi" only when every file went in; a cancel or a failure leaves the old
// package. The worker changes ThemeProgress, ThemePopupType, ThemeFailure and theme.reg.
#include "theme_jobs.h"

#include "settings_timers.h"
#include "theme_entries.h"
#include "theme_page.h"
#include "theme_reg.h"
#include "theme_zip.h"

namespace {

ThemeRegValues SaveValues;  // written by the window thread before the worker is pulsed

bool AddFolderToTheme(const std::u16string& prefix, void* zip, double from, double to, std::u16string* failed) {
  const std::vector<std::u16string> files = FolderFiles(ProgramPath(prefix));
  if (files.empty()) return true;  // nothing to spread the step over
  const double step = (to - from) / (double)files.size();
  for (const std::u16string& name : files) {
    if (SaveAbort) return true;
    if (!ThemeZipAddFile(zip, ProgramPath(prefix + name).c_str(), (prefix + name).c_str())) {
      *failed = prefix + name;
      return false;
    }
    ThemeProgress = ThemeProgress + step;
  }
  return true;
}

// The clock folder of a theme value as a prefix ("gfx\clock\"), or empty when the value
// names no folder inside the skin.
std::u16string ClockPrefix(const WCHAR* folder) {
  if (!IsSafeClockFolder(folder)) return u"";
  std::u16string prefix = u"gfx\\";
  prefix += folder;
  if (prefix.back() != u'\\') prefix += u'\\';
  return prefix;
}

}  // namespace

void StartSaveTheme() {
  if (ThemePopupType != 0) return;
  ThemeValuesFrom(Settings, &SaveValues);
  ThemeTitleKind = ThemeTitleSaving;
  ThemeFailure = ThemeOk;
  ThemePopupType = 1;
  ThemePopupAlpha = 2;
  RenderThemePopupStart(u"THEME.TOVI");
  SetEvent(SaveThemeEvents[0]);
}

void SaveThemeJob() {
  StartKeepAwake();
  SaveAbort = 0;
  ThemePopupType = 1;
  ThemeProgress = 0.0;
  const std::u16string temp = ProgramPath(kThemeTempName), package = ProgramPath(u"theme.tovi");
  std::u16string failed;
  void* zip = ThemeZipCreate(temp.c_str());
  bool ok = zip != nullptr;
  if (!ok) failed = u"theme.tovi";
  ok = ok && AddFolderToTheme(u"gfx\\", zip, 0, 89, &failed);
  ThemeProgress = 89.0;
  const double clockSteps[2][2] = {{89, 93}, {93, 97}};
  for (int c = 0; c < 2; c++) {
    const std::u16string prefix = ClockPrefix(SaveValues.texts[c == 0 ? ThemeClockPath : ThemeClock2Path]);
    if (ok && !SaveAbort && !prefix.empty())
      ok = AddFolderToTheme(prefix, zip, clockSteps[c][0], clockSteps[c][1], &failed);
    if (!SaveAbort) ThemeProgress = clockSteps[c][1];
  }
  if (ok && !SaveAbort) {
    ok = SaveThemeReg(SaveValues) && ThemeZipAddFile(zip, ProgramPath(u"theme.reg").c_str(), u"theme.reg");
    if (!ok) failed = u"theme.reg";
    ThemeProgress = 98.0;
    DebugLog(u"Theme created %d", ok ? 1 : 0);
  }
  if (zip && !ThemeZipClose(zip) && ok) {
    ok = false;
    failed = u"theme.tovi";
  }
  // Only a complete package replaces the old one.
  if (ok && !SaveAbort) {
    DeleteFileW(package.c_str());
    if (!MoveFileW(temp.c_str(), package.c_str())) {
      ok = false;
      failed = u"theme.tovi";
    }
  }
  if (!ok && !SaveAbort) {
    LogPrint(u"Theme not saved: %s", failed.c_str());
    SetThemeFailure(ThemeNotSaved, failed);
  }
  SetTimer(SettingsWnd, SettingsTimer::THEME_SAVED_TIMER, 0, nullptr);
}
