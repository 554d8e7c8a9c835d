// The wide C runtime file functions, local memory blocks and the special folders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "ce.h"

namespace {

class StdioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tovi-stdio-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/fs").c_str(), 0777), 0);
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
  }
  void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0); }
  // Writes UTF-16LE units to a host file below fs/.
  void Utf16File(const std::string& rel, const std::u16string& text) {
    std::ofstream out(root_ + "/fs/" + rel, std::ios::binary);
    for (char16_t c : text) {
      out.put((char)(c & 0xFF));
      out.put((char)(c >> 8));
    }
  }
  std::string root_;
};

TEST_F(StdioTest, FgetwsReadsUtf16LinesUpToTheLineFeed) {
  std::u16string longLine(300, u'x');
  Utf16File("Lang.ini", u"\xFEFF" u"a=1\r\n" + longLine + u"\n" u"\x00E9nd");
  FILE* f = _wfopen(u"\\lang.INI", u"rb");
  ASSERT_NE(f, nullptr);
  WCHAR buf[260];
  // The byte-order mark is simply part of the first line.
  ASSERT_NE(fgetws(buf, 260, f), nullptr);
  EXPECT_EQ(std::u16string(buf), u"\xFEFF" u"a=1\r\n");
  // A longer line comes in pieces of 259 characters.
  ASSERT_NE(fgetws(buf, 260, f), nullptr);
  EXPECT_EQ(std::u16string(buf), std::u16string(259, u'x'));
  ASSERT_NE(fgetws(buf, 260, f), nullptr);
  EXPECT_EQ(std::u16string(buf), std::u16string(41, u'x') + u"\n");
  // The last line has no line feed.
  ASSERT_NE(fgetws(buf, 260, f), nullptr);
  EXPECT_EQ(std::u16string(buf), u"\x00E9nd");
  EXPECT_EQ(fgetws(buf, 260, f), nullptr);
  // rewind and the rest are the host's, on the same FILE.
  rewind(f);
  ASSERT_NE(fgetws(buf, 3, f), nullptr);
  EXPECT_EQ(std::u16string(buf), u"\xFEFF" u"a");
  EXPECT_EQ(ftell(f), 4);
  EXPECT_EQ(fclose(f), 0);
}

TEST_F(StdioTest, FputwsWritesUnitsWithoutTerminator) {
  FILE* f = _wfopen(u"\\Out.txt", u"wb");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(fputws(u"h\x00E9\r\n", f), 0);
  fclose(f);
  std::ifstream in(root_ + "/fs/Out.txt", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("h\0\xE9\0\r\0\n\0", 8));
  // Text mode does not translate line ends either.
  f = _wfopen(u"\\out.txt", u"r");
  ASSERT_NE(f, nullptr);
  WCHAR buf[16];
  ASSERT_NE(fgetws(buf, 16, f), nullptr);
  EXPECT_EQ(std::u16string(buf), u"h\x00E9\r\n");
  fclose(f);
  EXPECT_EQ(_wfopen(u"\\missing.txt", u"rb"), nullptr);
  ASSERT_TRUE(CreateDirectoryW(u"\\Folder", nullptr));
  EXPECT_EQ(_wfopen(u"\\folder", u"rb"), nullptr);
  EXPECT_EQ(_wfopen(u"\\nodir\\x.txt", u"wb"), nullptr);
}

TEST_F(StdioTest, LocalAndGlobalBlocks) {
  HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LocalSize(h), 64u);
  unsigned char* p = (unsigned char*)LocalLock(h);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; i++) ASSERT_EQ(p[i], 0);
  p[63] = 7;
  EXPECT_FALSE(LocalUnlock(h));  // unlocked again
  EXPECT_EQ(((unsigned char*)LocalLock(h))[63], 7);
  LocalUnlock(h);
  EXPECT_EQ(LocalFree(h), nullptr);
  // A freed block, or memory that never was one, is refused and handed back.
  EXPECT_EQ(LocalFree(h), h);
  int local = 0;
  EXPECT_EQ(LocalFree(&local), (HLOCAL)&local);
  EXPECT_EQ(LocalLock(h), nullptr);

  // A fixed block's handle is its address.
  HLOCAL fixed = LocalAlloc(LPTR, 8);
  EXPECT_EQ(LocalLock(fixed), fixed);
  EXPECT_EQ(LocalFree(fixed), nullptr);

  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 5);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 5u);
  memcpy(GlobalLock(g), "abcde", 5);
  GlobalUnlock(g);
  EXPECT_EQ(memcmp(GlobalLock(g), "abcde", 5), 0);
  GlobalUnlock(g);
  EXPECT_EQ(GlobalFree(g), nullptr);
  EXPECT_EQ(LocalAlloc(0x1000, 4), nullptr);  // unknown flags
}

TEST_F(StdioTest, SpecialFolders) {
  struct Case {
    int id;
    const WCHAR* path;
  } cases[] = {
      {CSIDL_PROGRAM_FILES, u"\\Program Files"},
      {CSIDL_PERSONAL, u"\\My Documents"},
      {CSIDL_WINDOWS, u"\\Windows"},
      {CSIDL_MYPICTURES, u"\\My Documents\\My Pictures"},
  };
  for (const auto& c : cases) {
    WCHAR buf[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, buf, c.id, FALSE));
    EXPECT_EQ(std::u16string(buf), c.path);
  }
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\My Pictures"), INVALID_FILE_ATTRIBUTES);
  WCHAR buf[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, buf, CSIDL_MYPICTURES, TRUE));
  EXPECT_EQ(GetFileAttributesW(buf), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, buf, 0x99, FALSE));
}

}  // namespace
