// The lock and unlock sounds. The lock window's thread; no globals of its own.
#include "launchers.h"
#include "lang_file.h"
#include "lock_globals.h"
#include "lock_settings.h"
#include "vigil_link.h"

namespace {

constexpr UINT kLockSoundFlags = SND_ASYNC | SND_NODEFAULT | SND_NOSTOP;
constexpr UINT kUnlockSoundFlags = SND_ASYNC | SND_NODEFAULT;
constexpr BYTE kRingerVibrate = 3;  // StatusIcons[0]

void PlayStoredSound(const WCHAR* value, UINT flags) {
  if (MusicMode) return;  // the player's music goes on undisturbed
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  WCHAR path[MAX_PATH] = {0};
  if (ReadTextValue(key, value, path, MAX_PATH) && path[0] && FileExists(path)) {
    if (StatusIcons[0] == kRingerVibrate)
      PostToVigil(WM_Vibrate, 150, 0);  // 150 ms of vibration instead
    else
      sndPlaySoundW(path, flags);  // a silent ringer still plays it
  }
  RegCloseKey(key);
}

}  // namespace

void PlayLockSound() { PlayStoredSound(RegValue::LockSound, kLockSoundFlags); }
void PlayUnlockSound() { PlayStoredSound(RegValue::UnlockSound, kUnlockSoundFlags); }
