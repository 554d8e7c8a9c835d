// Theme packages on the device's file system alone (no phonesim): the entry filter and
// the clock folder rule, theme.reg written and read back, and the zip kit's bounds
// against packages that lie or explode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "theme_entries.h"
#include "theme_fixture.h"
#include "theme_reg.h"
#include "theme_zip.h"

using namespace themetest;

namespace {

// Turns UTF-16 into UTF-8 so that a failing check can print the name it was about.
std::string Narrow(const std::u16string& s) { return Utf16ToUtf8(s); }

// An accepted picture sits in gfx or exactly one folder below it: gfx/weather/1.gif passes,
// gfx/a/b/c.png does not. The last ending decides, so gfx/topbar.png.exe is skipped, and a bare
// ending such as gfx/.png is no name. A path that leaves gfx and comes back is skipped too, not
// resolved. U+FFFD is what a decoder puts where it could not read a character.
TEST(ThemeEntries, OnlyTheValuesAndPicturesBelowGfxAreUnpacked) {
  struct Case {
    const char16_t* name;
    ThemeEntryKind kind;
    // The name as the caller gets it back: forward slashes and a lower-case gfx, with the rest
    // keeping its case, so GFX/Topbar.PNG becomes gfx/Topbar.PNG. Skipped entries must give an
    // empty name.
    const char16_t* normalised;
  } cases[] = {
      {u"../x", ThemeEntrySkipped, u""},
      {u"..\\..\\Windows\\x.png", ThemeEntrySkipped, u""},
      {u"\\Windows\\x", ThemeEntrySkipped, u""},
      {u"/gfx/topbar.png", ThemeEntrySkipped, u""},
      {u"C:x", ThemeEntrySkipped, u""},
      {u"C:\\gfx\\topbar.png", ThemeEntrySkipped, u""},
      {u"gfx/COM1:.png", ThemeEntrySkipped, u""},
      {u"Vigil2.exe", ThemeEntrySkipped, u""},
      {u"tovi.exe", ThemeEntrySkipped, u""},
      {u"lang.ini", ThemeEntrySkipped, u""},
      {u"gfx/../tovi.exe", ThemeEntrySkipped, u""},
      {u"gfx/../gfx/topbar.png", ThemeEntrySkipped, u""},
      {u"gfx/./topbar.png", ThemeEntrySkipped, u""},
      {u"gfx//topbar.png", ThemeEntrySkipped, u""},
      {u"gfx/", ThemeEntrySkipped, u""},
      {u"gfx/clock/", ThemeEntrySkipped, u""},
      {u"gfx/Vigil2.exe", ThemeEntrySkipped, u""},
      {u"gfx/topbar.png.exe", ThemeEntrySkipped, u""},
      {u"gfx/.png", ThemeEntrySkipped, u""},
      {u"gfx/a/b/c.png", ThemeEntrySkipped, u""},
      {u"gfx/t?p.png", ThemeEntrySkipped, u""},
      {u"gfx/caf\uFFFD.png", ThemeEntrySkipped, u""},
      {u"topbar.png", ThemeEntrySkipped, u""},
      {u"other/theme.reg", ThemeEntrySkipped, u""},
      {u"theme.reg", ThemeEntryReg, u"theme.reg"},
      {u"THEME.REG", ThemeEntryReg, u"theme.reg"},
      {u"GFX/Topbar.PNG", ThemeEntryImage, u"gfx/Topbar.PNG"},
      {u"gfx\\clock\\0.png", ThemeEntryImage, u"gfx/clock/0.png"},
      {u"Gfx/wallpaper.JPG", ThemeEntryImage, u"gfx/wallpaper.JPG"},
      {u"gfx/a.bmp", ThemeEntryImage, u"gfx/a.bmp"},
      {u"gfx/weather/1.gif", ThemeEntryImage, u"gfx/weather/1.gif"},
  };
  for (const Case& c : cases) {
    // Starts filled, so a skipped entry passes only if the call really empties the name.
    std::u16string normalised = u"left over";
    EXPECT_EQ(ClassifyThemeEntry(c.name, &normalised), c.kind) << Narrow(c.name);
    EXPECT_EQ(normalised, std::u16string(c.normalised)) << Narrow(c.name);
  }
}

// A clock folder is one plain name with at most one backslash after it; spaces are allowed. Empty
// text fails this rule, yet theme.reg may hold an empty Clock2Path, so that case has to be decided
// outside IsSafeClockFolder.
TEST(ThemeEntries, ClockFoldersStayInsideTheSkin) {
  struct Case {
    const char16_t* folder;
    bool safe;
  } cases[] = {
      {u"clock\\", true},   {u"clockH", true},       {u"my clock\\", true}, {u"", false},
      {u"\\", false},       {u"..\\", false},        {u"..", false},        {u"clock\\..\\..\\", false},
      {u"a\\b\\", false},   {u"\\Windows\\", false}, {u"C:\\", false},      {u"clock:\\", false},
      {u"/clock/", false},  {u"clock\\\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeClockFolder(c.folder), c.safe) << Narrow(c.folder);
}

// The device's file system below a temporary root, this process posing as the settings
// program in its folder.
class ThemeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/tovi-theme-XXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(Host(""));
    // The variables belong to the whole process, so tests of this fixture cannot run side by side
    // in threads. The root must exist first, since both Host and this variable are built from it.
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    setenv("PHONESIM_EXE", "\\Program Files\\Tovi\\ToviSettings.exe", 1);
  }
  void TearDown() override {
    // The variables go before the tree does, so nothing later in the process is pointed at a
    // removed root.
    unsetenv("PHONESIM_EXE");
    unsetenv("PHONESIM_ROOT");
    std::filesystem::remove_all(root_);
  }
  // Host path of a file that the device sees as \Program Files\Tovi\NAME. Tests write through one
  // form and hand the other to the code under test.
  std::string Host(const std::string& name) { return root_ + "/fs/Program Files/Tovi/" + name; }
  std::string root_;
};

// A full set of values in which every has flag is set, including the one for the empty
// Time2Format: empty text counts as a value and must survive the round trip.
ThemeRegValues SampleValues() {
  ThemeRegValues v{};
  // In index order: TimeFormat, ClockPath, Time2Format, Clock2Path, Wallpaper, WallpaperL,
  // LockSound, UnlockSound. A further text setting needs a sample here, because a missing
  // initialiser would be a null pointer for the copy below.
  const char16_t* texts[kThemeTextCount] = {
      u"h':'mm tt",
      u"clockD\\",
      u"",
      u"clockS\\",
      u"\\Storage Card\\My Documents\\My Pictures\\holiday 2026\\beach at night.jpg",
      u"\\My Documents\\My Pictures\\a \"quoted\" name.png",
      u"\\Windows\\Alarm1.wav",
      u"\\Storage Card\\Sounds\\a very long folder name for sounds\\and another one\\unlock.wav"};
  for (int i = 0; i < kThemeTextCount; i++) {
    wcscpy_s(v.texts[i], PATH_TEXT_CAP, texts[i]);
    v.hasText[i] = true;
  }
  // In index order: TopmostCurtain, TopCurtain, BottomCurtain, CurtainAlpha, TextShadow,
  // AppointmentLine, AlignAppointment. The 26 shows the hex form, since it must be written as 1a.
  const BYTE bytes[kThemeByteCount] = {0, 1, 1, 26, 1, 2, 0};
  for (int i = 0; i < kThemeByteCount; i++) {
    v.bytes[i] = bytes[i];
    v.hasByte[i] = true;
  }
  return v;
}

TEST_F(ThemeFilesTest, ThemeRegReadsBackWhatWasWritten) {
  const ThemeRegValues written = SampleValues();
  ASSERT_TRUE(SaveThemeReg(written));
  // Raw texts: one backslash stays one, a quote is not escaped, the order is the file's.
  const std::string bytes = FileBytes(Host("theme.reg"));
  std::string text;
  // Keeps the low byte of each UTF-16LE unit after the two-byte mark, which is enough as the
  // sample is plain ASCII: 57 00 69 00 gives "Wi".
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The file's order is not the index order: the two sounds come after the byte values although
  // they are the last texts in the array.
  EXPECT_EQ(text,
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Kelo\\Tovi]\r\n"
            "\"TimeFormat\"=\"h':'mm tt\"\r\n\"ClockPath\"=\"clockD\\\"\r\n\"Time2Format\"=\"\"\r\n"
            "\"Clock2Path\"=\"clockS\\\"\r\n"
            "\"Wallpaper\"=\"\\Storage Card\\My Documents\\My Pictures\\holiday 2026\\beach at night.jpg\"\r\n"
            "\"WallpaperL\"=\"\\My Documents\\My Pictures\\a \"quoted\" name.png\"\r\n"
            "\"TopmostCurtain\"=hex:00\r\n\"TopCurtain\"=hex:01\r\n\"BottomCurtain\"=hex:01\r\n"
            "\"CurtainAlpha\"=hex:1a\r\n\"TextShadow\"=hex:01\r\n\"AppointmentLine\"=hex:02\r\n"
            "\"AlignAppointment\"=hex:00\r\n\"LockSound\"=\"\\Windows\\Alarm1.wav\"\r\n"
            "\"UnlockSound\"=\"\\Storage Card\\Sounds\\a very long folder name for sounds\\and another one"
            "\\unlock.wav\"\r\n");

  ThemeRegValues read;
  // Reading back depends on the closing quote being the last one in the line: the quotes inside
  // the WallpaperL name stay, and the backslash before the end of ClockPath does not escape
  // anything.
  ASSERT_TRUE(ReadThemeReg(u"\\Program Files\\Tovi\\theme.reg", &read));
  for (int i = 0; i < kThemeTextCount; i++) {
    EXPECT_TRUE(read.hasText[i]) << Narrow(kThemeTextNames[i]);
    EXPECT_EQ(std::u16string(read.texts[i]), std::u16string(written.texts[i])) << Narrow(kThemeTextNames[i]);
  }
  for (int i = 0; i < kThemeByteCount; i++) {
    EXPECT_TRUE(read.hasByte[i]);
    EXPECT_EQ(read.bytes[i], written.bytes[i]) << Narrow(kThemeByteNames[i]);
  }
}

// Each value is judged alone: a refused line clears only its own flag, and the good lines around
// it still count.
TEST_F(ThemeFilesTest, ThemeRegRefusesWhatItsSettingCannotTake) {
  // The fixed parts take 14 and 4 characters, so 250 more make 268 and 241 make 259. With its
  // terminator the shorter path fills 260, the value of MAX_PATH.
  const std::string longPath = "\\Storage Card\\" + std::string(250, 'p') + ".jpg";  // 268 characters
  const std::string fits = "\\Storage Card\\" + std::string(241, 'p') + ".jpg";      // 259 characters
  PutFile(Host("theme.reg"), ThemeRegFile({
                                 "\"TimeFormat\"=\"H':'mm:ss and far too long\"",
                                 "\"ClockPath\"=\"..\\..\\Windows\\\"",
                                 "\"Clock2Path\"=\"\"",
                                 "\"Wallpaper\"=\"" + longPath + "\"",
                                 "\"WallpaperL\"=\"" + fits + "\"",
                                 "\"LockSound\"=\"\\no closing quote.wav",
                                 "\"TopCurtain\"=hex:zz",
                                 "\"CurtainAlpha\"=hex:1a",
                                 "\"TextShadow\"=dword:00000001",
                             }));
  ThemeRegValues v;
  // Succeeds even though several values are refused; the absent file at the end of the test is
  // what makes it return false.
  ASSERT_TRUE(ReadThemeReg(u"\\Program Files\\Tovi\\theme.reg", &v));
  EXPECT_FALSE(v.hasText[ThemeTimeFormat]);
  EXPECT_FALSE(v.hasText[ThemeClockPath]);
  EXPECT_FALSE(v.hasText[ThemeTime2Format]);  // absent: the current value stays
  EXPECT_TRUE(v.hasText[ThemeClock2Path]);    // empty: no second clock
  EXPECT_EQ(std::u16string(v.texts[ThemeClock2Path]), u"");
  // Texts 4, 5 and 6 are Wallpaper, WallpaperL and LockSound. The last has no closing quote and is
  // taken up to the end of its line.
  EXPECT_FALSE(v.hasText[4]);
  ASSERT_TRUE(v.hasText[5]);
  EXPECT_EQ(Utf16ToUtf8(v.texts[5]), fits);
  ASSERT_TRUE(v.hasText[6]);
  EXPECT_EQ(std::u16string(v.texts[6]), u"\\no closing quote.wav");
  // Bytes 1, 3 and 4 are TopCurtain, CurtainAlpha and TextShadow: zz is not hex, 1a is 26, and a
  // dword is not accepted in place of hex.
  EXPECT_FALSE(v.hasByte[1]);
  ASSERT_TRUE(v.hasByte[3]);
  EXPECT_EQ(v.bytes[3], 26);
  EXPECT_FALSE(v.hasByte[4]);
  EXPECT_FALSE(ReadThemeReg(u"\\Program Files\\Tovi\\absent.reg", &v));
}

// The search knows nothing of registry syntax: the key may stand anywhere in a line, even in a
// comment, and all that follows it is returned, closing quote and tab included.
TEST_F(ThemeFilesTest, FindRegLineTakesTheFirstLineHoldingTheKey) {
  PutFile(Host("t.reg"), ThemeRegFile({"; \"Wallpaper\"=\"first\" in a comment", "\"Wallpaper\"=\"second\"",
                                       "x\"WallpaperL\"=\"mid-line\"\tend"}));
  FILE* f = _wfopen(u"\\Program Files\\Tovi\\t.reg", u"rb");
  ASSERT_NE(f, nullptr);
  struct Case {
    const char16_t* key;
    // Counts the terminator: a capacity of 4 leaves room for "mid".
    size_t capacity;
    const char16_t* out;
  } cases[] = {
      {u"\"Wallpaper\"=\"", 50, u"first\" in a comment"},
      {u"\"WallpaperL\"=\"", 50, u"mid-line\"\tend"},
      {u"\"WallpaperL\"=\"", 4, u"mid"},
      {u"\"Absent\"=\"", 50, u""},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    // All cases share one open file, and WallpaperL is asked for twice, so each call has to search
    // from the start again. The buffer is not cleared, so an absent key must write the empty text
    // itself.
    FindRegLine(f, c.key, out, c.capacity);
    EXPECT_EQ(std::u16string(out), std::u16string(c.out)) << Narrow(c.key);
  }
  fclose(f);
}

// The zip kit reading packages written by the test.
class ThemeZipTest : public ThemeFilesTest {
 protected:
  // The directory of the package at name; its entries by name.
  std::vector<ThemeZipEntry> Directory(void* zip) {
    std::vector<ThemeZipEntry> entries;
    // Starts as true so that a good package passes only if the call clears it.
    bool tooMany = true;
    EXPECT_TRUE(ThemeZipDirectory(zip, &entries, &tooMany));
    EXPECT_FALSE(tooMany);
    return entries;
  }
};

TEST_F(ThemeZipTest, WrittenFilesComeBackWhole) {
  std::string picture;
  // Gives 0, 138, 25 and so on, running through all values from 0 to 250, zero bytes and line ends
  // among them, so text handling or stopping at a zero would show.
  for (int i = 0; i < 70000; i++) picture += (char)(i * 7919 % 251);
  PutFile(Host("gfx/topbar.png"), picture);
  PutFile(Host("gfx/clock/0.png"), "zero");
  void* zip = ThemeZipCreate(u"\\Program Files\\Tovi\\t.tovi");
  ASSERT_NE(zip, nullptr);
  EXPECT_TRUE(ThemeZipAddFile(zip, u"\\Program Files\\Tovi\\gfx\\topbar.png", u"gfx\\topbar.png"));
  // The upper-case path must find the lower-case file, as on the device; the entry's name comes
  // from the last argument alone.
  EXPECT_TRUE(ThemeZipAddFile(zip, u"\\Program Files\\Tovi\\GFX\\CLOCK\\0.PNG", u"gfx\\clock\\0.png"));
  // A missing file is reported but does not spoil the package: closing still succeeds and the
  // directory holds just the two good entries.
  EXPECT_FALSE(ThemeZipAddFile(zip, u"\\Program Files\\Tovi\\gfx\\absent.png", u"gfx\\absent.png"));
  ASSERT_TRUE(ThemeZipClose(zip));

  zip = ThemeZipOpen(u"\\Program Files\\Tovi\\t.tovi");
  ASSERT_NE(zip, nullptr);
  std::vector<ThemeZipEntry> entries = Directory(zip);
  ASSERT_EQ(entries.size(), 2u);
  // Names are given with backslashes and stored with the forward slashes that zip uses.
  EXPECT_EQ(entries[0].name, u"gfx/topbar.png");
  EXPECT_EQ(entries[1].name, u"gfx/clock/0.png");
  EXPECT_EQ(ThemeZipExtract(zip, entries[0], u"\\Program Files\\Tovi\\out.png"), ExtractOk);
  EXPECT_EQ(FileBytes(Host("out.png")), picture);
  EXPECT_EQ(ThemeZipExtract(zip, entries[1], u"\\Program Files\\Tovi\\out0.png"), ExtractOk);
  EXPECT_EQ(FileBytes(Host("out0.png")), "zero");
  ThemeZipCloseReader(zip);
}

TEST_F(ThemeZipTest, PackagesThatExplodeOrLieAreRefused) {
  const std::string zeros17M(17u * 1024 * 1024, '\0');
  // Deflate shrinks zeros about a thousandfold, so this 1 MB takes roughly 1 KB: far under the
  // size limit but well over the ratio.
  const std::string zeros1M(1024u * 1024, '\0');
  std::string noise;
  // Unsigned multiplication wraps, and the cast keeps bits 13 to 20, so the bytes start 0x00,
  // 0xBB. They look random yet are the same on every run, and pack badly enough to stay under the
  // ratio limit.
  for (int i = 0; i < 300000; i++) noise += (char)((i * 2654435761u) >> 13);
  struct Case {
    const char* what;
    ZipItem item;
    ThemeExtractResult result;
  } cases[] = {
      {"larger than 16 MB", {"gfx/a.png", zeros17M}, ExtractTooLarge},
      {"a ratio beyond 200", {"gfx/a.png", zeros1M}, ExtractTooLarge},
      // Never more than the declared size is inflated; the rest fails its CRC.
      {"inflates to more than it says", {"gfx/a.png", noise, 1000}, ExtractBroken},
      {"inflates to less than it says", {"gfx/a.png", noise, 400000}, ExtractBroken},
      {"an ordinary picture", {"gfx/a.png", noise}, ExtractOk},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteZip(Host("t.tovi"), {c.item})) << c.what;
    void* zip = ThemeZipOpen(u"\\Program Files\\Tovi\\t.tovi");
    ASSERT_NE(zip, nullptr) << c.what;
    std::vector<ThemeZipEntry> entries = Directory(zip);
    ASSERT_EQ(entries.size(), 1u);
    // Clears what an earlier case may have extracted, so the existence check below speaks for this
    // case whatever the table's order.
    std::filesystem::remove(Host("out.png"));
    EXPECT_EQ(ThemeZipExtract(zip, entries[0], u"\\Program Files\\Tovi\\out.png"), c.result) << c.what;
    // Nothing half written stays behind.
    EXPECT_EQ(std::filesystem::exists(Host("out.png")), c.result == ExtractOk) << c.what;
    ThemeZipCloseReader(zip);
  }
}

TEST_F(ThemeZipTest, ADamagedPackageIsNotReadAsGood) {
  std::string noise;
  for (int i = 0; i < 50000; i++) noise += (char)((i * 2654435761u) >> 11);
  ASSERT_TRUE(WriteZip(Host("t.tovi"), {{"gfx/a.png", noise}, {"gfx/b.png", "bb"}}));
  const std::string whole = FileBytes(Host("t.tovi"));

  // Cut short: the directory at the end is gone.
  PutFile(Host("cut.tovi"), whole.substr(0, whole.size() / 2));
  void* zip = ThemeZipOpen(u"\\Program Files\\Tovi\\cut.tovi");
  std::vector<ThemeZipEntry> entries;
  bool tooMany = false;
  // Either step may notice the damage; the null test comes first so that the directory is not read
  // from a package that did not open.
  EXPECT_TRUE(zip == nullptr || !ThemeZipDirectory(zip, &entries, &tooMany));
  ThemeZipCloseReader(zip);

  // A flipped byte inside the first entry's data: its CRC no longer matches.
  std::string flipped = whole;
  // The first entry's local header takes 30 bytes and its name 9, so offset 100 lies within the
  // packed data. The directory at the end is untouched, which is why both entries are still listed
  // and only extraction fails.
  flipped[100] = (char)(flipped[100] ^ 0x5A);
  PutFile(Host("flip.tovi"), flipped);
  zip = ThemeZipOpen(u"\\Program Files\\Tovi\\flip.tovi");
  ASSERT_NE(zip, nullptr);
  entries = Directory(zip);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(ThemeZipExtract(zip, entries[0], u"\\Program Files\\Tovi\\out.png"), ExtractBroken);
  EXPECT_FALSE(std::filesystem::exists(Host("out.png")));
  ThemeZipCloseReader(zip);
}

TEST_F(ThemeZipTest, TooManyEntriesAreRefusedWhole) {
  // Exactly the limit must pass and one more must fail, so an off-by-one in either direction
  // shows.
  for (size_t count : {kThemeMaxEntries, kThemeMaxEntries + 1}) {
    std::vector<ZipItem> items;
    for (size_t i = 0; i < count; i++) items.push_back({"gfx/" + std::to_string(i) + ".png", "x"});
    ASSERT_TRUE(WriteZip(Host("many.tovi"), items));
    void* zip = ThemeZipOpen(u"\\Program Files\\Tovi\\many.tovi");
    ASSERT_NE(zip, nullptr);
    std::vector<ThemeZipEntry> entries;
    bool tooMany = false;
    const bool read = ThemeZipDirectory(zip, &entries, &tooMany);
    EXPECT_EQ(read, count <= kThemeMaxEntries) << count;
    // The flag tells a package with too many entries from one whose directory cannot be read, as
    // both make the call return false.
    EXPECT_EQ(tooMany, count > kThemeMaxEntries) << count;
    ThemeZipCloseReader(zip);
  }
}

}  // namespace
