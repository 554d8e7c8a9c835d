// The headers every file of the lock screen needs: the platform, the shared protocol and
// the graphics library.
#pragma once

#include "ce.h"
#include "display_engine.h"
#include "log_file.h"
#include "surface.h"
#include "utils.h"
// utils.h names the frame timer's id as a macro for the library's own use; the protocol's
// LockTimer::SCREEN_TIMER is the same timer under its window's name.
#ifdef SCREEN_TIMER
#undef SCREEN_TIMER
#endif
#include "tovi_protocol.h"

// Writes a log line only when the DebugOn option is set.
#define DebugLog(...)          \
  do {                         \
    if (DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
