// Stylus and keys: delivered to the foreground window as the usual messages (the stylus
// to a top-most window that covers the screen in front of it, hardware keys to the program
// holding them), after the keyboard hooks (key_hook.cpp) and the power manager had their
// say. `phonesim ctl down|move|up|tap|drag`
// and `ctl key`.
#include <time.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ceuser.h"
#include "display/hw_ops.h"
#include "hardware.h"
#include "input_route.h"
#include "server.h"

namespace sim {

namespace {

KeyHookFn keyHook = nullptr;

void OnStylus(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  int kind = (int)req.u32();
  int x = req.i32(), y = req.i32();
  if (req.failed() || kind < 0 || kind > 2) {
    reply.u64(0);
    return;
  }
  reply.u64(RouteStylus(kind, x, y));
}

void OnKey(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t vk = req.u32(), flags = req.u32(), source = req.u32();
  if (req.failed() || vk == 0 || vk > 0xFF) {
    reply.u64(0);
    return;
  }
  reply.u64(RouteKey(KeyEvent{vk, (flags & KEYEVENTF_KEYUP) != 0, flags, source}));
}

void Init(const std::string&) {
  using enum Field;
  RegisterOp(wire::OpInputStylus, OnStylus, {U32, I32, I32});
  RegisterOp(wire::OpInputKey, OnKey, {U32, U32, U32});
}

Module inputModule("input", Init);

}  // namespace

void SetKeyHook(KeyHookFn fn) { keyHook = fn; }

uint64_t RouteKey(const KeyEvent& key) {
  if (keyHook && keyHook(key)) return 0;
  return DeliverKey(key);
}

uint64_t DeliverKey(const KeyEvent& key) {
  uint32_t vk = key.vk;
  bool up = key.up;
  if (key.source == 1 && !(key.flags & KEYEVENTF_SILENT) && !up) LogEvent("sound key click");
  if (vk == VK_OFF) {
    if (!up) {
      LogEvent("key power");
      PowerKeyPressed();
    }
    return 0;
  }
  if (!PowerNoteUserInput()) {
    LogEvent("key 0x%02X %s ignored: the display is off", vk, up ? "up" : "down");
    return 0;
  }
  uint64_t hwnd = ForegroundWindow();
  // A program that holds the hardware keys gets them even while another program's window
  // is in front of its own; keys that programs inject go to the window in front.
  if (Client* grabber = key.source == 0 ? KeyGrabber() : nullptr)
    if (uint64_t own = FrontWindowOf(grabber)) hwnd = own;
  if (!hwnd) return 0;
  // lParam: repeat count 1; a release also has the previous-state and transition bits.
  int64_t lparam = up ? (int64_t)0xC0000001u : 1;
  PostToWindow(hwnd, up ? WM_KEYUP : WM_KEYDOWN, vk, lparam);
  LogEvent("key 0x%02X %s -> 0x%llX", vk, up ? "up" : "down", (unsigned long long)hwnd);
  return hwnd;
}

uint64_t RouteStylus(int kind, int x, int y) {
  static const uint32_t messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP};
  static const char* names[] = {"down", "move", "up"};
  if (!PowerNoteUserInput()) {
    if (kind != 1) LogEvent("stylus %s %d,%d ignored: the display is off", names[kind], x, y);
    return 0;
  }
  int32_t cx = x, cy = y;
  uint64_t hwnd = StylusTarget(cx, cy, kind == 0);
  if (!hwnd) return 0;
  PostToWindow(hwnd, messages[kind], kind == 2 ? 0 : MK_LBUTTON, MAKELPARAM(cx, cy));
  if (kind != 1) LogEvent("stylus %s %d,%d -> 0x%llX", names[kind], x, y, (unsigned long long)hwnd);
  return hwnd;
}

namespace {

// ---- ctl verbs (run in the ctl process) ----

bool SendStylus(int kind, int x, int y) {
  wire::Writer w;
  w.u32((uint32_t)kind).i32(x).i32(y);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpInputStylus, w, reply)) {
    fprintf(stderr, "stylus: no device\n");
    return false;
  }
  return true;
}

bool ParseInts(int argc, char** argv, int first, int count, long* out) {
  for (int i = 0; i < count; i++) {
    if (first + i >= argc) return false;
    char* end = nullptr;
    out[i] = strtol(argv[first + i], &end, 10);
    if (!*argv[first + i] || *end || out[i] < 0 || out[i] > 0xFFFF) return false;
  }
  return true;
}

int CtlPoint(int argc, char** argv) {
  long p[2];
  if (argc != 3 || !ParseInts(argc, argv, 1, 2, p)) {
    fprintf(stderr, "usage: %s X Y\n", argv[0]);
    return 2;
  }
  int x = (int)p[0], y = (int)p[1];
  std::string verb = argv[0];
  bool ok;
  if (verb == "tap") ok = SendStylus(0, x, y) && SendStylus(2, x, y);
  else ok = SendStylus(verb == "down" ? 0 : verb == "move" ? 1 : 2, x, y);
  return ok ? 0 : 1;
}

int CtlDrag(int argc, char** argv) {
  long p[5] = {0, 0, 0, 0, 300};
  if ((argc != 5 && argc != 6) || !ParseInts(argc, argv, 1, argc - 1, p)) {
    fprintf(stderr, "usage: drag X1 Y1 X2 Y2 [MS]\n");
    return 2;
  }
  // Real time passes between the moves, so speed and inertia code see a real gesture:
  // one move every 16 ms (a 60 Hz digitiser), the last one on the end point.
  const long stepMs = 16;
  long ms = p[4];
  long steps = ms / stepMs;
  if (steps < 1) steps = 1;
  if (!SendStylus(0, (int)p[0], (int)p[1])) return 1;
  auto start = std::chrono::steady_clock::now();
  for (long i = 1; i <= steps; i++) {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(ms * i / steps));
    int x = (int)(p[0] + (p[2] - p[0]) * i / steps);
    int y = (int)(p[1] + (p[3] - p[1]) * i / steps);
    if (!SendStylus(1, x, y)) return 1;
  }
  return SendStylus(2, (int)p[2], (int)p[3]) ? 0 : 1;
}

struct KeyName {
  const char* name;
  uint32_t vk;
};
const KeyName kKeys[] = {
    {"UP", VK_UP},         {"DOWN", VK_DOWN},       {"LEFT", VK_LEFT},       {"RIGHT", VK_RIGHT},
    {"ACTION", VK_RETURN}, {"TSOFT1", VK_TSOFT1},   {"TSOFT2", VK_TSOFT2},   {"SOFT1", VK_TSOFT1},
    {"SOFT2", VK_TSOFT2},  {"TALK", VK_TTALK},      {"END", VK_TEND},        {"VOLUP", VK_TVOLUMEUP},
    {"VOLDOWN", VK_TVOLUMEDOWN}, {"POWER", VK_OFF}, {"STAR", VK_TSTAR},      {"POUND", VK_TPOUND},
};

}  // namespace

// The device's virtual key of a key name of `ctl key` (0 when unknown).
uint32_t KeyOfName(const std::string& name) {
  std::string n;
  for (char c : name) n += (char)toupper((unsigned char)c);
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return (uint32_t)n[0];
  for (const KeyName& k : kKeys)
    if (n == k.name) return k.vk;
  return 0;
}

namespace {

bool SendKey(uint32_t vk, uint32_t flags) {
  wire::Writer w;
  w.u32(vk).u32(flags).u32(0);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpInputKey, w, reply)) {
    fprintf(stderr, "key: no device\n");
    return false;
  }
  return true;
}

int CtlKey(int argc, char** argv) {
  uint32_t vk = argc >= 2 ? KeyOfName(argv[1]) : 0;
  bool downOnly = argc == 3 && !strcmp(argv[2], "down");
  bool upOnly = argc == 3 && !strcmp(argv[2], "up");
  if (!vk || argc > 3 || (argc == 3 && !downOnly && !upOnly)) {
    fprintf(stderr,
            "usage: key NAME [down|up]  (UP DOWN LEFT RIGHT ACTION TSOFT1 TSOFT2 TALK END VOLUP VOLDOWN POWER 0-9 "
            "STAR POUND)\n");
    return 2;
  }
  if (!upOnly && !SendKey(vk, 0)) return 1;
  if (!downOnly && !SendKey(vk, KEYEVENTF_KEYUP)) return 1;
  return 0;
}

CtlCommand tapVerb("tap", "tap X Y", CtlPoint);
CtlCommand downVerb("down", "down X Y", CtlPoint);
CtlCommand moveVerb("move", "move X Y", CtlPoint);
CtlCommand upVerb("up", "up X Y", CtlPoint);
CtlCommand dragVerb("drag", "drag X1 Y1 X2 Y2 [MS]", CtlDrag);
CtlCommand keyVerb("key", "key NAME [down|up]", CtlKey);

}  // namespace

}  // namespace sim
