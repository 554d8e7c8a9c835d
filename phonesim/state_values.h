// The phone's state-store values under names a person can remember: what `phonesim ctl
// state` writes and lists, and what the device holds from its first start. The table is
// read by the daemon (at start, on its loop thread) and by the ctl command.
#pragma once

#include <cstddef>

#include "ce.h"

namespace sim {

enum class StateKind {
  Count,     // a DWORD number, at most `limit` when that is not 0
  Bit,       // on|off: the bit `bit` of a DWORD, the other bits kept
  Flag,      // on|off: a DWORD 1 or 0
  Text,      // REG_SZ
  Time,      // YYYY-MM-DDTHH:MM[:SS] of local time as an 8-byte FILETIME; none removes it
  Ringer,    // ring|vibrate|silent: the DWORD 0, 1, 2
  Reminder,  // NAME: a reminder subkey, made the active one; none: every reminder gone
  Mail,      // ACCOUNT COUNT: one mail account's unread count (the key is per account)
};

// What the device holds from its first start: nothing, the value 0, or only the key.
enum class Seed { None, Zero, Key };

struct StateName {
  const char* name;
  HKEY root;
  const WCHAR* key;
  const WCHAR* value;
  StateKind kind;
  DWORD bit = 0;          // Bit: the bit
  DWORD limit = 0;        // Count: the largest number (0: any)
  const char* on = "on";  // Bit and Flag: the words for 1 and 0
  const char* off = "off";
  Seed seed = Seed::None;
};

extern const StateName kStateNames[];
extern const size_t kStateNameCount;

// "HKLM" or "HKCU".
const char* RootName(HKEY root);

}  // namespace sim
