// The wireless devices through ossvcs.dll's ordinals: the list, a radio switched, and
// Bluetooth's radio as the state store's bit that `ctl bluetooth` also switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"

using namespace testsupport;

namespace {

// Calls the wireless functions of ossvcs.dll by ordinal and checks the radios they list and
// switch. SetUp resolves the three entries once per test; List walks a freshly fetched list and
// frees it, while BluetoothBits reads the state store directly. Comparing the two, and the control
// command, shows that all three share one Bluetooth state.
class Radio : public DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
  void SetUp() override {
    DeviceTest::SetUp();
    HMODULE lib = LoadLibraryW(u"ossvcs.dll");
    ASSERT_TRUE(lib);
    // An ordinal is passed as a small number in place of the name pointer.
    get_ = reinterpret_cast<GetWirelessDevicesFn>(GetProcAddressW(lib, (LPCWSTR)(uintptr_t)276));
    change_ = reinterpret_cast<ChangeRadioStateFn>(GetProcAddressW(lib, (LPCWSTR)(uintptr_t)273));
    free_ = reinterpret_cast<FreeDeviceListFn>(GetProcAddressW(lib, (LPCWSTR)(uintptr_t)280));
    ASSERT_TRUE(get_ && change_ && free_);
  }
  // type -> state, as the list says.
  std::vector<std::pair<int, DWORD>> List() {
    // The library allocates the list, and it goes back through free_, not delete. Copying the
    // pairs first lets the result outlive it.
    RDD* list = nullptr;
    EXPECT_EQ(get_(&list, 0), S_OK);
    std::vector<std::pair<int, DWORD>> out;
    for (RDD* d = list; d; d = d->pNext) out.push_back({d->DeviceType, d->dwState});
    free_(list);
    return out;
  }
  DWORD BluetoothBits() {
    DWORD v = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth, &v);
    return v;
  }
  GetWirelessDevicesFn get_ = nullptr;
  ChangeRadioStateFn change_ = nullptr;
  FreeDeviceListFn free_ = nullptr;
};

TEST_F(Radio, BluetoothSwitchedThroughTheListIsTheStateStoresBit) {
  RegistrySetDWORD(HKEY_LOCAL_MACHINE, RegKey::StateHardware, StateValue::Bluetooth, 0x11);  // on, a headset
  EXPECT_EQ(List(), (std::vector<std::pair<int, DWORD>>{{RADIODEVICES_PHONE, 1}, {RADIODEVICES_MANAGED, 0},
                                                        {RADIODEVICES_BLUETOOTH, 1}}));
  RDD* list = nullptr;
  ASSERT_EQ(get_(&list, 0), S_OK);
  for (RDD* d = list; d; d = d->pNext) {
    if (d->DeviceType != RADIODEVICES_BLUETOOTH) continue;
    // Only the lowest bit is the radio: 0x11 becomes 0x10, and the entry in hand is updated too.
    EXPECT_EQ(change_(d, 0, RADIODEVICES_PRE_SAVE), S_OK);
    EXPECT_EQ(d->dwState, 0u);
  }
  free_(list);
  EXPECT_EQ(BluetoothBits(), 0x10u);  // the other bits kept
  EXPECT_EQ(List().back(), (std::pair<int, DWORD>{RADIODEVICES_BLUETOOTH, 0}));
  EXPECT_TRUE(dev().WaitForEvent("radio Bluetooth off (pid "));
  EXPECT_EQ(dev().Ctl({"bluetooth"}).out, "off\n");

  // Switching on from the command side sets the same bit again, giving 0x11 with the upper bit
  // untouched.
  ASSERT_EQ(dev().Ctl({"bluetooth", "on"}).status, 0);
  EXPECT_EQ(BluetoothBits(), 0x11u);
  EXPECT_EQ(List().back(), (std::pair<int, DWORD>{RADIODEVICES_BLUETOOTH, 1}));
  EXPECT_EQ(dev().Ctl({"bluetooth", "sideways"}).status, 2);
}

TEST_F(Radio, OtherRadiosAreTheDevicesOwnAndBadCallsAreRefused) {
  RDD* list = nullptr;
  ASSERT_EQ(get_(&list, 0), S_OK);
  // The order is fixed as phone, managed, Bluetooth, so the second entry is this one.
  RDD* wifi = list->pNext;
  ASSERT_EQ(wifi->DeviceType, RADIODEVICES_MANAGED);
  EXPECT_EQ(change_(wifi, 1, RADIODEVICES_DONT_SAVE), S_OK);
  // A state of 7 is refused, and List below still reads 1 from the valid call.
  EXPECT_EQ(change_(wifi, 7, RADIODEVICES_DONT_SAVE), E_INVALIDARG);
  EXPECT_EQ(change_(nullptr, 1, RADIODEVICES_DONT_SAVE), E_INVALIDARG);
  free_(list);
  EXPECT_EQ(List()[1], (std::pair<int, DWORD>{RADIODEVICES_MANAGED, 1}));
  // Without a place for the result the call reports a pointer error.
  EXPECT_EQ(get_(nullptr, 0), E_POINTER);
  // Names of the library are not entries; unknown ordinals are not either.
  HMODULE lib = LoadLibraryW(u"ossvcs.dll");
  EXPECT_EQ(GetProcAddressW(lib, (LPCWSTR)(uintptr_t)277), nullptr);
}

}  // namespace
