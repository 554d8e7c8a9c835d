// The loaders on a simulated phone: a box of 0 x 0 is the screen in the orientation the
// device reports now.
#include <filesystem>

#include <gtest/gtest.h>

#include "../../platform/tests/image_fixtures.h"
#include "device_fixture.h"
#include "display_engine.h"
#include "image_load.h"

namespace {

using testsupport::DeviceTest;

TEST_F(DeviceTest, ZeroBoxFollowsTheTurnedScreen) {
  std::string host = dev().HostPath("\\Pics\\wide.bmp");
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  ASSERT_TRUE(fixtures::WriteFile(host, fixtures::Bmp24(200, 100, fixtures::Solid(200, 100, 0xFF000080))));
  DisplayEngine display;
  ASSERT_EQ(InitDisplayForTests(display, 48, 80, 1, 0, nullptr), 1);
  Surface s;
  ASSERT_TRUE(LoadSurface(s, display, u"\\Pics\\wide.bmp", FitAlways, 0, 0, 0));
  EXPECT_EQ(s.width, 48);  // upright: the box is 48 x 80
  EXPECT_EQ(s.height, 24);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  ASSERT_TRUE(LoadSurface(s, display, u"\\Pics\\wide.bmp", FitAlways, 0, 0, 0));
  EXPECT_EQ(s.width, 80);  // turned: 80 x 48
  EXPECT_EQ(s.height, 40);
}

}  // namespace
