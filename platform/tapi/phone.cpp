// The TAPI phone device: the program's side. The phone application handles are the
// program's own; phonesim keeps the device's hook switches, volumes and gains and the
// open phones. Any thread; the handle table is guarded by g_mu.
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "ce.h"
#include "tapi/tapi_wire.h"

namespace {

// Checks the arguments of phone calls and passes those on an open phone to the daemon as requests.
// Only application handles are kept here, and they matter for negotiating, opening and shutting
// down; afterwards the phone handle alone is sent, and the daemon judges it. The four volume and
// gain calls share Level, which differs only in two flags. A request that does not get through
// gives PHONEERR_NODRIVER, and g_mu is not held while one is under way.
constexpr DWORD kApiVersion = 0x20000;
constexpr DWORD kLowestVersion = 0x10003;

std::mutex g_mu;
// Built on first use and left allocated, so it can still be used while static objects are being
// destroyed.
std::set<HPHONEAPP>& Apps() {
  static auto* apps = new std::set<HPHONEAPP>;
  return *apps;
}
HPHONEAPP g_nextApp = 0x300;

// Tells the state at the moment of the call only; the lock is released on return.
bool KnownApp(HPHONEAPP app) {
  std::lock_guard<std::mutex> lk(g_mu);
  return Apps().count(app) != 0;
}

// The device constants are single bits, and a level belongs to one device, so 0 or a mask such as
// handset with speaker is refused.
bool OneHookDevice(DWORD dev) {
  return dev == PHONEHOOKSWITCHDEV_HANDSET || dev == PHONEHOOKSWITCHDEV_SPEAKER || dev == PHONEHOOKSWITCHDEV_HEADSET;
}

// Which level of a hook-switch device a call reads or sets.
struct LevelAccess {
  bool set = false;
  bool gain = false;  // else the volume
};

// Reads or sets one level with the same request. A read sends 0 as the value, and a set passes
// null for out because the level in the reply is not wanted. On an error *out is left alone.
LONG Level(HPHONE phone, LevelAccess how, DWORD dev, DWORD value, LPDWORD out) {
  if (!OneHookDevice(dev)) return PHONEERR_INVALHOOKSWITCHDEV;
  wire::Writer w;
  // Order and widths must match the payload of OpPhoneLevel: the two flags are single bytes, the
  // rest four bytes each.
  w.u32(phone).u8(how.set ? 1 : 0).u8(how.gain ? 1 : 0).u32(dev).u32(value);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPhoneLevel, w, reply)) return PHONEERR_NODRIVER;
  wire::Reader r(reply);
  LONG err = r.i32();
  DWORD level = r.u32();
  if (!err && out) *out = level;
  return err;
}

}  // namespace

// Needs no daemon: the one device is reported without asking, and a missing daemon shows up only
// at phoneOpen. All checks come before the lock, so a refused call uses up no handle.
LONG phoneInitializeEx(LPHPHONEAPP phoneApp, HINSTANCE, PHONECALLBACK, LPCWSTR, LPDWORD numDevs, LPDWORD apiVersion,
                       LPPHONEINITIALIZEEXPARAMS params) {
  if (!phoneApp || !numDevs || !apiVersion) return PHONEERR_INVALPOINTER;
  if (!params || params->dwTotalSize < PHONEINITIALIZEEXPARAMS_DEVICE_SIZE) return PHONEERR_STRUCTURETOOSMALL;
  // The callback parameter is unused, so a program that asks for another way of being notified is
  // refused.
  if (params->dwOptions != PHONEINITIALIZEEXOPTION_USEEVENT) return PHONEERR_INVALPARAM;
  if (*apiVersion < kLowestVersion) return PHONEERR_INCOMPATIBLEAPIVERSION;
  std::lock_guard<std::mutex> lk(g_mu);
  HPHONEAPP app = g_nextApp++;
  Apps().insert(app);
  *phoneApp = app;
  *numDevs = 1;
  if (*apiVersion > kApiVersion) *apiVersion = kApiVersion;
  params->dwNeededSize = params->dwUsedSize = PHONEINITIALIZEEXPARAMS_DEVICE_SIZE;
  return 0;
}

// erase returns how many handles it removed, so a second shutdown with the same one gives the
// error.
LONG phoneShutdown(HPHONEAPP phoneApp) {
  std::lock_guard<std::mutex> lk(g_mu);
  return Apps().erase(phoneApp) ? 0 : PHONEERR_INVALAPPHANDLE;
}

LONG phoneNegotiateAPIVersion(HPHONEAPP phoneApp, DWORD deviceId, DWORD lowVersion, DWORD highVersion,
                              LPDWORD apiVersion, LPPHONEEXTENSIONID extensionId) {
  if (!KnownApp(phoneApp)) return PHONEERR_INVALAPPHANDLE;
  if (deviceId != 0) return PHONEERR_BADDEVICEID;
  if (!apiVersion) return PHONEERR_INVALPOINTER;
  // A program that offers 0x10000 to 0x10004 gets 0x10004; one whose highest is 0x10002 lies below
  // the range and is refused.
  if (highVersion < kLowestVersion || lowVersion > kApiVersion || lowVersion > highVersion)
    return PHONEERR_INCOMPATIBLEAPIVERSION;
  *apiVersion = highVersion < kApiVersion ? highVersion : kApiVersion;
  if (extensionId) memset(extensionId, 0, sizeof *extensionId);
  return 0;
}

// The version must lie within the range that negotiation can give. The device id is left for the
// daemon to judge, and *phone is written only on success.
LONG phoneOpen(HPHONEAPP phoneApp, DWORD deviceId, LPHPHONE phone, DWORD apiVersion, DWORD, DWORD_PTR,
               DWORD privilege) {
  if (!KnownApp(phoneApp)) return PHONEERR_INVALAPPHANDLE;
  if (!phone) return PHONEERR_INVALPOINTER;
  if (apiVersion < kLowestVersion || apiVersion > kApiVersion) return PHONEERR_INCOMPATIBLEAPIVERSION;
  wire::Writer w;
  w.u32(deviceId).u32(privilege);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPhoneOpen, w, reply)) return PHONEERR_NODRIVER;
  wire::Reader r(reply);
  LONG err = r.i32();
  HPHONE h = r.u32();
  if (!err) *phone = h;
  return err;
}

LONG phoneClose(HPHONE phone) {
  wire::Writer w;
  w.u32(phone);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPhoneClose, w, reply)) return PHONEERR_NODRIVER;
  wire::Reader r(reply);
  return r.i32();
}

LONG phoneGetStatus(HPHONE phone, LPPHONESTATUS status) {
  if (!status) return PHONEERR_INVALPOINTER;
  if (status->dwTotalSize < sizeof(PHONESTATUS)) return PHONEERR_STRUCTURETOOSMALL;
  wire::Writer w;
  w.u32(phone);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpPhoneStatus, w, reply)) return PHONEERR_NODRIVER;
  wire::Reader r(reply);
  LONG err = r.i32();
  if (err) return err;
  // Saved because the clearing below would wipe the caller's own size.
  DWORD total = status->dwTotalSize;
  memset(status, 0, sizeof(PHONESTATUS));
  status->dwTotalSize = total;
  status->dwNeededSize = status->dwUsedSize = sizeof(PHONESTATUS);
  // The rows follow the order of devices in the reply and the columns mode, volume, gain, so the
  // loops store nine values in reading order: the fourth is the speaker's hook switch mode.
  DWORD* fields[3][3] = {
      {&status->dwHandsetHookSwitchMode, &status->dwHandsetVolume, &status->dwHandsetGain},
      {&status->dwSpeakerHookSwitchMode, &status->dwSpeakerVolume, &status->dwSpeakerGain},
      {&status->dwHeadsetHookSwitchMode, &status->dwHeadsetVolume, &status->dwHeadsetGain},
  };
  for (auto& device : fields)
    for (DWORD* f : device) *f = r.u32();
  status->dwNumOwners = r.u32();
  status->dwNumMonitors = r.u32();
  // A reply cut short is noticed only here, after the fields have been filled, so the record
  // counts only when 0 is returned.
  return r.failed() ? PHONEERR_NODRIVER : 0;
}

LONG phoneGetVolume(HPHONE phone, DWORD hookSwitchDev, LPDWORD volume) {
  // Checked here because Level takes a null pointer to mean that no result is wanted.
  if (!volume) return PHONEERR_INVALPOINTER;
  return Level(phone, {}, hookSwitchDev, 0, volume);
}

LONG phoneSetVolume(HPHONE phone, DWORD hookSwitchDev, DWORD volume) {
  // The flag not named stays false, which selects the volume.
  return Level(phone, {.set = true}, hookSwitchDev, volume, nullptr);
}

LONG phoneGetGain(HPHONE phone, DWORD hookSwitchDev, LPDWORD gain) {
  if (!gain) return PHONEERR_INVALPOINTER;
  return Level(phone, {.gain = true}, hookSwitchDev, 0, gain);
}

LONG phoneSetGain(HPHONE phone, DWORD hookSwitchDev, DWORD gain) {
  return Level(phone, {.set = true, .gain = true}, hookSwitchDev, gain, nullptr);
}
