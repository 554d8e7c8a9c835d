// The phone's wireless devices and their radios (implemented by platform/radio against the
// device). On the phone these are entries of "ossvcs.dll" that programs look up by
// ordinal: 276 GetWirelessDevices, 273 ChangeRadioState, 280 FreeDeviceList.
#pragma once

#include "cetypes.h"

enum RADIODEVTYPE { RADIODEVICES_MANAGED = 1, RADIODEVICES_PHONE = 2, RADIODEVICES_BLUETOOTH = 3 };
enum SAVEACTION { RADIODEVICES_DONT_SAVE = 0, RADIODEVICES_PRE_SAVE = 1, RADIODEVICES_POST_SAVE = 2 };

// One device of the list; dwState 1 is radio on, 0 off.
struct RDD {
  RDD* pNext;
  LPWSTR pszDeviceID;
  LPWSTR pszDisplayName;
  DWORD dwState;
  DWORD dwDesired;
  RADIODEVTYPE DeviceType;
};

#define OSSVCS_GET_WIRELESS_DEVICES 276
#define OSSVCS_CHANGE_RADIO_STATE 273
#define OSSVCS_FREE_DEVICE_LIST 280

typedef HRESULT (*GetWirelessDevicesFn)(RDD** list, DWORD flags);
typedef HRESULT (*ChangeRadioStateFn)(RDD* device, DWORD state, SAVEACTION action);
typedef void (*FreeDeviceListFn)(RDD* list);

// The list of the phone's devices (null when it has none); free it with FreeDeviceList.
HRESULT GetWirelessDevices(RDD** list, DWORD flags);
// Switches a device's radio (state 1 on, 0 off); the device's dwState follows on success.
HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION action);
void FreeDeviceList(RDD* list);
