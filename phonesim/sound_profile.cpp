// The ring profile (SndGetSound / SndSetSound), kept as the shell's "Mode" state value so
// every program watching the ringer hears of a change, and `phonesim ctl sound profile`.
// Runs on the daemon's loop thread; no state of its own beyond the registry.
#include <string>
#include <vector>

#include "cesound.h"
#include "display/hw_ops.h"
#include "registry_store.h"
#include "server.h"

namespace sim {

namespace {

constexpr WCHAR kOverrides[] = u"ControlPanel\\Notifications\\ShellOverrides";

// "Mode": 0 ring, 1 vibrate, 2 silent; a missing value is ring.
DWORD ProfileType() {
  DWORD mode = 0;
  if (!SimRegGetDword(HKEY_CURRENT_USER, kOverrides, u"Mode", &mode)) mode = 0;
  return mode == 0 ? SND_SOUNDTYPE_ON : mode == 1 ? SND_SOUNDTYPE_VIBRATE : SND_SOUNDTYPE_NONE;
}

const char* TypeName(DWORD type) {
  return type == SND_SOUNDTYPE_VIBRATE ? "vibrate" : type == SND_SOUNDTYPE_NONE ? "none" : "on";
}

bool SetProfile(DWORD type, uint32_t pid) {
  if (type > SND_SOUNDTYPE_NONE) return false;
  DWORD mode = type == SND_SOUNDTYPE_VIBRATE ? 1 : type == SND_SOUNDTYPE_NONE ? 2 : 0;
  if (!SimRegSetDword(HKEY_CURRENT_USER, kOverrides, u"Mode", mode)) return false;
  LogEvent("sound profile %s (pid %u)", TypeName(type), pid);
  return true;
}

void OnGet(Client&, uint32_t, wire::Reader&, wire::Writer& reply) { reply.u32(ProfileType()); }

void OnSet(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t type = req.u32();
  reply.u32(!req.failed() && SetProfile(type, ClientPid(from)) ? 1 : 0);
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  if (a.size() == 2 && a[1] == "profile") {
    reply.i32(0).str8(std::string(TypeName(ProfileType())) + "\n");
    return;
  }
  if (a.size() == 4 && a[1] == "profile" && a[2] == "set") {
    DWORD type = a[3] == "on" ? SND_SOUNDTYPE_ON : a[3] == "vibrate" ? SND_SOUNDTYPE_VIBRATE
                 : a[3] == "none" ? SND_SOUNDTYPE_NONE : 0xFF;
    if (type != 0xFF && SetProfile(type, 0)) {
      reply.i32(0).str8(a[3] + "\n");
      return;
    }
  }
  reply.i32(2).str8("usage: sound profile [set on|vibrate|none]\n");
}

void Init(const std::string&) {
  using enum Field;
  RegisterOp(wire::OpSoundProfileGet, OnGet, {});
  RegisterOp(wire::OpSoundProfileSet, OnSet, {U32});
  RegisterOp(wire::OpSoundCtl, OnCtl, {Words});
}

Module profileModule("sound profile", Init);

int CtlSound(int argc, char** argv) { return ForwardCtlArgs(wire::OpSoundCtl, argc, argv); }

CtlCommand soundVerb("sound", "sound profile [set on|vibrate|none]", CtlSound);

}  // namespace

}  // namespace sim
