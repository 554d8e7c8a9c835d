// StartZoom, ZoomStep, panning, the zoom's turns, the buttons' auto-repeat, DrawZoomView
// and MakeZoomCrop. Window thread; changes Zoom, ZoomSourceImg, ZoomViewImg, ViewMode,
// and on a turn the current slot, RotationCode, StretchW/H and Rotated.
#include "viewer_zoom.h"

#include <utility>

#include "chooser_frame.h"
#include "gesture.h"
#include "image_output.h"
#include "transforms.h"
#include "viewer.h"

// ---- the arithmetic ----

void ZoomFirstSize(UINT key, int w0, int h0, int* w, int* h) {
  if (key == VK_UP) {
    *w = w0 + ((w0 >> 5) & ~1);
    *h = h0 + ((h0 >> 5) & ~1);
  } else {
    *w = w0 - 2 * (w0 >> 6);
    *h = h0 - 2 * (h0 >> 6);
  }
}

void ZoomStartPan(int screen, int view, int* limit, int* pan) {
  const int d = screen - view;
  *limit = d > 1 ? d / 2 : d;
  *pan = d / 2;
}

int HoldPan(int pan, int limit) {
  if (limit > 0) return limit;
  return pan < limit ? limit : pan > 0 ? 0 : pan;
}

void ZoomFitAxis(int screen, int view, int* limit, int* pan) {
  const int d = screen - view;
  if (d >= 2) {
    *limit = *pan = d / 2;
  } else {
    *limit = d;
    *pan = HoldPan(*pan, d);
  }
}

// A 32nd of the width each side; at least a pixel, so a picture narrower than 32 pixels
// zooms too.
static int Step(int width) { return width >> 5 > 0 ? width >> 5 : 1; }

static int HeightFor(const ZoomState& z, int w) { return z.fullW > 0 ? (int)((int64_t)z.fullH * w / z.fullW) : 0; }

bool ZoomStepSize(UINT key, ZoomState& z, int screenW, int screenH, int minWidth) {
  const int oldH = z.viewH;
  if (key == VK_UP) {
    if (z.viewW >= z.maxW) return false;
    const int step = Step(z.viewW);
    z.panX -= step;
    int w = z.viewW + 2 * step, h = HeightFor(z, w);
    z.panY -= (h - oldH) / 2;
    z.viewIsSource = w >= z.maxW;
    if (z.viewIsSource) {
      // At the end the view is the source itself.
      z.panX += (w - z.maxW) / 2;
      z.panY += (h - z.maxH) / 2;
      w = z.maxW;
      h = z.maxH;
    }
    z.viewW = w;
    z.viewH = h;
  } else if (key == VK_DOWN) {
    // The step that brings the width to or below both ends is the last.
    if (!(z.viewW > minWidth || z.viewW > z.fullW)) return false;
    const int step = Step(z.viewW);
    z.panX += step;
    z.viewW -= 2 * step;
    z.viewH = HeightFor(z, z.viewW);
    z.panY += (oldH - z.viewH) / 2;
    z.viewIsSource = false;
  } else {
    return false;
  }
  // Zooming in leaves the old limits as wrong as zooming out: both are fitted again.
  ZoomFitAxis(screenW, z.viewW, &z.limitX, &z.panX);
  ZoomFitAxis(screenH, z.viewH, &z.limitY, &z.panY);
  return true;
}

void PanBy(ZoomState& z, int dx, int dy) {
  z.panX = HoldPan(z.panX + dx, z.limitX);
  z.panY = HoldPan(z.panY + dy, z.limitY);
}

void TurnZoomState(ZoomState& z, int screenW, int screenH) {
  std::swap(z.fullW, z.fullH);
  std::swap(z.maxW, z.maxH);
  std::swap(z.viewW, z.viewH);
  const int px = z.panX, py = z.panY;
  z.panY = px + (screenH - screenW) / 2;
  z.panX = py + (screenW - screenH) / 2;
  // The limits of the turned view hold the turned pan.
  ZoomFitAxis(screenW, z.viewW, &z.limitX, &z.panX);
  ZoomFitAxis(screenH, z.viewH, &z.limitY, &z.panY);
}

// ---- the zoom ----

static const Surface& ShownView() { return Zoom.viewIsSource ? ZoomSourceImg : ZoomViewImg; }

static void ScaleView() {
  if (!Zoom.viewIsSource) ScaleSurface(ZoomViewImg, Display, ZoomSourceImg, Zoom.viewW, Zoom.viewH, 1, 0);
}

// The picture at ZoomMax, turned as shown: rendered from the slot's decoded image, which
// is unturned.
static bool BuildZoomSource(const Surface& slot) {
  const bool sideways = RotationCode == 1 || RotationCode == 4;
  const int w = sideways ? Zoom.maxH : Zoom.maxW, h = sideways ? Zoom.maxW : Zoom.maxH;
  if (!CreateScaledBitmap(ZoomSourceImg, Display, slot, w, h)) {
    LogPrint(u"Zoom Failed 1");
    return false;
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  DebugLog(u"Zoom %d", (int)GetTickCount());
  const bool copied = CopyFromScaledBitmap(ZoomSourceImg, 0, 0, w, h);
  // The copy is all the zoom needs of the bitmap.
  ZoomSourceImg.scaledBitmap->Release();
  ZoomSourceImg.scaledBitmap = nullptr;
  if (!copied) {
    LogPrint(u"Zoom Failed 2");
    return false;
  }
  RotateInPlace(ZoomSourceImg, RotationCode);
  DebugLog(u"Zoom %d", (int)GetTickCount());
  return true;
}

void StartZoom(UINT key) {
  if (ViewMode != FullView) return;
  DebugLog(u"Start Zoom");
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const Surface& slot = SlotImg[CurrentSlot];
  Zoom = ZoomState();
  Zoom.fullW = slot.width;
  Zoom.fullH = slot.height;
  UnloadSurface(ZoomViewImg, 0);
  UnloadSurface(ZoomSourceImg, 0);
  Zoom.maxW = Zoom.fullW * ZoomFactor;
  Zoom.maxH = Zoom.fullH * ZoomFactor;
  DebugLog(u"Zoom %d mw=%d, mh=%d", (int)GetTickCount(), Zoom.maxW, Zoom.maxH);
  bool ok = BuildZoomSource(slot);
  if (ok && !ReserveLike(ZoomViewImg, ZoomSourceImg)) {
    UnloadSurface(ZoomViewImg, 1);
    LogPrint(u"Zoom Failed");
    ok = false;
  }
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (!ok) {
    // A picture without a decoded image (one the decoders refused) stays as it is.
    UnloadSurface(ZoomSourceImg, 1);
    Zoom = ZoomState();
    return;
  }
  ViewMode = ZoomView;
  ScrollFade = 0;
  ZoomFirstSize(key, Zoom.fullW, Zoom.fullH, &Zoom.viewW, &Zoom.viewH);
  ScaleView();
  ZoomStartPan(sysWidth, Zoom.viewW, &Zoom.limitX, &Zoom.panX);
  ZoomStartPan(sysHeight, Zoom.viewH, &Zoom.limitY, &Zoom.panY);
  DebugLog(u"Zoom buffered");
}

void ZoomStep(UINT key) {
  if (ViewMode != ZoomView) return;
  if (!ZoomStepSize(key, Zoom, sysWidth, sysHeight, ScaleForDisplay(119))) return;
  ScaleView();
  RefreshScreen();
}

void PanZoom(int dx, int dy) {
  if (ViewMode == ZoomView) PanBy(Zoom, dx, dy);
}

void FitZoomToScreen() {
  ZoomFitAxis(sysWidth, Zoom.viewW, &Zoom.limitX, &Zoom.panX);
  ZoomFitAxis(sysHeight, Zoom.viewH, &Zoom.limitY, &Zoom.panY);
}

static void ZoomRotate(bool forward) {
  if (ViewMode != ZoomView) return;
  Surface& slot = SlotImg[CurrentSlot];
  const bool smaller = slot.width < sysWidth && slot.height < sysHeight;
  const int code = forward ? 1 : 4;
  RotateInPlace(slot, code);
  if (!Zoom.viewIsSource) RotateInPlace(ZoomViewImg, code);
  RotateInPlace(ZoomSourceImg, code);
  RotationCode = NextRotation(RotationCode, forward);
  UpdateStretchSize();
  Rotated = 1;
  BarsShown = BarsWanted = 0;
  if (ReloadAfterTurn(smaller, slot.width, slot.height)) LoadSlot(CurrentSlot, PictureIndex);
  TurnZoomState(Zoom, sysWidth, sysHeight);
}

void ZoomRotateForward() { ZoomRotate(true); }
void ZoomRotateBack() { ZoomRotate(false); }

// ---- the buttons held ----

static bool ButtonsLive() { return BarsShown && (ViewMode == FullView || ViewMode == ZoomView); }

void RepeatZoomButton() {
  if (!ButtonsLive() || (PressedItem != PressZoomIn && PressedItem != PressZoomOut)) return;
  const DWORD now = GetTickCount();
  if (now - Pen.downTime <= 200) return;
  Pen.downTime = now;
  const UINT key = PressedItem == PressZoomIn ? VK_UP : VK_DOWN;
  if (ViewMode == FullView)
    StartZoom(key);
  else
    ZoomStep(key);
}

void RepeatArrowButton() {
  if (!ButtonsLive() || (PressedItem != PressPrev && PressedItem != PressNext)) return;
  const DWORD now = GetTickCount();
  if (now - Pen.downTime <= 500) return;
  Pen.downTime = now;
  if (PressedItem == PressPrev)
    PrevPicture({.fast = true, .keepBars = true});
  else
    NextPicture({.fast = true, .keepBars = true});
  if (ViewMode == ZoomView) EnterFullView();
}

void DrawZoomView() { DrawImage(ShownView(), Display, Zoom.panX, Zoom.panY, SRCCOPY, kAlphaFull); }

bool MakeZoomCrop(Surface& crop) {
  const Surface& slot = SlotImg[CurrentSlot];
  if (ViewMode != ZoomView) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  DebugLog(u"%s zw=%d zh=%d px=%d py=%d", CurrentPicturePath(), Zoom.viewW, Zoom.viewH, Zoom.panX, Zoom.panY);
  const int W = sysWidth, H = sysHeight;
  // What the screen shows: the view at its pan on black, never read outside the view.
  if (!CreateBlank(crop, Display, W, H, 0, 0, 0)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (Zoom.viewIsSource) {
    // The source is already turned as shown.
    DrawOnSurface(crop, Display, ZoomSourceImg, Zoom.panX, Zoom.panY, 0, 0, 0, 0, SRCCOPY, 32);
    return true;
  }
  Surface window;
  if (!RenderImageRegion(window, Display, slot, Zoom.viewW, Zoom.viewH, Zoom.panX, Zoom.panY, W, H, RotationCode) ||
      !RotateInPlace(window, RotationCode)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  DrawOnSurface(crop, Display, window, Zoom.panX > 0 ? Zoom.panX : 0, Zoom.panY > 0 ? Zoom.panY : 0, 0, 0, 0, 0,
                SRCCOPY, 32);
  return true;
}
