// The export writer on the device's file system alone (no phonesim needed): the file
// name rule, the line forms and the value lines against the golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "export_golden.h"
#include "reg_export.h"

using namespace storetest;

namespace {

// Without a device: the file system alone, below a temporary device root.
class ExportFileTest : public ::testing::Test {
 protected:
  // RegExportPath takes the program's folder from PHONESIM_EXE, so that folder has to exist below
  // the root before a writer can create its file. mkdtemp fills in the X's in place, which is why
  // the template is a writable array.
  void SetUp() override {
    char tmpl[] = "/tmp/tovi-export-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/fs/Program Files/Tovi");
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\ToviSettings.exe", 1);
  }
  // The environment and the global Settings outlive the fixture; left as they are, they would
  // carry over into the next test in this process.
  void TearDown() override {
    unsetenv("PHONESIM_EXE");
    unsetenv("PHONESIM_ROOT");
    std::filesystem::remove_all(root_);
    SetInitialSettings(Settings);
  }
  std::string HostFile(const char* name) { return root_ + "/fs/Program Files/Tovi/" + name; }
  std::string root_;
};

TEST_F(ExportFileTest, FileNameGoesBesideTheProgramUnlessShortOrWithADrive) {
  struct Case {
    const char16_t* name;
    const char16_t* path;
  } cases[] = {
      {u"tovi Settings.reg", u"\\Program Files\\Tovi\\tovi Settings.reg"},
      {u"theme.reg", u"\\Program Files\\Tovi\\theme.reg"},
      {u"a.r", u"a.r"},
      {u"C:\\x.reg", u"C:\\x.reg"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    RegExportPath(c.name, out);
    EXPECT_EQ(std::u16string(out), std::u16string(c.path)) << Narrow(c.name);
  }
  // A program path without a backslash has no folder to put in front, so even a name long enough
  // for one stays bare.
  setenv("PHONESIM_EXE", "ToviSettings.exe", 1);
  WCHAR out[MAX_PATH];
  RegExportPath(u"theme.reg", out);
  EXPECT_EQ(std::u16string(out), u"theme.reg");
}

TEST_F(ExportFileTest, ValueLinesMatchTheGoldenFile) {
  GoldenSettings();
  {
    RegExportWriter w(SETTINGS_EXPORT_FILE);
    ASSERT_NE(w.file, nullptr);
    w.escapeTexts = true;  // as the settings export writes it
    WriteExportValues(&w);
  }  // the destructor flushes and closes
  std::string got = ReadHostFile(HostFile("tovi Settings.reg"));
  // WriteExportValues stops at DelayBootUpMS; UnlockRunEXE and the program lists are not among its
  // lines.
  EXPECT_EQ(got, GoldenThrough(u"\"DelayBootUpMS\""));
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ((unsigned char)got[0], 0xFF);
  EXPECT_EQ((unsigned char)got[1], 0xFE);
  // Numbers are lowercase hex padded to full width: 900 is 00000384, 44 is 0000002c, and the byte
  // 15 is 0f.
  EXPECT_NE(got.find(Utf16Bytes(u"\"PasswordTime\"=dword:00000384\r\n")), std::string::npos);
  EXPECT_NE(got.find(Utf16Bytes(u"\"CanonicalPrefix\"=dword:0000002c\r\n")), std::string::npos);
  EXPECT_NE(got.find(Utf16Bytes(u"\"CurtainAlpha\"=hex:0f\r\n")), std::string::npos);
  EXPECT_NE(got.find(Utf16Bytes(u"\"Wallpaper\"=\"\\\\Storage Card\\\\My Pictures\\\\a.jpg\"\r\n")),
            std::string::npos);
  EXPECT_NE(got.find(Utf16Bytes(u"\"ClockPath\"=\"clock\\\\\"\r\n")), std::string::npos);
  // ASCII in UTF-16LE alternates a nonzero and a zero byte, so two zeros in a row can only come
  // from a NUL character.
  EXPECT_EQ(got.find(std::string(2, '\0')), std::string::npos) << "no NUL characters";
}

TEST_F(ExportFileTest, LineFormsAndLongLines) {
  {
    RegExportWriter w(u"lines.reg");
    RegWriteHex(&w, u"B", 0xAB);
    RegWriteDword(&w, u"D", 0xFFFFFFFFu);
    // The text is a\"b, and without escapeTexts it is written exactly as given.
    RegWriteString(&w, u"S", u"a\\\"b");
    // 259 characters, the longest path that fits MAX_PATH with its NUL.
    std::u16string longPath = u"\\" + std::u16string(258, u'x');
    RegWriteString(&w, u"Wallpaper", longPath.c_str());
    RegPrintf(&w, u"%s", std::u16string(300, u'y').c_str());
    CloseRegExport(&w);
    EXPECT_EQ(w.file, nullptr);
    RegWriteLine(&w, u"after close");  // does nothing
  }
  std::u16string want = u"\xFEFF\"B\"=hex:ab\r\n\"D\"=dword:ffffffff\r\n\"S\"=\"a\\\"b\"\r\n";
  want += u"\"Wallpaper\"=\"\\" + std::u16string(258, u'x') + u"\"\r\n";  // a text line is never cut
  want += std::u16string(255, u'y') + u"\r\n";                             // a formatted line is
  EXPECT_EQ(ReadHostFile(HostFile("lines.reg")), Utf16Bytes(want));
}

TEST_F(ExportFileTest, AFileThatCannotBeCreatedLeavesTheWriterClosed) {
  // SetUp never creates this folder, so the open fails; the calls below, and the destructor, must
  // cope with a null file.
  setenv("PHONESIM_EXE", "\\No Such Folder\\ToviSettings.exe", 1);
  RegExportWriter w(SETTINGS_EXPORT_FILE);
  EXPECT_EQ(w.file, nullptr);
  RegWriteLine(&w, u"nothing");
  WriteExportValues(&w);
  CloseRegExport(&w);
}


}  // namespace
