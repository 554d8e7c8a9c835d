// The viewer's zoom: the picture decoded once at ZoomFactor times its full-view size, a
// view of it scaled in steps of 1/32, panned by the pen, turned by the G-sensor, and the
// screen-size crop of what it shows. Window thread; changes Zoom, ZoomSourceImg,
// ZoomViewImg, ViewMode and (a turn) the current slot and RotationCode.
#pragma once

#include "chooser_globals.h"

// The arithmetic, pure over a ZoomState and the screen's size.
// The first view size: one step away from the full-view size w0 x h0 (VK_UP larger,
// VK_DOWN smaller).
void ZoomFirstSize(UINT key, int w0, int h0, int* w, int* h);
// The limit and the pan of one axis as a zoom start leaves them.
void ZoomStartPan(int screen, int view, int* limit, int* pan);
// One axis after a step or a turn: a view shorter than the screen by 2 or more is centred,
// else the limit is the difference and the pan is held within it.
void ZoomFitAxis(int screen, int view, int* limit, int* pan);
// A pan held by its limit: a positive limit is where the view stays; else [limit, 0].
int HoldPan(int pan, int limit);
// One zoom step (VK_UP in, VK_DOWN out; minWidth is 119 scaled): false when the view is
// already at that end or the key is another.
bool ZoomStepSize(UINT key, ZoomState& z, int screenW, int screenH, int minWidth);
// The pen moved by (dx, dy).
void PanBy(ZoomState& z, int dx, int dy);
// A quarter turn of the zoom: the sizes swap and the pan turns with the picture.
void TurnZoomState(ZoomState& z, int screenW, int screenH);

void StartZoom(UINT key);
void ZoomStep(UINT key);
void PanZoom(int dx, int dy);
// The G-sensor turned the device while zoomed.
void ZoomRotateForward();
void ZoomRotateBack();
// The screen changed size: the limits and pans for it.
void FitZoomToScreen();
// SCREEN_TIMER: a held zoom button repeats every 200 ms, an arrow button every 500 ms.
void RepeatZoomButton();
void RepeatArrowButton();
void DrawZoomView();
// The screen-size picture of what the zoom shows, turned as the screen shows it (black
// where the view does not reach); false (last error set) when it cannot be made.
bool MakeZoomCrop(Surface& crop);
