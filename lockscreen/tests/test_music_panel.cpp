// The music mode on an in-memory display of a device: the title in place of the date with
// the panel following the stored choice, the choice kept when the title goes, the cover
// and its reflection on the bottom curtain, the knob and the fades of the panel, and the
// panel's buttons and knob reaching the player's window.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "device_fixture.h"
#include "frame_render.h"
#include "image_load.h"
#include "later_screens.h"
#include "layout.h"
#include "lock_settings.h"
#include "look_test_support.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

class MusicPanel : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    looktest::OpenPhone(1);  // the device's skin is its 192-dpi one
    wcscpy_s(InstallDir, u"\\Program Files\\Tovi");
    ASSERT_TRUE(LoadSurface(PPressedImg, Display, u"\\Program Files\\Tovi\\gfx\\ppressed.png", 0, 0, 0, 0));
    ScreenState = ScreenNormal;
    MusicMode = MusicPanelShown = MusicPanelAlpha = 0;
    MuzoControl = 1;
    ShowAppointment = ApptShownCount = 3;
    TopCurtain = 0;
    TextShadow = 0;
    TextColour = 0xFFFFFF;
    ShadowColour = 0;
    BottomCurtainY = 680;
    InfoTopY = 120;
    DrawSuspended = 1;  // the haptic frame of a press is not what is tested here
    HapticFeedback = 0;
    UnloadMusicGfx();
  }
  void TearDown() override {
    UnloadMusicGfx();
    MusicMode = MusicPanelShown = 0;
    DrawSuspended = 0;
    DeviceTest::TearDown();
  }
  static void SetPlayer(const WCHAR* name, const WCHAR* text) {
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Muzo, name, text), S_OK);
  }
  static void StoreChoice(int value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RegKey::Tovi, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (value < 0) {
      RegDeleteValueW(key, RegValue::LastMuzoControl);
    } else {
      BYTE b = (BYTE)value;
      RegSetValueExW(key, RegValue::LastMuzoControl, 0, REG_BINARY, &b, 1);
    }
    RegCloseKey(key);
  }
  static int StoredChoice() {
    BYTE b = 0xEE;
    return RegReadByte(HKEY_CURRENT_USER, RegKey::Tovi, RegValue::LastMuzoControl, &b) ? b : -1;
  }
};

bool SameImage(const Surface& a, const Surface& b) {
  return a.width == b.width && a.height == b.height && SurfaceHasPixels(a) && SurfaceHasPixels(b) &&
         memcmp(a.pixels, b.pixels, (size_t)a.width * a.height * 2) == 0;
}

TEST_F(MusicPanel, TitleTakesTheDateLineAndThePanelFollowsTheStoredChoice) {
  const struct {
    BYTE control;
    int stored;  // -1: never stored
    bool panel;
  } cases[] = {{1, -1, true}, {1, 1, true}, {1, 0, false}, {0, 1, false}, {0, -1, false}};
  Surface want;
  ASSERT_TRUE(RenderLockText(want, FontHeight, 500, TextColour, u"Bright Lights - Ann", DT_SINGLELINE));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "MuzoControl " << (int)c.control << " stored " << c.stored);
    MusicMode = MusicPanelShown = 0;
    ApptShownCount = ShowAppointment;
    MuzoControl = c.control;
    StoreChoice(c.stored);
    SetPlayer(RegValue::CurrentTitle, u"Bright Lights - Ann");
    UpdateMusicTitle();
    EXPECT_TRUE(IsMusicMode());
    EXPECT_TRUE(SameImage(DateImg, want));
    EXPECT_EQ(DateX, (sysWidth - want.width) / 2);
    EXPECT_EQ(MusicPanelShown != 0, c.panel);
    // The panel takes the appointments' place; without it they stay.
    EXPECT_EQ(ApptShownCount, c.panel ? 0 : 3);
    EXPECT_TRUE(SurfaceHasPixels(PPlayImg));
  }
}

TEST_F(MusicPanel, TheChoiceIsKeptWhenTheTitleGoes) {
  StoreChoice(-1);
  SetPlayer(RegValue::CurrentTitle, u"One");
  UpdateMusicTitle();
  ASSERT_TRUE(MusicPanelShown);
  MusicPanelShown = 0;  // the user hid the panel
  ApptShownCount = 1;
  SetPlayer(RegValue::CurrentTitle, u"");
  UpdateMusicTitle();
  EXPECT_FALSE(IsMusicMode());
  EXPECT_EQ(StoredChoice(), 0);
  EXPECT_EQ(ApptShownCount, 3);
  EXPECT_EQ(ApptAlpha, 0);
  EXPECT_FALSE(SurfaceHasPixels(PPlayImg));
  // The next title comes without the panel, as the user left it.
  SetPlayer(RegValue::CurrentTitle, u"Two");
  UpdateMusicTitle();
  EXPECT_FALSE(MusicPanelShown);
  // An empty title while nothing plays leaves the stored choice alone.
  StoreChoice(1);
  SetPlayer(RegValue::CurrentTitle, u"");
  UpdateMusicTitle();
  EXPECT_EQ(StoredChoice(), 0);
  StoreChoice(1);
  UpdateMusicTitle();
  EXPECT_EQ(StoredChoice(), 1);
}

// Share of the pixels of row y that are not black.
double Lit(const Surface& s, int y) {
  int n = 0;
  for (int x = 0; x < s.width; x++) n += s.pixels[y * s.width + x] != 0;
  return (double)n / s.width;
}

TEST_F(MusicPanel, CoverSitsOnTheBottomCurtainWithItsReflectionBelow) {
  // 640 x 480 fitted into 480 x 480: 480 x 360, so its top is at 680 - 360.
  SetPlayer(RegValue::CurrentAlbum, u"\\My Documents\\My Pictures\\Sunset.jpg");
  UpdateMusicAlbum();
  ASSERT_TRUE(AlbumArtShown);
  ASSERT_EQ(WallpaperImg.width, 480);
  ASSERT_EQ(WallpaperImg.height, 800);
  EXPECT_EQ(Lit(WallpaperImg, 319), 0.0);
  EXPECT_GT(Lit(WallpaperImg, 320), 0.9);
  EXPECT_GT(Lit(WallpaperImg, 679), 0.9);
  EXPECT_GT(Lit(WallpaperImg, 681), 0.9);  // the reflection
  EXPECT_GT(Lit(WallpaperImg, 799), 0.9);
  // A cover that cannot be read leaves a black screen.
  SetPlayer(RegValue::CurrentAlbum, u"\\My Documents\\nothing.jpg");
  UpdateMusicAlbum();
  EXPECT_TRUE(AlbumArtShown);
  for (int y : {0, 400, 799}) EXPECT_EQ(Lit(WallpaperImg, y), 0.0) << y;
  // No cover: the wallpaper again.
  SetPlayer(RegValue::CurrentAlbum, u"");
  UpdateMusicAlbum();
  EXPECT_FALSE(AlbumArtShown);
}

TEST_F(MusicPanel, KnobFollowsTheVolumeAndThePanelFadesBothWays) {
  LoadMusicGfx();
  ASSERT_GT(PBarOnImg.width, 0);
  ASSERT_GT(PBarButtonImg.width, 0);
  LayoutInfoArea();
  MusicMode = 1;
  MusicPanelShown = 1;
  const struct {
    int volume, knobX;
  } knob[] = {{0, BarX - PBarButtonImg.width / 2},
              {50, BarX + PBarOnImg.width / 2 - PBarButtonImg.width / 2},
              {100, BarX + PBarOnImg.width - PBarButtonImg.width / 2},
              {250, BarX + PBarOnImg.width - PBarButtonImg.width / 2}};
  for (const auto& k : knob) {
    MuzoVolume = k.volume;
    DrawMusicPanel(32);
    EXPECT_EQ(BarButtonX, k.knobX) << k.volume;
  }
  MusicPanelAlpha = 0;
  for (int frame = 1; frame <= 9; frame++) DrawMusicPanel(32);
  EXPECT_EQ(MusicPanelAlpha, 32);
  MusicPanelShown = 0;
  DrawMusicPanel(32);
  EXPECT_EQ(MusicPanelAlpha, 24);
  for (int frame = 0; frame < 5; frame++) DrawMusicPanel(32);
  EXPECT_EQ(MusicPanelAlpha, 0);
}

TEST_F(MusicPanel, ButtonsAndKnobReachThePlayer) {
  std::mutex mu;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  testsupport::WindowThread player(kMuzoClass, kMuzoTitle, [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (m == WM_COMMAND) {
      std::lock_guard<std::mutex> lk(mu);
      commands.push_back({w, l});
    }
    return false;
  });
  auto got = [&] {
    std::lock_guard<std::mutex> lk(mu);
    return commands;
  };
  SetPlayer(RegValue::CurrentTitle, u"One");
  StoreChoice(1);
  UpdateMusicTitle();
  ASSERT_TRUE(MusicPanelShown);
  MuzoVolume = 40;
  const int pw = PPlayImg.width, ph = PPlayImg.height, y = MusicButtonsY;
  const int kw = PBarButtonImg.width, kh = PBarButtonImg.height, kx = MusicBarButtonX(), ky = MusicBarButtonY;
  // (x, y) -> which control the pen down holds; 0 none, 1 play, 2 forward, 3 backward, 4 knob.
  // The knob's reach (a knob's size all round it) may run into the buttons' row, where the
  // buttons come first.
  const struct {
    int x, y, control;
  } hits[] = {
      {PlayX, y, 1},
      {PlayX + pw - 1, y + ph - 1, 1},
      {PlayX + pw, y, 0},
      {PlayX - 1, y, 0},
      {ForwardX, y, 2},
      {BackwardX + 1, y + 1, 3},
      {PlayX + 1, y + ph, kx + 2 * kw > PlayX + 1 && ky - kh <= y + ph ? 4 : 0},
      {kx - kw, ky + 2 * kh - 1, 4},
      {kx + 2 * kw - 1, ky + 2 * kh - 1, 4},
      {kx - kw - 1, ky + kh, 0},
      {kx + 2 * kw, ky + kh, 0},
      {kx, ky + 2 * kh, 0},
  };
  for (const auto& h : hits) {
    SCOPED_TRACE(testing::Message() << h.x << "," << h.y);
    PlayPressed = ForwardPressed = BackwardPressed = MusicBarGrabbed = 0;
    PenX = h.x;
    PenY = h.y;
    EXPECT_EQ(TouchMusicPanel(), h.control != 0);
    EXPECT_EQ(PlayPressed, h.control == 1);
    EXPECT_EQ(ForwardPressed, h.control == 2);
    EXPECT_EQ(BackwardPressed, h.control == 3);
    EXPECT_EQ(MusicBarGrabbed, h.control == 4);
  }
  PlayPressed = ForwardPressed = BackwardPressed = MusicBarGrabbed = 0;

  // Pen down and up over each button, then a release away from the play button, then the
  // knob grabbed and let go.
  auto press = [&](int x, int yy, int upX, int upY) {
    PenX = x;
    PenY = yy;
    ASSERT_TRUE(TouchMusicPanel());
    PenX = upX;
    PenY = upY;
    TapLockScreen();
  };
  press(PlayX + 2, y + 2, PlayX + 2, y + 2);
  press(ForwardX + 2, y + 2, ForwardX + 2, y + 2);
  press(BackwardX + 2, y + 2, BackwardX + 2, y + 2);
  press(PlayX + 2, y + 2, PlayX + 2, y + ph + 5);
  press(kx, ky, kx + 30, ky);
  const std::vector<std::pair<WPARAM, LPARAM>> want = {
      {kMuzoPlayPause, 0}, {kMuzoNext, 0}, {kMuzoPrevious, 0}, {kMuzoVolumeDone, 0}};
  ASSERT_TRUE(Eventually([&] { return got().size() >= want.size(); })) << got().size();
  EXPECT_EQ(got(), want);
  // Without MuzoControl the panel takes no pen.
  MuzoControl = 0;
  PenX = PlayX + 2;
  PenY = y + 2;
  EXPECT_FALSE(TouchMusicPanel());
}

}  // namespace
