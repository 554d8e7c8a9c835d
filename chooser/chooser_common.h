// The headers every file of the chooser needs: the platform, the shared protocol and the
// graphics library, and the chooser's conditional log line.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"
#include "tovi_protocol.h"
#include "utils.h"

// Writes a log line only when the DebugOn option is set.
#define DebugLog(...)                   \
  do {                                  \
    if (DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
