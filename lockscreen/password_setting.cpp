// Whether the PIN lock is on (password_setting.h). Window thread; sets PasswordLock.
#include "password_setting.h"

#include "lock_globals.h"
#include "lock_media.h"
#include "option_read.h"
#include "pin_record.h"

// Reads the lock option into PasswordLock, then turns it off in memory when either pad image or a
// usable PIN is missing. If the registry key can't be opened, PasswordLock keeps the value it had
// before the call.
void LoadPasswordSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  ReadOptionByte(key, RegValue::PasswordLock, &PasswordLock);
  if (PasswordLock) {
    WCHAR path[MAX_PATH];
    swprintf(path, MAX_PATH, u"%s\\gfx\\pwbox.png", InstallDir);
    bool images = PathExists(path);
    swprintf(path, MAX_PATH, u"%s\\gfx\\pwkey.png", InstallDir);
    images = images && PathExists(path);
    if (!images) {
      LogPrint(u"PasswordLock: pad image missing, lock off");
      PasswordLock = 0;
    }
    PinRecord record = {};
    // The size goes in as the buffer's capacity and comes back as the stored length; a value
    // longer than the buffer fails the query and so counts as no PIN.
    record.size = PIN_RECORD_SIZE;
    if (RegQueryValueExW(key, RegValue::SavedPassword, nullptr, nullptr, record.bytes, &record.size) !=
            ERROR_SUCCESS ||
        !PinRecordHoldsPin(record)) {
      if (PasswordLock) LogPrint(u"PasswordLock: no usable SavedPassword, lock off");
      PasswordLock = 0;
    }
  }
  RegCloseKey(key);
}
