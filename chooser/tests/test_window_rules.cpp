// Rules of the chooser's window procedure: the grid's key scrolling stops while a hide is
// under way and works again once the chooser is shown, the agent's state messages set the
// status icons, the battery states, the grid menu's sort keys, what the menus open, and a
// chosen theme handed to the settings program.
#include <gtest/gtest.h>

#include "ce.h"
#include "chooser_globals.h"
#include "chooser_layout.h"
#include "chooser_modes.h"
#include "chooser_pen.h"
#include "chooser_unit_support.h"
#include "chooser_wndproc.h"
#include "device_fixture.h"
#include "status_icons.h"
#include "window_thread.h"

namespace {

class WindowRules : public chooserunit::ChooserWindowTest {
 protected:
  void SetUp() override {
    ChooserWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ViewMode = ThumbnailGrid;
    PopupState = PopupNone;
    MenuOpen = 0;
    Dragging = KeyScrolling = HideRequested = 0;
    ModeRequestPending = 0;
    ScrollOffset = -100;
    ScrollMin = -400;
  }
  void TearDown() override {
    KillAllTimer();
    ChooserWindowTest::TearDown();
  }
  // A key press and release as the window procedure gets them.
  bool KeyScrolls(UINT vk) {
    ChooserKeyDown(vk);
    bool moved = Dragging && KeyScrolling;
    ChooserKeyUp();
    EXPECT_FALSE(Dragging);
    return moved;
  }
};

TEST_F(WindowRules, GridKeysScrollAgainOnceShownAfterAHide) {
  EXPECT_TRUE(KeyScrolls(VK_DOWN));
  EXPECT_TRUE(KeyScrolls(VK_UP));
  HideChooser();
  EXPECT_TRUE(HideRequested);
  EXPECT_FALSE(KeyScrolls(VK_DOWN));
  EXPECT_FALSE(KeyScrolls(VK_UP));
  // Shown again (a mode request or a second start both end in the deferred start).
  DeferredStart();
  EXPECT_FALSE(HideRequested);
  EXPECT_TRUE(KeyScrolls(VK_DOWN));
}

TEST_F(WindowRules, GridKeysStopAtTheEnds) {
  ScrollOffset = 0;
  EXPECT_FALSE(KeyScrolls(VK_UP));  // already at the top
  ScrollOffset = ScrollMin - 1;
  EXPECT_FALSE(KeyScrolls(VK_DOWN));  // past the scroll minimum
  EXPECT_TRUE(KeyScrolls(VK_UP));
}

TEST_F(WindowRules, StateMessagesSetTheStatusIcons) {
  const struct {
    UINT msg;
    WPARAM wp;
    int slot;
    BYTE icon;
  } cases[] = {
      {WM_CHANGE_SN_BLUETOOTH, 1, 1, 4},       {WM_CHANGE_SN_BLUETOOTH, 2, 1, 0},
      {WM_CHANGE_SN_WIFI, 2, 2, 5},            {WM_CHANGE_SN_WIFI, 1, 2, 0},
      {WM_CHANGE_BT_HEADPHONE, 3, 3, 8},       {WM_CHANGE_BT_HEADPHONE, 0, 3, 0},
      {WM_CHANGE_BT_MSHEADPHONE, 0x10, 3, 8},  {WM_CHANGE_BT_MSHEADPHONE, 0x4, 3, 9},
      {WM_CHANGE_BT_MSHEADPHONE, 0x14, 3, 9},  {WM_CHANGE_BT_MSHEADPHONE, 0x1, 3, 0},
      {WM_CHANGE_HEADPHONE, 1, 3, 6},          {WM_CHANGE_HEADPHONE, 0, 3, 0},
      {WM_CHANGE_CONNECTIONSCOUNT, 2, 4, 7},   {WM_CHANGE_CONNECTIONSCOUNT, 0, 4, 0},
  };
  for (const auto& c : cases) {
    StatusIcons[c.slot] = 99;
    EXPECT_EQ(ChooserWndProc(ChooserWnd, c.msg, c.wp, 0), 0);
    EXPECT_EQ(StatusIcons[c.slot], c.icon) << std::hex << c.msg << " " << c.wp;
  }
  ChooserWndProc(ChooserWnd, WM_CHANGE_SN_PHONESIGNALSTRENGTH, 95, 0);
  EXPECT_EQ(SignalBars, 5);
  ChooserWndProc(ChooserWnd, WM_CHANGE_SN_PHONESIGNALSTRENGTH, 14, 0);
  EXPECT_EQ(SignalBars, 0);
  ChooserWndProc(ChooserWnd, WM_CHANGE_SN_PHONESIGNALSTRENGTH, 15, 0);
  EXPECT_EQ(SignalBars, 1);
}

TEST_F(WindowRules, BatteryStates) {
  const struct {
    WPARAM percent;
    LPARAM ac;
    BYTE state;
  } cases[] = {{50, 0, 0}, {50, 1, 1}, {99, 1, 1}, {100, 1, 2}, {100, 0, 0}, {0x164, 1, 2}};
  for (const auto& c : cases) {
    ChooserWndProc(ChooserWnd, WM_UpdateBattery, c.percent, c.ac);
    EXPECT_EQ(BatteryPercent, c.percent & 0xFF);
    EXPECT_EQ(BatteryState, c.state) << c.percent << " " << c.ac;
  }
}

TEST(SortKeys, NameAndTimeRows) {
  const struct {
    BYTE byTime, ascending;
    int row;
    BYTE byTimeAfter, ascendingAfter;
  } cases[] = {
      {0, 1, 1, 0, 0},  // by name: the name row flips the direction
      {0, 0, 1, 0, 1},
      {1, 0, 1, 0, 1},  // by time: the name row switches to names, ascending
      {0, 0, 2, 1, 1},  // by name: the time row switches to time, ascending
      {1, 1, 2, 1, 0},  // by time: the time row flips
  };
  for (const auto& c : cases) {
    SortByTime = c.byTime;
    FileSortAscending = c.ascending;
    ChangeSortKeys(c.row);
    EXPECT_EQ(SortByTime, c.byTimeAfter);
    EXPECT_EQ(FileSortAscending, c.ascendingAfter);
  }
}

TEST_F(WindowRules, MenuRowsOpenTheirPanels) {
  // Grid menu row 0: the folder confirmation, the menu closed at once.
  PopupState = PopupGridMenu;
  MenuOpen = 1;
  MenuTop = 123;
  MenuCommand(0);
  EXPECT_EQ(PopupState, PopupFolderConfirm);
  EXPECT_FALSE(MenuOpen);
  EXPECT_EQ(MenuTop, Layout.menuRestTop);
  // The sort rows without pictures change no key; the menu slides out.
  PopupState = PopupGridMenu;
  MenuOpen = 1;
  PictureCount = 0;
  SortByTime = 0;
  FileSortAscending = 1;
  MenuCommand(2);
  EXPECT_EQ(SortByTime, 0);
  EXPECT_EQ(FileSortAscending, 1);
  EXPECT_FALSE(MenuOpen);
  EXPECT_EQ(PopupState, PopupGridMenu);  // until the menu is back at its rest
  // Picture menu: the wallpaper and the delete confirmations.
  PopupState = PopupPictureMenu;
  MenuOpen = 1;
  MenuCommand(0);
  EXPECT_EQ(PopupState, PopupWallpaperConfirm);
  EXPECT_FALSE(MenuOpen);
  PopupState = PopupPictureMenu;
  MenuOpen = 1;
  MenuCommand(1);
  EXPECT_EQ(PopupState, PopupDeleteConfirm);
  EXPECT_FALSE(MenuOpen);
}

TEST_F(WindowRules, AChosenThemeGoesToTheSettingsProgram) {
  testsupport::WindowThread settings(kSettingsClass, kSettingsTitle);
  PopupState = PopupThemeConfirm;
  ChooseTheme(u"\\Storage Card\\Themes\\Night.tovi");
  WCHAR stored[MAX_PATH] = {0};
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LoadTheme, stored, MAX_PATH), S_OK);
  EXPECT_EQ(std::u16string(stored), u"\\Storage Card\\Themes\\Night.tovi");
  EXPECT_TRUE(testsupport::Eventually([&] { return settings.Count(WM_LoadTheme) == 1; }));
  EXPECT_TRUE(HideRequested);
  EXPECT_EQ(PopupState, PopupNone);
}

}  // namespace
