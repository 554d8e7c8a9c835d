// `phonesim start --window` on an X server (an Xvfb of the test's own when none is set):
// the window opens with the screen's size, shows the frame buffer, and a click in it
// reaches the foreground program as a tap. Needs Xvfb and xdotool (installed by
// scripts/setup); the window's pixels are read back through X.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ce.h"
#include "device_fixture.h"
#include "hw_probe.h"
// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using testsupport::Device;

namespace {

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

bool Have(const char* tool) { return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// An X server of our own for the test, unless one is given. Xvfb picks a free display
// itself (-displayfd), so test runs side by side never take the same one.
class XServer {
 public:
  XServer() {
    if (getenv("DISPLAY") && *getenv("DISPLAY")) {
      ok_ = true;
      return;
    }
    if (!Have("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             (char*)nullptr);
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 15000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ok_ = true;
  }
  ~XServer() { Stop(); }
  bool ok() const { return ok_; }

 private:
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      unsetenv("DISPLAY");
    }
  }
  pid_t pid_ = -1;
  bool ok_ = false;
};

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// One pixel of a window as 0xRRGGBB, read from the X server (0xFFFFFFFF when it cannot
// be read, for example before the window is mapped).
uint32_t WindowPixel(unsigned long window, int x, int y) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0xFFFFFFFF;
  XSetErrorHandler(IgnoreXError);
  uint32_t rgb = 0xFFFFFFFF;
  if (XImage* im = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
    unsigned long p = XGetPixel(im, 0, 0);
    auto channel = [p](unsigned long mask) -> uint32_t {
      if (!mask) return 0;
      unsigned long v = (p & mask) / (mask & ~(mask << 1));  // shifted down to bit 0
      unsigned long top = mask / (mask & ~(mask << 1));       // the channel's largest value
      return (uint32_t)(v * 255 / top);
    };
    rgb = channel(im->red_mask) << 16 | channel(im->green_mask) << 8 | channel(im->blue_mask);
    XDestroyImage(im);
  }
  XCloseDisplay(d);
  return rgb;
}

TEST(DesktopWindow, ShowsTheScreenAndTakesClicksAsTaps) {
  if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "no X server and no Xvfb";
  Device dev({"--window", "--shell", "0"});
  ASSERT_TRUE(dev.ok());
  hwtest::ProbeWindow probe;
  ASSERT_NE(probe.hwnd, nullptr);
  // Something recognisable on the screen: a red square at (100, 100)..(140, 140).
  RawFrameBufferInfo info{};
  ASSERT_GT(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  uint16_t* fb = static_cast<uint16_t*>(info.pFramePointer);
  for (int y = 100; y < 140; y++)
    for (int xx = 100; xx < 140; xx++) fb[y * info.cxPixels + xx] = 0xF800;

  std::string title = "phonesim - " + dev.root();
  std::string wid;
  ASSERT_TRUE(testsupport::Eventually(
      [&] {
        wid = Shell("xdotool search --name '" + title + "' 2>/dev/null | head -1");
        return !wid.empty();
      },
      15))
      << "the window did not open";
  wid.pop_back();
  std::string geometry = Shell("xdotool getwindowgeometry " + wid);
  EXPECT_NE(geometry.find("480x800"), std::string::npos) << geometry;

  // The window shows the frame buffer (within a few refreshes), and only where it is drawn.
  unsigned long window = std::stoul(wid);
  EXPECT_TRUE(testsupport::Eventually([&] { return WindowPixel(window, 120, 120) == 0xFF0000u; }, 10))
      << "the red square is not in the window: " << std::hex << WindowPixel(window, 120, 120);
  EXPECT_NE(WindowPixel(window, 150, 120), 0xFF0000u);
  EXPECT_NE(WindowPixel(window, 120, 95), 0xFF0000u);

  ASSERT_EQ(system(("xdotool mousemove --window " + wid + " 120 130 click 1").c_str()), 0);
  ASSERT_TRUE(hwtest::PumpUntil([] { return hwtest::Count(WM_LBUTTONUP) > 0; }));
  ASSERT_GE(hwtest::Log().size(), 2u);
  EXPECT_EQ(hwtest::Log().front().msg, (UINT)WM_LBUTTONDOWN);
  EXPECT_EQ(hwtest::Log().front().lParam, MAKELPARAM(120, 130));
  EXPECT_EQ(hwtest::Log().back().lParam, MAKELPARAM(120, 130));

  // Keys of the keyboard are the phone's.
  hwtest::Log().clear();
  ASSERT_EQ(system(("xdotool windowfocus --sync " + wid + " key --window " + wid + " F1").c_str()), 0);
  ASSERT_TRUE(hwtest::PumpUntil([] { return hwtest::Count(WM_KEYUP) > 0; }));
  EXPECT_EQ(hwtest::Log().front().wParam, (WPARAM)VK_TSOFT1);
}

// A mono 8-bit wave file: `ms` milliseconds of a square wave at 8000 Hz.
void WriteWav(const std::string& path, int ms) {
  uint32_t samples = 8 * (uint32_t)ms, rate = 8000, byteRate = 8000, fmtSize = 16, riffSize = 36 + samples;
  uint16_t pcm = 1, channels = 1, align = 1, bits = 8;
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite("RIFF", 1, 4, f), fwrite(&riffSize, 4, 1, f), fwrite("WAVE", 1, 4, f);
  fwrite("fmt ", 1, 4, f), fwrite(&fmtSize, 4, 1, f), fwrite(&pcm, 2, 1, f), fwrite(&channels, 2, 1, f);
  fwrite(&rate, 4, 1, f), fwrite(&byteRate, 4, 1, f), fwrite(&align, 2, 1, f), fwrite(&bits, 2, 1, f);
  fwrite("data", 1, 4, f), fwrite(&samples, 4, 1, f);
  for (uint32_t i = 0; i < samples; i++) fputc((i / 10) % 2 ? 0xE0 : 0x20, f);
  fclose(f);
}

// SDL's "disk" audio driver writes what it plays to a file: the sound a program asks for
// comes out of the desktop window's audio.
TEST(DesktopWindow, PlaysTheDevicesSounds) {
  if (!Have("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  XServer x;
  if (!x.ok()) GTEST_SKIP() << "no X server and no Xvfb";
  char tmpl[] = "/tmp/h5audioXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string out = std::string(tmpl) + "/out.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  Device dev({"--window", "--shell", "0"});
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_TRUE(dev.ok());
  std::string folder = dev.root() + "/fs/Windows";
  mkdir(folder.c_str(), 0755);
  WriteWav(folder + "/tone.wav", 300);
  // The window attaches its audio once it is up.
  ASSERT_TRUE(testsupport::Eventually(
      [&] { return !Shell("xdotool search --name 'phonesim - " + dev.root() + "' 2>/dev/null").empty(); }, 15));
  // The window may attach its audio a little after it shows: ask again now and then.
  int polls = 0;
  bool heard = testsupport::Eventually(
      [&] {
        if (polls++ % 100 == 0) sndPlaySoundW(u"\\Windows\\tone.wav", SND_ASYNC);
        // The tone's own samples, not just silence from an opened device.
        FILE* f = fopen(out.c_str(), "rb");
        if (!f) return false;
        int c, loud = 0;
        while ((c = fgetc(f)) != EOF) loud += c == 0xE0;
        fclose(f);
        return loud > 100;
      },
      10);
  EXPECT_TRUE(heard) << "nothing reached the audio output";
  EXPECT_TRUE(dev.WaitForEvent("sound play \\Windows\\tone.wav"));
  unlink(out.c_str());
  rmdir(tmpl);
}

}  // namespace
