// What the one path argument selects: every form of path to its view and folders, on a
// device file system; the clean-up of quotes and trailing blanks (and names ending in
// "Z", which stay as they are); paths that do not fit the device's MAX_PATH.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ce.h"
#include "chooser_globals.h"
#include "command_line.h"
#include "device_fixture.h"
#include "path_names.h"

namespace {

namespace fs = std::filesystem;

class CommandLine : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    for (const char* folder : {"\\My Documents\\My Pictures", "\\Pics\\JAZZ", "\\Pics\\a b", "\\Program Files\\Tovi",
                               "\\Sounds"})
      fs::create_directories(dev().HostPath(folder));
    for (const char* file : {"\\Pics\\a.jpg", "\\Pics\\notes.txt", "\\My Documents\\My Pictures\\b.png"})
      std::ofstream(dev().HostPath(file)) << "x";
  }
  // ResetFolderParam on `path`, starting from My Pictures as the settings reader leaves it.
  void Run(const char16_t* path) {
    wcscpy_s(BrowseFolder, u"\\My Documents\\My Pictures");
    wcscpy_s(CommandPath, path);
    ResetFolderParam();
  }
};

struct Case {
  const char16_t* path;
  BYTE view;
  BYTE theme;
  const char16_t* selected;
  const char16_t* open;
  const char16_t* browse;  // ReturnFolder is always the same
};

TEST_F(CommandLine, EachFormOfPathSelectsItsViewAndFolders) {
  const Case cases[] = {
      // Empty: My Pictures.
      {u"", ThumbnailGrid, 0, u"", u"\\My Documents\\My Pictures", u"\\My Documents"},
      // A picture: the grid of its folder, not the picture.
      {u"\\Pics\\a.jpg", ThumbnailGrid, 0, u"", u"\\Pics", u"\\"},
      {u"\\My Documents\\My Pictures\\b.png", ThumbnailGrid, 0, u"", u"\\My Documents\\My Pictures",
       u"\\My Documents"},
      // A folder, with and without its trailing separator.
      {u"\\Pics", ThumbnailGrid, 0, u"", u"\\Pics", u"\\"},
      {u"\\Pics\\", ThumbnailGrid, 0, u"", u"\\Pics", u"\\"},
      // A name ending in a capital Z keeps it.
      {u"\\Pics\\JAZZ", ThumbnailGrid, 0, u"", u"\\Pics\\JAZZ", u"\\Pics"},
      {u"\\Pics\\JAZZ\\", ThumbnailGrid, 0, u"", u"\\Pics\\JAZZ", u"\\Pics"},
      // Sound and theme patterns count although no file has that name.
      {u"\\Program Files\\Tovi\\*.wav", MediaList, 0, u"\\Program Files\\Tovi\\*.wav", u"\\Program Files\\Tovi",
       u"\\Program Files"},
      {u"\\Program Files\\Tovi\\*.tovi", MediaList, 1, u"\\Program Files\\Tovi\\*.tovi", u"\\Program Files\\Tovi",
       u"\\Program Files"},
      // A sound that does not exist still names its folder's list.
      {u"\\Sounds\\gone.wav", MediaList, 0, u"\\Sounds\\gone.wav", u"\\Sounds", u"\\"},
      // A sound's folder that does not exist: the list searches from the root.
      {u"\\Nowhere\\x.wav", MediaList, 0, u"\\Nowhere\\x.wav", u"\\", u"\\"},
      // Quotes and trailing blanks are not part of the path.
      {u"\\Pics\\a.jpg ", ThumbnailGrid, 0, u"", u"\\Pics", u"\\"},
      {u"\"\\Pics\\a b\"", ThumbnailGrid, 0, u"", u"\\Pics\\a b", u"\\Pics"},
      {u"\"\\Program Files\\Tovi\\*.tovi\" ", MediaList, 1, u"\\Program Files\\Tovi\\*.tovi",
       u"\\Program Files\\Tovi", u"\\Program Files"},
      // Unusable paths: the grid of the root.
      {u"\\Nowhere", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"\\Pics\\missing.jpg", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"\\Pics\\notes.txt", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"\\Pics\\*", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"\\", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"  ", ThumbnailGrid, 0, u"", u"\\", u"\\"},
      {u"\"\"", ThumbnailGrid, 0, u"", u"\\", u"\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    Run(c.path);
    EXPECT_EQ(ViewMode, c.view);
    EXPECT_EQ(ThemeMode, c.theme);
    EXPECT_EQ(std::u16string(SelectedFile), c.selected);
    EXPECT_EQ(std::u16string(OpenFolder), c.open);
    EXPECT_EQ(std::u16string(BrowseFolder), c.browse);
    EXPECT_EQ(std::u16string(ReturnFolder), c.browse);
  }
}

// A mode request without a path keeps the browse folder of the last one.
TEST_F(CommandLine, EmptyPathKeepsTheBrowseFolder) {
  wcscpy_s(BrowseFolder, u"\\Pics\\JAZZ");
  CommandPath[0] = 0;
  ResetFolderParam();
  EXPECT_EQ(std::u16string(OpenFolder), u"\\Pics\\JAZZ");
  EXPECT_EQ(std::u16string(BrowseFolder), u"\\Pics");
}

TEST(CleanCommandPath, StripsOnlyTrailingBlanksAndQuotes) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\\a\\b", u"\\a\\b"},
      {u"\\Storage Card\\JAZZ", u"\\Storage Card\\JAZZ"},
      {u"\\a\\b  \t\r\n", u"\\a\\b"},
      {u"\"\\a b\\c\"", u"\\a b\\c"},
      {u"\"\\a b\\c\"  ", u"\\a b\\c"},
      {u"\"\\a b\\c", u"\\a b\\c"},
      {u"\\a b\\c\"", u"\\a b\\c"},
      {u"  \\a", u"  \\a"},  // leading blanks are part of what was passed
      {u"\"", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    std::u16string buf(c.in);
    buf.push_back(0);
    CleanCommandPath(buf.data());
    EXPECT_EQ(std::u16string(buf.c_str()), c.out) << Utf16ToUtf8(c.in);
  }
}

TEST(CopyCommandLine, RefusesWhatDoesNotFitMaxPath) {
  std::u16string fits = u"\\" + std::u16string(MAX_PATH - 2, u'a');  // 259 characters
  ASSERT_TRUE(CopyCommandLine(fits.c_str()));
  EXPECT_EQ(std::u16string(CommandPath), fits);
  // Quotes and blanks around it do not count against the limit.
  std::u16string quoted = u"\"" + fits + u"\"  ";
  ASSERT_TRUE(CopyCommandLine(quoted.c_str()));
  EXPECT_EQ(std::u16string(CommandPath), fits);

  std::u16string tooLong = fits + u"b";
  EXPECT_FALSE(CopyCommandLine(tooLong.c_str()));
  EXPECT_EQ(CommandPath[0], 0);
  std::u16string muchTooLong(5000, u'x');
  EXPECT_FALSE(CopyCommandLine(muchTooLong.c_str()));
  EXPECT_EQ(CommandPath[0], 0);
  EXPECT_TRUE(CopyCommandLine(nullptr));
  EXPECT_EQ(CommandPath[0], 0);
}

TEST(PathNames, ParentFolder) {
  const struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"\\a\\b.wav", u"\\a"}, {u"\\a\\", u"\\a"}, {u"\\a", u"\\"}, {u"\\", u"\\"},
      {u"\\ab\\cd\\e", u"\\ab\\cd"}, {u"", u""},
  };
  for (const auto& c : cases) {
    WCHAR out[MAX_PATH];
    ParentFolder(c.in, out, MAX_PATH);
    EXPECT_EQ(std::u16string(out), c.out) << Utf16ToUtf8(c.in);
  }
}

TEST(PathNames, KindsOfNames) {
  EXPECT_TRUE(IsWavFile(u"\\a\\B.WAV"));
  EXPECT_TRUE(IsWavFile(u".wav"));
  EXPECT_FALSE(IsWavFile(u"wav"));
  EXPECT_FALSE(IsWavFile(u"\\a.wave"));
  EXPECT_TRUE(IsThemeFile(u"\\t\\x.Tovi"));
  EXPECT_FALSE(IsThemeFile(u"\\t\\x.tov"));
  for (const char16_t* picture : {u"a.bmp", u"a.JPG", u"a.jpeg", u"a.Png", u"a.gif"})
    EXPECT_TRUE(IsPictureFile(picture)) << Utf16ToUtf8(picture);
  for (const char16_t* other : {u"a.tif", u"jpg", u"a.wav", u"", u"a.jpe"})
    EXPECT_FALSE(IsPictureFile(other)) << Utf16ToUtf8(other);
}

}  // namespace
