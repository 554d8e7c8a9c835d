// The wallpaper and sound rows, which show what the registry holds (the chooser writes
// it), the GIF rows that follow the wallpapers, and the vibrator and file-name helpers.
// Runs on the window thread; changes the four paths of Settings, the rows' values and
// dependencies, and their value-text surfaces.
#include "lang_file.h"
#include "option_table.h"
#include "settings_globals.h"
#include "value_choosers.h"
#include "value_texts.h"

// The value as the registry holds it now (empty when absent or unreadable).
static void ReadPath(const WCHAR* name, WCHAR* setting) {
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, name, setting, PATH_TEXT_CAP))) setting[0] = 0;
}

void RefreshWallpaperRow() {
  ReadPath(RegValue::Wallpaper, Settings.Wallpaper);
  RenderPathText(WallpaperTextImg, Settings.Wallpaper);
}

void RefreshWallpaperLRow() {
  ReadPath(RegValue::WallpaperL, Settings.WallpaperL);
  RenderPathText(WallpaperLTextImg, Settings.WallpaperL);
}

void RefreshLockSoundRow() {
  ReadPath(RegValue::LockSound, Settings.LockSound);
  RenderPathText(LockSoundTextImg, Settings.LockSound);
  RowAt(LockSoundRowAt).value = Settings.LockSound[0] ? 1 : 0;
}

void RefreshUnlockSoundRow() {
  ReadPath(RegValue::UnlockSound, Settings.UnlockSound);
  RenderPathText(UnlockSoundTextImg, Settings.UnlockSound);
  RowAt(UnlockSoundRowAt).value = Settings.UnlockSound[0] ? 1 : 0;
}

void RefreshGifRows() {
  const BYTE dep = IsGifFile(Settings.Wallpaper) || IsGifFile(Settings.WallpaperL) ? kDepNone : kDepGreyed;
  OptionTable.rows[GifSpeedRowAt.page][GifSpeedRowAt.row].dependency = dep;
  OptionTable.rows[GifSpeedRowAt.page][GifSpeedRowAt.row + 1].dependency = dep;
}

static void SetLed(BYTE led, int offOnBlink) {
  NLED_SETTINGS_INFO info = {};
  info.LedNum = led;
  info.OffOnBlink = offOnBlink;
  NLedSetDevice(NLED_SETTINGS_INFO_ID, &info);
}

void LedOn(BYTE led) { SetLed(led, 1); }
void LedOff(BYTE led) { SetLed(led, 0); }

void Vibrate(int ms) {
  if (Settings.VibrationLED == 255) return;
  DebugLog(u"Vibrate %d(%d)", ms, (int)Settings.VibrationLED);
  LedOn(Settings.VibrationLED);
  Sleep(ms);
  LedOff(Settings.VibrationLED);
}

void FileNameOf(const WCHAR* path, WCHAR* out, size_t cap) {
  const size_t n = wcslen(path);
  size_t from = n ? 1 : 0;
  for (size_t i = n; i-- > 1;) {
    if (path[i] == u'\\') {
      from = i + 1;
      break;
    }
  }
  wcsncpy_s(out, cap, path + from, cap - 1);
}

int AbsValue(int n) { return n >= 0 ? n : -n; }
