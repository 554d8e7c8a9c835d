// The popups on the simulated phone with the real lock screen: a new SMS previewed while
// locked (with the real agent), opened by the slide or marked read by a long press; the
// missed calls of the call log behind their unread icon; a reminder whose dismissal
// closes the shell's bubble.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lock_e2e_support.h"

namespace {

using locke2e::Eventually;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

class PopupE2eTest : public locke2e::ToviDeviceTest {
 protected:
  // The last popup the lock screen opened (its DebugOn line).
  bool ReadPopup(Box* b) {
    std::string log = ToviLog();
    size_t at = log.rfind("Popup ");
    return at != std::string::npos && sscanf(log.c_str() + at, "Popup %d,%d %dx%d", &b->x, &b->y, &b->w, &b->h) == 4;
  }
  Box WaitPopup() {
    Box b;
    EXPECT_TRUE(Eventually([&] { return ReadPopup(&b); }, 15)) << ToviLog();
    return b;
  }
  void LongPressOn(const Box& b) { Press(b.x + b.w / 2, b.y + b.h / 2, 400); }
  DWORD Counter(const WCHAR* key, const WCHAR* value) {
    DWORD n = 0xFFFF;
    RegistryGetDWORD(HKEY_CURRENT_USER, key, value, &n);
    return n;
  }
  // The agent runs for real and shows the lock screen; a new SMS reaches it through its
  // watch on the state store's counter.
  // With countToldAgain the agent also hears of the count by message, as a second watch
  // would tell it.
  void LockedWithANewSms(bool countToldAgain = false) {
    SetByte(RegValue::LockNotification, 1);
    SetByte(RegValue::ShowSMSPreview, 1);
    ASSERT_EQ(dev().Ctl({"run", "\\Program Files\\Tovi\\Vigil2.exe", "-show"}).status, 0);
    ASSERT_TRUE(LogHas("Vigil Locked: 1", 20)) << ToviLog() << dev().EventsLog();
    ASSERT_EQ(dev().Ctl({"sms", "new", "Ann", "Hello there"}).status, 0);
    if (countToldAgain) {
      ASSERT_TRUE(PostMessageW(FindWindowW(kVigil2Class, kVigil2Title), WM_CHANGE_MESSAGINGSMSUNREAD, 1, 0));
    }
    ASSERT_TRUE(LogHas("Message loading gfx", 15)) << ToviLog();
    EXPECT_TRUE(LogHas("Msg Ann(11 characters)")) << ToviLog();
  }
};

TEST_F(PopupE2eTest, NewSmsPreviewMarkedReadByALongPress) {
  SetByte(RegValue::AutoMarkReadSMS, 1);
  LockedWithANewSms();
  Box b = WaitPopup();
  ASSERT_GT(b.w, 0);
  EXPECT_EQ(Counter(RegKey::StateSmsUnread, StateValue::Count), 1u);
  // A quick tap keeps it; a long press dismisses it and the agent marks the SMS read.
  Press(b.x + b.w / 2, b.y + b.h / 2, 100);
  LongPressOn(b);
  ASSERT_TRUE(LogHas("Dismiss Notify 12")) << ToviLog();
  EXPECT_EQ(ToviLog().find("Dismiss Notify 12"), ToviLog().rfind("Dismiss Notify 12"));
  EXPECT_TRUE(dev().WaitForEvent("message flags store=\"SMS\" id=1 flags=0x1")) << dev().EventsLog();
  EXPECT_TRUE(Eventually([&] { return Counter(RegKey::StateSmsUnread, StateValue::Count) == 0; }));
  EXPECT_TRUE(LogHas("Msg Unloading gfx")) << ToviLog();
}

// The agent told of the count a second time while the preview loads (its export runs
// again meanwhile) still shows the preview.
TEST_F(PopupE2eTest, ACountToldTwiceWhileThePreviewLoadsStillShowsIt) {
  LockedWithANewSms(true);
  EXPECT_GT(WaitPopup().w, 0) << ToviLog();
}

TEST_F(PopupE2eTest, SlidingOnTheSmsPopupOpensThatMessage) {
  LockedWithANewSms();
  WaitPopup();
  ASSERT_TRUE(LogHas("WM_CHANGE_MESSAGINGSMSUNREAD 1")) << ToviLog();
  DragKnobToTheEnd();
  // The agent opens the newest unread SMS in the messaging program.
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\tmail.exe\" \"-service \\\"SMS\\\" -message 1\"", 15))
      << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForEvent("tmail shows store=\"SMS\" id=1 from=\"Ann\" subject=\"Hello there\""))
      << dev().EventsLog();
  EXPECT_EQ(dev().Ctl({"wait-foreground", "tmail", "10"}).status, 0) << dev().Ctl({"windows"}).out;
  EXPECT_TRUE(dev().WaitForEvent("notification removed clsid={A877D65B-239C-47a7-9304-0D347F580408}"))
      << dev().EventsLog();
}

TEST_F(PopupE2eTest, MissedCallsFromTheCallLogBehindTheirIcon) {
  locke2e::FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"calllog", "add", "5551234", "--missed", "--name", "Ann"}).status, 0);
  ASSERT_EQ(dev().Ctl({"calllog", "add", "777", "--name", "Answered"}).status, 0);
  ASSERT_EQ(dev().Ctl({"calllog", "add", "5550001", "--missed"}).status, 0);
  ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, RegKey::StatePhone, StateValue::MissedCallCount, 2), S_OK);
  ASSERT_TRUE(PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_CHANGE_PHONEMISSEDCALLS, 2, 0));
  ASSERT_TRUE(LogHas("WM_CHANGE_PHONEMISSEDCALLS 2")) << ToviLog();
  int x, top, bottom, w;
  ASSERT_TRUE(ReadNotices(&x, &top, &bottom, &w)) << ToviLog();
  // The only kind with a count is the first icon of the row.
  Press(x + w / 2, (top + bottom) / 2, 100);
  ASSERT_TRUE(LogHas("MissedCall loading gfx End 2")) << ToviLog();
  Box b = WaitPopup();
  LongPressOn(b);
  ASSERT_TRUE(LogHas("Dismiss Notify 14")) << ToviLog();
  EXPECT_TRUE(Eventually([&] { return Counter(RegKey::StatePhone, StateValue::MissedCallCount) == 0; }));
}

TEST_F(PopupE2eTest, DismissingTheReminderClosesTheShellsBubble) {
  SetByte(RegValue::LockNotification, 1);  // the dismissal settings count only with it
  SetByte(RegValue::AutoDismissNotification, 1);
  locke2e::FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"reminder", "add", "Dentist", "--at", "2024-05-01T10:30"}).status, 0);
  ASSERT_TRUE(PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_ShowNotification, 1, 0));
  ASSERT_TRUE(LogHas("Nt loading gfx")) << ToviLog();
  Box b = WaitPopup();
  LongPressOn(b);
  EXPECT_TRUE(dev().WaitForEvent("notification dismissed clsid={15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD} id=1"))
      << dev().EventsLog() << ToviLog();
  EXPECT_TRUE(dev().WaitForEvent("reminder dismissed")) << dev().EventsLog();
  WCHAR active[32];
  EXPECT_NE(RegistryGetString(HKEY_CURRENT_USER, RegKey::StateReminders, StateValue::Active, active, 32), S_OK);
  EXPECT_TRUE(LogHas("Nt Unloading gfx")) << ToviLog();
}

TEST_F(PopupE2eTest, SlidingOnTheReminderShowsTheShellsBubbleAgain) {
  SetByte(RegValue::LockNotification, 1);
  locke2e::FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"reminder", "add", "Dentist"}).status, 0);
  ASSERT_TRUE(PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_ShowNotification, 1, 0));
  WaitPopup();
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent(
      "notification update clsid={15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD} id=1 mask=0x200 flags=0x38"))
      << dev().EventsLog() << ToviLog();
}

// Without the previews a tap on the e-mail icon only chooses it; the slide opens the inbox
// of the account of the last e-mail, its name one quoted argument without its own quotes.
TEST_F(PopupE2eTest, TheEmailIconsTargetOpensTheLastAccountsInbox) {
  locke2e::FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(dev().Ctl({"mail", "new", "My \"Mail\"", "Eve", "Lunch"}).status, 0);
  ASSERT_TRUE(PostMessageW(FindWindowW(kToviClass, kToviTitle), WM_CHANGE_MESSAGINGTOTALEMAILUNREAD, 1, 0));
  ASSERT_TRUE(LogHas("WM_CHANGE_MESSAGINGTOTALEMAILUNREAD 1")) << ToviLog();
  int x, top, bottom, w;
  ASSERT_TRUE(ReadNotices(&x, &top, &bottom, &w)) << ToviLog();
  Press(x + w / 2, (top + bottom) / 2, 100);
  ASSERT_TRUE(LogHas("UnreadAction 4")) << ToviLog();
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent("tmail started -service \"My Mail\" -open \"inbox\"", 15)) << dev().EventsLog();
  EXPECT_EQ(agent.Count(WM_OpenMessage), 0);
}

// A program in the SMS launcher slot takes the place of the messaging program, also
// with the previews on.
TEST_F(PopupE2eTest, TheLauncherSlotOpensTheSmsPopupsTarget) {
  SetByte(RegValue::LockNotification, 1);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::PixaEXE, u"2File", u"\\Windows\\probe.exe"), S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::PixaEXE, u"2Parameters", u"-hide"), S_OK);
  locke2e::FakeAgent agent;
  StartLocked(agent);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::SMS, RegValue::Subject, u"Hi"), S_OK);
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::SMS, RegValue::Sender, u"Ann"), S_OK);
  HWND tovi = FindWindowW(kToviClass, kToviTitle);
  ASSERT_TRUE(PostMessageW(tovi, WM_CHANGE_MESSAGINGSMSUNREAD, 1, 0));
  ASSERT_TRUE(PostMessageW(tovi, WM_ShowMessage, 0, 0));
  WaitPopup();
  DragKnobToTheEnd();
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\probe.exe\" \"-hide\"", 15)) << dev().EventsLog();
  EXPECT_EQ(agent.Count(WM_OpenMessage), 0);
}

}  // namespace
