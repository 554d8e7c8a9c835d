// The utilities that ask the simulated phone: screen caps, orientation, platform type.

#include <gtest/gtest.h>

#include "ce.h"
#include "device_fixture.h"
#include "utils.h"

namespace {

using testsupport::Device;

// Starts a simulated phone with chosen settings for each case and checks that the utilities report
// its dpi, orientation and platform type.
TEST(UtilsDevice, ScaleShiftFollowsTheScreenDpi) {
  {
    Device dev;
    ASSERT_TRUE(dev.ok());
    EXPECT_EQ(GetScreenCaps(LOGPIXELSX), 192);
    InitScaleShift();
    EXPECT_EQ(ScaleShift, 1);
    EXPECT_EQ(ScaleForDisplay(12), 24);
  }
  {
    // 96 dpi is below the limit of 192, so the shift has to go back from 1 to 0.
    Device dev({"--dpi", "96"});
    ASSERT_TRUE(dev.ok());
    InitScaleShift();
    EXPECT_EQ(ScaleShift, 0);
    EXPECT_EQ(ScaleForDisplay(12), 12);
  }
}

TEST(UtilsDevice, ScreenAngleAndPlatformType) {
  Device dev({"--platform", "Smartphone"});
  ASSERT_TRUE(dev.ok());
  EXPECT_EQ(GetScreenAngle(), 0);
  // Ending with 0 also covers the return from a turned screen.
  for (int o : {1, 2, 4, 0}) {
    ASSERT_EQ(dev.Ctl({"rotate", std::to_string(o)}).status, 0);
    EXPECT_EQ(GetScreenAngle(), o);
    EXPECT_EQ(GetDisplayOrientation(), o);
  }
  EXPECT_TRUE(IsSmartphone());
}

TEST(UtilsDevice, PocketPcIsNoSmartphone) {
  Device dev;
  ASSERT_TRUE(dev.ok());
  EXPECT_FALSE(IsSmartphone());
}

}  // namespace
