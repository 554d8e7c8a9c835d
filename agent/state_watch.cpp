// The table of state-store watches and their registration. Main thread (WM_CREATE,
// WM_DESTROY, WM_RefreshSetting); changes SNAPITable and SmsUnread.
#include "state_watch.h"

#include "agent_log.h"
#include "agent_settings.h"

namespace {

using R = WatchRoot;
using G = WatchGate;

// Registers one watch into its slot; a failure leaves the slot 0 and says which it was.
HRESULT WatchInto(int slot, HKEY root, const WCHAR* key, const WCHAR* value, DWORD mask, UINT msg) {
  NOTIFICATIONCONDITION condition = {};
  condition.ctComparisonType = REG_CT_ANYCHANGE;
  condition.dwMask = mask;
  condition.TargetValue.dw = 0;
  // A mask of 0 passes no condition at all, so any change notifies. With a mask, only the chosen
  // bits count, which lets slots 8 (0x10), 16 (0x1) and 25 (0x4) watch the same Bluetooth value
  // and each send its own message.
  HRESULT hr = RegistryNotifyWindow(root, key, value, AgentWnd, msg, 0, mask ? &condition : nullptr, &SNAPITable[slot]);
  if (FAILED(hr)) {
    // Null marks the slot as empty, so CloseSlot passes over it later.
    SNAPITable[slot] = nullptr;
    LogPrint(u"ERROR: can't register SNAPI %d", slot);  // written without DebugOn too
  }
  return hr;
}

// Clearing the slot after closing makes a second call do nothing, and slots that were never
// registered are skipped as well.
void CloseSlot(int slot) {
  if (!SNAPITable[slot]) return;
  RegistryCloseNotification(SNAPITable[slot]);
  SNAPITable[slot] = nullptr;
}

// Gates are evaluated at registration time only, so a changed CallerID takes effect at the next
// RegisterSNAPI. A value outside the enum keeps its slot closed.
bool GateOpen(WatchGate gate) {
  switch (gate) {
    case G::Always: return true;
    case G::IfStylusSensed: return HasStylusOutStatus();
    case G::IfCallerID: return agent::CallerID != 0;
  }
  return false;
}

}  // namespace

// The order matters. ReRegisterSMS takes entry 2 as slot 2, and RegisterSNAPI registers the mail
// accounts when it meets the first slot number above 26. Position and slot number agree only up to
// 25: entry 26 is slot 37. Numbers 26 to 35 must stay out of this table, because RegisterFMNotify
// fills them. Slots may share a message, as 38 and 39 do for the wallpaper, and the receiver then
// cannot tell from the message which value changed.
const WatchSlot kWatchSlots[] = {
    {0, R::LM, RegKey::StatePhone, StateValue::SignalStrengthRaw, 0, WM_CHANGE_SN_PHONESIGNALSTRENGTH, G::Always,
     false},
    {1, R::CU, RegKey::StatePhone, StateValue::MissedCallCount, 0, WM_CHANGE_PHONEMISSEDCALLS, G::Always, false},
    {2, R::SmsRoot, RegKey::StateSmsUnread, StateValue::Count, 0, WM_CHANGE_MESSAGINGSMSUNREAD, G::Always, false},
    {3, R::CU, RegKey::StateMmsUnread, StateValue::Count, 0, WM_CHANGE_MESSAGINGMMSUNREAD, G::Always, false},
    {4, R::CU, RegKey::StateVoicemailUnread, StateValue::Count, 0, WM_CHANGE_MESSAGINGVOICEMAILTOTALUNREAD, G::Always,
     false},
    {5, R::CU, RegKey::StateEmailUnread, StateValue::Count, 0, WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, G::Always, false},
    {6, R::CU, RegKey::Keybd, StateValue::StylusOutStatus, 0, WM_CHANGE_STYLUS, G::IfStylusSensed, false},
    {7, R::LM, RegKey::WindowsLiveIMCall, StateValue::UnreadCount, 0, WM_CHANGE_WLMUNREAD, G::Always, false},
    {8, R::LM, RegKey::StateHardware, StateValue::Bluetooth, 0x10, WM_CHANGE_BT_MASK10, G::Always, false},
    {9, R::LM, RegKey::StatePhone, StateValue::CellularSystemConnected, 0, WM_CHANGE_CELLSYSTEMCONNECTED, G::Always,
     false},
    {10, R::LM, RegKey::StatePhone, StateValue::CurrentOperatorName, 0, WM_CHANGE_SN_PHONEOPERATORNAME, G::Always,
     false},
    {11, R::CU, RegKey::StateAlarms, StateValue::Next, 0, WM_CHANGE_NEXTALARM, G::Always, false},
    {12, R::LM, RegKey::StatePhone, StateValue::PhoneStatus, 0x10, WM_CHANGE_SN_PHONEOPERATORNAME, G::Always, false},
    {13, R::CU, RegKey::StateTasks, StateValue::Active, 0, WM_CHANGE_TASKSACTIVE, G::Always, false},
    {14, R::LM, RegKey::StateHardware, StateValue::Headset, 0, WM_CHANGE_HEADPHONE, G::Always, false},
    {15, R::CU, RegKey::ShellOverrides, StateValue::RingerMode, 0, WM_CHANGE_SN_PHONERINGER, G::Always, false},
    {16, R::LM, RegKey::StateHardware, StateValue::Bluetooth, 0x1, WM_CHANGE_SN_BLUETOOTH, G::Always, false},
    {17, R::LM, RegKey::StateHardware, StateValue::Wifi, 0x2, WM_CHANGE_SN_WIFI, G::Always, false},
    {18, R::LM, RegKey::WidcommPowerMode, StateValue::ActiveProfileMask, 0x9, WM_CHANGE_BT_HEADPHONE, G::Always, false},
    {19, R::LM, RegKey::StateConnections, StateValue::Count, 0, WM_CHANGE_CONNECTIONSCOUNT, G::Always, false},
    {20, R::CU, RegKey::Muzo, RegValue::CurrentTitle, 0, WM_CHANGE_MUSICTITLE, G::Always, false},
    {21, R::CU, RegKey::Muzo, RegValue::CurrentAlbum, 0, WM_CHANGE_MUSICALBUM, G::Always, true},
    {22, R::CU, RegKey::Muzo, RegValue::MuzoStatus, 0, WM_CHANGE_MUSICSTATUS, G::Always, false},
    {23, R::CU, RegKey::Muzo, RegValue::MusicVolume, 0, WM_CHANGE_MUSICVOLUME, G::Always, false},
    {24, R::CU, RegKey::Tovi, RegValue::UserWeather, 0, WM_CHANGE_USERWEATHER, G::Always, false},
    {25, R::LM, RegKey::StateHardware, StateValue::Bluetooth, 0x4, WM_CHANGE_BT_MSHEADPHONE, G::Always, false},
    {37, R::LM, RegKey::State, StateValue::Lock, 0, WM_CHANGE_DEVICELOCK, G::Always, false},
    {38, R::CU, RegKey::Tovi, RegValue::Wallpaper, 0, WM_CHANGE_WALLPAPER, G::Always, false},
    {39, R::CU, RegKey::Tovi, RegValue::WallpaperL, 0, WM_CHANGE_WALLPAPER, G::Always, false},
    {40, R::CU, RegKey::StateReminders, StateValue::Active, 0, WM_CHANGE_REMINDERSACTIVE, G::Always, false},
    {41, R::CU, RegKey::StateAppointments, StateValue::CurrentAppointment, 0, WM_CHANGE_APPOINTMENTS, G::Always, false},
    {42, R::CU, RegKey::StateHomeScreenAppointment, StateValue::HomeScreenSubject, 0, WM_CHANGE_APPOINTMENTS, G::Always,
     false},
    {43, R::CU, RegKey::Owner, StateValue::OwnerName, 0, WM_CHANGE_OWNER, G::Always, false},
    {44, R::CU, RegKey::Owner, StateValue::OwnerTelephone, 0, WM_CHANGE_OWNER, G::Always, false},
    {45, R::LM, RegKey::StateActiveSync, StateValue::Synchronizing, 0, WM_CHANGE_ACTIVESYNC, G::Always, false},
    {46, R::LM, RegKey::StatePhone, StateValue::IncomingCallerName, 0, WM_CHANGE_CALLERNAME, G::IfCallerID, false},
    {47, R::LM, RegKey::StatePhone, StateValue::IncomingCallerPropName, 0, WM_CHANGE_CALLERPROPNAME, G::IfCallerID,
     false},
};
// The header declares the array without a size, so other files need this count to walk it.
const size_t kWatchSlotCount = sizeof kWatchSlots / sizeof kWatchSlots[0];

// SmsRoot is resolved on each call, so a reloaded KoreanSMSpatch moves the SMS watch only once
// slot 2 is registered again.
HKEY WatchRootKey(WatchRoot root) {
  switch (root) {
    case R::LM: return HKEY_LOCAL_MACHINE;
    case R::CU: return HKEY_CURRENT_USER;
    case R::SmsRoot: return agent::KoreanSMSpatch ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }
  return HKEY_CURRENT_USER;
}

void CloseSNAPI() {
  // Walks the slot numbers rather than the table, so the mail account slots are closed too.
  for (int slot = 0; slot < kSnapiSlots; slot++) CloseSlot(slot);
}

HRESULT RegisterSNAPI() {
  AGENT_DEBUG(u"Register SNAPI");
  // Closing everything first lets this run again on a settings refresh without overwriting live
  // handles. It also leaves gated slots empty when their gate has closed since the last run.
  CloseSNAPI();
  HRESULT last = S_OK;
  bool accountsDone = false;
  for (const WatchSlot& s : kWatchSlots) {
    // The mail accounts come after slot 25; their own failures are theirs alone.
    if (!accountsDone && s.slot > kFlexMailFirstSlot) {
      // Reached once, at slot 37, the first number above 26. The return value is dropped, so the
      // mail accounts do not affect the result of this method.
      RegisterFMNotify(kFlexMailFirstSlot);
      accountsDone = true;
    }
    // A skipped slot leaves `last` as it was: with CallerID off, the result returned is that of
    // slot 45, not 47.
    if (!GateOpen(s.gate)) continue;
    last = WatchInto(s.slot, WatchRootKey(s.root), s.key, s.value, s.mask, s.msg);
    if (SUCCEEDED(last) && s.batched) {
      // Batching works on the handle just stored, so it has to follow a successful registration.
      // If it fails, the slot keeps its handle and `last` keeps its success.
      HRESULT hr = RegistryBatchNotification(SNAPITable[s.slot], 500, 500);
      if (FAILED(hr)) LogPrint(u"ERROR: can't batch SNAPI %d", s.slot);
    }
  }
  AGENT_DEBUG(u"Finsih Register SNAPI %d", (int)last);
  // An earlier slot's failure shows only in the log, so S_OK here does not mean that every slot is
  // registered.
  return last;
}

void ReRegisterSMS() {
  const WatchSlot& sms = kWatchSlots[2];  // the table starts with slots 0 to 25 in order
  CloseSlot(sms.slot);
  HKEY root = WatchRootKey(sms.root);
  // The watch is set before the count is read: a message that arrives in between is announced
  // instead of falling into a gap. Both steps use the same root, so the counter and the watch
  // refer to one value.
  WatchInto(sms.slot, root, sms.key, sms.value, sms.mask, sms.msg);
  SmsUnread = ReadStateCount(root, sms.key, sms.value);
}

// Returns 0 both when there are no accounts and when the storages key cannot be opened.
int ForEachMailAccount(const std::function<void(int n, const WCHAR* path)>& fn) {
  HKEY storages = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Mail2Storages, 0, KEY_READ, &storages) != ERROR_SUCCESS) return 0;
  int seen = 0;
  // `index` counts registry subkeys and `seen` counts accounts. If subkey 1 has an overlong name,
  // subkeys 0 and 2 become accounts 0 and 1, so the slot numbers stay without gaps.
  for (DWORD index = 0; seen < kFlexMailSlots; index++) {
    WCHAR name[261];
    // Must be reset on every turn, because RegEnumKeyExW overwrites it with the length of the name
    // it returned.
    DWORD cch = 261;
    LONG err = RegEnumKeyExW(storages, index, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (err == ERROR_MORE_DATA) continue;  // a name no account can have
    if (err != ERROR_SUCCESS) break;
    WCHAR path[300];
    swprintf(path, 300, u"%s\\%s", RegKey::Mail2Storages, name);
    // The path lives in a buffer of this turn, so fn must use or copy it before it returns.
    fn(seen++, path);
  }
  RegCloseKey(storages);
  return seen;
}

int RegisterFMNotify(int firstSlot) {
  // n runs from 0 to 9, so a firstSlot of 26 fills slots 26 to 35. Slots are not closed here: the
  // caller must have emptied them, or their old handles are lost. A failed watch still counts as
  // an account seen.
  return ForEachMailAccount([&](int n, const WCHAR* path) {
    AGENT_DEBUG(u"Found FM %d Path:%s", n, path);
    WatchInto(firstSlot + n, HKEY_CURRENT_USER, path, StateValue::TotalUnreadMessages, 0, WM_CHANGE_FLEXMAILUNREAD);
  });
}
