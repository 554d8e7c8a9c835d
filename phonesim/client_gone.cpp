// The hooks run when a client's connection ends.
#include <vector>

#include "server.h"

namespace sim {

namespace {

std::vector<ClientGoneHook>& Hooks() {
  static std::vector<ClientGoneHook> hooks;  // filled by static registrars, before main
  return hooks;
}

}  // namespace

ClientGone::ClientGone(ClientGoneHook fn) { Hooks().push_back(fn); }

void RunClientGoneHooks(Client& c) {
  for (ClientGoneHook fn : Hooks()) fn(c);
}

}  // namespace sim
