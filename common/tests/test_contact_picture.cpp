// Contact pictures on a simulated phone: the contact found by its number in any writing,
// the picture fitted into the box of each size kind and orientation, and every failure
// leaving the caller's surface as it was.
#include <filesystem>

#include <gtest/gtest.h>

#include "../../platform/tests/image_fixtures.h"
#include "contact_picture.h"
#include "device_fixture.h"
#include "display_engine.h"

namespace {

using testsupport::DeviceTest;

class ContactPictureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = dev().root() + "/host-pictures";
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(InitDisplayForTests(display_, 240, 400, 1, 0, nullptr), 1);
  }
  // Adds a contact; picture is a host file or empty for none.
  void AddContact(const std::string& name, const std::string& number, const std::string& picture) {
    std::vector<std::string> args = {"contact", "add", name, number};
    if (!picture.empty()) args.push_back(picture);
    auto r = dev().Ctl(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string Write(const std::string& file, const fixtures::Bytes& bytes) {
    std::string path = dir_ + "/" + file;
    EXPECT_TRUE(fixtures::WriteFile(path, bytes));
    return path;
  }
  // A surface that must survive a failed lookup untouched.
  void Marked(Surface& s) {
    ASSERT_EQ(CreateBlank(s, display_, 7, 5, 0x5A, 0, 0), 1);
  }
  static bool StillMarked(const Surface& s) {
    if (s.width != 7 || s.height != 5) return false;
    for (int i = 0; i < 35; i++)
      if (s.pixels[i] != 0x5A5A) return false;
    return true;
  }

  std::string dir_;
  DisplayEngine display_;
};

TEST(ContactPictureBoxTest, SizeKinds) {
  DisplayEngine d;
  ASSERT_EQ(InitDisplayForTests(d, 240, 400, 1, 0, nullptr), 1);
  struct {
    int orientation, kind, size, w, h;
  } cases[] = {
      {0, 2, 60, 60, 60},   {0, 3, 60, 120, 200}, {0, 1, 60, 240, 400}, {0, 0, 60, 240, 400},
      {1, 2, 120, 120, 120}, {1, 3, 60, 200, 120}, {4, 3, 60, 200, 120}, {1, 1, 60, 400, 240},
      {2, 3, 60, 120, 200},
  };
  for (auto& c : cases) {
    int w = 0, h = 0;
    ContactPictureBox(d, c.orientation, c.kind, c.size, &w, &h);
    EXPECT_EQ(w, c.w) << c.orientation << "/" << c.kind;
    EXPECT_EQ(h, c.h) << c.orientation << "/" << c.kind;
  }
}

TEST_F(ContactPictureTest, FoundByNumberAndFittedIntoTheBox) {
  std::string png = Write("ann.png", fixtures::Png(200, 100, fixtures::Solid(200, 100, 0xFFFF0000), false));
  AddContact("Ann Lee", "+1 (555) 123-4567", png);
  struct {
    int kind;
    int w, h;
  } cases[] = {{2, 60, 30}, {3, 120, 60}, {1, 240, 120}};
  for (auto& c : cases) {
    Surface s;
    ASSERT_TRUE(LoadContactPicture(s, display_, c.kind, u"5551234567", 60)) << c.kind;
    EXPECT_EQ(s.width, c.w) << c.kind;
    EXPECT_EQ(s.height, c.h) << c.kind;
    EXPECT_EQ(s.alphaBytes, 0u) << "contact pictures are opaque";
    EXPECT_EQ(s.pixels[s.width * (s.height / 2) + s.width / 2], 0xF800) << "red in RGB565";
  }
  // The number as the phone reports it, with the country prefix.
  Surface s;
  EXPECT_TRUE(LoadContactPicture(s, display_, 2, u"+15551234567", 60));
}

TEST_F(ContactPictureTest, HalfScreenBoxFollowsTheTurnedScreen) {
  std::string png = Write("tall.png", fixtures::Png(100, 200, fixtures::Solid(100, 200, 0xFF00FF00), false));
  AddContact("Tall", "5550001111", png);
  Surface s;
  ASSERT_TRUE(LoadContactPicture(s, display_, 3, u"5550001111", 60));
  EXPECT_EQ(s.width, 100);  // upright: 120 x 200
  EXPECT_EQ(s.height, 200);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  ASSERT_TRUE(LoadContactPicture(s, display_, 3, u"5550001111", 60));
  EXPECT_EQ(s.width, 60);  // turned: 200 x 120
  EXPECT_EQ(s.height, 120);
}

TEST_F(ContactPictureTest, FailuresLeaveTheSurfaceAsItWas) {
  AddContact("No Picture", "5550002222", "");
  std::string junk = Write("junk.png", fixtures::Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  AddContact("Broken Picture", "5550003333", junk);
  const WCHAR* numbers[] = {u"5550002222", u"5550003333", u"5559999999", u"", nullptr};
  for (const WCHAR* number : numbers) {
    Surface s;
    Marked(s);
    EXPECT_FALSE(LoadContactPicture(s, display_, 2, number, 60)) << (number ? Utf16ToUtf8(number) : "null");
    EXPECT_TRUE(StillMarked(s)) << (number ? Utf16ToUtf8(number) : "null");
  }
}

TEST_F(ContactPictureTest, RepeatedLookupsKeepWorking) {
  // COM and the application object live for one lookup: many in a row must not run out.
  std::string png = Write("ann.png", fixtures::Png(20, 20, fixtures::Solid(20, 20, 0xFF0000FF), false));
  AddContact("Ann", "5551230000", png);
  for (int i = 0; i < 50; i++) {
    Surface s;
    ASSERT_TRUE(LoadContactPicture(s, display_, 2, u"5551230000", 40)) << i;
    ASSERT_EQ(s.width, 40);
  }
}

}  // namespace
