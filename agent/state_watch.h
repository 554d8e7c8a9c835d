// The agent's state-store watchers: the table of watched values, their registration when
// the agent window is created and their closing when it goes, and the readers of the
// states at start. Main thread only; changes SNAPITable and the stored counters.
#pragma once

#include <cstddef>
#include <functional>

#include "agent_globals.h"

constexpr int kFlexMailFirstSlot = 26;  // slots 26..35: one per mail account
constexpr int kFlexMailSlots = 10;

// Where a slot's key lives. SmsRoot: HKLM with KoreanSMSpatch, else HKCU.
enum class WatchRoot : BYTE { LM, CU, SmsRoot };
// When a slot is registered at all.
enum class WatchGate : BYTE { Always, IfStylusSensed, IfCallerID };

struct WatchSlot {
  int slot;
  WatchRoot root;
  const WCHAR* key;
  const WCHAR* value;
  DWORD mask;  // 0: any change notifies; else only a change of these bits
  UINT msg;
  WatchGate gate;
  bool batched;  // bursts come as one notification (500 ms idle, 500 ms at most)
};

// Every slot but the mail accounts' and the unused 36, in slot order.
extern const WatchSlot kWatchSlots[];
extern const size_t kWatchSlotCount;

HKEY WatchRootKey(WatchRoot root);

// Registers every slot in order; a slot that cannot be registered is logged and left 0,
// and the later ones are still registered. Returns the last registration's result.
HRESULT RegisterSNAPI();
void CloseSNAPI();
// Slot 2 again, under the root the reloaded KoreanSMSpatch names; re-reads SmsUnread.
void ReRegisterSMS();
// Watches up to ten mail accounts from `firstSlot` on; returns the accounts seen.
int RegisterFMNotify(int firstSlot);
// Calls fn for each of the first ten mail accounts with its key below HKCU; returns how
// many there were.
int ForEachMailAccount(const std::function<void(int n, const WCHAR* path)>& fn);

// A DWORD of the state store. A missing value fails; so does one that is not a 4-byte
// REG_DWORD, which is logged: a text or an empty value is never taken for a number.
bool ReadStateDWORD(HKEY root, const WCHAR* key, const WCHAR* value, DWORD* out);
// The same, 0 when it cannot be read.
DWORD ReadStateCount(HKEY root, const WCHAR* key, const WCHAR* value);

DWORD GetFMUnread();
DWORD GetReminder();
void ReadAllStates();
void ResetUnreadCounts();
