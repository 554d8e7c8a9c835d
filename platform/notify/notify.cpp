// Timed user notifications: the device keeps them and acts at their time (phonesim's
// user_notify.cpp); here they are set, listed, read back and cleared. Any thread.
#include <cstring>
#include <vector>

#include "ce.h"
#include "notify/notify_wire.h"

namespace {

// Sets, lists, reads back and clears timed notifications by turning each call into one wire
// request and its reply, so no notification state is held here. Handles are the device's u32 ids
// cast to pointers, and times travel as milliseconds since 1970 while callers see SYSTEMTIME.
// Requests go through Ask, which reports a lost connection; other failures set the last error in
// the call itself.
constexpr int64_t kUnixEpochIn1601Ms = 11644473600000LL;

// FILETIME counts 100 ns ticks from 1601, so dividing by 10000 gives milliseconds and the constant
// moves the origin: 1970-01-01 00:00 gives 0. No time zone is applied, so local time stays local.
bool LocalMs(const SYSTEMTIME& st, int64_t* ms) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  uint64_t t = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  *ms = (int64_t)(t / 10000) - kUnixEpochIn1601Ms;
  return true;
}

// Reverses LocalMs. The conversion's result is not checked, so a time it rejects comes back as the
// zeroed st.
SYSTEMTIME SystemTimeOf(int64_t ms) {
  uint64_t t = (uint64_t)(ms + kUnixEpochIn1601Ms) * 10000;
  FILETIME ft{(DWORD)t, (DWORD)(t >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

// The id is the pointer value itself, so nothing is allocated or freed. A null handle becomes id
// 0, which OpNotifySet takes as a new notification.
HANDLE HandleOf(uint32_t id) { return (HANDLE)(uintptr_t)id; }
uint32_t IdOf(HANDLE h) { return (uint32_t)(uintptr_t)h; }

bool Ask(wire::Op op, const wire::Writer& req, std::vector<uint8_t>& reply) {
  if (wire::Call(op, req, reply)) return true;
  SetLastError(ERROR_DEVICE_NOT_CONNECTED);
  return false;
}

}  // namespace

HANDLE CeSetUserNotificationEx(HANDLE notification, CE_NOTIFICATION_TRIGGER* trigger, CE_USER_NOTIFICATION* user) {
  if (!trigger || (trigger->dwSize != CE_NOTIFICATION_TRIGGER_DEVICE_SIZE && trigger->dwSize != sizeof *trigger) ||
      !trigger->lpszApplication || !*trigger->lpszApplication) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (trigger->dwType != CNT_TIME || user) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  int64_t at;
  if (!LocalMs(trigger->stStartTime, &at)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  wire::Writer w;
  w.u32(IdOf(notification)).u32(trigger->dwType).i64(at).text(trigger->lpszApplication).text(trigger->lpszArguments);
  std::vector<uint8_t> reply;
  if (!Ask(wire::OpNotifySet, w, reply)) return nullptr;
  wire::Reader r(reply);
  DWORD err = r.u32();
  uint32_t id = r.u32();
  // Id 0 counts as a failure even without an error code, since its handle would be null and look
  // like one.
  if (err || !id) {
    SetLastError(err ? err : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return HandleOf(id);
}

// The full count goes to needed even if handles is null or too short. With 5 notifications and
// count 3, three handles are stored and needed is 5.
BOOL CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed) {
  if (!needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<uint8_t> reply;
  if (!Ask(wire::OpNotifyHandles, wire::Writer(), reply)) return FALSE;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  *needed = n;
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    uint32_t id = r.u32();
    if (handles && i < count) handles[i] = HandleOf(id);
  }
  return TRUE;
}

BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer) {
  if (!needed) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wire::Writer w;
  w.u32(IdOf(notification));
  std::vector<uint8_t> reply;
  if (!Ask(wire::OpNotifyGet, w, reply)) return FALSE;
  wire::Reader r(reply);
  if (!r.u8()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  uint32_t type = r.u32();
  int64_t at = r.i64();
  std::u16string app, args;
  // When no argument text can be read, it takes no room in the buffer and its pointer stays null.
  bool hasArgs = r.text(app) && r.text(args);
  // header, trigger, then the two texts with their NULs
  size_t head = sizeof(CE_NOTIFICATION_INFO_HEADER), trig = sizeof(CE_NOTIFICATION_TRIGGER);
  size_t appBytes = (app.size() + 1) * sizeof(WCHAR), argBytes = hasArgs ? (args.size() + 1) * sizeof(WCHAR) : 0;
  size_t total = head + trig + appBytes + argBytes;
  *needed = (DWORD)total;
  // The size is stored before this check, so a first call with a null buffer learns how much to
  // allocate.
  if (!buffer || bufferSize < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer);
  auto* t = reinterpret_cast<CE_NOTIFICATION_TRIGGER*>(buffer + head);
  auto* appText = reinterpret_cast<WCHAR*>(buffer + head + trig);
  // The texts lie in the caller's buffer and the trigger points at them, so the pointers are good
  // only while that buffer stays in place.
  std::memcpy(appText, app.c_str(), appBytes);
  WCHAR* argText = nullptr;
  if (hasArgs) {
    argText = reinterpret_cast<WCHAR*>(buffer + head + trig + appBytes);
    std::memcpy(argText, args.c_str(), argBytes);
  }
  *t = CE_NOTIFICATION_TRIGGER{CE_NOTIFICATION_TRIGGER_DEVICE_SIZE, type, 0, appText, argText, SystemTimeOf(at), {}};
  *info = CE_NOTIFICATION_INFO_HEADER{notification, 0, t, nullptr};
  return TRUE;
}

BOOL CeClearUserNotification(HANDLE notification) {
  wire::Writer w;
  w.u32(IdOf(notification));
  std::vector<uint8_t> reply;
  if (!Ask(wire::OpNotifyClear, w, reply)) return FALSE;
  if (!wire::Reader(reply).u8()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
