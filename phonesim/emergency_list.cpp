// The shell's emergency numbers (what the phone dials without unlocking) and `phonesim
// ctl emergency`. Runs on the daemon's loop thread; its global is `numbers` below.
#include <string>
#include <vector>

#include "ce.h"
#include "display/hw_ops.h"
#include "server.h"

namespace sim {

namespace {

std::vector<std::u16string> numbers;  // daemon loop thread only

// Digits, '*', '#' and '+' only: the list is what a dialler compares typed numbers with.
bool Dialable(const std::string& s) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '*' || c == '#' || c == '+')) return false;
  return true;
}

std::string Listed() {
  std::string out;
  for (const std::u16string& n : numbers) out += Utf16ToUtf8(n) + "\n";
  return out;
}

void OnList(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)numbers.size());
  for (const std::u16string& n : numbers) reply.text(n);
}

void OnCtl(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  std::vector<std::string> a = ReadCtlArgs(req);
  if (a.size() == 1) {
    reply.i32(0).str8(Listed());
    return;
  }
  if (a.size() >= 2 && a[1] == "set") {
    std::vector<std::u16string> next;
    for (size_t i = 2; i < a.size(); i++) {
      if (!Dialable(a[i])) {
        reply.i32(2).str8("emergency: not a number: " + a[i] + "\n");
        return;
      }
      next.push_back(Utf8ToUtf16(a[i]));
    }
    numbers = next;
    LogEvent("emergency numbers set (%zu)", numbers.size());
    reply.i32(0).str8(Listed());
    return;
  }
  reply.i32(2).str8("usage: emergency [set NUMBER...]\n");
}

void Init(const std::string&) {
  numbers = {u"112", u"911", u"08"};
  using enum Field;
  RegisterOp(wire::OpShellEmergencyList, OnList, {});
  RegisterOp(wire::OpShellEmergencyCtl, OnCtl, {Words});
}

Module emergencyModule("emergency numbers", Init);

int CtlEmergency(int argc, char** argv) { return ForwardCtlArgs(wire::OpShellEmergencyCtl, argc, argv); }

CtlCommand emergencyVerb("emergency", "emergency [set NUMBER...]", CtlEmergency);

}  // namespace

}  // namespace sim
