// The readers of the watched states: the start-up snapshot of the counters, the mail and
// reminder counts and the "-reset" of the unread counters. Main thread; changes the
// stored counters and state bytes of agent_globals.
#include <cstring>

#include "agent_log.h"
#include "later_services.h"
#include "state_watch.h"
#include "status_icons.h"

// `out` is written only on success, so a caller's preset value survives a failure.
bool ReadStateDWORD(HKEY root, const WCHAR* key, const WCHAR* value, DWORD* out) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  // Eight bytes leave room to notice a wrong size: an 8-byte value is read and then rejected by
  // the size test, and a longer one comes back as ERROR_MORE_DATA.
  BYTE data[8] = {0};
  DWORD type = REG_NONE, size = sizeof data;
  LONG err = RegQueryValueExW(k, value, nullptr, &type, data, &size);
  RegCloseKey(k);
  if (err == ERROR_SUCCESS && type == REG_DWORD && size == 4) {
    memcpy(out, data, 4);
    return true;
  }
  // A value that is simply missing gives another error and is not logged; only one that exists in
  // the wrong form is.
  if (err == ERROR_SUCCESS || err == ERROR_MORE_DATA)
    LogPrint(u"State %s %s: not a DWORD (type %d, %d bytes), read as absent", key, value, (int)type, (int)size);
  return false;
}

// A caller cannot tell a stored 0 from an unreadable value; where that matters, use
// ReadStateDWORD.
DWORD ReadStateCount(HKEY root, const WCHAR* key, const WCHAR* value) {
  DWORD v = 0;
  return ReadStateDWORD(root, key, value, &v) ? v : 0;
}

DWORD GetFMUnread() {
  DWORD sum = 0;
  // Covers the same first ten accounts that RegisterFMNotify watches. An account without a
  // readable count adds 0.
  ForEachMailAccount(
      [&](int, const WCHAR* path) { sum += ReadStateCount(HKEY_CURRENT_USER, path, StateValue::TotalUnreadMessages); });
  return sum;
}

DWORD GetReminder() {
  AGENT_DEBUG(u"Get Reminder");
  DWORD count = 0;
  HKEY reminders = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::StateReminders, 0, KEY_READ, &reminders) == ERROR_SUCCESS) {
    // `count` is both the enumeration index and the result: with three subkeys, the call at index
    // 3 fails and 3 is returned. The result stops at 100.
    for (; count < 100; count++) {
      WCHAR name[261];
      DWORD cch = 261;
      if (RegEnumKeyExW(reminders, count, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      AGENT_DEBUG(u"Found Reminder %d Path:%s", (int)count, name);
    }
    RegCloseKey(reminders);
  }
  AGENT_DEBUG(u"Get Reminder %d", (int)count);
  return count;
}

void ReadAllStates() {
  const HKEY cu = HKEY_CURRENT_USER, lm = HKEY_LOCAL_MACHINE;
  MissedCalls = ReadStateCount(cu, RegKey::StatePhone, StateValue::MissedCallCount);
  VoicemailUnread = ReadStateCount(cu, RegKey::StateVoicemailUnread, StateValue::Count);
  // Uses the same root rule as the watch in slot 2, so the starting count and later notifications
  // concern the same value.
  SmsUnread = ReadStateCount(WatchRootKey(WatchRoot::SmsRoot), RegKey::StateSmsUnread, StateValue::Count);
  if (agent::LockNotification && SmsUnread) UnreadMessageAction(u"SMS", 0);
  MmsUnread = ReadStateCount(cu, RegKey::StateMmsUnread, StateValue::Count);
  if (agent::LockNotification && MmsUnread) UnreadMessageAction(u"MMS", 0);
  EmailUnread = ReadStateCount(cu, RegKey::StateEmailUnread, StateValue::Count);
  if (agent::LockNotification && EmailUnread) ExportLastEmail();
  TasksActive = ReadStateCount(cu, RegKey::StateTasks, StateValue::Active);
  if (TasksActive) ExportTasks(5);
  // The cast keeps the low 8 bits only, so a stored 256 would become 0.
  MuzoStatus = (BYTE)ReadStateCount(cu, RegKey::Muzo, RegValue::MuzoStatus);
  MusicVolumeState = (BYTE)ReadStateCount(cu, RegKey::Muzo, RegValue::MusicVolume);
  FlexMailUnread = GetFMUnread();
  AGENT_DEBUG(u"FM Unread:%d", (int)FlexMailUnread);
  WlmUnread = ReadStateCount(lm, RegKey::WindowsLiveIMCall, StateValue::UnreadCount);
  CellLevel = (BYTE)HighestBitNumber(ReadStateCount(lm, RegKey::StatePhone, StateValue::CellularSystemConnected));
  // Both counters start equal, so the reminders already present at start are not a difference
  // between them.
  ReminderCount = LastReminderCount = GetReminder();
  SyncActive = (BYTE)ReadStateCount(lm, RegKey::StateActiveSync, StateValue::Synchronizing);
}

void ResetUnreadCounts() {
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateVoicemailUnread, StateValue::Count, 0);
  // The SMS count is cleared under both roots, so the reset holds whichever one KoreanSMSpatch
  // selects. Only the state store is written here; the agent's own counters are left alone.
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, RegKey::StateSmsUnread, StateValue::Count, 0);
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateSmsUnread, StateValue::Count, 0);
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateMmsUnread, StateValue::Count, 0);
  RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StateEmailUnread, StateValue::Count, 0);
}
