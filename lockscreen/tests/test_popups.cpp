// The notification popups on an in-memory display: the box stretched to its text, the
// texts the popups build, the layer's fade and unload, the closers, what a tap on an
// unread icon opens, when a press dismisses, and the openers against their registry
// sources on a device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animations.h"
#include "device_fixture.h"
#include "later_screens.h"
#include "look_test_support.h"
#include "popup.h"
#include "window_thread.h"

namespace {

using testsupport::Eventually;

void ResetPopupState() {
  looktest::OpenPhone(0);
  ScreenState = ScreenNormal;
  PopupAlpha = 0;
  UnlockTarget = TargetNone;
  MsgType = MsgSms;
  LockNotification = AutoMarkReadSMS = AutoMarkReadEmail = AutoDismissNotification = 0;
  TextShadow = 0;
  TextColour = 0xFFFFFF;
  ShadowColour = 0;
  InstallDir[0] = 0;  // no skin: the box is the plain stand-in
  UnloadSurface(BoxImg, 1);
  UnloadSurface(ButtonImg, 1);
  for (int k = 0; k < UnreadKindCount; k++) UnreadCount[k] = NoticeAlpha[k] = UnreadPressed[k] = 0;
  looktest::Blank(NoticeImg, 9 * 28, 30, 0);
  NoticeW = NoticeImg.width / 9;
  SliderY = 340;
  wcscpy_s(AppointmentTimeFormat, u"h':'mmt");
  wcscpy_s(DateFormat, u"dddd', 'd MMMM");
  AppointmentDateFormat[0] = 0;
}

// ---- the box and the texts (no device) ---------------------------------------------------

TEST(PopupBox, StretchKeepsBothHalvesAndRepeatsTheMiddleRow) {
  looktest::OpenPhone(0);
  const int w = 3, b = 5;
  CreateBlank(BoxImg, Display, w, b, 0, 1, 0);
  for (int y = 0; y < b; y++)
    for (int x = 0; x < w; x++) {
      BoxImg.pixels[y * w + x] = (uint16_t)(100 + y);
      BoxImg.alpha[y * w + x] = (uint8_t)(2 * y + 1);
    }
  StretchPtBox(9);
  ASSERT_EQ(BoxImg.height, 9);
  ASSERT_EQ(BoxImg.width, w);
  ASSERT_TRUE(SurfaceHasAlpha(BoxImg));
  // m = 2: rows 0 and 1, the middle row four more times, then rows 2 to 4.
  const int rows[9] = {0, 1, 2, 2, 2, 2, 2, 3, 4};
  for (int y = 0; y < 9; y++)
    for (int x = 0; x < w; x++) {
      EXPECT_EQ(BoxImg.pixels[y * w + x], 100 + rows[y]) << y;
      EXPECT_EQ(BoxImg.alpha[y * w + x], 2 * rows[y] + 1) << y;
    }
  StretchPtBox(4);  // a box already high enough stays as it is
  EXPECT_EQ(BoxImg.height, 9);
  UnloadSurface(BoxImg, 1);
}

TEST(PopupTexts, ReminderCallerAndDays) {
  EXPECT_EQ(ReminderFirstLine(u"10:30", u""), u"10:30");
  EXPECT_EQ(ReminderFirstLine(u"", u"Room 4"), u"Room 4");
  EXPECT_EQ(ReminderFirstLine(u"10:30", u"Room 4"), u"10:30\r\n(Room 4)");
  EXPECT_EQ(ReminderFirstLine(u"", u""), u"");

  EXPECT_EQ(MissedCallCaller(u"Ann", u"Mobile", u"555", u"Unknown"), u"Ann Mobile");
  EXPECT_EQ(MissedCallCaller(u"Ann", nullptr, u"555", u"Unknown"), u"Ann");
  EXPECT_EQ(MissedCallCaller(u"", u"Mobile", u"555", u"Unknown"), u"555");
  EXPECT_EQ(MissedCallCaller(nullptr, nullptr, nullptr, u"Unknown"), u"Unknown");

  const double today = 45000.0;
  EXPECT_EQ(CallDayOf(today + 0.99, today), 0);
  EXPECT_EQ(CallDayOf(today, today), 0);
  EXPECT_EQ(CallDayOf(today - 0.01, today), 1);
  EXPECT_EQ(CallDayOf(today - 1.0, today), 1);
  EXPECT_EQ(CallDayOf(today - 1.5, today), 2);
  EXPECT_EQ(CallDayOf(today + 1.2, today), 2);  // a clock moved back: not "today"

  // Either word of the marker means "no due date".
  EXPECT_TRUE(IsNoDueDate({0xA3DD4000, 0x0CB34557}));
  EXPECT_TRUE(IsNoDueDate({0x12345678, 0x0CB34557}));
  EXPECT_TRUE(IsNoDueDate({0xA3DD4000, 0x01D00000}));
  EXPECT_FALSE(IsNoDueDate({0x12345678, 0x01D00000}));
}

// ---- the layer's state (no device) -------------------------------------------------------

class PopupLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPopupState(); }
  void TearDown() override { ResetPopupState(); }
  void Open(BYTE state, BYTE target) {
    CreateBlank(BoxImg, Display, 100, 60, 0x20, 1, 32);
    ScreenState = state;
    UnlockTarget = target;
    PopupAlpha = 2;
  }
};

TEST_F(PopupLayerTest, FadesInWhileOpenThenOutAndUnloads) {
  Open(ScreenMsg, TargetMessage);
  std::vector<int> seen;
  for (int i = 0; i < 7; i++) {
    DrawPopup(32);
    seen.push_back(PopupAlpha);
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 14, 20, 26, 32, 32, 32}));
  // Over another program's picture the prompt's layer stays as it is.
  ScreenState = ScreenPtOverApp;
  DrawPopup(32);
  EXPECT_EQ(PopupAlpha, 32);
  // Dismissed: it fades out, then the popup is unloaded and the target goes.
  ScreenState = ScreenNormal;
  seen.clear();
  while (PopupAlpha && seen.size() < 10) {
    DrawPopup(32);
    seen.push_back(PopupAlpha);
  }
  EXPECT_EQ(seen, (std::vector<int>{26, 20, 14, 8, 2, 0}));
  EXPECT_EQ(UnlockTarget, TargetNone);
  EXPECT_EQ(BoxImg.width, 0);
  DrawPopup(32);  // nothing left to draw
  EXPECT_EQ(PopupAlpha, 0);
}

TEST_F(PopupLayerTest, EachCloserClosesOnlyItsOwnPopup) {
  struct Case {
    BYTE state, target;
    void (*closer)();
  };
  const Case cases[] = {{ScreenNotify, TargetReminder, Notify2Normal},
                        {ScreenMsg, TargetMessage, Msg2Normal},
                        {ScreenTask, TargetTasks, Task2Normal},
                        {ScreenMissedCall, TargetMissedCalls, MissedCall2Normal}};
  for (const Case& open : cases) {
    for (const Case& close : cases) {
      Open(open.state, open.target);
      close.closer();
      bool own = &open == &close;
      EXPECT_EQ(ScreenState, own ? (BYTE)ScreenNormal : open.state) << (int)open.state << " " << (int)close.state;
      EXPECT_EQ(PopupAlpha, own ? 0 : 2);
      EXPECT_EQ(UnlockTarget, own ? (BYTE)TargetNone : open.target);
      EXPECT_EQ(BoxImg.width > 0, !own);
    }
    Open(open.state, open.target);
    AllToNormal();
    EXPECT_EQ(ScreenState, ScreenNormal);
    EXPECT_EQ(UnlockTarget, TargetNone);
  }
}

TEST_F(PopupLayerTest, OnlyALongStillPressOnTheBoxDismisses) {
  struct Case {
    const char* name;
    DWORD heldMs;
    int dx, dy;    // pen up relative to pen down
    int downAtX;   // pen down x relative to the box
    bool dismissed;
  };
  const Case cases[] = {
      {"quick tap", 150, 0, 0, 10, false},     {"long press", 300, 0, 0, 10, true},
      {"moved 20 across", 300, 20, 0, 10, false}, {"moved 19 down", 300, 0, 19, 10, true},
      {"let go beside the box", 300, -19, 0, 5, false},
  };
  for (const Case& c : cases) {
    Open(ScreenTask, TargetTasks);
    PopupX = 40;
    PopupY = 100;
    PenX = PopupX + c.downAtX;
    PenY = PopupY + 20;
    EXPECT_TRUE(TouchPopupBox()) << c.name;
    PressTick = GetTickCount() - c.heldMs;
    PenX += c.dx;
    PenY += c.dy;
    DismissNotify();
    EXPECT_EQ(ScreenState == ScreenNormal, c.dismissed) << c.name;
    EXPECT_EQ(UnlockTarget, TargetTasks) << c.name;  // the target stays until the layer has faded
  }
  // A pen down beside the box starts a press of its own: an older long press cannot
  // dismiss through it.
  Open(ScreenTask, TargetTasks);
  PressTick = GetTickCount() - 5000;
  PenX = PopupX - 5;
  EXPECT_FALSE(TouchPopupBox());
  PenX = PopupX + 5;
  DismissNotify();
  EXPECT_EQ(ScreenState, ScreenTask);
}

// ---- with a device: the openers, the agent and the shell --------------------------------

class PopupDeviceTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    ResetPopupState();
  }
  void TearDown() override {
    ResetPopupState();
    LockWnd = nullptr;
    DeviceTest::TearDown();
  }
  void SetText(const WCHAR* key, const WCHAR* name, const void* data, DWORD bytes, DWORD type = REG_SZ) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, name, 0, type, (const BYTE*)data, bytes);
    RegCloseKey(k);
  }
  void SetSz(const WCHAR* key, const WCHAR* name, const std::u16string& text) {
    SetText(key, name, text.c_str(), (DWORD)((text.size() + 1) * 2));
  }
  int BoxHeightFor(int lines, bool more) {
    return ScaleForDisplay(20) + lines * (FontHeight + ScaleForDisplay(5)) + (more ? FontHeight : 0);
  }
};

TEST_F(PopupDeviceTest, MessagePopupTakesWhateverTheExportHolds) {
  const int plainHeight = ScaleForDisplay(120);
  // No export: nothing opens.
  EXPECT_FALSE(LoadMsgGfx(RegKey::SMS));
  // A text of odd length in bytes with no terminator, a sender longer than is shown, no
  // time: it opens (the sender cut, the date line left out).
  std::u16string text = u"Call me back";
  SetText(RegKey::SMS, RegValue::Subject, text.data(), (DWORD)(text.size() * 2 + 1));
  SetSz(RegKey::SMS, RegValue::Sender, std::u16string(300, u'S'));
  ASSERT_TRUE(LoadMsgGfx(RegKey::SMS));
  EXPECT_EQ(ScreenState, ScreenMsg);
  EXPECT_EQ(UnlockTarget, TargetMessage);
  EXPECT_EQ(PopupAlpha, 2);
  EXPECT_EQ(PopupIconSrcX, UnreadSms * NoticeW);
  UnloadMsgGfx();
  // A long text stretches the box, which then sits above the slider.
  std::u16string longText;
  for (int i = 0; i < 40; i++) longText += u"word ";
  SetSz(RegKey::Message, RegValue::Subject, longText);
  SetSz(RegKey::Message, RegValue::Sender, u"Eve");
  FILETIME t = {0x2D6A0000, 0x01DA8E3C};
  SetText(RegKey::Message, RegValue::Time, &t, 8, REG_BINARY);
  MsgType = MsgEmail;
  ASSERT_TRUE(LoadMsgGfx(RegKey::Message));
  EXPECT_GT(BoxImg.height, plainHeight);
  EXPECT_LE(PopupY + BoxImg.height, SliderY);
  EXPECT_EQ(PopupIconSrcX, UnreadEmail * NoticeW);
  UnloadMsgGfx();
  // Without a sender it is not an export.
  HKEY k;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::Message, 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  RegDeleteValueW(k, RegValue::Sender);
  RegCloseKey(k);
  EXPECT_FALSE(LoadMsgGfx(RegKey::Message));
}

TEST_F(PopupDeviceTest, ReminderPopupNamesTheActiveReminder) {
  EXPECT_FALSE(LoadNtGfx());  // no reminders at all
  const std::u16string name = u"A reminder whose name is long";
  SetSz(RegKey::StateReminders, StateValue::Active, name);
  EXPECT_FALSE(LoadNtGfx());  // named, but not there
  SetSz((std::u16string(RegKey::StateReminders) + u"\\" + name).c_str(), u"Description", u"Dentist");
  ASSERT_TRUE(LoadNtGfx());
  EXPECT_EQ(ScreenState, ScreenNotify);
  EXPECT_EQ(UnlockTarget, TargetReminder);
  EXPECT_EQ(std::u16string(ShownReminder), name.substr(0, 19));  // as much as it holds
  EXPECT_EQ(PopupIconSrcX, UnreadReminder * NoticeW);
}

TEST_F(PopupDeviceTest, TaskPopupHasALineATask) {
  EXPECT_FALSE(LoadTaskGfx());  // no export
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, 0), S_OK);
  EXPECT_FALSE(LoadTaskGfx());
  const std::u16string first = std::u16string(RegKey::Tasks) + u"\\1";
  SetSz(first.c_str(), RegValue::Subject, u"Pay the rent");
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, 1), S_OK);
  ASSERT_TRUE(LoadTaskGfx());
  EXPECT_EQ(ScreenState, ScreenTask);
  EXPECT_EQ(UnlockTarget, TargetTasks);
  UnloadTaskGfx();
  // A count no export writes: five lines at most, and "..." for more than five open tasks.
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, 100000), S_OK);
  FontHeight = 40;  // lines high enough to need a stretched box
  UnreadCount[UnreadTask] = 9;
  ASSERT_TRUE(LoadTaskGfx());
  EXPECT_EQ(BoxImg.height, BoxHeightFor(5, true));
}

TEST_F(PopupDeviceTest, MissedCallPopupFromTheCallLog) {
  for (int i = 0; i < 7; i++)
    ASSERT_EQ(dev().Ctl({"calllog", "add", std::to_string(5550000 + i), "--missed"}).status, 0);
  ASSERT_EQ(dev().Ctl({"calllog", "add", "777", "--name", "Answered"}).status, 0);
  FontHeight = 30;
  ASSERT_TRUE(LoadMissedCallGfx(7));
  EXPECT_EQ(ScreenState, ScreenMissedCall);
  EXPECT_EQ(UnlockTarget, TargetMissedCalls);
  EXPECT_EQ(BoxImg.height, BoxHeightFor(5, true));
  EXPECT_EQ(PopupIconSrcX, 0);
  UnloadMissedCallGfx();
  // Fewer calls found than counted: the box keeps the counted lines' height.
  ASSERT_TRUE(LoadMissedCallGfx(4));
  EXPECT_EQ(BoxImg.height, BoxHeightFor(4, false));
}

TEST_F(PopupDeviceTest, UnreadIconTapsOpenOrSelectTheirKind) {
  // The lock window stands in for itself: what UnreadAction posts to it is recorded.
  testsupport::WindowThread lock(kToviClass, kToviTitle);
  LockWnd = lock.hwnd();
  LockNotification = 1;
  UnreadAction(UnreadSms);
  UnreadAction(UnreadReminder);
  ASSERT_TRUE(Eventually([&] { return lock.Count(WM_ShowMessage) == 1 && lock.Count(WM_ShowNotification) == 1; }));
  EXPECT_EQ(UnlockTarget, TargetNone);  // the popups open through the timers
  LockNotification = 0;
  UnreadAction(UnreadEmail);  // without previews: the kind is only chosen
  EXPECT_EQ(UnlockTarget, TargetMessage);
  EXPECT_EQ(MsgType, MsgEmail);
  EXPECT_EQ(NoticeAlpha[UnreadEmail], 32);
  UnreadAction(UnreadVoicemail);  // a target is set: the tap goes back to unlocking
  EXPECT_EQ(UnlockTarget, TargetNone);
  UnreadAction(UnreadVoicemail);
  EXPECT_EQ(UnlockTarget, TargetVoicemail);
  SetUnlockSlider();
  UnreadAction(UnreadTask);  // no task export: no popup, but the target
  EXPECT_EQ(ScreenState, ScreenNormal);
  EXPECT_EQ(UnlockTarget, TargetTasks);
  SetUnlockSlider();
  UnreadCount[UnreadMissedCall] = 1;
  UnreadAction(UnreadMissedCall);  // an empty call log still opens the (empty) popup
  EXPECT_EQ(ScreenState, ScreenMissedCall);
  EXPECT_EQ(UnlockTarget, TargetMissedCalls);
  UnreadAction(99);  // no such kind
}

TEST_F(PopupDeviceTest, DismissingDoesWhatTheSettingsAsk) {
  testsupport::WindowThread agent(kVigil2Class, kVigil2Title);
  ASSERT_EQ(dev().Ctl({"sms", "new", "Ann", "x"}).status, 0);
  ASSERT_EQ(dev().Ctl({"mail", "new", "Work", "Bob", "y"}).status, 0);
  auto dismiss = [&](BYTE state, BYTE type) {
    CreateBlank(BoxImg, Display, 100, 60, 0x20, 1, 32);
    ScreenState = state;
    MsgType = type;
    PopupX = PopupY = 0;
    PenX = PenY = 10;
    TouchPopupBox();
    PressTick = GetTickCount() - 500;
    DismissNotify();
    EXPECT_EQ(ScreenState, ScreenNormal);
  };
  AutoMarkReadSMS = 1;
  dismiss(ScreenMsg, MsgSms);
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_MarkReadMessage) == 1; }));
  // An e-mail marked read also takes the shell's e-mail notification away.
  AutoMarkReadEmail = 1;
  dismiss(ScreenMsg, MsgEmail);
  ASSERT_TRUE(Eventually([&] { return agent.Count(WM_MarkReadMessage) == 2; }));
  EXPECT_TRUE(dev().WaitForEvent("notification removed clsid={A877D65A-239C-47a7-9304-0D347F580408}"))
      << dev().EventsLog();
  // Without marking read, AutoDismissNotification takes the SMS notification away.
  AutoMarkReadSMS = 0;
  AutoDismissNotification = 1;
  dismiss(ScreenMsg, MsgSms);
  EXPECT_TRUE(dev().WaitForEvent("notification removed clsid={A877D65B-239C-47a7-9304-0D347F580408}"))
      << dev().EventsLog();
  EXPECT_EQ(agent.Count(WM_MarkReadMessage), 2u);
  // The missed calls' dismissal clears their counter.
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StatePhone, StateValue::MissedCallCount, 3), S_OK);
  dismiss(ScreenMissedCall, MsgSms);
  DWORD missed = 9;
  RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::StatePhone, StateValue::MissedCallCount, &missed);
  EXPECT_EQ(missed, 0u);
}

}  // namespace
