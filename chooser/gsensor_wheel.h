// The G-sensor and the navigation wheel of HTC devices: the sensor service's named events
// and its orientation value, the wheel's three entry points in "HTCAPI.dll", and the turn
// of the shown picture when the device turns. Both are optional; without them the
// chooser works as before. Window thread; changes GSensorLast and the viewer's picture.
#pragma once

#include "chooser_common.h"

BYTE HasGSensor();
int InitGSensor(HWND window);
int CloseGSensor();
BYTE HasNavWheel();
int InitSensorGesture(HWND window);
int CloseSensorGesture();
// The chooser is hidden or behind another program (its display rests): the sensor and
// the wheel act on nothing then.
bool ChooserOutOfSight();
// WM_CHANGE_GSENSOR.
void GSensorChanged(DWORD value);
// The turn for a change of orientation from last to next (0..3): 1 forward, -1 back, 0
// none.
int GSensorTurn(int last, int next);
