// The language lookup on UTF-16LE fixtures, the skin check and the name tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "lang_file.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own device tree, named after the process and the test, so tests running side
// by side do not share files. The device path \Program Files\Tovi lies under root_/fs on the host.
class LangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("lang-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "fs" / "Program Files" / "Tovi" / "gfx");
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    // Names the running program on the device. Its folder is where the tests put lang.ini and gfx.
    setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\tovi.exe", 1);
  }
  void TearDown() override {
    if (file_) fclose(file_);
    // The environment belongs to the whole process, so a variable left set would point later tests
    // at a tree that is removed here.
    unsetenv("PHONESIM_EXE");
    unsetenv("PHONESIM_ROOT");
    fs::remove_all(root_);
  }
  // Writes text as UTF-16LE (bom: with a byte-order mark) and opens it as the programs do.
  FILE* Lang(const std::u16string& text, bool bom = false) {
    // Opening truncates the file, so a second call in the same test replaces the earlier text.
    std::ofstream f(root_ / "fs" / "Program Files" / "Tovi" / "lang.ini", std::ios::binary);
    if (bom) f.write("\xFF\xFE", 2);
    for (char16_t c : text) {
      // The low byte goes first, whatever the byte order of the host.
      char b[2] = {(char)(c & 0xFF), (char)(c >> 8)};
      f.write(b, 2);
    }
    // Closing flushes the text; without it the reader opened next could see a short file.
    f.close();
    file_ = _wfopen(u"\\Program Files\\Tovi\\lang.ini", u"rb");
    return file_;
  }
  // size is the capacity in UTF-16 units, with the ending zero included. The buffer is 8 units
  // longer and filled with '#', and the one at size + 1 must survive the call. The result is cut
  // at the first zero, so the filling never reaches the comparison.
  std::u16string Read(FILE* f, const WCHAR* key, size_t size = 260, const WCHAR* def = u"default") {
    std::u16string out(size + 8, u'#');
    ReadLangKey(f, key, out.data(), def, size);
    EXPECT_EQ(out[size + 1], u'#') << "wrote past the capacity";
    return std::u16string(out.c_str());
  }
  fs::path root_;
  FILE* file_ = nullptr;
};

TEST_F(LangTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(Read(nullptr, u"s_In="), u"default");
  // The default is cut like a found value: a capacity of 4 leaves three letters and the zero.
  EXPECT_EQ(Read(nullptr, u"s_In=", 4), u"def");
}

// The cases share one open file, so a lookup may not depend on where the one before it stopped:
// s_In= is asked for twice in a row and both times gives the first of its two lines.
TEST_F(LangTest, LookupRules) {
  FILE* f = Lang(u"s_Days=Tage\r\ns_In=Dans\r\ns_In=Second\r\nxxs_Day=Tag\r\ns_Lf=Zeile\nm_Last=Ende");
  ASSERT_NE(f, nullptr);
  struct Case {
    const WCHAR* key;
    size_t size;
    std::u16string want;
  } cases[] = {
      {u"s_In=", 40, u"Dans"},      // the first of two lines wins
      {u"s_In=", 3, u"Da"},         // cut at the capacity
      {u"s_Day=", 40, u"Tag"},      // "s_Days=" does not hold it; a prefixed key does
      {u"s_Lf=", 40, u"Zeile\n"},   // a line ending in LF alone keeps it
      {u"m_Last=", 40, u"Ende"},    // the last line without an end
      {u"s_None=", 40, u"default"},
  };
  for (auto& c : cases) EXPECT_EQ(Read(f, c.key, c.size), c.want) << Utf16ToUtf8(c.key) << " " << c.size;
}

TEST_F(LangTest, ByteOrderMarkIsPartOfTheFirstLine) {
  FILE* f = Lang(u"s_A=first\r\ns_B=second\r\n", true);
  ASSERT_NE(f, nullptr);
  // The mark is one unit in front of s_A=, so a lookup that compared only the start of the line
  // would miss this key.
  EXPECT_EQ(Read(f, u"s_A="), u"first");  // the key is found inside the line
  EXPECT_EQ(Read(f, u"s_B="), u"second");
}

TEST_F(LangTest, OverLongLinesAreReadInPieces) {
  std::u16string longText(400, u'x');
  FILE* f = Lang(u"s_Long=" + longText + u"\r\ns_After=ok\r\n");
  ASSERT_NE(f, nullptr);
  // The first piece is 259 units: the key and 252 letters.
  EXPECT_EQ(Read(f, u"s_Long=", 1000), std::u16string(259 - 7, u'x'));
  // The long line is 409 units with its end: a piece of 259, then one of 150 that takes the line
  // end. The next read therefore starts exactly at s_After=.
  EXPECT_EQ(Read(f, u"s_After="), u"ok");
  // A key split across two pieces is not found.
  FILE* g = Lang(std::u16string(255, u'y') + u"s_Cut=no\r\n");
  // After 255 letters the first piece has room for "s_Cu" only, and "t=no" falls into the second.
  EXPECT_EQ(Read(g, u"s_Cut="), u"default");
}

TEST_F(LangTest, SkinCheckNamesTheFirstMissingImage) {
  fs::path gfx = root_ / "fs" / "Program Files" / "Tovi" / "gfx";
  for (const WCHAR* name : kGfxFiles) std::ofstream(gfx / Utf16ToUtf8(name)) << "x";
  WCHAR buf[MAX_PATH];
  EXPECT_TRUE(CheckGfxFiles(buf, MAX_PATH));
  // With three images gone the check reports the one that comes first in kGfxFiles, as a full
  // device path. smenu.png is the last entry, so it cannot be the one named here.
  fs::remove(gfx / "exit.png");
  fs::remove(gfx / "smenu.png");
  fs::remove(gfx / "zoominout.png");
  EXPECT_FALSE(CheckGfxFiles(buf, MAX_PATH));
  EXPECT_EQ(std::u16string(buf), u"\\Program Files\\Tovi\\gfx\\exit.png");
  // Fixes the length and both ends of the list, so adding or moving an image there means changing
  // these lines too.
  EXPECT_EQ(kGfxFileCount, 43);
  EXPECT_EQ(std::u16string(kGfxFiles[0]), u"topbar.png");
  EXPECT_EQ(std::u16string(kGfxFiles[42]), u"smenu.png");
}

TEST_F(LangTest, FileExistsForFilesAndFolders) {
  std::ofstream(root_ / "fs" / "a.txt") << "x";
  EXPECT_TRUE(FileExists(u"\\a.txt"));
  EXPECT_TRUE(FileExistsNoLog(u"\\Program Files"));
  EXPECT_FALSE(FileExists(u"\\b.txt"));
  EXPECT_FALSE(FileExists(u""));
  EXPECT_FALSE(FileExistsNoLog(nullptr));
}

// The dot is required and case is ignored, while a name that is nothing but the extension counts.
// IsJpgFile does not take .jpeg.
TEST(NameTests, Extensions) {
  struct Case {
    const WCHAR* name;
    bool jpg, png, bmp, gif;
  } cases[] = {
      {u"a.jpg", true, false, false, false},  {u"A.JPG", true, false, false, false},
      {u"a.jpeg", false, false, false, false}, {u"jpg", false, false, false, false},
      {u".jpg", true, false, false, false},   {u"x.Png", false, true, false, false},
      {u"x.bmp", false, false, true, false},  {u"x.GiF", false, false, false, true},
      {u"x_png", false, false, false, false}, {u"", false, false, false, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(IsJpgFile(c.name), c.jpg) << Utf16ToUtf8(c.name);
    EXPECT_EQ(IsPngFile(c.name), c.png) << Utf16ToUtf8(c.name);
    EXPECT_EQ(IsBmpFile(c.name), c.bmp) << Utf16ToUtf8(c.name);
    EXPECT_EQ(IsGifFile(c.name), c.gif) << Utf16ToUtf8(c.name);
  }
  EXPECT_FALSE(IsJpgFile(nullptr));
}

}  // namespace
