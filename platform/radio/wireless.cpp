// The wireless devices: their list comes from the device (phonesim/radio.cpp) as a chain
// of records the caller frees, and a radio switched here is switched on the device. Any
// thread.
#include <cstring>
#include <vector>

#include "ce.h"
#include "radio/radio_wire.h"

namespace {

LPWSTR Copy(const std::u16string& s) {
  auto* p = new WCHAR[s.size() + 1];
  std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
  return p;
}

}  // namespace

HRESULT GetWirelessDevices(RDD** list, DWORD) {
  if (!list) return E_POINTER;
  *list = nullptr;
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpRadioList, wire::Writer(), reply)) return E_FAIL;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  RDD** tail = list;
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    auto* d = new RDD{};
    d->DeviceType = (RADIODEVTYPE)r.u32();
    d->dwState = d->dwDesired = r.u32();
    d->pszDeviceID = Copy(r.text());
    d->pszDisplayName = Copy(r.text());
    *tail = d;
    tail = &d->pNext;
  }
  if (r.failed()) {
    FreeDeviceList(*list);
    *list = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION) {
  if (!device || !device->pszDeviceID || state > 1) return E_INVALIDARG;
  wire::Writer w;
  w.text(device->pszDeviceID).u32(state);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpRadioSet, w, reply) || wire::Reader(reply).u32() != 0) return E_FAIL;
  device->dwState = device->dwDesired = state;
  return S_OK;
}

void FreeDeviceList(RDD* list) {
  while (list) {
    RDD* next = list->pNext;
    delete[] list->pszDeviceID;
    delete[] list->pszDisplayName;
    delete list;
    list = next;
  }
}
