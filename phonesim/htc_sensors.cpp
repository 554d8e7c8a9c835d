// The HTC extras of the simulated phone: the navigation wheel (the windows that opened it
// through "HTCAPI.dll" get WM_NAVWHEEL for each step of `ctl wheel`) and the G-sensor
// service (its named start and stop events and the orientation value it keeps in
// HKLM "Software\HTC\HTCSensor\GSensor" "EventChanged", set by `ctl gsensor`). Both are
// there only on a device started with --navwheel / --gsensor. Daemon loop thread.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "hardware.h"
#include "input/htc_ops.h"
#include "registry_store.h"
#include "server_internal.h"
#include "tovi_protocol.h"

namespace sim {

namespace {

// ---- the wheel ----

struct WheelWindow {
  Client* owner;
  uint64_t hwnd;
};
std::vector<WheelWindow> g_wheel;  // in the order opened; the newest gets the steps

bool ConfOn(const char* key) {
  const std::string v = ConfValue(key, "0");
  return v == "1" || v == "yes" || v == "true" || v == "on";
}

bool NavConfigured() { return ConfOn("navwheel"); }

void OnNavOpen(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  const uint64_t hwnd = req.u64();
  req.i32();
  if (req.failed() || !hwnd || !NavConfigured()) {
    reply.u8(0);
    return;
  }
  for (auto it = g_wheel.begin(); it != g_wheel.end();) it = it->hwnd == hwnd ? g_wheel.erase(it) : it + 1;
  g_wheel.push_back(WheelWindow{&from, hwnd});
  LogEvent("wheel opened by 0x%llX (pid %u)", (unsigned long long)hwnd, ClientPid(from));
  reply.u8(1);
}

void OnNavSetMode(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  const uint64_t hwnd = req.u64();
  req.i32();
  bool known = false;
  for (const WheelWindow& w : g_wheel) known = known || w.hwnd == hwnd;
  reply.u8(!req.failed() && known ? 1 : 0);
}

// Closes every wheel the calling program opened.
void OnNavClose(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  req.i32();  // the mode the program opened with: whichever it was, its wheels close
  bool closed = false;
  for (auto it = g_wheel.begin(); it != g_wheel.end();) {
    if (it->owner == &from) {
      LogEvent("wheel closed by 0x%llX (pid %u)", (unsigned long long)it->hwnd, ClientPid(from));
      it = g_wheel.erase(it);
      closed = true;
    } else {
      ++it;
    }
  }
  reply.u8(closed ? 1 : 0);
}

// `wheel +N|-N`: N steps clockwise (+) or anticlockwise (-), 1..100.
void OnWheelCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  const char* usage = "usage: wheel +N|-N   (N steps, 1..100, clockwise or anticlockwise)\n";
  if (a.size() != 2 || a[1].size() < 2 || (a[1][0] != '+' && a[1][0] != '-')) {
    reply.i32(2).str8(usage);
    return;
  }
  char* end = nullptr;
  const long n = strtol(a[1].c_str() + 1, &end, 10);
  if (*end || n < 1 || n > 100) {
    reply.i32(2).str8(usage);
    return;
  }
  if (!NavConfigured()) {
    reply.i32(1).str8("wheel: the device has no navigation wheel (start it with --navwheel)\n");
    return;
  }
  // A window that is gone no longer gets the wheel.
  while (!g_wheel.empty()) {
    const WheelWindow w = g_wheel.back();
    if (!PowerNoteUserInput()) {
      LogEvent("wheel %s ignored: the display is off", a[1].c_str());
      reply.i32(0).str8("ignored: the display is off\n");
      return;
    }
    const uint64_t step = a[1][0] == '+' ? 0x800 : 0x900;
    bool delivered = true;
    for (long i = 0; i < n && delivered; i++) delivered = PostToWindow(w.hwnd, WM_NAVWHEEL, step, 0);
    if (delivered) {
      LogEvent("wheel %s -> 0x%llX", a[1].c_str(), (unsigned long long)w.hwnd);
      reply.i32(0).str8("");
      return;
    }
    g_wheel.pop_back();
  }
  reply.i32(1).str8("wheel: no window has opened the wheel\n");
}

void OnWheelGone(Client& c) {
  for (auto it = g_wheel.begin(); it != g_wheel.end();) it = it->owner == &c ? g_wheel.erase(it) : it + 1;
}

// ---- the G-sensor service ----

const WCHAR kSensorKey[] = u"Software\\HTC\\HTCSensor\\GSensor";
const WCHAR kSensorValue[] = u"EventChanged";
const char16_t kStartEvent[] = u"HTC_GSENSOR_SERVICESTART";
const char16_t kStopEvent[] = u"HTC_GSENSOR_SERVICESTOP";

// The orientations the service reports, with the flag that tells them from "none" (0,
// the phone lying flat): the low four bits are the orientation.
struct Orientation {
  const char* name;
  DWORD value;
};
constexpr DWORD kOrientationFlag = 0x10;
const Orientation kOrientations[] = {
    {"portrait", kOrientationFlag | 0},
    {"upside-down", kOrientationFlag | 1},
    {"landscape-left", kOrientationFlag | 2},
    {"landscape-right", kOrientationFlag | 3},
};
const Orientation kFlat = {"flat", 0};

struct SensorState {
  bool configured = false;
  bool running = false;
  DWORD value = kOrientationFlag;  // upright
};
SensorState g_sensor;

const char* NameOf(DWORD value) {
  for (const Orientation& o : kOrientations)
    if (o.value == value) return o.name;
  return kFlat.name;
}

// The orientation that an accelerometer held still reads: the axis that feels most of
// gravity decides (+Y toward the top of the screen, +X toward its right edge, +Z out of
// it); lying flat gives none.
DWORD ValueOfAcceleration(long x, long y, long z) {
  const long ax = labs(x), ay = labs(y), az = labs(z);
  if (az >= ax && az >= ay) return kFlat.value;
  if (ay >= ax) return y > 0 ? kOrientations[0].value : kOrientations[1].value;
  return x > 0 ? kOrientations[2].value : kOrientations[3].value;
}

void Report() {
  DWORD stored = 0;
  if (SimRegGetDword(HKEY_LOCAL_MACHINE, kSensorKey, kSensorValue, &stored) && stored == g_sensor.value) return;
  SimRegSetDword(HKEY_LOCAL_MACHINE, kSensorKey, kSensorValue, g_sensor.value);
}

// The service's events, as a program set them.
void SensorTick() {
  if (!g_sensor.configured) return;
  if (TakeDaemonEvent(kStartEvent) && !g_sensor.running) {
    g_sensor.running = true;
    LogEvent("gsensor service started");
    Report();
  }
  if (TakeDaemonEvent(kStopEvent) && g_sensor.running) {
    g_sensor.running = false;
    LogEvent("gsensor service stopped");
  }
}

bool ParseLong(const std::string& s, long* out) {
  char* end = nullptr;
  *out = strtol(s.c_str(), &end, 10);
  return !s.empty() && !*end && *out >= -100000 && *out <= 100000;
}

void OnGSensorCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  DWORD value = 0;
  bool ok = false;
  if (a.size() == 2) {
    for (const Orientation& o : kOrientations)
      if (a[1] == o.name) value = o.value, ok = true;
  } else if (a.size() == 4) {
    long x, y, z;
    ok = ParseLong(a[1], &x) && ParseLong(a[2], &y) && ParseLong(a[3], &z);
    if (ok) value = ValueOfAcceleration(x, y, z);
  }
  if (!ok) {
    reply.i32(2).str8("usage: gsensor X Y Z | portrait | landscape-left | landscape-right | upside-down\n");
    return;
  }
  if (!g_sensor.configured) {
    reply.i32(1).str8("gsensor: the device has no G-sensor (start it with --gsensor)\n");
    return;
  }
  SensorTick();  // a start or stop set just now counts first
  g_sensor.value = value;
  char text[96];
  snprintf(text, sizeof text, "%s 0x%02X%s\n", NameOf(value), (unsigned)value,
           g_sensor.running ? "" : " (the service is stopped: not reported)");
  LogEvent("gsensor %s 0x%02X%s", NameOf(value), (unsigned)value, g_sensor.running ? "" : " not reported");
  if (g_sensor.running) Report();
  reply.i32(0).str8(text);
}

void Init(const std::string&) {
  g_wheel.clear();
  g_sensor = SensorState();
  using enum Field;
  RegisterOp(wire::OpNavOpen, OnNavOpen, {U64, I32});
  RegisterOp(wire::OpNavSetMode, OnNavSetMode, {U64, I32});
  RegisterOp(wire::OpNavClose, OnNavClose, {I32});
  RegisterOp(wire::OpWheelCtl, OnWheelCtl, {Words});
  RegisterOp(wire::OpGSensorCtl, OnGSensorCtl, {Words});
  g_sensor.configured = ConfOn("gsensor");
  if (g_sensor.configured) {
    // The service runs from boot: its events exist and it has reported the upright phone.
    CreateDaemonEvent(kStartEvent, true);
    CreateDaemonEvent(kStopEvent, true);
    Report();
  }
}

Module htcModule("htc", Init);
LoopTask sensorTask(SensorTick);
ClientGone wheelGone(OnWheelGone);

int CtlWheel(int argc, char** argv) { return ForwardCtlArgs(wire::OpWheelCtl, argc, argv); }
int CtlGSensor(int argc, char** argv) { return ForwardCtlArgs(wire::OpGSensorCtl, argc, argv); }

CtlCommand wheelVerb("wheel", "wheel +N|-N   (steps of the navigation wheel)", CtlWheel);
CtlCommand gsensorVerb("gsensor", "gsensor X Y Z | portrait | landscape-left | landscape-right | upside-down",
                       CtlGSensor);

}  // namespace

}  // namespace sim
