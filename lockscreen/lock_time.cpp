// LastLockTime and the rule for when the PIN pad is due (lock_time.h). Window thread; the
// registry only, no globals.
#include "lock_time.h"

#include "lock_globals.h"

int64_t SecondsOfLocalTime(const SYSTEMTIME& local) {
  FILETIME ft = {};
  if (!SystemTimeToFileTime(&local, &ft)) return 0;
  uint64_t ticks = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  return (int64_t)(ticks / 10000000ULL);
}

int64_t GetCurrentSec() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  int64_t sec = SecondsOfLocalTime(now);
  DebugLog(u"Current Sec %0X", (unsigned)(uint32_t)sec);
  return sec;
}

void EncodeLockTime(int64_t seconds, BYTE out[LAST_LOCK_TIME_SIZE]) {
  uint64_t v = (uint64_t)seconds;
  for (int i = 0; i < LAST_LOCK_TIME_SIZE; i++) out[i] = (BYTE)(v >> (8 * i));
}

int64_t DecodeLockTime(const BYTE in[LAST_LOCK_TIME_SIZE]) {
  uint64_t v = 0;
  for (int i = 0; i < LAST_LOCK_TIME_SIZE; i++) v |= (uint64_t)in[i] << (8 * i);
  return (int64_t)v;
}

void SaveLastLockTime(int64_t seconds) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return;
  BYTE bytes[LAST_LOCK_TIME_SIZE];
  EncodeLockTime(seconds, bytes);
  RegSetValueExW(key, RegValue::LastLockTime, 0, REG_BINARY, bytes, LAST_LOCK_TIME_SIZE);
  RegFlushKey(key);
  RegCloseKey(key);
  DebugLog(u"SaveLastLockTime %0X", (unsigned)(uint32_t)seconds);
}

int64_t LoadLastLockTime() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  BYTE bytes[LAST_LOCK_TIME_SIZE] = {0};
  DWORD size = LAST_LOCK_TIME_SIZE;
  LONG rc = RegQueryValueExW(key, RegValue::LastLockTime, nullptr, nullptr, bytes, &size);
  RegCloseKey(key);
  if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && size != LAST_LOCK_TIME_SIZE)) {
    // Anything but 8 bytes is not a time this program wrote: read it as "no lock yet",
    // which makes the PIN due rather than skipping it.
    LogPrint(u"LastLockTime: stored value of %d bytes ignored", (int)size);
    return 0;
  }
  if (rc != ERROR_SUCCESS) return 0;
  return DecodeLockTime(bytes);
}

bool PasswordDue(bool passwordLock, int64_t now, int64_t lastLock, int64_t passwordTime) {
  if (!passwordLock) return false;
  int64_t elapsed = now - lastLock;
  return elapsed < 0 || elapsed > passwordTime;
}
