// device.conf: the hardware options that `phonesim start` writes, with bad values
// replaced by the defaults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "display/device_config.h"

namespace {

// Each test gets its own directory, so no device.conf carries over from one to the next.
struct TempRoot {
  std::string path;
  TempRoot() {
    // mkdtemp writes the chosen name over the six X's, so the template has to be a writable array.
    char t[] = "/tmp/h5confXXXXXX";
    path = mkdtemp(t);
  }
  ~TempRoot() {
    // rmdir only takes an empty directory, so the file goes first; where no file was written,
    // unlink just fails.
    unlink((path + "/device.conf").c_str());
    rmdir(path.c_str());
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // ReadDeviceConfig opens it.
  void Write(const std::string& text) { std::ofstream(path + "/device.conf") << text; }
};

TEST(DeviceConfig, DefaultsWithoutAFile) {
  TempRoot root;
  platform::DeviceConfig c = platform::ReadDeviceConfig(root.path);
  EXPECT_EQ(c.width, 480);
  EXPECT_EQ(c.height, 800);
  EXPECT_EQ(c.dpi, 192);
  EXPECT_EQ(c.rawFormat, 1);
  EXPECT_TRUE(c.ddraw);
  EXPECT_TRUE(c.gx);
  EXPECT_EQ(c.idleMs, 0u);
}

TEST(DeviceConfig, ReadsTheOptions) {
  TempRoot root;
  root.Write("# a small phone\nwidth = 240\nheight=320\ndpi=96\nformat=rgb555\nddraw=0\ngx=no\nidle_ms=5000\n"
             "oem=Some Phone\n");
  platform::DeviceConfig c = platform::ReadDeviceConfig(root.path);
  EXPECT_EQ(c.width, 240);
  EXPECT_EQ(c.height, 320);
  EXPECT_EQ(c.dpi, 96);
  EXPECT_EQ(c.rawFormat, 2);
  EXPECT_TRUE(c.rgb555);
  EXPECT_FALSE(c.ddraw);
  EXPECT_FALSE(c.gx);
  EXPECT_EQ(c.idleMs, 5000u);
}

TEST(DeviceConfig, SizeKeyAndBadValues) {
  TempRoot root;
  // Order matters here: size sets 320x240 first, then the later width=0 must not overwrite the
  // 320.
  root.Write("size=320x240\ndpi=abc\nformat=rgb888\nwidth=0\n");
  platform::DeviceConfig c = platform::ReadDeviceConfig(root.path);
  EXPECT_EQ(c.width, 320);  // width=0 refused, size kept
  EXPECT_EQ(c.height, 240);
  EXPECT_EQ(c.dpi, 192);
  EXPECT_EQ(c.rawFormat, 1);
}

TEST(DeviceConfig, FormatForTheFailureTest) {
  TempRoot root;
  // Unlike an unknown word such as rgb888, which falls back to 1, "bad" is a value of its own.
  root.Write("format=bad\n");
  EXPECT_EQ(platform::ReadDeviceConfig(root.path).rawFormat, 3);
}

}  // namespace
