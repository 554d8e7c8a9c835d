// The agent's two kinds of log lines: those written only with DebugOn, and those always
// written.
#pragma once

#include "agent_globals.h"
#include "log_file.h"

#define AGENT_DEBUG(...)                 \
  do {                                   \
    if (agent::DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
