// The route of a key through the device: the global low-level keyboard hook sees it
// first and may swallow it; then the power key goes to the power manager and every
// other key to the foreground window.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

struct KeyEvent {
  uint32_t vk;
  bool up;
  uint32_t flags;   // KEYEVENTF_*
  uint32_t source;  // 0 the hardware (or ctl), 1 keybd_event from a program
};

// The hook point: the low-level keyboard hook area installs one function, called for
// every key before anything else sees it. It returns false to let the key go on at once;
// true when it has taken the key: it then calls DeliverKey itself once the hooks (which
// run in their programs) let it pass, or never when a hook swallowed it.
typedef bool (*KeyHookFn)(const KeyEvent& key);
void SetKeyHook(KeyHookFn fn);

// Routes a key: the hook, then DeliverKey. Returns the window it went to (0: none yet,
// taken by the hook, or dropped).
uint64_t RouteKey(const KeyEvent& key);
// The key after the hooks: the power key to the power manager, any other key (while the
// display is lit) to the foreground window, or a hardware key to the front-most window of
// the program that holds the keys (GXOpenInput, AllKeys).
uint64_t DeliverKey(const KeyEvent& key);

// The virtual key of a key name of `ctl key` ("UP", "TSOFT1", "5", ...); 0 when unknown.
uint32_t KeyOfName(const std::string& name);

// kind 0 down, 1 move, 2 up; screen pixels as shown. Returns the window it went to.
uint64_t RouteStylus(int kind, int x, int y);

}  // namespace sim
