// The lock screen's words: every key's built-in English text without lang.ini, the file's
// text with one (UTF-16LE, as the settings program writes it), the call and volume texts
// only when their screens are on, and the comma-field helper.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "text_render.h"
#include "lock_texts.h"
#include "look_test_support.h"

namespace {

namespace fs = std::filesystem;

// The keys, defaults and field sizes as the lock screen shows them.
struct Key {
  const char16_t* name;
  const char16_t* english;
  WCHAR* field;  // null: not kept as text
  // Capacity in characters, terminator included: s_In has 10 and so keeps at most 9 letters.
  int size;
};

// The order matters: a key's position is the number in its translation, and the tests name some by
// number, 20 for s_GlydText and 39 for s_Owner. The field pointers lead into the global Texts, so
// they show whatever the last load wrote there.
std::vector<Key> AllKeys() {
  LangTexts& t = Texts;
  return {
      {u"s_In", u"in", t.s_In, 10},
      {u"s_Day", u"day", t.s_Day, 10},
      {u"s_Days", u"days", t.s_Days, 10},
      {u"s_Hour", u"hour", t.s_Hour, 10},
      {u"s_Hours", u"hours", t.s_Hours, 10},
      {u"s_Minute", u"minute", t.s_Minute, 10},
      {u"s_Minutes", u"minutes", t.s_Minutes, 10},
      {u"s_Unknown", u"unknown", t.s_Unknown, 20},
      {u"s_NoService", u"No Service", t.s_NoService, 20},
      {u"s_FlightMode", u"Flight Mode", t.s_FlightMode, 20},
      {u"s_Tomorrow", u"Tomorrow", t.s_Tomorrow, 10},
      {u"s_Yesterday", u"Yesterday", t.s_Yesterday, 10},
      {u"s_Cancel", u"Cancel", t.s_Cancel, 10},
      {u"s_EnterPw", u"Enter Password", t.s_EnterPw, 30},
      {u"s_WrongPw", u"Wrong Password", t.s_WrongPw, 30},
      {u"s_Emergency", u"Emergency Call", t.s_Emergency, 30},
      {u"s_Busy", u"busy", t.s_Busy, 20},
      {u"s_Invalid", u"invalid", t.s_Invalid, 20},
      {u"s_Calling", u"calling", t.s_Calling, 20},
      {u"s_Connected", u"connected", t.s_Connected, 20},
      {u"s_GlydText", u"slide to unlock", t.s_GlydText, 30},
      {u"s_PixaText", u"slide to view", t.s_PixaText, 30},
      {u"s_OffaText", u"slide to power off", t.s_OffaText, 30},
      {u"s_LastCall", u"Last Call", nullptr, 30},
      {u"s_SendSMS", u"Send a busy SMS?", t.s_SendSMS, 30},
      {u"s_BusySMSBody", u"I'm busy right now. I'll call you back later.", t.s_BusySMSBody, 260},
      {u"s_Send", u"Send", nullptr, 10},
      {u"s_AnsaText", u"slide to answer", nullptr, 30},
      {u"s_EndaAnswer", u"answer", nullptr, 30},
      {u"s_EndaEnd", u"ignore", nullptr, 30},
      {u"s_Ignore", u"Ignore", t.s_Ignore, 10},
      {u"s_HoldCall", u"Hold Call", t.s_HoldCall, 20},
      {u"s_EndCall", u"End Call", t.s_EndCall, 20},
      {u"s_Answer", u"Answer", t.s_Answer, 20},
      {u"s_Vibrate", u"Vibrate", nullptr, 30},
      {u"s_Silent", u"Silent", nullptr, 30},
      {u"s_System", u"System", nullptr, 30},
      {u"s_Ringtone", u"Ringtone", nullptr, 30},
      {u"s_Volume", u"Volume", nullptr, 30},
      {u"s_Owner", u"Owner:", t.s_Owner, 30},
  };
}

// A short translation that fits every field: "#" and the key's position.
std::u16string Translation(int i) { return u"T" + Utf8ToUtf16(std::to_string(i)) + u"x"; }

// Runs the text loader against a temporary folder that serves as the phone's file system. SetUp
// leaves the optional screens off and the texts and images empty; a test then writes lang.ini if
// it wants one, turns on the screens it needs and calls LoadLangTexts, in that order, since the
// loader looks at both.
class LockTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("tovi-texts-" + std::to_string(getpid()));
    fs::create_directories(root_ / "fs" / "Program Files" / "Tovi");
    // Makes the device path \Program Files\Tovi lead to the folder created above, where
    // WriteLangIni puts its file.
    setenv("PHONESIM_ROOT", root_.c_str(), 1);
    looktest::OpenPhone(0);
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    CallerID = SendBusySMS = VolumeControl = ShowOwnerInfo = 0;
    TextShadow = 0;
    TextColour = 0xFFFFFF;
    // Texts and the images are globals that outlive a test. Without this reset, words or pictures
    // from an earlier load would spoil the checks for empty fields and zero widths.
    Texts = LangTexts{};
    for (Surface* s : {&LastCallCaptionImg, &SendTextImg, &CancelTextImg, &VibrateTextImg, &SilentTextImg,
                       &SystemTextImg, &RingtoneTextImg, &VolumeTextImg, &SliderTextImg})
      UnloadSurface(*s, 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  // lang.ini as UTF-16LE with a byte-order mark and CR LF lines.
  void WriteLangIni(const std::u16string& text) {
    std::ofstream out(root_ / "fs" / "Program Files" / "Tovi" / "lang.ini", std::ios::binary);
    out.put((char)0xFF).put((char)0xFE);
    // The low byte goes first: T, U+0054, is written as 54 00.
    for (char16_t c : text) out.put((char)(c & 0xFF)).put((char)(c >> 8));
  }

  std::u16string AllTranslated() {
    std::u16string text = u"[Tovi]\r\n";
    auto keys = AllKeys();
    // The second key, for example, gives the line s_Day=T1x.
    for (size_t i = 0; i < keys.size(); i++) text += std::u16string(keys[i].name) + u"=" + Translation((int)i) + u"\r\n";
    return text;
  }

  fs::path root_;
};

TEST_F(LockTexts, EveryKeyHasItsEnglishDefaultWithoutTheFile) {
  CallerID = 1;
  SendBusySMS = 1;
  VolumeControl = 1;
  LoadLangTexts();
  for (const Key& k : AllKeys()) {
    // Keys without a field have no text to compare here; the next test checks several of them
    // through their images.
    if (k.field) {
      EXPECT_EQ(std::u16string(k.field), k.english) << Utf16ToUtf8(k.name);
    }
  }
  EXPECT_EQ(std::u16string(GlydText()), u"slide to unlock");
  EXPECT_GT(SliderTextImg.width, 0) << "the slider caption is rendered at once";
}

TEST_F(LockTexts, EveryKeyComesFromTheFileWhenItHasIt) {
  WriteLangIni(AllTranslated());
  CallerID = 1;
  SendBusySMS = 1;
  VolumeControl = 1;
  LoadLangTexts();
  auto keys = AllKeys();
  for (size_t i = 0; i < keys.size(); i++) {
    if (keys[i].field) {
      EXPECT_EQ(std::u16string(keys[i].field), Translation((int)i)) << Utf16ToUtf8(keys[i].name);
    }
  }
  // Texts kept only as images are rendered from the file's words.
  for (Surface* s : {&LastCallCaptionImg, &SendTextImg, &CancelTextImg, &VibrateTextImg, &SilentTextImg,
                     &SystemTextImg, &RingtoneTextImg, &VolumeTextImg})
    EXPECT_GT(s->width, 0);
  // s_GlydText is at position 20 in AllKeys, so its text is T20x.
  EXPECT_EQ(std::u16string(GlydText()), Translation(20));
}

TEST_F(LockTexts, WithoutCallerIdOrVolumeControlTheirTextsStayUnread) {
  WriteLangIni(AllTranslated());
  LoadLangTexts();
  // The file does hold this key, so an empty field means that neither its translation nor the
  // English default was put in.
  EXPECT_EQ(std::u16string(Texts.s_Ignore), u"");
  EXPECT_EQ(std::u16string(Texts.s_SendSMS), u"");
  for (Surface* s : {&LastCallCaptionImg, &SendTextImg, &CancelTextImg, &VibrateTextImg, &VolumeTextImg})
    EXPECT_EQ(s->width, 0);
  // The owner label is loaded even though SetUp left ShowOwnerInfo at 0.
  EXPECT_EQ(std::u16string(Texts.s_Owner), Translation(39));
}

TEST_F(LockTexts, KeysAreMatchedWithTheirEqualsSignAndCutToTheirField) {
  // "s_Days=" must not be taken for "s_Day=", nor "s_Hours=" for "s_Hour=".
  WriteLangIni(u"s_Days=Tage\r\ns_Hours=Stunden\r\ns_In=abcdefghijklmnop\r\ns_GlydText=zum Entsperren schieben\r\n");
  // This file has no [Tovi] line, unlike the one from AllTranslated, and its keys are still found.
  // s_Day and s_Hour are missing from it on purpose, so they must fall back to English.
  LoadLangTexts();
  EXPECT_EQ(std::u16string(Texts.s_Day), u"day");
  EXPECT_EQ(std::u16string(Texts.s_Days), u"Tage");
  EXPECT_EQ(std::u16string(Texts.s_Hour), u"hour");
  EXPECT_EQ(std::u16string(Texts.s_Hours), u"Stunden");
  EXPECT_EQ(std::u16string(Texts.s_In), u"abcdefghi");  // 10 characters with the terminator
  EXPECT_EQ(std::u16string(Texts.s_GlydText), u"zum Entsperren schieben");
}

// Fields are counted from 1. Number 0, a number past the last field and an empty field all give an
// empty string.
TEST(GetCsvField, Fields) {
  const struct {
    const char16_t* text;
    int n;
    const char16_t* want;
  } cases[] = {{u"a,b,c", 2, u"b"}, {u"a,b,c", 4, u""}, {u"a,b,c", 1, u"a"}, {u"a,b,c", 3, u"c"},
               {u"a,,c", 2, u""},   {u"", 1, u""},       {u"only", 1, u"only"}, {u"x,y", 0, u""}};
  for (const auto& c : cases) {
    // The question mark makes an untouched buffer fail the cases that expect an empty string.
    WCHAR out[16] = {u'?'};
    GetCsvField(c.text, c.n, out, 16);
    EXPECT_EQ(std::u16string(out), c.want) << Utf16ToUtf8(c.text) << " " << c.n;
  }
  WCHAR small[3];
  // The capacity of 3 includes the terminator, so only two letters of the field fit.
  GetCsvField(u"abcdef,g", 1, small, 3);
  EXPECT_EQ(std::u16string(small), u"ab");
}

// The owner line from the phone's owner record, in the bottom right corner.
TEST(OwnerLine, NameTelephoneOrNothing) {
  testsupport::Device dev;
  ASSERT_TRUE(dev.ok());
  looktest::OpenPhone(0);
  ShowOwnerInfo = 1;
  TextShadowFlags[0] = TextShadowFlags[1] = 0;
  // LoadLangTexts is not called in this test, so the label has to be set by hand.
  wcscpy_s(Texts.s_Owner, u"Owner:");
  const struct {
    const char16_t* name;
    const char16_t* phone;
    const char16_t* shown;  // null: no line
  } cases[] = {{u"Kim", u"555 0100", u"Owner: Kim (555 0100)"},
               {u"Kim", u"", u"Owner: Kim"},
               {u"", u"555 0100", u"Owner:  (555 0100)"},
               {u"", u"", nullptr}};
  for (const auto& c : cases) {
    RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Name", c.name);
    RegistrySetString(HKEY_CURRENT_USER, u"ControlPanel\\Owner", u"Telephone", c.phone);
    // The label, a space and the name come first, then the number in brackets after another space.
    // With an empty name both spaces remain, hence the double space in the third case.
    LoadOwnerInfo();
    if (!c.shown) {
      // The three cases before this one each left an image, so a width of 0 shows that
      // LoadOwnerInfo also removes the old line.
      EXPECT_EQ(OwnerImg.width, 0);
      continue;
    }
    Surface want;
    // The expected text is rendered with the status bar's font height, and only the widths are
    // compared, not the pixels.
    ASSERT_TRUE(RenderText(want, Display, StatusFontHeight, 400, RGB(200, 200, 200), c.shown));
    EXPECT_EQ(OwnerImg.width, want.width) << Utf16ToUtf8(c.shown);
    // The line touches the right and bottom edges: an image 100 wide on a screen 480 wide would
    // start at 380.
    EXPECT_EQ(OwnerX, sysWidth - OwnerImg.width);
    EXPECT_EQ(OwnerY, sysHeight - OwnerImg.height);
  }
  // This switch is a global too, so it is put back to 0 for whatever runs next in the same
  // process.
  ShowOwnerInfo = 0;
}

}  // namespace
