// `phonesim ctl pim ...` sent straight from the test program over its own connection:
// the daemon carries it out exactly as for the command, without a process per call, so
// a test can fill the calendar with hundreds of items.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ipc/wire.h"
#include "pim/pim_wire.h"

namespace testsupport {

struct PimCtlResult {
  int status = -1;
  std::string text;  // what the command prints (its output, or its error)
};

// args as after "pim", e.g. {"task", "add", "Taxes", "--due", "2024-04-30"}.
inline PimCtlResult PimCtl(const std::vector<std::string>& args) {
  wire::Writer w;
  w.u32((uint32_t)args.size() + 1).str8("pim");
  for (const std::string& a : args) w.str8(a);
  std::vector<uint8_t> reply;
  PimCtlResult r;
  if (!wire::Call(wire::OpPimCtl, w, reply)) return r;
  wire::Reader rd(reply);
  r.status = rd.i32();
  r.text = rd.str8();
  return r;
}

// The new item's object id (0 when the add failed).
inline uint32_t PimAdd(const std::vector<std::string>& args) {
  PimCtlResult r = PimCtl(args);
  return r.status == 0 ? (uint32_t)strtoul(r.text.c_str(), nullptr, 10) : 0;
}

}  // namespace testsupport
