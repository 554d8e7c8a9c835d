// The headers every file of the lock screen needs: the platform, the shared protocol and
// the graphics library.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"
#include "utils.h"
#include "tovi_protocol.h"

// Writes a log line only when the DebugOn option is set.
#define DebugLog(...)          \
  do {                         \
    if (DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
