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

// Colours of the text images. Every text is rendered on a flat background and drawn keyed
// on it; the key grey is the background of texts drawn onto the skin.
constexpr COLORREF kKeyGrey = 0xC8C8C8;      // RGB(200, 200, 200)
constexpr COLORREF kNearBlack = 0x050505;    // RGB(5, 5, 5)
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kCaptionBlue = 0xDC8246;  // RGB(70, 130, 220), the active value box
constexpr COLORREF kSwitchBlue = 0x854F32;   // RGB(50, 79, 133), On and Off

// Writes a log line only when the DebugOn option is set.
#define DebugLog(...)                   \
  do {                                  \
    if (DebugOn) LogPrint(__VA_ARGS__); \
  } while (0)
