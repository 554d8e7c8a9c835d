// The slides between the settings window's screens and the rise at start, inside the
// window on a simulated phone: the frames each presents, the offsets the list is drawn at,
// and the frame timer running again afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "page_build.h"
#include "settings_timers.h"
#include "window_fixture.h"

namespace {

using settingstest::SettingsWindowTest;

std::vector<int> Presented;  // ScrollOffset at each present

void OnPresent(DisplayEngine&, void*) { Presented.push_back(ScrollOffset); }

class TransitionTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    Presented.clear();
  }
  void TearDown() override {
    Display.onPresent = nullptr;
    SettingsWindowTest::TearDown();
  }
  void Watch() {
    Presented.clear();
    Display.onPresent = OnPresent;
  }
  void OpenPage(int page) {
    CurrentPage = (BYTE)page;
    ASSERT_EQ(BuildOptionPage(page), 1);
    SettingsScreen = PageScreen;
  }
  // The frame timer draws again on its own.
  bool TimerFramesRun() {
    Presented.clear();
    RequestRedraw();
    return PumpUntil([] { return Presented.size() >= 2; }, 3);
  }
};

TEST_F(TransitionTest, EverySlideShowsFiveFramesAndLeavesTheFrameTimerRunning) {
  StartWindow();
  OpenPage(1);
  struct Slide {
    const char* name;
    void (*run)();
  } slides[] = {{"SlideMenuToPage", SlideMenuToPage}, {"SlidePageToMenu", SlidePageToMenu},
                {"SlidePageToTimer", SlidePageToTimer}, {"SlideTimerToPage", SlideTimerToPage},
                {"SlidePageToPad", SlidePageToPad},     {"SlidePadToPage", SlidePadToPage}};
  LoadTimerGfx();
  LoadPwGfx();
  for (const Slide& s : slides) {
    SCOPED_TRACE(s.name);
    Watch();
    s.run();
    EXPECT_EQ(Presented.size(), 5u);
    EXPECT_TRUE(TimerFramesRun());
  }
}

TEST_F(TransitionTest, APageOpensAtItsTopAndTheMenuComesBackAtItsOffset) {
  StartWindow();
  MenuScrollOffset = -ScaleForDisplay(30);
  OpenPage(4);
  ScrollOffset = -ScaleForDisplay(50);
  Watch();
  SlideMenuToPage();
  EXPECT_EQ(ScrollOffset, 0);
  // Each frame draws the page at its top.
  for (int offset : Presented) EXPECT_EQ(offset, 0);
  ScrollOffset = -ScaleForDisplay(70);  // the page scrolled
  Watch();
  SlidePageToMenu();
  EXPECT_EQ(ScrollOffset, MenuScrollOffset);
  for (int offset : Presented) EXPECT_EQ(offset, MenuScrollOffset);
}

TEST_F(TransitionTest, AtStartTheListRisesFromBelowOvershootsAndSettles) {
  StartWindow();
  Started = 0;
  ScrollOffset = 0;
  Watch();
  FadeInStart();
  const int H = ScreenHeight, d = H / 8, s = ScaleForDisplay(1);
  std::vector<int> expected;
  int at = H;
  for (int i = 0; i < 8; i++) expected.push_back(at -= d);
  for (int i = 0; i < 2; i++) expected.push_back(at -= 5 * s);
  for (int i = 0; i < 4; i++) expected.push_back(at += 2 * s);
  for (int i = 0; i < 2; i++) expected.push_back(at += s);
  EXPECT_EQ(Presented, expected);
  // S(10) past the rest at the deepest point, and back at rest for the timer's frames.
  EXPECT_EQ(expected[9], H - 8 * d - 10 * s);
  EXPECT_EQ(ScrollOffset, 0);
  EXPECT_EQ(Started, 1);
  EXPECT_TRUE(TimerFramesRun());
  for (int offset : Presented) EXPECT_EQ(offset, 0);

  // Once started, the fade does not run again.
  Watch();
  FadeInStart();
  EXPECT_TRUE(Presented.empty());
}

}  // namespace
