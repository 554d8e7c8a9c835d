// The suite's one picture rule (what the chooser offers as a wallpaper is what the lock
// screen shows) and the folder search that yields only such pictures, never a folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce.h"
#include "picture_names.h"

namespace {

namespace fs = std::filesystem;

// The end of the name decides, without regard to case, and the dot is part of it: "a.jpg.txt" and
// "ajpeg" are refused, ".gif" alone is accepted. A null name is no picture.
TEST(PictureNames, RuleTable) {
  const struct {
    const WCHAR* name;
    bool picture;
  } cases[] = {
      {u"a.jpg", true},      {u"A.JPG", true},    {u"a.jpeg", true},    {u"b.JPEG", true},  {u"c.png", true},
      {u"d.bmp", true},      {u"e.gif", true},    {u"E.GIF", true},     {u".gif", true},    {u"\\P\\x.Png", true},
      {u"a.jpg.txt", false}, {u"jpg", false},     {u"a.jpe", false},    {u"a.tif", false},  {u"a.wav", false},
      {u"ajpeg", false},     {u"a.pngx", false},  {u"", false},         {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPictureFile(c.name), c.picture) << (c.name ? Utf16ToUtf8(c.name) : "null");
  // IsJpegFile knows the long spelling only, so the picture rule has to accept .jpg separately.
  EXPECT_TRUE(IsJpegFile(u"x.JpEg"));
  EXPECT_FALSE(IsJpegFile(u"x.jpg"));
}

class PictureSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be an array that can be changed,
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tovi-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    fs::create_directories(root_ + "/fs/P");
  }
  void TearDown() override { fs::remove_all(root_); }
  // Collects names in the order the search yields them. FindFirstPicture already delivers the
  // first picture, hence the loop that tests at its end; a failed search has no handle to close.
  std::vector<std::string> Pictures(const WCHAR* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstPicture(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(Utf16ToUtf8(found.cFileName));
    while (FindNextPicture(find, &found));
    FindClose(find);
    return names;
  }
  std::string root_;
};

// d.jpg and h.gif are folders whose names pass the picture rule, so the name alone cannot decide.
// In name order the skipped entries fall at the start, in the middle and at the end.
TEST_F(PictureSearch, FoldersAndOtherFilesAreSkipped) {
  for (const char* f : {"a.txt", "b.jpg", "c.PNG", "e.jpeg", "f.gif.txt", "g.bmp"}) std::ofstream(root_ + "/fs/P/" + f) << f;
  fs::create_directories(root_ + "/fs/P/d.jpg");
  fs::create_directories(root_ + "/fs/P/h.gif");
  EXPECT_EQ(Pictures(u"\\P\\*"), (std::vector<std::string>{"b.jpg", "c.PNG", "e.jpeg", "g.bmp"}));
  // Nothing but folders and other files: no picture at all.
  fs::create_directories(root_ + "/fs/Q/x.png");
  std::ofstream(root_ + "/fs/Q/notes.txt") << "n";
  WIN32_FIND_DATAW found;
  // The folder exists and has entries, yet the search ends as if nothing had matched, error code
  // included.
  EXPECT_EQ(FindFirstPicture(u"\\Q\\*", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstPicture(u"\\Missing\\*", &found), INVALID_HANDLE_VALUE);
}

}  // namespace
