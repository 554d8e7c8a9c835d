// HasGSensor, InitGSensor, CloseGSensor, the wheel's library and GSensorChanged. Window
// thread; changes GSensorLast, the sensor's notification handle and the wheel's entry
// points, and turns the viewer's picture.
#include "gsensor_wheel.h"

#include "chooser_globals.h"
#include "gesture.h"
#include "viewer.h"
#include "viewer_zoom.h"

namespace {

const WCHAR kSensorKey[] = u"Software\\HTC\\HTCSensor\\GSensor";
const WCHAR kSensorValue[] = u"EventChanged";
const WCHAR kServiceStart[] = u"HTC_GSENSOR_SERVICESTART";
const WCHAR kServiceStop[] = u"HTC_GSENSOR_SERVICESTOP";
const WCHAR kNavLibrary[] = u"HTCAPI.dll";

typedef int (*NavOpenProc)(HWND window, int mode);
typedef int (*NavSetModeProc)(HWND window, int mode);
typedef int (*NavCloseProc)(int mode);

HREGNOTIFY SensorNotify = nullptr;
HMODULE NavLibrary = nullptr;
NavCloseProc NavClose = nullptr;

// Sets one of the service's events, only when the service made it. The handle is closed
// on every path, so the chooser never keeps an event of the service's.
bool SignalService(const WCHAR* name) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name);
  if (!event) return false;
  const bool serviceRuns = GetLastError() == ERROR_ALREADY_EXISTS;
  if (serviceRuns) EventModify(event, EVENT_SET);
  CloseHandle(event);
  return serviceRuns;
}

}  // namespace

BYTE HasGSensor() {
  DWORD value = 0;
  return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kSensorKey, kSensorValue, &value)) ? 1 : 0;
}

int InitGSensor(HWND window) {
  if (!SignalService(kServiceStart)) return 0;
  if (FAILED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, kSensorKey, kSensorValue, window, WM_CHANGE_GSENSOR, 0, nullptr,
                                  &SensorNotify))) {
    SensorNotify = nullptr;
    return 0;
  }
  return 1;
}

int CloseGSensor() {
  if (SensorNotify) RegistryCloseNotification(SensorNotify);
  SensorNotify = nullptr;
  return SignalService(kServiceStop) ? 1 : 0;
}

BYTE HasNavWheel() {
  HMODULE library = LoadLibraryW(kNavLibrary);
  if (!library) return 0;
  FreeLibrary(library);
  return 1;
}

int InitSensorGesture(HWND window) {
  NavLibrary = LoadLibraryW(kNavLibrary);
  if (!NavLibrary) return 0;
  auto open = reinterpret_cast<NavOpenProc>(GetProcAddressW(NavLibrary, u"HTCNavOpen"));
  auto setMode = reinterpret_cast<NavSetModeProc>(GetProcAddressW(NavLibrary, u"HTCNavSetMode"));
  NavClose = reinterpret_cast<NavCloseProc>(GetProcAddressW(NavLibrary, u"HTCNavClose"));
  if (!open || !setMode || !NavClose) return 0;
  // The library stays loaded for the life of the process.
  open(window, 1);
  setMode(window, 4);
  return 1;
}

int CloseSensorGesture() {
  if (NavClose) NavClose(4);
  NavClose = nullptr;
  return 1;
}

bool ChooserOutOfSight() { return IsDisplaySuspended(Display) || !IsWindowVisible(ChooserWnd); }

int GSensorTurn(int last, int next) {
  switch (last * 4 + next) {
    case 0 * 4 + 2:
    case 1 * 4 + 3:
    case 2 * 4 + 1:
    case 3 * 4 + 0:
      return 1;
    case 0 * 4 + 3:
    case 1 * 4 + 2:
    case 2 * 4 + 0:
    case 3 * 4 + 1:
      return -1;
    default:
      return 0;
  }
}

void GSensorChanged(DWORD value) {
  DebugLog(u"GSensor %0x %d", (unsigned)value, ViewMode);
  if (MenuOpen) return;
  // 0 is no orientation (the phone lies flat): it is forgotten, and the next value only
  // records.
  if (value == 0) {
    GSensorLast = 255;
    return;
  }
  const int next = (int)(value & 0xF);
  if (GSensorLast == 255) {
    GSensorLast = (BYTE)next;
    return;
  }
  // The chooser out of sight turns nothing: its viewer state is the one it was left in.
  if (ChooserOutOfSight()) {
    if (next < 4) GSensorLast = (BYTE)next;
    return;
  }
  const int turn = GSensorTurn(GSensorLast, next);
  if (turn != 0) {
    Pen.downX = 0;  // the left third: up turns forward, down turns back
    if (ViewMode == FullView) {
      if (turn > 0)
        RotateGestureUp();
      else
        RotateGestureDown();
    } else if (ViewMode == ZoomView) {
      if (turn > 0)
        ZoomRotateForward();
      else
        ZoomRotateBack();
    }
  }
  if (next < 4) GSensorLast = (BYTE)next;
}
