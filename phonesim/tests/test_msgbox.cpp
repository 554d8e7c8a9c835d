// Message boxes: recorded, visible as a "Dialog" window, answered without a person.
#include <future>

#include "probe_util.h"

using namespace testsupport;

namespace {

class MsgBox : public ::testing::Test {
 protected:
  // A long message-box time, so a box stays up until the test ends it.
  void SetUp() override {
    dev_ = std::make_unique<Device>(std::vector<std::string>{"--msgbox-ms", "600000"});
    ASSERT_TRUE(dev_->ok());
    ASSERT_TRUE(StartProbe(*dev_, {"-window", "Boxer", "Boxer", "-log", "m.log", "-boxtitle", "Vigil2 Message"}));
    probe_ = WaitWindow(u"Boxer");
    ASSERT_TRUE(probe_);
  }
  std::future<LRESULT> Box(UINT type) {
    return std::async(std::launch::async, [this, type] { return SendMessageW(probe_, PROBE_MSGBOX, type, 0); });
  }
  std::unique_ptr<Device> dev_;
  HWND probe_ = nullptr;
};

TEST_F(MsgBox, ShownAsDialogAndAnsweredByCtl) {
  auto r = Box(MB_YESNO | MB_ICONINFORMATION | MB_SETFOREGROUND);
  HWND box = WaitWindow(u"Dialog", u"Vigil2 Message");
  ASSERT_TRUE(box);
  EXPECT_EQ(dev_->Ctl({"wait-foreground", "Dialog", "10"}).status, 0);
  EXPECT_TRUE(dev_->WaitForEvent(
      "msgbox title=\"Vigil2 Message\" text=\"probe box\" buttons=YESNO icon=information"));
  CtlResult a = dev_->Ctl({"msgbox-answer", "NO"});
  EXPECT_EQ(a.out, "answered\n");
  ASSERT_EQ(r.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(r.get(), IDNO);
  EXPECT_TRUE(Eventually([&] { return !IsWindow(box); }));
  EXPECT_TRUE(dev_->WaitForEvent("msgbox-closed answer=NO by=answered"));
}

TEST_F(MsgBox, QueuedAnswerIsUsedByTheNextBox) {
  EXPECT_EQ(dev_->Ctl({"msgbox-answer", "retry"}).out, "queued\n");
  EXPECT_EQ(Box(MB_RETRYCANCEL).get(), IDRETRY);
  // An answer the box has no button for gives its default.
  EXPECT_EQ(dev_->Ctl({"msgbox-answer", "YES"}).out, "queued\n");
  EXPECT_EQ(Box(MB_OKCANCEL | MB_DEFBUTTON2).get(), IDCANCEL);
  EXPECT_NE(dev_->Ctl({"msgbox-answer", "MAYBE"}).status, 0);
}

TEST_F(MsgBox, ClosedByWmClose) {
  auto r = Box(MB_OKCANCEL);
  HWND box = WaitWindow(u"Dialog", u"Vigil2 Message");
  ASSERT_TRUE(box);
  PostMessageW(box, WM_CLOSE, 0, 0);
  ASSERT_EQ(r.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(r.get(), IDCANCEL);
}

// Without an answer the box ends after the device's message-box time (device clock)
// with its default button; the caller's timers keep firing while it is up.
TEST_F(MsgBox, TimesOutWithTheDefaultWhileTimersRun) {
  ASSERT_EQ(SendMessageW(probe_, PROBE_SETTIMER, 5, 1000), 5);
  auto r = Box(MB_YESNO | MB_DEFBUTTON2);
  ASSERT_TRUE(WaitWindow(u"Dialog", u"Vigil2 Message"));
  ASSERT_EQ(dev_->Ctl({"clock", "advance", "1000"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return CountIn(ReadProbeLog(*dev_, "m.log"), "WM_TIMER") >= 1; }));
  SendMessageW(probe_, PROBE_KILLTIMER, 5, 0);  // handled inside the box's loop too
  EXPECT_EQ(CountIn(ReadProbeLog(*dev_, "m.log"), "msgbox answer"), 0u);
  ASSERT_EQ(dev_->Ctl({"clock", "advance", "600000"}).status, 0);
  ASSERT_EQ(r.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(r.get(), IDNO);
  EXPECT_TRUE(dev_->WaitForEvent("msgbox-closed answer=NO by=timeout"));
}

}  // namespace
