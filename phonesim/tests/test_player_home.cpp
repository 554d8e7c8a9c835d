// The music player's stand-in (muzo.exe) and the maker's home screen (manila.exe) as the
// suite meets them: the player's window and registry state under `ctl music` and its
// WM_COMMANDs, and a home-screen window that `ctl shell restart-home` replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe_util.h"
#include "tovi_protocol.h"

using namespace testsupport;

namespace {

class PlayerAndHome : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(dev().Install());
  }
  std::string Title() {
    WCHAR t[MAX_PATH] = {0};
    RegistryGetString(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::CurrentTitle, t, MAX_PATH);
    return Utf16ToUtf8(t);
  }
  DWORD Status() {
    DWORD s = 99;
    RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MuzoStatus, &s);
    return s;
  }
  bool TitleIs(const std::string& t) {
    return Eventually([&] { return Title() == t; });
  }
};

TEST_F(PlayerAndHome, ThePlayerPlaysPausesAndGoesThroughWhatItPlayed) {
  ASSERT_EQ(dev().Ctl({"music", "play", "Blue Song", "The Band"}).status, 0) << dev().EventsLog();
  EXPECT_EQ(Title(), "The Band - Blue Song");
  EXPECT_EQ(Status(), 0u);
  HWND player = FindWindowW(kMuzoClass, kMuzoTitle);
  ASSERT_TRUE(player);
  // Started for the music, it stays out of the way.
  EXPECT_NE(GetForegroundWindow(), player);
  ASSERT_EQ(dev().Ctl({"music", "play", "Second"}).status, 0);  // the running player takes it
  EXPECT_EQ(FindWindowW(kMuzoClass, kMuzoTitle), player);

  PostMessageW(player, WM_COMMAND, kMuzoPlayPause, 0);
  EXPECT_TRUE(Eventually([&] { return Status() == 1; }));
  EXPECT_TRUE(dev().WaitForEvent("muzo pause"));
  PostMessageW(player, WM_COMMAND, kMuzoNext, 0);
  EXPECT_TRUE(TitleIs("The Band - Blue Song"));  // round to the first again
  PostMessageW(player, WM_COMMAND, kMuzoPrevious, 0);
  EXPECT_TRUE(TitleIs("Second"));
  PostMessageW(player, WM_COMMAND, kMuzoSetVolume, 150);
  PostMessageW(player, WM_COMMAND, kMuzoVolumeDone, 0);
  EXPECT_TRUE(dev().WaitForEvent("muzo volume 100"));
  DWORD volume = 0;
  RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MusicVolume, &volume);
  EXPECT_EQ(volume, 100u);

  ASSERT_EQ(dev().Ctl({"music", "stop"}).status, 0);
  EXPECT_EQ(Title(), "");
  EXPECT_NE(Status(), 0u);
  // Closed, it leaves nothing playing behind and ends well.
  ASSERT_EQ(dev().Ctl({"music", "play", "Third"}).status, 0);
  PostMessageW(player, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Eventually([&] { return !IsWindow(player); }));
  EXPECT_EQ(Title(), "");
  EXPECT_EQ(dev().Ctl({"music", "stop"}).status, 0);  // nothing to stop
  EXPECT_EQ(dev().Ctl({"music", "pause"}).status, 2);
}

// WM_SETFOCUS with wParam 1 (what the lock screen sends at unlock) brings it forward.
TEST_F(PlayerAndHome, ThePlayerComesForwardWhenAsked) {
  ASSERT_EQ(dev().Ctl({"music", "play", "Song"}).status, 0);
  HWND player = FindWindowW(kMuzoClass, kMuzoTitle);
  ASSERT_TRUE(player);
  SendMessageW(player, WM_SETFOCUS, 1, 0);
  EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == player; }));
}

TEST_F(PlayerAndHome, TheHomeScreenIsReplacedByANewWindowOnRestart) {
  CtlResult first = dev().Ctl({"shell", "restart-home"});
  ASSERT_EQ(first.status, 0) << first.err;
  HWND a = FindWindowW(u"Manila", nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(first.out, (std::string)[&] {
    char b[32];
    snprintf(b, sizeof b, "0x%llX\n", (unsigned long long)(uintptr_t)a);
    return std::string(b);
  }());
  EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == a; }));
  CtlResult second = dev().Ctl({"shell", "restart-home"});
  ASSERT_EQ(second.status, 0) << second.err;
  HWND b = FindWindowW(u"Manila", nullptr);
  EXPECT_TRUE(b && b != a);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == b; }));
  // Closed, the desktop is the home screen again.
  PostMessageW(b, WM_CLOSE, 0, 0);
  EXPECT_TRUE(dev().WaitForEvent("exit \"\\\\Windows\\\\manila.exe\""));
  EXPECT_TRUE(Eventually([&] { return GetForegroundWindow() == GetDesktopWindow(); }));
}

}  // namespace
