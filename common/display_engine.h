// The display engine: the back buffer every frame is composed in, its pixel format, the
// mapping of logical coordinates of the current orientation onto it, and presentation
// through the raw frame buffer or DirectDraw. One per drawing program.
//
// A frame is BeginDraw, blits, EndDraw, Flip; while suspended these do nothing and
// return 0.
#pragma once

#include <cstdint>

#include "cetypes.h"
#include "ceddraw.h"
#include "surface.h"

struct IImagingFactory;

enum : uint8_t { RawBuffer = 1, DirectDraw = 2, GdiMode = 3 };

// Imaging pixel-format codes of the back buffer (what the image loaders ask for).
constexpr uint32_t kPixelFormat16bppRGB565 = 0x21006;
constexpr uint32_t kPixelFormat16bppRGB555 = 0x21005;

struct DisplayEngine {
  int32_t bufXStep = 0, bufYStep = 0;  // bytes per physical pixel right / row down
  int32_t logicalWidth = 0, logicalHeight = 0;
  int32_t logXStep = 0, logYStep = 0;  // bytes per logical x / y (may be negative)
  uint8_t* origin = nullptr;           // back-buffer address of logical (0, 0)
  uint8_t spreadShift = 0, redShift = 0, greenShift = 0;
  uint32_t spreadMask = 0;
  uint32_t greenMask = 0;
  uint8_t orientation = 0;  // 0, 1 (90), 2 (180), 4 (270)
  bool rotated = false;     // orientation 1 or 4
  IImagingFactory* imagingFactory = nullptr;
  uint32_t pixelFormat = 0;
  uint8_t* origin90 = nullptr;
  uint8_t* origin180 = nullptr;
  uint8_t* origin270 = nullptr;
  uint16_t* backBuffer = nullptr;  // screenWidth x screenHeight, packed, panel layout
  uint8_t* frameBuffer = nullptr;  // screen memory
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t frameXStride = 0, frameYStride = 0;
  uint8_t mode = 0;
  IDirectDraw* directDraw = nullptr;
  IDirectDrawSurface* primarySurface = nullptr;
  DDSURFACEDESC surfaceDesc = {};
  HMODULE gxLibrary = nullptr;
  HMODULE ddrawLibrary = nullptr;
  int (*gxOpenInput)() = nullptr;
  int (*gxCloseInput)() = nullptr;
  uint32_t pixelCount = 0;
  uint32_t backBytes = 0;
  bool suspended = false;
  HWND window = nullptr;
  Brush* pen = nullptr;
  Brush* brush = nullptr;

  // Presentation strides of the frame buffer as opened, after normalisation; Flip copies
  // row by row when they differ from the packed back buffer's.
  int32_t presentXStep = 0, presentYStep = 0;
  bool inMemory = false;  // opened by InitDisplayForTests: no device behind it
  // Called after every presented frame of an engine opened by InitDisplayForTests, so a
  // test can watch the frames (FadeOut's passes).
  void (*onPresent)(DisplayEngine& display, void* data) = nullptr;
  void* onPresentData = nullptr;

  DisplayEngine() = default;
  ~DisplayEngine();
  DisplayEngine(const DisplayEngine&) = delete;
  DisplayEngine& operator=(const DisplayEngine&) = delete;
};

// mode: requested access mode on entry (1 RawBuffer, 2 DirectDraw, 3 GDI), the mode
// opened on return. 1 on success, negative on failure (GetLastError tells why).
int InitDisplay(DisplayEngine& display, HWND window, int* mode);
// Opens the engine on an in-memory back buffer of w x h, format 1 RGB565 or 2 RGB555,
// without a device (unit tests and benchmarks). frameBuffer, when given, receives Flip;
// it must hold w x h packed pixels. Returns 1, or a negative value when w x h is unusable.
int InitDisplayForTests(DisplayEngine& display, int w, int h, int format, int orientation,
                        uint8_t* frameBuffer);
void ReleaseDisplay(DisplayEngine& display);
int CloseDisplay(DisplayEngine& display);

int BeginDraw(DisplayEngine& display);
int EndDraw(DisplayEngine& display);
int Flip(DisplayEngine& display);
int SuspendDisplay(DisplayEngine& display);
int ResumeDisplay(DisplayEngine& display);
void RestoreSurfaces(DisplayEngine& display);
void SetOrientation(DisplayEngine& display, int orientation);
void SetOrientationFlag(DisplayEngine& display, int orientation);

SIZE GetScreenSize(const DisplayEngine& display);
int GetDisplayMode(const DisplayEngine& display);
bool IsDisplaySuspended(const DisplayEngine& display);
// The process's imaging factory, made on first use; null when it cannot be made.
IImagingFactory* GetImagingFactory();

// Which access mode a device gets, from its OEM text and the requested mode.
int DeviceModeTable(const WCHAR* oemInfo, int requestedMode);

int ClearScreen(DisplayEngine& display, int byte);
int FadeOut(DisplayEngine& display, int step);
void GrayScreen(DisplayEngine& display);
uint16_t MakeColor(const DisplayEngine& display, int r, int g, int b);
Brush* SelectBrush(DisplayEngine& display, Brush* brush);

// Physical back-buffer coordinates.
int DrawHLine(DisplayEngine& display, int x1, int y, int x2, int y2, uint16_t colour, int alpha);
int DrawVLine(DisplayEngine& display, int x, int y1, int x2, int y2, uint16_t colour, int alpha);
// A horizontal line in logical coordinates of the given orientation.
void DrawLine(DisplayEngine& display, int x1, int y1, int x2, int y2, int orientation,
              uint16_t colour, int alpha);
int FillRectangleRaw(DisplayEngine& display, int x1, int y1, int x2, int y2, int alpha);
int FillRectangle(DisplayEngine& display, int x1, int y1, int x2, int y2, int alpha,
                  int orientation, int flag);
