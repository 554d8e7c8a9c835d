// Sounds, volume, LEDs and the shell's full-screen state on a running device: every
// request is recorded in events.log with what was asked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "hw_probe.h"

using testsupport::Device;

namespace {

// A mono 8-bit wave file of `ms` milliseconds at 8000 Hz.
void WriteWav(const std::string& path, int ms) {
  // Eight bytes per millisecond at one byte a sample, so `samples` is also the byte length of the
  // data: 2000 ms gives 16000, and riffSize 16036. The 36 covers what follows the RIFF size field:
  // "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8).
  uint32_t samples = 8 * (uint32_t)ms, rate = 8000, byteRate = 8000, fmtSize = 16, riffSize = 36 + samples;
  uint16_t pcm = 1, channels = 1, align = 1, bits = 8;
  std::ofstream f(path, std::ios::binary);
  f.write("RIFF", 4).write((char*)&riffSize, 4).write("WAVE", 4);
  f.write("fmt ", 4).write((char*)&fmtSize, 4).write((char*)&pcm, 2).write((char*)&channels, 2);
  f.write((char*)&rate, 4).write((char*)&byteRate, 4).write((char*)&align, 2).write((char*)&bits, 2);
  f.write("data", 4).write((char*)&samples, 4);
  // 0x80 is the middle of the unsigned 8-bit range, so the file is silence.
  std::vector<char> data(samples, (char)0x80);
  f.write(data.data(), (std::streamsize)data.size());
}

class SoundTest : public ::testing::Test {
 protected:
  // The device has to be up first, because the files go under its root. A fatal failure here keeps
  // the test's body from running. The mkdir result is ignored, so a folder that is already there
  // does no harm.
  void SetUp() override {
    dev_ = std::make_unique<Device>(std::vector<std::string>{"--shell", "0"});
    ASSERT_TRUE(dev_->ok());
    std::string folder = dev_->root() + "/fs/Windows";
    mkdir(folder.c_str(), 0755);
    WriteWav(folder + "/Lock.wav", 2000);
    std::ofstream(folder + "/broken.wav") << "not a wave";
  }
  Device& dev() { return *dev_; }
  // Held by pointer so that the device starts in SetUp, where a failed start can be asserted; it
  // ends with the fixture, so no test hears another's sounds.
  std::unique_ptr<Device> dev_;
};

TEST_F(SoundTest, PlaysAreRecordedWithWhatWasAsked) {
  // The lock sound: asynchronous, no default, no interruption.
  EXPECT_TRUE(sndPlaySoundW(u"\\windows\\lock.wav", SND_ASYNC | SND_NODEFAULT | SND_NOSTOP));
  // 0x13 is SND_ASYNC (0x1), SND_NODEFAULT (0x2) and SND_NOSTOP (0x10). The 2000 ms come from the
  // file's length. The log repeats the path as the caller spelled it, although the file on disk is
  // Lock.wav.
  EXPECT_TRUE(dev().WaitForEvent("sound play \\windows\\lock.wav flags=0x13 ms=2000"));
  // While it plays, another NOSTOP sound is refused.
  EXPECT_FALSE(sndPlaySoundW(u"\\Windows\\Lock.wav", SND_ASYNC | SND_NODEFAULT | SND_NOSTOP));
  EXPECT_TRUE(dev().WaitForEvent("sound busy, not played"));
  // A sound without NOSTOP interrupts it.
  EXPECT_TRUE(sndPlaySoundW(u"\\Windows\\Lock.wav", SND_ASYNC | SND_NODEFAULT));
  // Moves the device's clock 2500 ms on, past the end of the 2000 ms sound, so the next NOSTOP
  // request finds nothing playing and is accepted.
  ASSERT_EQ(dev().Ctl({"clock", "advance", "2500"}).status, 0);
  EXPECT_TRUE(sndPlaySoundW(u"\\Windows\\Lock.wav", SND_ASYNC | SND_NODEFAULT | SND_NOSTOP));
  // No NOSTOP here, so it may replace the sound just started; the null name after it then has
  // something to stop.
  EXPECT_TRUE(PlaySoundW(u"\\Windows\\Lock.wav", nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
  EXPECT_TRUE(dev().WaitForEvent("sound stop"));
}

TEST_F(SoundTest, FilesThatCannotBePlayed) {
  EXPECT_FALSE(sndPlaySoundW(u"\\Windows\\missing.wav", SND_ASYNC | SND_NODEFAULT));
  EXPECT_TRUE(dev().WaitForEvent("sound failed: \\Windows\\missing.wav (no such file)"));
  // This file exists, so the refusal comes from its content and not from the lookup.
  EXPECT_FALSE(sndPlaySoundW(u"\\Windows\\broken.wav", SND_ASYNC | SND_NODEFAULT));
  EXPECT_TRUE(dev().WaitForEvent("(not a wave file)"));
  // Without SND_NODEFAULT the default sound stands in.
  EXPECT_TRUE(sndPlaySoundW(u"\\Windows\\missing.wav", SND_ASYNC));
  EXPECT_TRUE(dev().WaitForEvent("sound default for \\Windows\\missing.wav"));
  // A path leaving the device's files is no sound at all.
  EXPECT_FALSE(sndPlaySoundW(u"\\..\\..\\etc\\passwd", SND_ASYNC | SND_NODEFAULT));
  // An alias names a system sound instead of a file, and is refused even though SND_NODEFAULT is
  // not given.
  EXPECT_FALSE(PlaySoundW(u"SystemStart", nullptr, SND_ALIAS));
}

TEST_F(SoundTest, VolumeAndBeep) {
  DWORD v = 0;
  ASSERT_EQ(waveOutGetVolume(nullptr, &v), (MMRESULT)MMSYSERR_NOERROR);
  // Each 16-bit half is one channel's volume, so a fresh device has both at full. The 0x40004000
  // set next is about a quarter on each side.
  EXPECT_EQ(v, 0xFFFFFFFFu);
  ASSERT_EQ(waveOutSetVolume(nullptr, 0x40004000), (MMRESULT)MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutGetVolume(nullptr, &v), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_EQ(v, 0x40004000u);
  EXPECT_TRUE(dev().WaitForEvent("sound volume 0x40004000"));
  // A null handle means the device's own volume; a made-up handle must be told apart from it.
  EXPECT_EQ(waveOutGetVolume(reinterpret_cast<HWAVEOUT>(1), &v), (MMRESULT)MMSYSERR_BADDEVICEID);
  EXPECT_TRUE(MessageBeep(1));
  EXPECT_TRUE(dev().WaitForEvent("sound beep type=0x1"));
}

TEST_F(SoundTest, VibratorAndLeds) {
  NLED_COUNT_INFO count{};
  ASSERT_TRUE(NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count));
  EXPECT_EQ(count.cLeds, 2u);
  NLED_SUPPORTS_INFO sup{};
  sup.LedNum = 1;
  ASSERT_TRUE(NLedGetDeviceInfo(NLED_SUPPORTS_INFO_ID, &sup));
  EXPECT_EQ(sup.lCycleAdjust, -1) << "LED 1 is the vibrator";
  NLED_SETTINGS_INFO s{};
  // `s` is filled once and then changed field by field, so each later request keeps whatever the
  // earlier steps left in it.
  s.LedNum = 1;
  s.OffOnBlink = 1;
  ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &s));
  EXPECT_TRUE(dev().WaitForEvent("vibrate on"));
  NLED_SETTINGS_INFO now{};
  now.LedNum = 1;
  // Read back into a separate record, so the answer comes from the device and not from what was
  // just sent.
  ASSERT_TRUE(NLedGetDeviceInfo(NLED_SETTINGS_INFO_ID, &now));
  EXPECT_EQ(now.OffOnBlink, 1);
  s.OffOnBlink = 0;
  ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &s));
  EXPECT_TRUE(dev().WaitForEvent("vibrate off"));
  s.LedNum = 0;
  s.OffOnBlink = 2;
  s.TotalCycleTime = 1000;
  s.OnTime = 500;
  ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &s));
  EXPECT_TRUE(dev().WaitForEvent("led 0 blink total=1000 on=500"));
  // With two LEDs the valid numbers are 0 and 1. The blink settings are still the accepted ones,
  // so only the number can cause the refusal; the next case turns that round, with LED 0 and a
  // mode past 2.
  s.LedNum = 7;
  EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &s));
  s.LedNum = 0;
  s.OffOnBlink = 3;
  EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &s));
}

TEST_F(SoundTest, FullScreenStatePerWindow) {
  hwtest::ProbeWindow probe;
  ASSERT_TRUE(SHFullScreen(probe.hwnd, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  EXPECT_TRUE(dev().WaitForEvent("taskbar hidden, sip hidden, start hidden"));
  char line[96];
  snprintf(line, sizeof line, "0x%llX taskbar=hidden sip=hidden start=hidden\n",
           (unsigned long long)(uintptr_t)probe.hwnd);
  // The whole output is compared, so the probe's line must be the only one listed.
  EXPECT_EQ(dev().Ctl({"shell"}).out, line);
  // Nothing is said about the SIP button, so it must stay hidden: a call changes only the parts
  // its flags name.
  ASSERT_TRUE(SHFullScreen(probe.hwnd, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON));
  snprintf(line, sizeof line, "0x%llX taskbar=shown sip=hidden start=shown\n",
           (unsigned long long)(uintptr_t)probe.hwnd);
  EXPECT_EQ(dev().Ctl({"shell"}).out, line);
  // Showing and hiding the same part in one call contradicts itself and is refused.
  EXPECT_FALSE(SHFullScreen(probe.hwnd, SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(ShellProgram, MakesTheWindowsTheSuiteLooksFor) {
  // Built here with the default arguments, because the fixture above turns off the shell this test
  // is about.
  Device dev;
  ASSERT_TRUE(dev.ok());
  ASSERT_TRUE(dev.WaitForWindow("DesktopExplorerWindow"));
  ASSERT_TRUE(dev.WaitForWindow("HHTaskBar"));
  ASSERT_TRUE(dev.WaitForWindow("menu_worker"));
  HWND desktop = GetDesktopWindow();
  EXPECT_EQ(desktop, FindWindowW(u"DesktopExplorerWindow", nullptr));
  EXPECT_NE(FindWindowW(u"menu_worker", nullptr), nullptr);
  EXPECT_TRUE(testsupport::Eventually([&] { return dev.Ctl({"foreground"}).out == "DesktopExplorerWindow\n"; }));
  // The home screen is painted: the task bar black along the top, the wallpaper below.
  EXPECT_TRUE(testsupport::Eventually([&] { return dev.Ctl({"pixel", "240", "400"}).out == "16 48 99\n"; }));
  // Black alone could also be a frame not painted yet; the check gains its meaning from the
  // wallpaper colour seen just before.
  EXPECT_EQ(dev.Ctl({"pixel", "4", "4"}).out, "0 0 0\n");
}

}  // namespace
