// The headers every file of the settings window needs: the platform, the shared protocol,
// the graphics library and the window's globals.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"
#include "tovi_protocol.h"
#include "utils.h"
#include "window_globals.h"

// Writes a log line only when the DebugOn option is set.
#define DebugLog(...)                   \
  do {                                  \
    if (DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
