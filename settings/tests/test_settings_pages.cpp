// The option pages inside the settings window on a simulated phone, by pen messages to the
// window: the sound rows (off writes the empty sound at once, on opens the chooser), the
// wallpaper row, the haptic switch's vibration on the chosen LED, and the GIF rows
// following what the chooser stores.
#include <gtest/gtest.h>

#include "option_table.h"
#include "page_build.h"
#include "settings_wndproc.h"
#include "store_test_util.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;
using settingstest::StandIn;
using testsupport::Eventually;

class SettingsPagesTest : public SettingsWindowTest {
 protected:
  void OpenPage(int page) {
    CurrentPage = (BYTE)page;
    ASSERT_EQ(BuildOptionPage(page), 1);
    SettingsScreen = PageScreen;
    ScrollOffset = 0;
  }
  // A press held past 100 ms (on the device's clock) and released where it was.
  void HeldTap(int x, int y) {
    SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ASSERT_EQ(dev().Ctl({"clock", "advance", "150"}).status, 0);
    SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The first line of a row on the open page, as the taps find it.
  int LineOf(int row) {
    int y = ScaleForDisplay(45);
    for (int r = 0; r < row; r++) y += RowAdvance(OptionTable.rows[CurrentPage][r].kind);
    return y;
  }
  int SwitchPoint() const { return SwitchX + SwitchWidth / 2; }
};

TEST_F(SettingsPagesTest, ASoundSwitchedOffIsEmptiedAtOnceAndSwitchedOnOpensTheChooser) {
  storetest::SetText(RegValue::LockSound, u"\\Windows\\lock.wav");
  StandIn chooser(u"ToviC");
  StartWindow();
  OpenPage(8);
  ASSERT_EQ(RowAt(LockSoundRowAt).value, 1);
  const int y = LineOf(LockSoundRowAt.row) + 10;
  HeldTap(SwitchPoint(), y);
  const storetest::Stored stored = storetest::Get(RegValue::LockSound);
  EXPECT_TRUE(stored.present);
  EXPECT_EQ(stored.type, (DWORD)REG_SZ);
  EXPECT_TRUE(stored.bytes.empty() || stored.bytes == std::string(2, '\0')) << stored.bytes.size();
  // The store's change notification brings the row and the setting along.
  ASSERT_TRUE(PumpUntil([] { return Settings.LockSound[0] == 0; })) << Log();
  EXPECT_EQ(RowAt(LockSoundRowAt).value, 0);
  EXPECT_EQ(chooser.Count(WM_OpenChooser), 0);

  HeldTap(SwitchPoint(), y);
  ASSERT_TRUE(Eventually([&] { return chooser.Count(WM_OpenChooser) == 1; }));
  EXPECT_EQ(chooser.Got().back().wParam, (WPARAM)2);
  // On only once the chooser stores a sound; the row stays lit meanwhile.
  EXPECT_EQ(RowAt(LockSoundRowAt).value, 0);
  EXPECT_EQ(PressedRow, LockSoundRowAt.row);
  ASSERT_TRUE(PumpUntil([] { return PressedRow == kNoRow; }, 3));

  // A touch shorter than 100 ms opens nothing.
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SwitchPoint(), y));
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(SwitchPoint(), y));
  Pump(0.2);
  EXPECT_EQ(chooser.Count(WM_OpenChooser), 1);
}

TEST_F(SettingsPagesTest, TheWallpaperRowOpensTheChooserOnItsWallpaper) {
  storetest::SetText(RegValue::WallpaperL, u"\\My Documents\\wide.jpg");
  StandIn chooser(u"ToviC");
  StartWindow();
  OpenPage(5);
  HeldTap(SwitchPoint(), LineOf(1) + 10);
  ASSERT_TRUE(Eventually([&] { return chooser.Count(WM_OpenChooser) == 1; }));
  EXPECT_EQ(chooser.Got().back().wParam, (WPARAM)1);
  EXPECT_EQ(ChooserLaunched, 1);
}

TEST_F(SettingsPagesTest, TheHapticSwitchVibratesOnTheLedTheRowAboveNames) {
  StartWindow();
  OpenPage(8);
  ASSERT_EQ(HighestLed, 1) << "the device has two LEDs";
  RowAt(VibrationLedRowAt).value = 0;
  const int y = LineOf(HapticRowAt.row) + 10;
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SwitchPoint(), y));
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(SwitchPoint(), y));
  EXPECT_EQ(RowAt(HapticRowAt).value, 1);
  EXPECT_EQ(Settings.VibrationLED, 0);
  EXPECT_TRUE(dev().WaitForEvent("led 0 on")) << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForEvent("led 0 off")) << dev().EventsLog();
  // Turning it off vibrates too; the LED row's own spinner never does.
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SwitchPoint(), y));
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(SwitchPoint(), y));
  EXPECT_EQ(RowAt(HapticRowAt).value, 0);
  const int plusX = SpinnerX + SpinnerWidth - SpinnerZoneWidth / 2, ledY = LineOf(VibrationLedRowAt.row) + 10;
  SettingsWndProc(SettingsWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(plusX, ledY));
  SettingsWndProc(SettingsWnd, WM_LBUTTONUP, 0, MAKELPARAM(plusX, ledY));
  EXPECT_EQ(RowAt(VibrationLedRowAt).value, 1);
  Pump(0.2);
  int ons = 0;
  for (const std::string& line : dev().EventLines()) ons += line.find("led 0 on") != std::string::npos;
  EXPECT_EQ(ons, 2);
  EXPECT_FALSE(dev().EventsLog().find("led 1 on") != std::string::npos);
}

TEST_F(SettingsPagesTest, TheGifRowsFollowTheWallpapersTheChooserStores) {
  StartWindow();
  const OptionRow& speed = RowAt(GifSpeedRowAt);
  const OptionRow& endless = OptionTable.rows[GifSpeedRowAt.page][GifSpeedRowAt.row + 1];
  EXPECT_EQ(speed.dependency, kDepGreyed);
  struct Case {
    const WCHAR* value;
    const char16_t* path;
    BYTE dep;
  } cases[] = {
      {RegValue::WallpaperL, u"\\My Documents\\turning.GIF", kDepNone},
      {RegValue::Wallpaper, u"\\My Documents\\beach.jpg", kDepNone},
      {RegValue::WallpaperL, u"\\My Documents\\wide.jpg", kDepGreyed},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Tovi, c.value, (const WCHAR*)c.path), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return speed.dependency == c.dep && endless.dependency == c.dep; }))
        << Utf16ToUtf8((const WCHAR*)c.path);
  }
  EXPECT_EQ(Utf16ToUtf8(Settings.Wallpaper), "\\My Documents\\beach.jpg");
}

}  // namespace
