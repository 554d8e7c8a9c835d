// The power manager's calls: they go to the daemon, which owns the device's power state.
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"
#include "kernel/kobject.h"
#include "power/power_internal.h"

namespace {

// Each call packs its arguments into a wire::Writer, sends them to the daemon and decodes the
// reply with a wire::Reader; no power state is cached here. CallReader is the common path for
// requests with a reply and sets the last error when the daemon cannot be reached. A notification
// request returns a handle to a small kernel object that holds the daemon's id, which is needed
// later to stop it. The battery calls are layered: the Ex2 form extends the Ex form, which builds
// on ReadStatus.
struct PowerRegistration : ce::KObject {
  // Not zero in a handle given to a caller, since RequestPowerNotifications treats 0 as a refusal.
  uint32_t id = 0;
};

bool CallReader(wire::Op op, const wire::Writer& w, std::vector<uint8_t>& reply) {
  if (wire::Call(op, w, reply)) return true;
  SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return false;
}

}  // namespace

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags) {
  // The daemon knows the queue by this token, not by the handle, which has a meaning only in this
  // process.
  uint32_t token = platform::MsgQueueToken(queue);
  if (!token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  wire::Writer w;
  w.u32(token).u32(flags);
  std::vector<uint8_t> reply;
  if (!CallReader(wire::OpPowerRequest, w, reply)) return nullptr;
  wire::Reader r(reply);
  uint32_t id = r.u32();
  if (!id) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto reg = std::make_shared<PowerRegistration>();
  reg->id = id;
  return ce::NewHandle(reg);
}

BOOL StopPowerNotifications(HANDLE notification) {
  auto reg = ce::HandleAs<PowerRegistration>(notification);
  if (!reg) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  wire::Writer w;
  w.u32(reg->id);
  std::vector<uint8_t> reply;
  // The outcome is not looked at: the handle is dropped and TRUE returned even when the daemon
  // does not answer.
  CallReader(wire::OpPowerStop, w, reply);
  ce::DropHandle(notification);
  return TRUE;
}

// The result is the error code itself: the daemon's own number, or ERROR_DEVICE_NOT_CONNECTED when
// the call fails.
DWORD SetSystemPowerState(LPCWSTR name, DWORD stateFlags, DWORD options) {
  wire::Writer w;
  w.text(name).u32(stateFlags).u32(options);
  std::vector<uint8_t> reply;
  if (!CallReader(wire::OpPowerSetState, w, reply)) return ERROR_DEVICE_NOT_CONNECTED;
  wire::Reader r(reply);
  return r.u32();
}

DWORD GetSystemPowerState(LPWSTR buffer, DWORD length, LPDWORD flags) {
  std::vector<uint8_t> reply;
  if (!CallReader(wire::OpPowerGetState, wire::Writer(), reply)) return ERROR_DEVICE_NOT_CONNECTED;
  wire::Reader r(reply);
  std::u16string name = r.text();
  DWORD f = r.u32();
  // Written before the buffer is checked, so a caller whose buffer is too short still receives the
  // flags.
  if (flags) *flags = f;
  if (buffer) {
    // length counts characters including the terminator: a name of 2 characters needs 3. A null
    // buffer skips the name and still succeeds.
    if (length < name.size() + 1) return ERROR_INSUFFICIENT_BUFFER;
    for (size_t i = 0; i < name.size(); i++) buffer[i] = name[i];
    buffer[name.size()] = 0;
  }
  return ERROR_SUCCESS;
}

BOOL PowerPolicyNotify(DWORD message, DWORD data) {
  wire::Writer w;
  w.u32(message).u32(data);
  std::vector<uint8_t> reply;
  if (!CallReader(wire::OpPowerPolicy, w, reply)) return FALSE;
  wire::Reader r(reply);
  // A zero in the reply means that the daemon refused the message.
  if (!r.u32()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

namespace {

bool ReadStatus(BYTE& ac, BYTE& percent) {
  std::vector<uint8_t> reply;
  if (!CallReader(wire::OpPowerStatus, wire::Writer(), reply)) return false;
  wire::Reader r(reply);
  ac = r.u8();
  percent = r.u8();
  // A reply too short for both bytes counts as a failure, so the callers use neither value.
  return !r.failed();
}

// From 33 percent the level is high, from 5 to 32 low, below that critical. Charging is added on
// top: 40 percent on line power gives high plus charging, while 100 percent gives high alone.
BYTE BatteryFlagOf(BYTE ac, BYTE percent) {
  BYTE f = percent >= 33 ? BATTERY_FLAG_HIGH : percent >= 5 ? BATTERY_FLAG_LOW : BATTERY_FLAG_CRITICAL;
  if (ac == AC_LINE_ONLINE && percent < 100) f |= BATTERY_FLAG_CHARGING;
  return f;
}

}  // namespace

// The second argument is ignored, as every call asks the daemon afresh. The structure is written
// only once the status has been read.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX s, BOOL) {
  BYTE ac, pct;
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ReadStatus(ac, pct)) return FALSE;
  *s = SYSTEM_POWER_STATUS_EX{};
  s->ACLineStatus = ac;
  s->BatteryFlag = BatteryFlagOf(ac, pct);
  s->BatteryLifePercent = pct;
  s->BatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  s->BatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  // The backup battery's values are constants and do not come from the daemon.
  s->BackupBatteryFlag = BATTERY_FLAG_HIGH;
  s->BackupBatteryLifePercent = 100;
  s->BackupBatteryLifeTime = BATTERY_LIFE_UNKNOWN;
  s->BackupBatteryFullLifeTime = BATTERY_LIFE_UNKNOWN;
  return TRUE;
}

// Returns the structure's size on success and 0 on failure. A larger length is accepted, but only
// the structure itself is filled.
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 s, DWORD length, BOOL update) {
  if (!s || length < sizeof(SYSTEM_POWER_STATUS_EX2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEM_POWER_STATUS_EX ex;
  if (!GetSystemPowerStatusEx(&ex, update)) return 0;
  *s = SYSTEM_POWER_STATUS_EX2{};
  s->ACLineStatus = ex.ACLineStatus;
  s->BatteryFlag = ex.BatteryFlag;
  s->BatteryLifePercent = ex.BatteryLifePercent;
  s->BatteryLifeTime = ex.BatteryLifeTime;
  s->BatteryFullLifeTime = ex.BatteryFullLifeTime;
  s->BackupBatteryFlag = ex.BackupBatteryFlag;
  s->BackupBatteryLifePercent = ex.BackupBatteryLifePercent;
  s->BackupBatteryLifeTime = ex.BackupBatteryLifeTime;
  s->BackupBatteryFullLifeTime = ex.BackupBatteryFullLifeTime;
  // Derived from the charge alone: 3700 at 0 percent, 4100 at 80, 4200 at 100.
  s->BatteryVoltage = 3700 + ex.BatteryLifePercent * 5;  // mV, a Li-ion cell's plain curve
  s->BatteryTemperature = 250;                           // 0.1 degree C
  s->BatteryChemistry = 0x04;                            // lithium ion
  return sizeof(SYSTEM_POWER_STATUS_EX2);
}

// Uses Send rather than Call: no reply is read and no failure is reported to the caller.
void SystemIdleTimerReset() { wire::Send(wire::OpPowerIdleReset, wire::Writer()); }
