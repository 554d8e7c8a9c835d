// The lock window's keys and touch targets on an in-memory display: every control's
// rectangle at its corners and just outside, the volume bars' rows, the pads' buttons by
// call state, the taps on the clock and the appointments, and the keys by screen.
#include <gtest/gtest.h>

#include <cstring>

#include "caller_globals.h"
#include "device_fixture.h"
#include "launchers.h"
#include "lock_input.h"
#include "look_test_support.h"
#include "pad_globals.h"
#include "slider.h"
#include "unread_icons.h"

namespace {

struct Hit {
  int x, y;
  bool inside;
};

// The four inside corners of a w x h rectangle at (x, y) and the four points just past
// its edges.
std::vector<Hit> Corners(int x, int y, int w, int h) {
  return {{x, y, true},          {x + w - 1, y, true},  {x, y + h - 1, true}, {x + w - 1, y + h - 1, true},
          {x - 1, y, false},     {x + w, y, false},     {x, y - 1, false},    {x, y + h, false},
          {x + w, y + h, false}, {x - 1, y - 1, false}};
}

void PenAt(int x, int y) {
  PenX = x;
  PenY = y;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    looktest::OpenPhone(0);
    LockWnd = nullptr;
    DpadOn = NoSoftKey = 0;
    Slider = SliderState{};
    MusicMode = MusicPanelShown = MusicBarGrabbed = 0;
    MuzoVolume = 50;
    ButtonPressed1 = ButtonPressed2 = BoxPressed = BackwardPressed = MuteKeyPressed = 0;
    VibratePressed = SilentPressed = VolumeChanged = RingVolumeChanged = 0;
    memset(PadKeyDown, 0, sizeof PadKeyDown);
    EmergencyCallState = ECIdle;
    ECDialRequested = ECHangUpSent = ECStatusTemporary = 0;
    SliderTrackX = 19;
    SliderY = 350;
    BottomCurtainY = 340;
  }
  void TearDown() override { ScreenState = ScreenNormal; }
};

// ---- pen down -----------------------------------------------------------------------------

TEST_F(InputTest, PressBandRunsFromBelowTheStatusBarToTheBottomCurtain) {
  ScreenState = ScreenNormal;
  const struct {
    int y;
    bool pressed;
  } cases[] = {{15, false}, {16, true}, {200, true}, {339, true}, {340, false}, {399, false}};
  for (const auto& c : cases) {
    PressX = PressY = -1;
    PenAt(120, c.y);
    EXPECT_EQ(TouchPressBand(), c.pressed) << c.y;
    EXPECT_EQ(PressY == c.y, c.pressed) << c.y;
  }
}

TEST_F(InputTest, VolumeOverlayButtonsAndBars) {
  ScreenState = ScreenVolumeControl;
  looktest::Blank(VcBarImg, 20, 4 * 8, 0);     // rows of 8
  looktest::Blank(VcButtonImg, 2 * 60, 24, 0);  // frames of 60
  VcTopY = 100;
  VcBarLeftX = 40;
  VcBarRightX = 160;
  VcPanelX = 90;
  VcButtonY = 240;
  VcButtonBottomY = 264;
  struct Control {
    const char* name;
    int x, y, w, h;
    BYTE* flag;
  } controls[] = {
      {"vibrate", 90, 240, 60, 24, &VibratePressed},
      {"silent", 90, 264, 60, 24, &SilentPressed},
      {"system bar", 40, 100 - 32, 20, 23 * 8, &VolumeChanged},
      {"ring bar", 160, 100 - 32, 20, 23 * 8, &RingVolumeChanged},
  };
  for (const Control& c : controls)
    for (const Hit& h : Corners(c.x, c.y, c.w, c.h)) {
      PenAt(h.x, h.y);
      TouchScreenControls();
      // A point just past one button can be on the other one; it must not be this one.
      EXPECT_EQ(*c.flag != 0, h.inside) << c.name << " at " << h.x << "," << h.y;
    }
  PenAt(10, 10);
  TouchScreenControls();
  EXPECT_FALSE(VibratePressed || SilentPressed || VolumeChanged || RingVolumeChanged);
}

TEST_F(InputTest, ABarWithoutRowsTakesNoPen) {
  ScreenState = ScreenInCallVolume;
  UnloadSurface(VcBarImg, 1);
  VcBarX = 100;
  VcTopY = 100;
  PenAt(100, 100);
  TouchScreenControls();
  EXPECT_EQ(VolumeChanged, 0);
  looktest::Blank(VcBarImg, 20, 32, 0);
  for (const Hit& h : Corners(100, 100 - 32, 20, 23 * 8)) {
    PenAt(h.x, h.y);
    TouchScreenControls();
    EXPECT_EQ(VolumeChanged != 0, h.inside) << h.x << "," << h.y;
  }
}

TEST(VolumeBarLevelTest, RowsAreKeptInTheBar) {
  const struct {
    int y, top, rowH, level;
  } cases[] = {
      {100, 100, 8, 0},  {107, 100, 8, 0},  {108, 100, 8, 1},  {219, 100, 8, 14},
      {220, 100, 8, 15}, {283, 100, 8, 15}, {68, 100, 8, 0},   {99, 100, 8, 0},
      {100, 100, 0, -1}, {100, 100, -3, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(VolumeBarLevel(c.y, c.top, c.rowH), c.level) << c.y << " " << c.rowH;
}

class EmergencyPadTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ScreenState = ScreenEmergency;
    looktest::Blank(ButtonImg, 4 * 50, 30, 0);
    ButtonFrameW = 50;
    looktest::Blank(BoxImg, 2 * 70, 30, 0);
    BoxFrameW = 70;
    looktest::Blank(GlyphSlots[13], 24, 10, 0);  // the number line's back button
    looktest::Blank(PadTitleImg, 100, 20, 0);
    PadGap = 6;
    UnloadSurface(PwKeyImg, 1);  // no key grid: only the buttons
  }
  void TearDown() override {
    UnloadSurface(GlyphSlots[13], 1);
    InputTest::TearDown();
  }
  // Which flag the pen down at (x, y) set: 1 dial, 2 cancel, 3 hang up, 4 backspace, 0 none.
  int PressedAt(int x, int y) {
    PenAt(x, y);
    TouchScreenControls();
    return ButtonPressed1 ? 1 : ButtonPressed2 ? 2 : BoxPressed ? 3 : BackwardPressed ? 4 : 0;
  }
};

TEST_F(EmergencyPadTest, IdleButtonsAndTheBackspace) {
  const int backTop = 16 + 2 * 20 + 3 * 6 - 3 * 10;
  struct {
    int flag, x, y, w, h;
  } controls[] = {
      {1, 19, 350, 50, 30},
      {2, 240 - 19 - 70, 350, 70, 30},
      {4, 240 - 24, backTop, 24, 30},
  };
  for (const auto& c : controls)
    for (const Hit& h : Corners(c.x, c.y, c.w, c.h))
      EXPECT_EQ(PressedAt(h.x, h.y) == c.flag, h.inside) << c.flag << " at " << h.x << "," << h.y;
  // A dial already asked for leaves only the cancel button.
  ECDialRequested = 1;
  EXPECT_EQ(PressedAt(19, 350), 0);
  EXPECT_EQ(PressedAt(240 - 19 - 70, 350), 2);
  // Without soft keys there are no buttons to hit.
  ECDialRequested = 0;
  NoSoftKey = 1;
  EXPECT_EQ(PressedAt(19, 350), 0);
  EXPECT_EQ(PressedAt(240 - 24, backTop), 4);
}

TEST_F(EmergencyPadTest, DuringACallOnlyTheHangUpBox) {
  EmergencyCallState = ECConnected;
  for (const Hit& h : Corners(19, 350, 70, 30)) EXPECT_EQ(PressedAt(h.x, h.y) == 3, h.inside) << h.x << "," << h.y;
  EXPECT_EQ(PressedAt(240 - 19 - 70 + 69, 350), 0);  // no cancel button during a call
  ECHangUpSent = 1;
  EXPECT_EQ(PressedAt(19, 350), 0);
  // While dialing the number is fixed: the backspace waits too.
  EmergencyCallState = ECCalling;
  ECHangUpSent = 0;
  EXPECT_EQ(PressedAt(240 - 1, 16 + 40 + 18 - 1), 0);
  EXPECT_EQ(PressedAt(19, 350), 3);
}

TEST_F(EmergencyPadTest, APassingStatusGoesAtTheNextPenDown) {
  ECStatusTemporary = 1;
  PressedAt(5, 5);
  EXPECT_EQ(ECStatusTemporary, 0);
}

TEST_F(InputTest, PadKeyGridOfBothPadsHoldsOneKeyInsideIt) {
  looktest::Blank(PwKeyImg, 60, 40, 0);
  PadKeyY = 360;  // bottom row 360..399; grid 240..399, columns from 30 to 210
  for (BYTE screen : {ScreenPassword, ScreenEmergency}) {
    ScreenState = screen;
    const struct {
      int x, y, index;
    } cases[] = {
        {30, 360, 0}, {209, 399, 2}, {30, 240, 9}, {209, 240, 11}, {90, 320, 4},
        {29, 300, -1}, {210, 300, -1}, {100, 239, -1}, {100, 400, -1},
    };
    for (const auto& c : cases) {
      memset(PadKeyDown, 0, sizeof PadKeyDown);
      PenAt(c.x, c.y);
      TouchScreenControls();
      for (int i = 0; i < kPadKeyCount; i++)
        EXPECT_EQ(PadKeyDown[i] != 0, i == c.index) << (int)screen << " " << c.x << "," << c.y << " key " << i;
    }
  }
  UnloadSurface(PwKeyImg, 1);
}

TEST_F(InputTest, BusySmsPromptButtons) {
  looktest::Blank(BoxImg, 200, 100, 0);
  looktest::Blank(ButtonImg, 2 * 50, 30, 0);
  ButtonFrameW = 50;
  PopupX = 20;
  PopupY = 150;
  const int gap = (200 - 100) / 3, y = 150 + 100 - 30 - 6;
  for (BYTE screen : {ScreenPt, ScreenPtOverApp}) {
    ScreenState = screen;
    for (const Hit& h : Corners(20 + gap, y, 50, 30)) {
      PenAt(h.x, h.y);
      TouchScreenControls();
      EXPECT_EQ(ButtonPressed1 != 0, h.inside) << "send " << h.x << "," << h.y;
      EXPECT_EQ(ButtonPressed2, 0);
    }
    for (const Hit& h : Corners(20 + gap + 50 + gap, y, 50, 30)) {
      PenAt(h.x, h.y);
      TouchScreenControls();
      EXPECT_EQ(ButtonPressed2 != 0, h.inside) << "cancel " << h.x << "," << h.y;
      EXPECT_EQ(ButtonPressed1, 0);
    }
  }
}

// Pen up on the prompt over the lock screen: Send and Cancel close it only when let go on
// the button pressed; anywhere else the prompt stays.
TEST_F(InputTest, BusySmsPromptClosesOnlyOverThePressedButton) {
  looktest::Blank(BoxImg, 200, 100, 0);
  looktest::Blank(ButtonImg, 2 * 50, 30, 0);
  ButtonFrameW = 50;
  PopupX = 20;
  PopupY = 150;
  const int gap = 100 / 3, y = 150 + 100 - 30 - 6, sendX = 20 + gap, cancelX = sendX + 50 + gap;
  const struct {
    int downX, upX;
    BYTE after;
  } cases[] = {
      {sendX, sendX + 49, ScreenNormal},   {cancelX, cancelX, ScreenNormal}, {sendX, cancelX, ScreenPt},
      {cancelX, sendX, ScreenPt},          {sendX, sendX + 50, ScreenPt},    {5, sendX, ScreenPt},
  };
  for (const auto& c : cases) {
    ScreenState = ScreenPt;
    PenAt(c.downX, y);
    TouchScreenControls();
    PenAt(c.upX, y + 29);
    ButtonReleased();
    EXPECT_EQ(ScreenState, c.after) << c.downX << " -> " << c.upX;
    EXPECT_EQ(ButtonPressed1 | ButtonPressed2, 0);
  }
}

TEST_F(InputTest, UnreadIconsRightToLeftWithGapsForKindsWithoutCount) {
  ScreenState = ScreenNormal;
  looktest::Blank(NoticeImg, 9 * 20, 24, 0);
  NoticeW = 20;
  NoticeStartX = 200;
  NoticeY = 300;
  NoticeBottomY = 324;
  UnreadIconCount = 8;
  for (DWORD& c : UnreadCount) c = 0;
  UnreadCount[UnreadTask] = 2;  // first icon, at 200
  UnreadCount[UnreadSms] = 1;   // second icon, at 200 - 24
  struct {
    int kind, x;
  } icons[] = {{UnreadTask, 200}, {UnreadSms, 176}};
  for (const auto& icon : icons)
    for (const Hit& h : Corners(icon.x, 300, 20, 24)) {
      PenAt(h.x, h.y);
      bool hit = TouchUnreadIcons();
      EXPECT_EQ(UnreadPressed[icon.kind] != 0, h.inside) << icon.kind << " at " << h.x << "," << h.y;
      EXPECT_EQ(hit, UnreadPressed[UnreadTask] || UnreadPressed[UnreadSms]);
    }
  // An icon past UnreadIconCount is never shown, so never hit.
  UnreadIconCount = 1;
  PenAt(200, 300);
  EXPECT_FALSE(TouchUnreadIcons());
  for (DWORD& c : UnreadCount) c = 0;
}

// ---- taps on the lock screen --------------------------------------------------------------

class TapTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ScreenState = ScreenNormal;
    for (DWORD& c : UnreadCount) c = 0;
    ClockIndex = 0;
    InstallDir[0] = 0;
    wcscpy_s(ClockPath1, u"clock\\");
    wcscpy_s(TimeFormat1, u"H:mm");
    wcscpy_s(ClockPath, ClockPath1);
    wcscpy_s(TimeFormat, TimeFormat1);
    Clock2Path[0] = 0;
    wcscpy_s(Time2Format, u"h:mm tt");
    InfoTopY = 150;
    TopCurtain = 0;
    ShowAppointment = 0;
  }
  // A tap: pressed `ms` ago at (x, y), let go at (x + dx, y).
  void TapAt(int x, int y, int ms = 100, int dx = 0) {
    PressTick = GetTickCount() - ms;
    PressX = x;
    PressY = y;
    PenAt(x + dx, y);
    TapLockScreen();
  }
};

TEST_F(TapTest, TheClockSwitchesOnlyWithASecondClockAndComesBack) {
  TapAt(120, 100);
  EXPECT_EQ(ClockIndex, 0);  // no second clock configured
  EXPECT_EQ(std::u16string(ClockPath), u"clock\\");
  wcscpy_s(Clock2Path, u"clock2\\");
  TapAt(120, 100, 40);  // too short for a tap
  TapAt(120, 100, 100, 20);  // moved too far
  EXPECT_EQ(ClockIndex, 0);
  TapAt(120, 100);
  EXPECT_EQ(ClockIndex, 1);
  EXPECT_EQ(std::u16string(ClockPath), u"clock2\\");  // the clock's loader settles its time format
  InfoTopY = 150;
  TapAt(120, 100);
  EXPECT_EQ(ClockIndex, 0);
  EXPECT_EQ(std::u16string(ClockPath), u"clock\\");
}

TEST_F(TapTest, TheClockAreaEndsAtTheInfoArea) {
  wcscpy_s(Clock2Path, u"clock2\\");
  InfoTopY = 150;
  const int infoTop = 150;
  TapAt(120, TopBarHeight - 1);
  TapAt(120, infoTop);
  EXPECT_EQ(ClockIndex, 0);
  InfoTopY = infoTop;
  TapAt(120, TopBarHeight);
  EXPECT_EQ(ClockIndex, 1);
}

TEST_F(TapTest, AppointmentLinesFoldToOneAndBack) {
  looktest::Blank(TriangleImg, 10, 8, 0);
  const struct {
    BYTE show;
    int y;
    BYTE before, after;
  } cases[] = {
      {3, 200, 3, 1}, {3, 267, 1, 3}, {3, 268, 3, 3}, {3, 199, 3, 3}, {1, 220, 1, 1}, {0, 220, 0, 0},
  };
  for (const auto& c : cases) {
    ShowAppointment = c.show;
    ApptShownCount = c.before;
    ApptTopY = 200;  // the toggle lays the info area out again
    LastCallY = 260;
    TapAt(120, c.y);
    EXPECT_EQ(ApptShownCount, c.after) << (int)c.show << " at " << c.y;
  }
}

TEST_F(TapTest, TheMusicTitleShowsAndHidesThePanelAndAHeldButtonIsConsumedFirst) {
  MusicMode = MuzoControl = 1;
  ShowAppointment = 3;
  ApptShownCount = 3;
  InfoTopY = 60;  // the clock area ends above the taps below
  TapAt(120, 250);
  EXPECT_EQ(MusicPanelShown, 1);
  EXPECT_EQ(ApptShownCount, 0);  // the panel takes the appointments' place
  // A held button: released on it or beside it, it is consumed and the panel stays.
  looktest::Blank(PPlayImg, 30, 30, 0);
  PlayX = 105;
  MusicButtonsY = 120;
  PlayPressed = 1;
  TapAt(200, 300);
  EXPECT_EQ(PlayPressed, 0);
  EXPECT_EQ(PressX, 0);
  EXPECT_EQ(MusicPanelShown, 1);
  MusicBarGrabbed = 1;
  TapAt(200, 300);
  EXPECT_EQ(MusicBarGrabbed, 0);
  EXPECT_EQ(MusicPanelShown, 1);
  // The panel's own band takes no taps.
  looktest::Blank(PPressedImg, 40, 40, 0);
  looktest::Blank(TopCurtainImg, 1, 100, 0);
  const int band = 16 + 100;
  TapAt(120, band);
  EXPECT_EQ(MusicPanelShown, 1);
  TapAt(120, band + 39);
  EXPECT_EQ(MusicPanelShown, 1);
  TapAt(120, band + 40);
  EXPECT_EQ(MusicPanelShown, 0);
  EXPECT_EQ(ApptShownCount, 3);
  MusicMode = MuzoControl = 0;
  UnloadSurface(TopCurtainImg, 1);
}

// ---- keys ---------------------------------------------------------------------------------

TEST(MuzoKeys, VolumeStepsStayInRange) {
  const struct {
    int volume;
    UINT vk;
    int after;
  } cases[] = {
      {50, VK_UP, 56}, {50, VK_F6, 56}, {98, VK_UP, 100}, {100, VK_UP, 100}, {50, VK_DOWN, 46},
      {50, VK_F7, 46}, {2, VK_DOWN, 0},  {0, VK_F7, 0},    {50, VK_LEFT, -1}, {50, VK_RETURN, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MuzoVolumeAfterKey(c.volume, c.vk), c.after) << c.volume << " " << c.vk;
}

TEST_F(InputTest, TheRightKeySlidesOnlyWithDpadOn) {
  const struct {
    BYTE screen, dpad, done;
    UINT vk;
    bool slides;
  } cases[] = {
      {ScreenNormal, 1, 0, VK_RIGHT, true},   {ScreenNormal, 0, 0, VK_RIGHT, false},
      {ScreenNormal, 1, 1, VK_RIGHT, false},  {ScreenNormal, 1, 0, VK_LEFT, false},
      {ScreenMsg, 1, 0, VK_RIGHT, true},      {ScreenNotify, 1, 0, VK_RIGHT, true},
      {ScreenMissedCall, 1, 0, VK_RIGHT, true}, {ScreenTask, 1, 0, VK_RIGHT, true},
      {ScreenTask, 0, 0, VK_RIGHT, false},    {ScreenPt, 1, 0, VK_RIGHT, false},
      {ScreenShutDown, 1, 0, VK_RIGHT, false},
  };
  for (const auto& c : cases) {
    Slider = SliderState{};
    Slider.SliderDone = c.done;
    ScreenState = c.screen;
    DpadOn = c.dpad;
    KeyDown(c.vk, 0);
    EXPECT_EQ(Slider.SliderAuto != 0, c.slides) << (int)c.screen << " dpad " << (int)c.dpad;
    EXPECT_EQ(Slider.SliderGrabbed != 0, c.slides) << (int)c.screen;
    KeyUp(c.vk);  // letting go stops the slide
    EXPECT_EQ(Slider.SliderAuto, 0);
    EXPECT_EQ(Slider.SliderGrabbed, 0);
  }
}

TEST_F(InputTest, WithTheMusicPanelTheArrowsDriveThePlayersVolume) {
  ScreenState = ScreenNormal;
  DpadOn = 1;
  MusicMode = MusicPanelShown = 1;
  MuzoVolume = 98;
  KeyDown(VK_UP, 0);
  EXPECT_EQ(MuzoVolume, 100);
  EXPECT_EQ(MusicBarGrabbed, 1);
  EXPECT_EQ(Slider.SliderAuto, 0);  // no slide while the panel has the keys
  KeyUp(VK_UP);
  EXPECT_EQ(MusicBarGrabbed, 0);
  // Without the d-pad option the keys do nothing on the lock screen.
  DpadOn = 0;
  KeyDown(VK_DOWN, 0);
  EXPECT_EQ(MuzoVolume, 100);
}

TEST_F(InputTest, CallKeysMarkTheirButtonUnlessSlideToAnswerHoldsThem) {
  ScreenState = ScreenCaller;
  const struct {
    BYTE slide2Answer, ansKey, endKey, callerState;
    UINT vk;
    BYTE b1, b2, box, mute;
  } cases[] = {
      // no slide to answer (the call came unlocked, Slide2Answer 1)
      {1, 0, 0, CallerUnlocked, VK_TTALK, 1, 0, 0, 0},
      {1, 0, 0, CallerUnlocked, VK_TSOFT1, 1, 0, 0, 0},
      {1, 0, 0, CallerUnlocked, VK_TSOFT2, 0, 1, 0, 0},
      {1, 0, 0, CallerUnlocked, VK_TEND, 0, 1, 0, 0},
      {1, 0, 0, CallerWaiting, VK_TEND, 0, 0, 1, 0},
      {1, 0, 0, CallerUnlocked, VK_F6, 0, 0, 0, 1},
      {1, 0, 0, CallerUnlocked, VK_UP, 0, 0, 0, 0},  // arrows mute only with DpadOn
      // slide to answer: the keys count only with their options
      {2, 0, 0, CallerLocked, VK_TTALK, 0, 0, 0, 0},
      {2, 1, 0, CallerLocked, VK_TTALK, 1, 0, 0, 0},
      {2, 0, 0, CallerLocked, VK_TEND, 0, 0, 0, 0},
      {2, 0, 1, CallerLocked, VK_TEND, 0, 1, 0, 0},
      {2, 0, 1, CallerLocked, VK_TSOFT2, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    Slide2Answer = c.slide2Answer;
    AnsaAnsKey = c.ansKey;
    AnsaEndKey = c.endKey;
    CallerState = c.callerState;
    ButtonPressed1 = ButtonPressed2 = BoxPressed = MuteKeyPressed = 0;
    KeyDown(c.vk, 0);
    EXPECT_EQ(ButtonPressed1, c.b1) << c.vk << " slide " << (int)c.slide2Answer;
    EXPECT_EQ(ButtonPressed2, c.b2) << c.vk << " slide " << (int)c.slide2Answer;
    EXPECT_EQ(BoxPressed, c.box) << c.vk;
    EXPECT_EQ(MuteKeyPressed, c.mute) << c.vk;
  }
  CallerState = CallerNone;
  Slide2Answer = 0;
}

TEST_F(InputTest, OnTheDialingScreenOnlySoftKeyTwoAndEndMarkTheBox) {
  ScreenState = ScreenDialing;
  for (UINT vk : {(UINT)VK_TSOFT1, (UINT)VK_TTALK, (UINT)VK_RIGHT, (UINT)'5'}) {
    KeyDown(vk, 0);
    EXPECT_EQ(BoxPressed, 0) << vk;
  }
  for (UINT vk : {(UINT)VK_TSOFT2, (UINT)VK_TEND}) {
    BoxPressed = 0;
    KeyDown(vk, 0);
    EXPECT_EQ(BoxPressed, 1) << vk;
    KeyUp(vk);
    EXPECT_EQ(BoxPressed, 0) << vk;
  }
}

}  // namespace

// ---- launchers, with a device ---------------------------------------------------------------

namespace {

class LauncherDeviceTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dev().Install());
    LockNotification = 0;
  }
  void SetSlot(int slot, const WCHAR* file, const WCHAR* parameters) {
    WCHAR name[20];
    swprintf(name, 20, u"%dFile", slot);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::PixaEXE, name, file), S_OK);
    swprintf(name, 20, u"%dParameters", slot);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::PixaEXE, name, parameters), S_OK);
  }
  // Runs f and tells whether a program was started (the device's "run" line after it). The
  // start is a round trip to the device, so its line is there once f returns; the wait is
  // for a slow machine.
  bool Starts(void (*f)(), const std::string& runLine, double seconds = 3) {
    size_t before = dev().EventsLog().size();
    f();
    return testsupport::Eventually([&] { return dev().EventsLog().find(runLine, before) != std::string::npos; },
                                   seconds);
  }
  bool StartsNothing(void (*f)(), const std::string& runLine) { return !Starts(f, runLine, 0.3); }
};

void OpenMms() { OpenMailInbox(3); }
void OpenEmail() { OpenMailInbox(4); }

TEST_F(LauncherDeviceTest, EachSlotReplacesItsBuiltInLauncher) {
  const struct {
    int slot;
    void (*launcher)();
  } slots[] = {{0, OpenCallLog}, {1, OpenPhone},       {2, OpenSmsInbox},        {3, OpenMms},  {4, OpenEmail},
               {5, OpenFlexMail}, {6, OpenWindowsLive}, {7, RefreshNotification}, {8, OpenTasks}};
  for (const auto& s : slots) {
    std::u16string parameters = u"-slot " + std::u16string(1, (WCHAR)(u'0' + s.slot));
    SetSlot(s.slot, u"\\Windows\\probe.exe", parameters.c_str());
    EXPECT_TRUE(Starts(s.launcher, "run \"\\\\Windows\\\\probe.exe\" \"-slot " + std::to_string(s.slot) + "\""))
        << s.slot << dev().EventsLog();
    SetSlot(s.slot, u"", u"");
  }
  // A slot's program that cannot start still stands for the built-in one.
  SetSlot(8, u"\\Windows\\gone.exe", u"");
  EXPECT_TRUE(StartsNothing(OpenTasks, "tasks.exe"));
}

TEST_F(LauncherDeviceTest, BuiltInLaunchers) {
  EXPECT_TRUE(Starts(OpenPhone, "run \"\\\\Windows\\\\cprog.exe\"")) << dev().EventsLog();
  EXPECT_TRUE(Starts(OpenTasks, "run \"\\\\Windows\\\\tasks.exe\"")) << dev().EventsLog();
  // FlexMail and the messenger only where their registry values name them.
  EXPECT_TRUE(StartsNothing(OpenFlexMail, "flexmail.exe"));
  EXPECT_TRUE(StartsNothing(OpenWindowsLive, "run "));
  const WCHAR* flexKey = u"Software\\Apps\\WebIS FlexMail 4";
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, flexKey, u"InstallDir", u"\\Windows"), S_OK);
  EXPECT_TRUE(Starts(OpenFlexMail, "run \"\\\\Windows\\\\flexmail.exe\"")) << dev().EventsLog();
  // A folder that leaves no room for the program's name names no program.
  std::u16string longFolder = u"\\" + std::u16string(250, u'f');
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, flexKey, u"InstallDir", longFolder.c_str()), S_OK);
  EXPECT_TRUE(StartsNothing(OpenFlexMail, "flexmail.exe"));
  ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"Services\\Windows Live\\Paths", u"AppLauncher",
                              u"\\Windows\\wlmlaunch.exe"),
            S_OK);
  EXPECT_TRUE(Starts(OpenWindowsLive, "run \"\\\\Windows\\\\wlmlaunch.exe\"")) << dev().EventsLog();
  // The call log is the phone application's: nothing while it does not run.
  size_t before = dev().EventsLog().size();
  OpenCallLog();
  ASSERT_EQ(dev().Ctl({"run", "\\Windows\\phone.exe"}).status, 0);
  ASSERT_TRUE(dev().WaitForWindow("MSCprog"));
  EXPECT_EQ(dev().EventsLog().find("call log opened", before), std::string::npos);
  OpenCallLog();
  EXPECT_TRUE(dev().WaitForEvent("phone call log opened")) << dev().EventsLog();
}

}  // namespace
