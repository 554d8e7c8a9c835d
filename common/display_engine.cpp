// The display engine: start-up, orientation mapping, frames and presentation.

#include "display_engine.h"

#include <cstdlib>
#include <cstring>

#include "blit_kernels.h"
#include "ce.h"
#include "display_open.h"

// Frees the back buffer and unloads the key library, but leaves the keys and the DirectDraw
// objects alone. CloseDisplay deals with those and has to run earlier, while gxCloseInput is still
// set.
DisplayEngine::~DisplayEngine() { ReleaseDisplay(*this); }

namespace {

}  // namespace

// The mask picks green from a copy of the pixel shifted up by spreadShift, and red and blue from
// the unshifted one. In RGB565 that puts blue at bits 0-4, red at 11-15 and green at 21-26, with
// at least five spare bits above each field for a multiplication to grow into. Shift, mask and
// format must change together.
void SetDisplayPixelFormat(DisplayEngine& d, bool rgb565) {
  if (rgb565) {
    d.pixelFormat = kPixelFormat16bppRGB565;
    d.spreadShift = 16, d.redShift = 11, d.greenShift = 2;
    d.spreadMask = 0x7E0F81F, d.greenMask = 0x7E0;
  } else {
    d.pixelFormat = kPixelFormat16bppRGB555;
    d.spreadShift = 15, d.redShift = 10, d.greenShift = 3;
    d.spreadMask = 0x1F07C1F, d.greenMask = 0x3E0;
  }
}

namespace {

// Allocates the packed back buffer of screenWidth x screenHeight and the orientation
// origins. The sizes come from the device, so they are checked before the multiply.
bool AllocateBackBuffer(DisplayEngine& d) {
  if (!SurfaceSizeOk(d.screenWidth, d.screenHeight) || d.screenWidth <= 0 || d.screenHeight <= 0) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // For 240 x 320 this is 76800 pixels and 153600 bytes. InitDisplay may swap width and height
  // after this, which leaves both totals valid.
  d.pixelCount = (uint32_t)d.screenWidth * (uint32_t)d.screenHeight;
  d.backBytes = d.pixelCount * 2;
  free(d.backBuffer);
  d.backBuffer = static_cast<uint16_t*>(malloc(d.backBytes));
  if (!d.backBuffer) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// Finds the corner pixels where the turned orientations start. For a packed 240 x 320 buffer the
// byte offsets are 478 (top right), 153120 (bottom left) and 153598 (last pixel). It must run
// again whenever the buffer, its size or its steps change.
void ComputeOrigins(DisplayEngine& d) {
  uint8_t* base = reinterpret_cast<uint8_t*>(d.backBuffer);
  d.origin270 = base + (ptrdiff_t)(d.screenWidth - 1) * d.bufXStep;
  d.origin90 = base + (ptrdiff_t)(d.screenHeight - 1) * d.bufYStep;
  d.origin180 = base + (ptrdiff_t)d.screenHeight * d.bufYStep - d.bufXStep;
}

// Copies the packed back buffer to the frame buffer: one block copy when the frame
// buffer is packed too, else row by row with its own strides.
void Present(DisplayEngine& d, uint8_t* to) {
  if (!to || !d.backBuffer) return;
  const int32_t w = d.screenWidth, h = d.screenHeight;
  const int32_t xs = d.presentXStep, ys = d.presentYStep;
  // The single copy is right only when neither pixels nor rows have gaps; a padded row would shift
  // each following row.
  if (xs == 2 && ys == 2 * w) {
    memcpy(to, d.backBuffer, d.backBytes);
    return;
  }
  for (int32_t r = 0; r < h; r++) {
    uint8_t* row = to + (ptrdiff_t)r * ys;
    const uint16_t* from = d.backBuffer + (ptrdiff_t)r * w;
    if (xs == 2) {
      memcpy(row, from, (size_t)w * 2);
    } else {
      for (int32_t c = 0; c < w; c++) memcpy(row + (ptrdiff_t)c * xs, from + c, 2);
    }
  }
}

// Runs after OpenHardwareKeys, which fills the gx pointers; without them the keys are taken
// through AllKeys instead.
void TakeKeys(DisplayEngine& d) {
  if (d.inMemory) return;
  if (d.gxLibrary && d.gxOpenInput)
    d.gxOpenInput();
  else
    AllKeys(TRUE);
}

void GiveKeysBack(DisplayEngine& d) {
  if (d.inMemory) return;
  if (d.gxLibrary && d.gxCloseInput)
    d.gxCloseInput();
  else
    AllKeys(FALSE);
}

}  // namespace

int DeviceModeTable(const WCHAR* oemInfo, int requestedMode) {
  struct Entry {
    const WCHAR* prefix;
    int mode;  // 0 keeps the requested mode
  };
  static const Entry kTable[] = {
      {u"HTC Touch HD", 0}, {u"HTC", 1},     {u"ELF", 1},     {u"MDA", 1},     {u"Xda", 1},
      {u"TITA", 1},         {u"VOGU", 1},    {u"NIKI", 1},    {u"Kaiser", 1},  {u"Polaris", 1},
      {u"P3050", 1},        {u"DIA", 1},     {u"RAPH", 1},    {u"BLACK", 1},   {u"X1", 1},
      {u"Palm Treo 800w", 3}, {u"Asus CANNES", 2}, {u"PM300", 1}, {u"SAMSUNG SCH-i770", 2},
      {u"SAMSUNG", 1},
  };
  if (!oemInfo) return requestedMode;
  // The first matching prefix wins, without regard to case, so a longer prefix must stand before a
  // shorter one that covers it. "HTC Touch HD" keeps the requested mode, while other texts
  // starting with "HTC" get mode 1.
  for (const Entry& e : kTable) {
    if (_wcsnicmp(oemInfo, e.prefix, wcslen(e.prefix)) == 0) return e.mode ? e.mode : requestedMode;
  }
  return requestedMode;
}

int InitDisplay(DisplayEngine& display, HWND window, int* modeInOut) {
  display.window = window;
  display.inMemory = false;
  int requested = modeInOut ? *modeInOut : RawBuffer;

  WCHAR oem[128] = {0};
  SystemParametersInfoW(SPI_GETOEMINFO, sizeof(oem), oem, 0);
  oem[127] = 0;
  int mode = DeviceModeTable(oem, requested);
  // GDI access has no opener of its own; a request or table entry of 3 goes on as DirectDraw.
  if (mode == GdiMode) mode = DirectDraw;

  // Each way in falls back on the other, and mode then records the one that opened, because Flip
  // and CloseDirectDraw go by it.
  if (mode == RawBuffer) {
    if (!OpenRawBuffer(display)) {
      if (!OpenDirectDraw(display)) return -1;
      mode = DirectDraw;
    }
  } else if (mode == DirectDraw) {
    if (!OpenDirectDraw(display)) {
      if (!OpenRawBuffer(display)) return -1;
      mode = RawBuffer;
    }
  } else {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  if (modeInOut) *modeInOut = mode;

  display.mode = (uint8_t)mode;
  if (!AllocateBackBuffer(display)) return -2;
  // For now the buffer steps hold the frame buffer's strides, since NormaliseDirectDrawStrides
  // works on these fields. They become the presentation strides below and are then replaced by
  // packed ones.
  display.bufXStep = display.frameXStride;
  display.bufYStep = display.frameYStride;

  OpenHardwareKeys(display);
  TakeKeys(display);

  display.imagingFactory = GetImagingFactory();
  if (!display.imagingFactory) {
    if (GetLastError() == 0) SetLastError((DWORD)E_FAIL);
    return -3;
  }

  if (display.mode == DirectDraw) NormaliseDirectDrawStrides(display);

  // The frame buffer keeps whatever strides it has (the raw buffer's are those of the
  // panel in every orientation; DirectDraw's have just been made positive); the back
  // buffer is always packed in the panel's layout, and Flip bridges the two.
  display.presentXStep = display.bufXStep;
  display.presentYStep = display.bufYStep;
  const int d = ReadDisplayOrientation();
  // The width and height read at opening follow the turned screen, while raw memory keeps the
  // panel's layout. A reported 320 x 240 becomes 240 x 320 here, giving rows of 480 bytes.
  if (display.mode == RawBuffer && (d == 1 || d == 4)) {
    int32_t t = display.screenWidth;
    display.screenWidth = display.screenHeight;
    display.screenHeight = t;
  }
  display.bufXStep = 2;
  display.bufYStep = 2 * display.screenWidth;

  // The origins depend on the final size and steps, and SetOrientation picks one of them, so this
  // order matters.
  ComputeOrigins(display);
  SetOrientation(display, d);
  return 1;
}

int InitDisplayForTests(DisplayEngine& display, int w, int h, int format, int orientation, uint8_t* frameBuffer) {
  display.inMemory = true;
  // Mode 0 keeps the DirectDraw paths out: Flip copies straight to frameBuffer, or skips the copy
  // when that is null. Unlike InitDisplay, a null imaging factory is accepted.
  display.mode = 0;
  SetDisplayPixelFormat(display, format != 2);
  display.screenWidth = w;
  display.screenHeight = h;
  display.frameBuffer = frameBuffer;
  display.frameXStride = 2;
  display.frameYStride = 2 * w;
  display.bufXStep = display.presentXStep = 2;
  display.bufYStep = display.presentYStep = 2 * w;
  if (!AllocateBackBuffer(display)) return -2;
  memset(display.backBuffer, 0, display.backBytes);
  display.imagingFactory = GetImagingFactory();
  ComputeOrigins(display);
  SetOrientation(display, orientation);
  return 1;
}

// The frame buffer is not owned, so its pointer is just dropped. Clearing the pointers lets the
// destructor call this again after an explicit release.
void ReleaseDisplay(DisplayEngine& display) {
  display.frameBuffer = nullptr;
  free(display.backBuffer);
  display.backBuffer = nullptr;
  display.origin = nullptr;
  display.origin90 = nullptr;
  display.origin180 = nullptr;
  display.origin270 = nullptr;
  CloseHardwareKeys(display);
}

int CloseDisplay(DisplayEngine& display) {
  GiveKeysBack(display);
  CloseDirectDraw(display);
  return 1;
}

int BeginDraw(DisplayEngine& display) { return display.suspended ? 0 : 1; }
int EndDraw(DisplayEngine& display) { return display.suspended ? 0 : 1; }

int Flip(DisplayEngine& display) {
  if (display.suspended) return 0;
  if (display.mode == DirectDraw) {
    // When the lock fails the frame is not shown and onPresent is not called; the back buffer
    // keeps its picture.
    if (!LockPrimary(display)) return 0;
    Present(display, display.frameBuffer);
    UnlockPrimary(display);
  } else {
    Present(display, display.frameBuffer);
  }
  if (display.onPresent) display.onPresent(display, display.onPresentData);
  return 1;
}

int SuspendDisplay(DisplayEngine& display) {
  GiveKeysBack(display);
  display.suspended = true;
  return 1;
}

int ResumeDisplay(DisplayEngine& display) {
  TakeKeys(display);
  RestoreSurfaces(display);
  display.suspended = false;
  return 1;
}

// Sets up the mapping so that a logical pixel lies at origin + x * logXStep + y * logYStep.
// Orientation 1 on a packed 240 x 320 buffer starts at byte 153120 with steps -480 and 2, so
// logical (10, 5) is byte 148330: row 309, column 5. Values other than 1, 2 and 4 count as 0.
void SetOrientation(DisplayEngine& display, int o) {
  RestoreSurfaces(display);
  if (o != 1 && o != 2 && o != 4) o = 0;
  display.rotated = (o == 1 || o == 4);
  display.orientation = (uint8_t)o;
  const int32_t w = display.screenWidth, h = display.screenHeight;
  const int32_t xs = display.bufXStep, ys = display.bufYStep;
  switch (o) {
    case 1:  // logical (x, y) is physical (y, H - 1 - x)
      display.logicalWidth = h, display.logicalHeight = w;
      display.logXStep = -ys, display.logYStep = xs;
      display.origin = display.origin90;
      break;
    case 2:
      display.logicalWidth = w, display.logicalHeight = h;
      display.logXStep = -xs, display.logYStep = -ys;
      display.origin = display.origin180;
      break;
    case 4:  // logical (x, y) is physical (W - 1 - y, x)
      display.logicalWidth = h, display.logicalHeight = w;
      display.logXStep = ys, display.logYStep = -xs;
      display.origin = display.origin270;
      break;
    default:
      display.logicalWidth = w, display.logicalHeight = h;
      display.logXStep = xs, display.logYStep = ys;
      display.origin = reinterpret_cast<uint8_t*>(display.backBuffer);
      break;
  }
}

// Changes just the recorded orientation; logical size, steps and origin stay as the last
// SetOrientation left them.
void SetOrientationFlag(DisplayEngine& display, int o) {
  RestoreSurfaces(display);
  display.orientation = (uint8_t)o;
  display.rotated = (o == 1 || o == 4);
}

// This is the physical size, which is not swapped for orientations 1 and 4 as logicalWidth and
// logicalHeight are.
SIZE GetScreenSize(const DisplayEngine& display) { return SIZE{display.screenWidth, display.screenHeight}; }
int GetDisplayMode(const DisplayEngine& display) { return display.mode; }
bool IsDisplaySuspended(const DisplayEngine& display) { return display.suspended; }

int ClearScreen(DisplayEngine& display, int byte) {
  // The byte fills both halves of each pixel: 0x12 gives 0x1212, so just colours with equal halves
  // can be made.
  if (display.backBuffer) memset(display.backBuffer, byte & 0xFF, display.backBytes);
  return 1;
}

int FadeOut(DisplayEngine& display, int step) {
  // A step below 1 would never reach black (0 is documented as 1).
  if (step < 1) step = 1;
  BeginDraw(display);
  int f = 31;
  // Each pass dims the result of the one before, as source and target are the same buffer. Step 10
  // runs with f = 31, 21 and 11, then stops because next is 1; step 1 runs 26 passes, from 31 down
  // to 6.
  do {
    const DWORD t = GetTickCount();
    if (display.backBuffer)
      blit::DimRun(display.backBuffer, display.backBuffer, display.pixelCount, (uint32_t)f, display.spreadShift,
                   display.spreadMask);
    Flip(display);
    const int next = f - step;
    if (next >= 0 && next <= 4) break;
    // Holds each pass to at least 50 ms. The unsigned difference stays right when the tick count
    // wraps.
    const DWORD spent = GetTickCount() - t;
    if (spent < 50) Sleep(50 - spent);
    f = next;
  } while (f > 5);
  ClearScreen(display, 0);
  Flip(display);
  return EndDraw(display);
}

void GrayScreen(DisplayEngine& display) {
  if (!display.backBuffer) return;
  // Works in place, so a Flip is needed to show it. The last argument is 6 for RGB565 and 5 for
  // RGB555, the width of the green field.
  blit::GrayRun(display.backBuffer, display.pixelCount, display.redShift, display.greenMask,
                display.spreadShift - 10u);
}

uint16_t MakeColor(const DisplayEngine& display, int r, int g, int b) {
  // Green starts at bit 5 in both formats; its width and the place of red differ. (255, 128, 0)
  // gives 0xFC00 in RGB565 and 0x7E00 in RGB555. Components are expected in 0 to 255 and are not
  // clamped.
  return (uint16_t)(((r >> 3) & 0xFF) << display.redShift | ((g >> display.greenShift) & 0xFF) << 5 |
                    ((b >> 3) & 0xFF));
}

// The engine stores the pointer without owning it, so the brush must outlive its selection. Null
// comes back for a null brush, for an unknown kind and when nothing was selected before; passing
// null does not deselect.
Brush* SelectBrush(DisplayEngine& display, Brush* brush) {
  if (!brush) return nullptr;
  Brush* previous;
  if (brush->kind == PenType) {
    previous = display.pen;
    display.pen = brush;
  } else if (brush->kind == BrushType) {
    previous = display.brush;
    display.brush = brush;
  } else {
    return nullptr;
  }
  return previous;
}
