// The settings program's status bar inside the settings window on a simulated phone: the
// operator's text, logo or flight sign from the state store, and the signal bars.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "main_menu.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;

// Puts a phone state in the registry or a picture in the gfx folder, calls RefreshOperator and
// reads the text, image and position it leaves in globals. The window has to be started first, and
// the state written before the refresh that should show it. The signal test goes past the store
// and hands raw values straight to SetSignal.
class StatusBarTest : public SettingsWindowTest {
 protected:
  void SetPhone(DWORD status, const char16_t* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, RegKey::StatePhone, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, StateValue::PhoneStatus, 0, REG_DWORD, (const BYTE*)&status, 4);
    // The size is in bytes and counts the closing zero: "Kelonet" takes (7 + 1) * 2 = 16. A null
    // name removes the value, which differs from storing an empty one.
    if (name)
      RegSetValueExW(key, StateValue::CurrentOperatorName, 0, REG_SZ, (const BYTE*)name,
                     (DWORD)((std::char_traits<char16_t>::length(name) + 1) * 2));
    else
      RegDeleteValueW(key, StateValue::CurrentOperatorName);
    RegCloseKey(key);
  }
  std::string Operator() { return Utf16ToUtf8(OperatorText); }
};

TEST_F(StatusBarTest, TheOperatorNameIsTrimmedAndCutToTheRoomBesideTheIcons) {
  StartWindow();
  // Without a data icon 12 characters fit, and 13 are cut to 10 plus dots. With the icon 9 fit,
  // and 10 are cut to 7 plus dots.
  const struct {
    const char16_t* name;
    BYTE dataIcon;
    const char* shown;
  } cases[] = {
      {u"  Kelonet  ", 0, "Kelonet"},
      {u"ABCDEFGHIJKL", 0, "ABCDEFGHIJKL"},
      {u"ABCDEFGHIJKLM", 0, "ABCDEFGHIJ..."},
      {u"ABCDEFGHI", 7, "ABCDEFGHI"},
      {u"ABCDEFGHIJ", 7, "ABCDEFG..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    StatusIcons[4] = c.dataIcon;
    SetPhone(0, c.name);
    RefreshOperator();
    EXPECT_EQ(Operator(), c.shown);
    EXPECT_EQ(OperatorX, ScaleForDisplay(22));
    EXPECT_GT(OperatorImage.width, 0);
  }
  StatusIcons[4] = 0;
  // With no name stored the text for no service appears, and it starts further left than an
  // operator's name.
  SetPhone(0, nullptr);
  RefreshOperator();
  EXPECT_EQ(Operator(), Utf16ToUtf8(UiText.NoService));
  EXPECT_EQ(OperatorX, SizeHairline1);
}

TEST_F(StatusBarTest, FlightModeShowsItsSignOrItsTextWithoutSignalBars) {
  StartWindow();
  // A name is stored as well, to show that flight mode takes precedence over it.
  SetPhone(0x10, u"Kelonet");
  RefreshOperator();
  const std::string flight = HostFile("gfx\\stflight.png");
  struct stat st;
  ASSERT_EQ(stat(flight.c_str(), &st), 0);
  EXPECT_EQ(OperatorX, SizeHairline1);
  const int signWidth = OperatorImage.width;
  EXPECT_GT(signWidth, 0);

  // With the picture gone, the next refresh must fall back to the text.
  ASSERT_EQ(std::remove(flight.c_str()), 0);
  RefreshOperator();
  EXPECT_EQ(Operator(), Utf16ToUtf8(UiText.FlightMode));
  EXPECT_EQ(OperatorX, SizeHairline1);
}

TEST_F(StatusBarTest, ALogoNamedAfterTheOperatorReplacesTheTextButOnlyFromItsFolder) {
  StartWindow();
  namespace fs = std::filesystem;
  fs::create_directories(HostFile("gfx\\operator"));
  // Any picture will do as the logo: the flight sign is 18 x 14 at scale 1.
  fs::copy_file(HostFile("gfx\\stflight.png"), HostFile("gfx\\operator\\Kelonet.png"));
  // The spaces must be trimmed before the name becomes a file name, or Kelonet.png would not be
  // found.
  SetPhone(0, u" Kelonet ");
  RefreshOperator();
  // The same picture is loaded for comparison, so the check holds at any display scale.
  Surface flight;
  ASSERT_TRUE(LoadGfxFile(flight, u"stflight.png"));
  EXPECT_EQ(OperatorImage.width, flight.width);
  EXPECT_EQ(OperatorImage.height, flight.height);
  EXPECT_TRUE(LogHas("Operator Logo: \\Program Files\\Tovi\\gfx\\operator\\Kelonet.png"));

  // A name that walks out of the folder names no file; it is shown as text.
  fs::copy_file(HostFile("gfx\\stflight.png"), HostFile("gfx\\x.png"));
  // From the operator folder this name would lead to the x.png just copied, so the text shown
  // proves the name was refused and not that a file was lacking.
  SetPhone(0, u"..\\x");
  RefreshOperator();
  EXPECT_EQ(Operator(), "..\\x");
  EXPECT_FALSE(LogHas("operator\\..\\x.png"));
}

TEST_F(StatusBarTest, TheRawSignalGivesFiveBarsAtMost) {
  StartWindow();
  // The pairs sit on the edges: 14 gives no bar and 15 the first, 34 still one and 35 the second.
  // 251 and 255 lie above the full 100 yet give none.
  const struct {
    BYTE raw, bars;
  } signal[] = {{0, 0}, {14, 0}, {15, 1}, {34, 1}, {35, 2}, {95, 5}, {100, 5}, {251, 0}, {255, 0}};
  for (const auto& c : signal) {
    SetSignal(c.raw);
    EXPECT_EQ(SignalBars, c.bars) << (int)c.raw;
  }
  // The log line holds the bars first, then the raw value in brackets.
  EXPECT_TRUE(LogHas("Phone Signal: 5(100)"));
}

}  // namespace
