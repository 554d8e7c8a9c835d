// The skin as a device sees it after `phonesim install`: the folder of the device's
// density under \Program Files\Tovi\gfx\, every required image found through the
// platform's own file calls (which compare names without case, as the device does).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "skin_files.h"
#include "skin_manifest.h"

namespace {

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string DevicePath(std::string rel) {
  for (auto& c : rel)
    if (c == '/') c = '\\';
  return u"\\Program Files\\Tovi\\gfx\\" + Widen(rel);
}

bool ExistsOnDevice(const std::string& rel) {
  return GetFileAttributesW(DevicePath(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Case {
  const char* dpi;
  int scale;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.dpi << " dpi"; }

class InstalledSkin : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(InstalledSkin, EveryRequiredImageIsOnTheDeviceAtItsDensity) {
  const Case& c = GetParam();
  testsupport::Device dev({"--dpi", c.dpi});
  ASSERT_TRUE(dev.ok()) << "phonesim start failed";
  ASSERT_TRUE(dev.Install());

  for (const auto& name : skin::RequiredImages())
    EXPECT_TRUE(ExistsOnDevice(name)) << name << " missing on the device";
  // What the lock screen asks for beyond the check: the default clock (a clock folder
  // because its "0.png" exists), the blank digit under the name the code formats ("B"),
  // the weather strip and the default wallpapers.
  for (const char* rel : {"clock/0.png", "clock/B.png", "clockA/cc.png", "weather/weather.png",
                          "wallpaper.jpg", "wallpaperL.jpg"})
    EXPECT_TRUE(ExistsOnDevice(rel)) << rel;

  // The installed files are the ones drawn for this density.
  for (const char* rel : {"topbar.png", "system.png", "wallpaper.jpg"}) {
    const skin::SkinImage* e = nullptr;
    for (const auto& m : skin::Manifest())
      if (m.path == rel) e = &m;
    ASSERT_NE(e, nullptr);
    auto img = skintest::Decode(dev.HostPath("\\Program Files\\Tovi\\gfx\\" + std::string(rel)));
    ASSERT_TRUE(img.ok) << rel;
    EXPECT_EQ(img.width, e->width * c.scale) << rel;
    EXPECT_EQ(img.height, e->height * c.scale) << rel;
  }
}

INSTANTIATE_TEST_SUITE_P(Densities, InstalledSkin,
                         ::testing::Values(Case{"96", 1}, Case{"192", 2}),
                         [](const auto& info) { return std::string("dpi") + info.param.dpi; });

// The programs' own check passes on the installed skin: the agent starts the lock screen,
// which comes up with no box. Without exit.png the lock screen stops at its start-up with
// the box that names the missing file.
TEST(InstalledSkinCheck, TheLockScreenStartsOnlyWithEveryRequiredImage) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "complete skin" : "without exit.png");
    testsupport::Device dev;
    ASSERT_TRUE(dev.ok()) << "phonesim start failed";
    ASSERT_TRUE(dev.Install());
    if (!complete) std::remove(dev.HostPath("\\Program Files\\Tovi\\gfx\\exit.png").c_str());
    ASSERT_EQ(dev.Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
    if (complete) {
      EXPECT_TRUE(dev.WaitForWindow("Tovi", "Tovi", 20)) << dev.EventsLog();
      // (The agent's own first-run boxes may come; the lock screen's must not.)
      EXPECT_EQ(dev.EventsLog().find("is missed"), std::string::npos) << dev.EventsLog();
    } else {
      ASSERT_TRUE(dev.WaitForEvent("is missed, please reinstall Tovi.", 20)) << dev.EventsLog();
      EXPECT_NE(dev.EventsLog().find("exit.png"), std::string::npos) << dev.EventsLog();
    }
  }
}
