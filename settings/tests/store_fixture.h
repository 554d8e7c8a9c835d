// The fixture of the settings tests that run on a simulated phone.
#pragma once

#include "device_fixture.h"
#include "store_test_util.h"

namespace storetest {

// A device with the settings program's folder, this process posing as ToviSettings.exe
// in it (so its log and export land there), and the store reset to Initial values.
class StoreTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    std::filesystem::create_directories(dev().HostPath("\\Program Files\\Tovi"));
    setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\ToviSettings.exe", 1);
    SetInitialSettings(Settings);
    SavedCallerID = 99;
    CallerIdAtStart = 0;
    SizeHairline1 = 2;
  }
  void TearDown() override {
    unsetenv("PHONESIM_EXE");
    SetInitialSettings(Settings);
    DeviceTest::TearDown();
  }
  std::string ExportPath() { return dev().HostPath("\\Program Files\\Tovi\\tovi Settings.reg"); }
  std::string LogPath() { return dev().HostPath("\\Program Files\\Tovi\\tovi Settings.log"); }
};

}  // namespace storetest
