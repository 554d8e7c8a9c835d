// The call screens with the real agent and the simulated phone application: a call offered
// by the line reaches the lock screen through the agent, and the screen's buttons reach the
// phone application through the agent again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "../../platform/tests/image_fixtures.h"
#include "ce.h"
#include "device_fixture.h"
#include "lock_e2e_support.h"
#include "display_engine.h"
#include "image_load.h"
#include "tovi_protocol.h"

namespace {

using testsupport::Eventually;

// Runs the real agent and lock screen together and checks both directions of a call: the simulated
// line's event must bring up the call screen, and a tap on that screen must change the line's
// state. Registry settings and contacts are written first, then StartAgent brings up both
// programs, and Offer or an outgoing call starts the scenario. Outcomes are read from the two
// logs, the call state, the foreground window and a screenshot.
class CallerAgentE2E : public locke2e::ToviDeviceTest {
 protected:
  void SetUp() override {
    ToviDeviceTest::SetUp();
    if (HasFatalFailure()) return;
    SetByte(RegValue::CallerID, 2);
    // Zero turns sliding to answer off, so the call screen shows the buttons these tests tap.
    SetByte(RegValue::Slide2Answer, 0);
    // This in-memory display isn't the phone's screen; it only serves to decode the skin images
    // and the screenshot.
    ASSERT_EQ(InitDisplayForTests(shots_, 480, 800, 1, 0, nullptr), 1);
    Surface track, buttons;
    ASSERT_TRUE(LoadSurface(track, shots_, u"\\Program Files\\Tovi\\gfx\\sliden.png", FitNone, 0, 0, 0));
    ASSERT_TRUE(LoadSurface(buttons, shots_, u"\\Program Files\\Tovi\\gfx\\buttons.png", FitNone, 0, 0, 0));
    // Tap positions follow from the skin's image sizes. The track is centred across 480 pixels and
    // within the bottom 120, so a height of 80 puts it at y = 680 + 20 = 700. The buttons image
    // holds four frames side by side.
    trackX_ = (480 - track.width) / 2;
    sliderY_ = 800 - 120 + (120 - track.height) / 2;
    frameW_ = buttons.width / 4;
    buttonH_ = buttons.height;
  }
  std::string Log(const char* file) { return dev().ReadUtf16File(std::string("\\Program Files\\Tovi\\") + file); }
  std::string Logs() { return "tovi.log:\n" + Log("tovi.log") + "\nVigil2.log:\n" + Log("Vigil2.log"); }
  std::string CallState() { return dev().Ctl({"call", "state"}).out; }
  // The agent up, and with it the lock screen (started hidden).
  void StartAgent() {
    ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe"}).status, 0);
    ASSERT_TRUE(dev().WaitForWindow("Vigil2", "Vigil2"));
    ASSERT_TRUE(dev().WaitForWindow("Tovi", "Tovi")) << Logs();
    usleep(1500 * 1000);  // the lock screen's start-up and its first report to the agent
  }
  void Offer(const std::string& number) {
    ASSERT_EQ(dev().Ctl({"call", "incoming", number}).status, 0);
    // The log is searched from its beginning, so this wait only proves the first call of a test.
    ASSERT_TRUE(Eventually([&] { return Log("tovi.log").find("RunCaller: ") != std::string::npos; }, 15))
        << Logs();
    usleep(800 * 1000);  // the slide-in
  }
  DisplayEngine shots_;
  int trackX_ = 0, sliderY_ = 0, frameW_ = 0, buttonH_ = 0;
};

TEST_F(CallerAgentE2E, ContactCallShowsItsPictureAndAnswerConnects) {
  std::string picture = dev().root() + "/green.png";
  ASSERT_TRUE(fixtures::WriteFile(picture, fixtures::Png(200, 200, fixtures::Solid(200, 200, 0xFF00FF00), false)));
  // The contact's number is formatted and has a country code while the call brings bare digits, so
  // the picture appears only if the two are matched despite that.
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann Lee", "+1 (555) 123-4567", picture}).status, 0);
  StartAgent();
  Offer("5551234567");
  std::string host = dev().HostPath("\\shot.png");
  ASSERT_EQ(dev().Ctl({"screenshot", host}).status, 0);
  Surface shot;
  ASSERT_TRUE(LoadSurface(shot, shots_, u"\\shot.png", FitNone, 0, 0, 0));
  // The 120 x 120 thumbnail starts at (350, 40), which puts its middle at (410, 100).
  uint16_t p = shot.pixels[100 * shot.width + 410];  // the thumbnail's middle
  // Green is the middle six bits of a 16-bit pixel, 63 at most; the margin allows for loss in
  // scaling.
  EXPECT_GT((p >> 5) & 63, 56) << std::hex << p << "\n" << Logs();
  // Makes sure the connection seen below comes from the tap.
  ASSERT_EQ(CallState().find("connected"), std::string::npos) << CallState();
  Tap(trackX_ + frameW_ / 2, sliderY_ + buttonH_ / 2);
  EXPECT_TRUE(Eventually([&] { return CallState().find("connected") != std::string::npos; }, 10))
      << CallState() << "\n" << Logs();
}

TEST_F(CallerAgentE2E, IgnoreEndsTheOfferedCall) {
  StartAgent();
  Offer("5550001111");
  // Without this check, the wait for "offering" to vanish would also pass if no call had ever been
  // offered.
  ASSERT_NE(CallState().find("offering"), std::string::npos) << CallState();
  // Ignore is the rightmost button, mirrored from the track's left edge: with trackX_ 40 and
  // frameW_ 100 its middle is at 390.
  Tap(480 - trackX_ - frameW_ + frameW_ / 2, sliderY_ + buttonH_ / 2);
  EXPECT_TRUE(Eventually([&] { return CallState().find("offering") == std::string::npos; }, 10))
      << CallState() << "\n" << Logs();
}

TEST_F(CallerAgentE2E, OutgoingCallShowsTheDialingScreenUntilTheCallEnds) {
  SetByte(RegValue::DialedID, 1);
  StartAgent();
  ASSERT_EQ(dev().Ctl({"call", "outgoing", "5550003333"}).status, 0);
  // Kind 4 is the dialing screen. Offer can't be used here because it starts an incoming call.
  ASSERT_TRUE(Eventually([&] { return Log("tovi.log").find("RunCaller: 4") != std::string::npos; }, 15)) << Logs();
  EXPECT_TRUE(Eventually([&] { return dev().Ctl({"foreground"}).out.substr(0, 4) == "Tovi"; })) << Logs();
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  EXPECT_TRUE(Eventually([&] { return Log("tovi.log").find("EndCaller: 0") != std::string::npos; }, 10)) << Logs();
}

}  // namespace
