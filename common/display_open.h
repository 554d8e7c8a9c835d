// The device side of the display engine: opening the raw frame buffer or DirectDraw, the
// hardware keys, and the primary surface's lock. Internal to the display engine.
#pragma once

#include "display_engine.h"

void SetDisplayPixelFormat(DisplayEngine& display, bool rgb565);
bool OpenRawBuffer(DisplayEngine& display);
bool OpenDirectDraw(DisplayEngine& display);
// Makes both DirectDraw strides positive, moving frameBuffer to the panel's first pixel.
void NormaliseDirectDrawStrides(DisplayEngine& display);
int ReadDisplayOrientation();
void OpenHardwareKeys(DisplayEngine& display);
void CloseHardwareKeys(DisplayEngine& display);
void CloseDirectDraw(DisplayEngine& display);
bool LockPrimary(DisplayEngine& display);
void UnlockPrimary(DisplayEngine& display);
