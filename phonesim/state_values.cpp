// The state-store values of `ctl state` and the ones the device holds from its first
// start. The daemon writes the missing ones at start (loop thread), so every watcher of
// the phone's states finds its key; values already there, from an earlier run of this
// root or from a test, are kept.
#include "state_values.h"

#include "registry_store.h"
#include "server.h"
#include "tovi_protocol.h"

namespace sim {

namespace {
const HKEY LM = HKEY_LOCAL_MACHINE;
const HKEY CU = HKEY_CURRENT_USER;
using K = StateKind;
}  // namespace

// clang-format off
const StateName kStateNames[] = {
    {.name = "sms", .root = CU, .key = RegKey::StateSmsUnread, .value = StateValue::Count,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "mms", .root = CU, .key = RegKey::StateMmsUnread, .value = StateValue::Count,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "voicemail", .root = CU, .key = RegKey::StateVoicemailUnread, .value = StateValue::Count,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "email", .root = CU, .key = RegKey::StateEmailUnread, .value = StateValue::Count,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "missed-calls", .root = CU, .key = RegKey::StatePhone, .value = StateValue::MissedCallCount,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "tasks", .root = CU, .key = RegKey::StateTasks, .value = StateValue::Active,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "wlm", .root = LM, .key = RegKey::WindowsLiveIMCall, .value = StateValue::UnreadCount,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "mail", .root = CU, .key = RegKey::Mail2Storages, .value = StateValue::TotalUnreadMessages,
     .kind = K::Mail},
    {.name = "signal", .root = LM, .key = RegKey::StatePhone, .value = StateValue::SignalStrengthRaw,
     .kind = K::Count, .limit = 100},
    {.name = "operator", .root = LM, .key = RegKey::StatePhone, .value = StateValue::CurrentOperatorName,
     .kind = K::Text},
    {.name = "flight", .root = LM, .key = RegKey::StatePhone, .value = StateValue::PhoneStatus,
     .kind = K::Bit, .bit = 0x10},
    {.name = "cell-system", .root = LM, .key = RegKey::StatePhone, .value = StateValue::CellularSystemConnected,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "connections", .root = LM, .key = RegKey::StateConnections, .value = StateValue::Count,
     .kind = K::Count, .seed = Seed::Zero},
    {.name = "ringer", .root = CU, .key = RegKey::ShellOverrides, .value = StateValue::RingerMode,
     .kind = K::Ringer, .seed = Seed::Zero},
    {.name = "bluetooth", .root = LM, .key = RegKey::StateHardware, .value = StateValue::Bluetooth,
     .kind = K::Bit, .bit = 0x1, .seed = Seed::Zero},
    {.name = "bt-stereo", .root = LM, .key = RegKey::StateHardware, .value = StateValue::Bluetooth,
     .kind = K::Bit, .bit = 0x4},
    {.name = "bt-handsfree", .root = LM, .key = RegKey::StateHardware, .value = StateValue::Bluetooth,
     .kind = K::Bit, .bit = 0x10},
    {.name = "bt-profile", .root = LM, .key = RegKey::WidcommPowerMode, .value = StateValue::ActiveProfileMask,
     .kind = K::Count},
    {.name = "wifi", .root = LM, .key = RegKey::StateHardware, .value = StateValue::Wifi,
     .kind = K::Bit, .bit = 0x2, .seed = Seed::Zero},
    {.name = "headset", .root = LM, .key = RegKey::StateHardware, .value = StateValue::Headset,
     .kind = K::Flag, .seed = Seed::Zero},
    {.name = "alarm", .root = CU, .key = RegKey::StateAlarms, .value = StateValue::Next,
     .kind = K::Time, .seed = Seed::Key},
    {.name = "reminder", .root = CU, .key = RegKey::StateReminders, .value = StateValue::Active,
     .kind = K::Reminder, .seed = Seed::Key},
    {.name = "appointment", .root = CU, .key = RegKey::StateAppointments, .value = StateValue::CurrentAppointment,
     .kind = K::Text, .seed = Seed::Key},
    {.name = "home-appointment", .root = CU, .key = RegKey::StateHomeScreenAppointment,
     .value = StateValue::HomeScreenSubject, .kind = K::Text, .seed = Seed::Key},
    {.name = "owner", .root = CU, .key = RegKey::Owner, .value = StateValue::OwnerName,
     .kind = K::Text, .seed = Seed::Key},
    {.name = "owner-phone", .root = CU, .key = RegKey::Owner, .value = StateValue::OwnerTelephone, .kind = K::Text},
    {.name = "sync", .root = LM, .key = RegKey::StateActiveSync, .value = StateValue::Synchronizing,
     .kind = K::Flag, .seed = Seed::Zero},
    {.name = "device-lock", .root = LM, .key = RegKey::State, .value = StateValue::Lock,
     .kind = K::Flag, .seed = Seed::Zero},
    {.name = "stylus", .root = CU, .key = RegKey::Keybd, .value = StateValue::StylusOutStatus,
     .kind = K::Flag, .on = "out", .off = "in"},
};
// clang-format on
const size_t kStateNameCount = sizeof kStateNames / sizeof kStateNames[0];

const char* RootName(HKEY root) { return root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU"; }

namespace {

// What a phone has before anything happened: no unread messages, radios off, nothing
// connected, and the keys of its alarms, reminders, appointments and owner. A phone that
// senses its stylus, has an operator or a WIDCOMM Bluetooth stack is made so by `ctl state`.
void SeedStates(const std::string&) {
  for (size_t i = 0; i < kStateNameCount; i++) {
    const StateName& s = kStateNames[i];
    DWORD v = 0;
    if (s.seed == Seed::Zero && !SimRegGetDword(s.root, s.key, s.value, &v)) SimRegSetDword(s.root, s.key, s.value, 0);
    if (s.seed == Seed::Key) RegStoreCreateKey((uint32_t)(uintptr_t)s.root, s.key, nullptr);
  }
}

Module stateModule("state", SeedStates);

}  // namespace

}  // namespace sim
