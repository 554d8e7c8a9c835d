// The ctl side of verbs that the daemon carries out: one request, one printed answer.
#include <cstdio>
#include <string>
#include <vector>

#include "server.h"

namespace sim {

int RunCtlOnDevice(wire::Op op, const wire::Writer& req, const char* verb) {
  std::vector<uint8_t> reply;
  if (!wire::Call(op, req, reply)) {
    fprintf(stderr, "%s: no device\n", verb);
    return 1;
  }
  wire::Reader r(reply);
  int rc = r.i32();
  std::string text = r.str8();
  fputs(text.c_str(), rc ? stderr : stdout);
  return rc;
}

int ForwardCtlArgs(wire::Op op, int argc, char** argv) {
  wire::Writer w;
  w.u32((uint32_t)argc);
  for (int i = 0; i < argc; i++) w.str8(argv[i]);
  return RunCtlOnDevice(op, w, argc > 0 ? argv[0] : "ctl");
}

std::vector<std::string> ReadCtlArgs(wire::Reader& req) {
  // The dispatcher has checked that every word is there (Field::Words), so the count
  // cannot promise more than the record holds.
  uint32_t argc = req.u32();
  std::vector<std::string> args;
  for (uint32_t i = 0; i < argc && !req.failed(); i++) args.push_back(req.str8());
  return args;
}

}  // namespace sim
