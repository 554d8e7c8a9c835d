// ossvcs.dll, loaded at start and freed at the end on the main thread; the Bluetooth radio
// switched off when a headset is pulled (CloseMuzo). Keeps the library and its entries.
#include "radio_switch.h"

#include "agent_log.h"

namespace {

// The library and its three entries: the agent's own, loaded once.
HMODULE g_ossvcs = nullptr;
GetWirelessDevicesFn g_getDevices = nullptr;
ChangeRadioStateFn g_changeState = nullptr;
FreeDeviceListFn g_freeList = nullptr;

constexpr SAVEACTION kSave = RADIODEVICES_PRE_SAVE;

}  // namespace

int LoadOssvcs() {
  g_ossvcs = LoadLibraryW(u"ossvcs.dll");
  if (!g_ossvcs) return 0;
  g_getDevices = reinterpret_cast<GetWirelessDevicesFn>(
      GetProcAddressW(g_ossvcs, (LPCWSTR)(uintptr_t)OSSVCS_GET_WIRELESS_DEVICES));
  g_changeState = reinterpret_cast<ChangeRadioStateFn>(
      GetProcAddressW(g_ossvcs, (LPCWSTR)(uintptr_t)OSSVCS_CHANGE_RADIO_STATE));
  g_freeList = reinterpret_cast<FreeDeviceListFn>(GetProcAddressW(g_ossvcs, (LPCWSTR)(uintptr_t)OSSVCS_FREE_DEVICE_LIST));
  return g_getDevices && g_changeState && g_freeList ? 1 : 0;
}

void FreeOssvcs() {
  if (g_ossvcs) FreeLibrary(g_ossvcs);
  g_ossvcs = nullptr;
  g_getDevices = nullptr;
  g_changeState = nullptr;
  g_freeList = nullptr;
}

int SetRadioState(DWORD type, DWORD state) {
  RDD* list = nullptr;
  if (!g_getDevices || !g_changeState || !g_freeList || FAILED(g_getDevices(&list, 0))) return -1;
  if (!list) return 0;
  HRESULT last = S_OK;
  for (RDD* d = list; d; d = d->pNext)
    if ((DWORD)d->DeviceType == type) last = g_changeState(d, state, kSave);
  g_freeList(list);
  AGENT_DEBUG(u"SetRadioState %d %d: 0x%0X", (int)type, (int)state, (unsigned)last);
  return FAILED(last) ? -2 : 0;
}
