// The display engine of the drawing programs on the simulated phone: opened through the
// raw frame buffer and through DirectDraw in every orientation, a frame drawn in the
// engine's logical coordinates shows where a person sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "display_engine.h"
#include "hw_probe.h"

using testsupport::Device;

namespace {

void Put(DisplayEngine& d, int x, int y, uint16_t p) {
  *reinterpret_cast<uint16_t*>(d.origin + x * d.logXStep + y * d.logYStep) = p;
}

std::string Pixel(Device& dev, int x, int y) {
  return dev.Ctl({"pixel", std::to_string(x), std::to_string(y)}).out;
}

struct Case {
  int mode, orientation;
};

class EngineOnDevice : public ::testing::TestWithParam<Case> {};

TEST_P(EngineOnDevice, FramesShowWhereAPersonSeesThem) {
  const Case& c = GetParam();
  Device dev({"--shell", "0"});
  ASSERT_TRUE(dev.ok());
  ASSERT_EQ(dev.Ctl({"rotate", std::to_string(c.orientation)}).status, 0);
  hwtest::ProbeWindow probe;
  DisplayEngine d;
  int mode = c.mode;
  ASSERT_EQ(InitDisplay(d, probe.hwnd, &mode), 1) << "last error " << GetLastError();
  EXPECT_EQ(mode, c.mode);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_EQ(d.logicalWidth, sw);
  ASSERT_EQ(d.logicalHeight, sh);
  ASSERT_EQ(BeginDraw(d), 1);
  ClearScreen(d, 0);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++) {
      Put(d, 10 + x, 20 + y, 0xF800);            // red near the top-left
      Put(d, sw - 16 + x, sh - 16 + y, 0x001F);  // blue near the bottom-right
    }
  ASSERT_EQ(EndDraw(d), 1);
  ASSERT_EQ(Flip(d), 1);
  EXPECT_EQ(Pixel(dev, 12, 22), "255 0 0\n");
  EXPECT_EQ(Pixel(dev, sw - 13, sh - 13), "0 0 255\n");
  EXPECT_EQ(Pixel(dev, sw / 2, sh / 2), "0 0 0\n");
  if (c.mode == DirectDraw) {
    // A lost surface is restored by the next Flip.
    ASSERT_EQ(dev.Ctl({"display", "lose-surface"}).status, 0);
    Put(d, 10, 20, 0x07E0);
    EXPECT_EQ(Flip(d), 1);
    EXPECT_EQ(Pixel(dev, 10, 20), "0 255 0\n");
  }
  EXPECT_EQ(CloseDisplay(d), 1);
}

INSTANTIATE_TEST_SUITE_P(ModesAndOrientations, EngineOnDevice,
                         ::testing::Values(Case{RawBuffer, 0}, Case{RawBuffer, 1}, Case{RawBuffer, 2},
                                           Case{RawBuffer, 4}, Case{DirectDraw, 0}, Case{DirectDraw, 1},
                                           Case{DirectDraw, 2}, Case{DirectDraw, 4}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.mode == RawBuffer ? "Raw" : "DirectDraw") +
                                  std::to_string(i.param.orientation);
                         });

}  // namespace
