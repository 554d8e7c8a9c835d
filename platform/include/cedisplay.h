// The display driver of the CE-shaped API: the raw frame buffer escape, the display power
// escape, the screen orientation, the screen metrics, and the device's libraries
// (LoadLibraryW / GetProcAddressW) that the drawing programs look for.
//
// The frame buffer is device memory: one RGB565 (or RGB555) image of the panel in its own
// portrait layout, packed (x stride 2, y stride 2 x panel width), shared by every program.
// The orientation is device-wide and changed by `phonesim ctl rotate`; after a change
// every top-level window gets WM_SETTINGCHANGE with wParam SETTINGCHANGE_RESET.
#pragma once

#include "cetypes.h"
#include "ceuser.h"  // GetSystemMetrics and SM_CXSCREEN / SM_CYSCREEN live there

// ---- ExtEscape ----
#define QUERYESCSUPPORT 8
#define GETVFRAMEPHYSICAL 6144
#define GETVFRAMELEN 6145
#define SETPOWERMANAGEMENT 6147
#define GETPOWERMANAGEMENT 6148
#define GETRAWFRAMEBUFFER 0x00020001

// RawFrameBufferInfo.wFormat
#define FORMAT_565 1
#define FORMAT_555 2
#define FORMAT_OTHER 3

struct RawFrameBufferInfo {
  WORD wFormat;
  WORD wBPP;
  VOID* pFramePointer;  // physical (0, 0) of the panel
  int cxStride;         // bytes from one pixel to the next on a row
  int cyStride;         // bytes from one row to the next
  int cxPixels;         // panel width (portrait, whatever the orientation)
  int cyPixels;
};

// SETPOWERMANAGEMENT input / GETPOWERMANAGEMENT output.
#define VideoPowerOn 1
#define VideoPowerStandBy 2
#define VideoPowerSuspend 3
#define VideoPowerOff 4
struct VIDEO_POWER_MANAGEMENT {
  ULONG Length;  // 12
  ULONG DPMSVersion;
  ULONG PowerState;
};

// hdc may be any DC of the screen (GetDC(NULL) or of a window). Returns > 0 on success,
// 0 when the escape is not supported, < 0 on bad arguments.
// QUERYESCSUPPORT: in = a DWORD escape number; > 0 when that escape is supported.
// GETRAWFRAMEBUFFER: out = RawFrameBufferInfo (cbOutput >= its size); maps the frame
// buffer into this program on first use.
// SETPOWERMANAGEMENT: in = VIDEO_POWER_MANAGEMENT; turns the panel off (4) or on (1).
// GETPOWERMANAGEMENT: out = VIDEO_POWER_MANAGEMENT with the panel's state.
int ExtEscape(HDC hdc, int escape, int cbInput, LPCSTR input, int cbOutput, LPSTR output);

// ---- orientation ----
#define DMDO_0 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4

#define DM_DISPLAYORIENTATION 0x00800000L
#define DM_DISPLAYQUERYORIENTATION 0x01000000L
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L

#define CDS_UPDATEREGISTRY 0x00000001
#define CDS_TEST 0x00000002
#define CDS_RESET 0x40000000

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADFLAGS (-4)
#define DISP_CHANGE_BADPARAM (-5)

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// Callers set dmSize (192 on the device: everything up to and including
// dmDisplayOrientation) and dmFields.
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmDisplayOrientation;  // DMDO_*; with DM_DISPLAYQUERYORIENTATION the supported set
  DWORD dmDisplayQuery;
};
typedef DEVMODEW* LPDEVMODEW;
typedef DEVMODEW DEVMODE;
static_assert(offsetof(DEVMODEW, dmDisplayOrientation) + sizeof(DWORD) == 192,
              "dmSize 192 ends with dmDisplayOrientation, as on the device");

// deviceName and hwnd must be NULL (the one display). With CDS_TEST the call only reads:
// DM_DISPLAYORIENTATION fills dmDisplayOrientation with the current orientation,
// DM_DISPLAYQUERYORIENTATION with the supported set (DMDO_90 | DMDO_180 | DMDO_270).
// Without CDS_TEST, DM_DISPLAYORIENTATION turns the screen to dmDisplayOrientation.
// DM_PELSWIDTH / DM_PELSHEIGHT / DM_BITSPERPEL are filled with the current mode.
LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, LPDEVMODEW devMode, HWND hwnd, DWORD flags,
                             LPVOID param);
#define ChangeDisplaySettingsExW ChangeDisplaySettingsEx

// ---- the device's libraries ----
// Only the libraries a program of the suite looks for exist: "ddraw.dll" and "GX.dll"
// (each present or absent by the device configuration), "coredll.dll" and "toolhelp.dll".
// Names are compared without case and may carry a path ("\Windows\ddraw.dll").
// A missing library fails with ERROR_MOD_NOT_FOUND, a missing entry with
// ERROR_PROC_NOT_FOUND.
#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif
// The generic function pointer: cast to the entry's own type (void(*)() casts cleanly).
typedef void (*FARPROC)();
HMODULE LoadLibraryW(LPCWSTR name);
#define LoadLibrary LoadLibraryW
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
#define GetProcAddress GetProcAddressW
BOOL FreeLibrary(HMODULE module);

// ---- hardware keys ----
// While a program holds the keys (GXOpenInput or AllKeys(TRUE)), the device gives it
// every hardware key, soft keys and talk/end included; the grab ends with GXCloseInput /
// AllKeys(FALSE) or when the program ends. Each call is recorded in events.log.
int GXOpenInput();
int GXCloseInput();
BOOL AllKeys(BOOL allKeys);
