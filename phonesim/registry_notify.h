// Registry change notifications (RegistryNotifyWindow and its family), daemon side.
//
// A watch remembers the value it last saw. After every committed write the store calls
// RegNotifyChanged; each watch of that value (or, for a deleted key, of any value below
// it) reads the value again and, when it differs (in the masked bits, with a mask),
// posts the watcher's message with the new value in wParam and its user data in lParam.
// Batched watches post once the value has been quiet for the idle time or the maximum
// time has passed since the first change (RegNotifyPump, run from the daemon's loop).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cetypes.h"

namespace sim {

struct Client;

struct RegWatchSpec {
  uint32_t root = 0;
  std::u16string path;  // canonical (RegNormalizePath)
  std::u16string name;
  uint64_t hwnd = 0;
  uint32_t msg = 0;
  uint32_t userData = 0;
  bool hasCondition = false;
  uint32_t comparison = 0;  // REG_CT_*
  uint32_t mask = 0;
};

// Registers a watch for `owner` (null: the daemon itself). The key must exist.
HRESULT RegNotifyAdd(Client* owner, const RegWatchSpec& spec, uint32_t* id);
HRESULT RegNotifyBatch(Client* owner, uint32_t id, uint32_t idleMs, uint32_t maxMs);
HRESULT RegNotifyClose(Client* owner, uint32_t id);
// Drops every watch of a program that went away.
void RegNotifyClientGone(Client* owner);
// After a write: `name` null means the key `path` and everything below it changed.
void RegNotifyChanged(uint32_t root, const std::u16string& path, const std::u16string* name);
// Posts the batched notifications that are due.
void RegNotifyPump();
// The number of live watches (for tests and diagnostics).
size_t RegNotifyCount();

// The value a notification carries in wParam: up to four bytes of any type, zero-extended;
// 0 when the value is missing or longer.
uint32_t RegDwordOf(bool present, const std::vector<uint8_t>& data);

}  // namespace sim
