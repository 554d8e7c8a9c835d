// The device's display: the shared frame buffer, the orientation, the DirectDraw surface
// epoch, the panel's power and the programs' grabs of the hardware keys.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "cedisplay.h"
#include "ceuser.h"
#include "display/device_config.h"
#include "display/hw_ops.h"
#include "hardware.h"
#include "server.h"
#include "state_page.h"
#include "window_sdl.h"

namespace sim {

namespace {

// The display area's state (daemon loop thread only).
struct DisplayGlobals {
  platform::DeviceConfig config;
  // One of the DMDO_ values 0, 1, 2 or 4; OnRotate lets no other value in.
  int orientation = 0;
  // Grows by one with each real rotation and each lose-surface request, so a program that
  // remembers an older number can tell that its surfaces are gone.
  uint32_t surfaceEpoch = 1;
  int panelPower = VideoPowerOn;
  std::map<Client*, uint64_t> keyGrabs;  // program -> when it grabbed (the newest wins)
  // Raised before it is stored, so the first grab gets 1 and every stored number is above the 0
  // that KeyGrabber starts from.
  uint64_t grabSeq = 0;
};
DisplayGlobals g;

// Programs read the display's state from the state page: every change is there before
// the answer to the request that made it.
void Publish() {
  // Without a mapped state page there is nothing to publish, and the globals alone carry the
  // state.
  if (wire::DevicePage* p = StatePage()) {
    StoreToPage(p->orientation, (uint32_t)g.orientation);
    StoreToPage(p->surfaceEpoch, g.surfaceEpoch);
    StoreToPage(p->panelPower, (uint32_t)g.panelPower);
  }
}

// Sizes the shared file for the unrotated panel at two bytes a pixel: 480x800 gives 768000 bytes.
// A failure is reported and logged, and Init carries on.
void MakeFrameBuffer(const std::string& root) {
  std::string path = root + "/framebuffer";
  size_t bytes = (size_t)g.config.width * g.config.height * 2;
  int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  // A fresh device starts black; the old contents of a restarted device are stale.
  if (fd < 0 || ftruncate(fd, 0) != 0 || ftruncate(fd, (off_t)bytes) != 0) {
    fprintf(stderr, "phonesim: cannot make %s (%s)\n", path.c_str(), strerror(errno));
    LogEvent("display frame buffer could not be made: %s", strerror(errno));
  }
  // The descriptor served only to set the size; the file keeps its length after the close.
  if (fd >= 0) close(fd);
}

void OnState(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  reply.u32((uint32_t)g.orientation).u32(g.surfaceEpoch).u32((uint32_t)g.panelPower);
}

// Asking for the orientation already set succeeds without a new epoch or a broadcast, so programs
// don't lose their surfaces for nothing.
void OnRotate(Client&, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t o = req.u32();
  // The orientations are not a plain range: 3 lies between valid values and is still refused.
  if (req.failed() || (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270)) {
    reply.i32(DISP_CHANGE_BADMODE);
    return;
  }
  if ((int)o != g.orientation) {
    g.orientation = (int)o;
    // A mode change takes the surfaces away, as the display driver does.
    g.surfaceEpoch++;
    // Must come before the broadcast: a program that answers WM_SETTINGCHANGE by reading the state
    // page has to find the new orientation and epoch there.
    Publish();
    LogEvent("display rotate %u", o);
    BroadcastToAllTopLevel(WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  }
  reply.i32(DISP_CHANGE_SUCCESSFUL);
}

// Takes the surfaces away as a rotation does, but leaves the orientation alone and sends no
// WM_SETTINGCHANGE.
void OnLoseSurface(Client&, uint32_t, wire::Reader&, wire::Writer& reply) {
  g.surfaceEpoch++;
  Publish();
  LogEvent("display surfaces lost");
  reply.u32(g.surfaceEpoch);
}

void OnPanelPower(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  uint32_t state = req.u32();
  // Every state other than VideoPowerOn counts as off, so panelPower holds just these two values
  // and the comparison below sees only real changes.
  int p = state == VideoPowerOn ? VideoPowerOn : VideoPowerOff;
  if (p != g.panelPower) {
    g.panelPower = p;
    Publish();
    LogEvent("display panel %s (pid %u)", p == VideoPowerOn ? "on" : "off", ClientPid(from));
  }
  reply.u32(1);
}

// A program has at most one entry, whichever way it grabbed. A repeated grab keeps its old place
// in the order, and one release ends it; the second word only chooses the name in the log.
void OnKeyGrab(Client& from, uint32_t, wire::Reader& req, wire::Writer& reply) {
  bool on = req.u32() != 0;
  uint32_t how = req.u32();
  const char* via = how ? "AllKeys" : "GX";
  auto it = g.keyGrabs.find(&from);
  if (on && it == g.keyGrabs.end()) {
    g.keyGrabs[&from] = ++g.grabSeq;
    LogEvent("keys grabbed by pid %u (%s)", ClientPid(from), via);
  } else if (!on && it != g.keyGrabs.end()) {
    g.keyGrabs.erase(it);
    LogEvent("keys released by pid %u (%s)", ClientPid(from), via);
  }
  reply.u32(1);
}

// The map is keyed by Client pointers, so the entry has to go with its program; otherwise
// KeyGrabber could hand out a pointer to a client that has ended.
void OnClientGone(Client& c) {
  auto it = g.keyGrabs.find(&c);
  if (it != g.keyGrabs.end()) {
    g.keyGrabs.erase(it);
    LogEvent("keys released: pid %u ended", ClientPid(c));
  }
}

}  // namespace

// The program with the highest grab number, or null when nobody holds the keys. If A grabbed as 1
// and B as 2, B is returned; once B releases, A is again.
Client* KeyGrabber() {
  Client* newest = nullptr;
  uint64_t when = 0;
  for (auto& [c, seq] : g.keyGrabs)
    if (seq > when) newest = c, when = seq;
  return newest;
}

namespace {

// The order matters: the configuration gives the frame buffer its size, and the state is published
// after the reset so the page doesn't show values of an earlier run.
void Init(const std::string& root) {
  g = DisplayGlobals();
  g.config = platform::ReadDeviceConfig(root);
  MakeFrameBuffer(root);
  Publish();
  LogEvent("display %dx%d %d dpi %s%s%s", g.config.width, g.config.height, g.config.dpi,
           g.config.rawFormat == 2 ? "rgb555" : g.config.rawFormat == 3 ? "format3" : "rgb565",
           g.config.ddraw ? " ddraw" : "", g.config.gx ? " gx" : "");
  using enum Field;
  // The field lists name what each handler reads from its request, in the same order; change the
  // two together.
  RegisterOp(wire::OpDisplayState, OnState, {});
  RegisterOp(wire::OpDisplayRotate, OnRotate, {U32});
  RegisterOp(wire::OpDisplayLoseSurface, OnLoseSurface, {});
  RegisterOp(wire::OpDisplayPanelPower, OnPanelPower, {U32});
  RegisterOp(wire::OpDisplayKeyGrab, OnKeyGrab, {U32, U32});
}

Module displayModule("display", Init);
ClientGone displayGone(OnClientGone);

// The phone's own programs ship beside phonesim; the device sees them in \Windows.
std::string BinDir() {
  char buf[PATH_MAX];
  // readlink writes no terminating zero, so one byte of the buffer is kept back for it.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string p = buf;
  // Cuts at the last slash: /opt/sim/phonesim becomes /opt/sim.
  return p.substr(0, p.rfind('/'));
}

// At boot, once the loop serves: the desktop window (with --window) and the shell
// (unless shell=0), each its own process.
void BootTask() {
  // The loop may call its tasks again and again; this flag lets the body run once per process.
  static bool booted = false;
  if (booted) return;
  booted = true;
  std::string root = DeviceRoot(), bin = BinDir();
  if (g.config.window) {
    pid_t pid = fork();
    if (pid == 0) {
      std::string self = bin + "/phonesim";
      // Replaces the child with the ctl verb that CtlWindow serves; it returns only if the program
      // could not be started.
      execl(self.c_str(), self.c_str(), "ctl", "--root", root.c_str(), "window", (char*)nullptr);
      // _exit rather than exit, so the child neither runs the daemon's exit handlers nor flushes
      // its copied output buffers.
      _exit(127);
    }
    if (pid < 0) LogEvent("display window could not be started");
  }
  if (g.config.shell) {
    std::string folder = root + "/fs/Windows", link = folder + "/shell.exe";
    mkdir(folder.c_str(), 0755);
    // symlink refuses a name that exists, so a link left by an earlier boot is removed first; the
    // new one then points to the present program folder.
    unlink(link.c_str());
    if (symlink((bin + "/shell.exe").c_str(), link.c_str()) != 0)
      LogEvent("shell.exe could not be laid out: %s", strerror(errno));
    SpawnProgram(u"\\Windows\\shell.exe", u"");
  }
}

LoopTask bootTask(BootTask);

// ---- ctl verbs ----

int CtlRotate(int argc, char** argv) {
  // Compares whole words, so the atoi below can yield only 0, 1, 2 or 4; "3" and "01" both get the
  // usage line and exit code 2.
  if (argc != 2 || (strcmp(argv[1], "0") && strcmp(argv[1], "1") && strcmp(argv[1], "2") && strcmp(argv[1], "4"))) {
    fprintf(stderr, "usage: rotate 0|1|2|4\n");
    return 2;
  }
  wire::Writer w;
  w.u32((uint32_t)atoi(argv[1]));
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpDisplayRotate, w, reply)) {
    fprintf(stderr, "rotate: no device\n");
    return 1;
  }
  wire::Reader r(reply);
  return r.i32() == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}

int CtlDisplay(int argc, char** argv) {
  std::vector<uint8_t> reply;
  if (argc == 2 && !strcmp(argv[1], "lose-surface")) {
    if (!wire::Call(wire::OpDisplayLoseSurface, wire::Writer(), reply)) {
      fprintf(stderr, "display: no device\n");
      return 1;
    }
    return 0;
  }
  if (argc > 1) {
    fprintf(stderr, "usage: display [lose-surface]\n");
    return 2;
  }
  if (!wire::Call(wire::OpDisplayState, wire::Writer(), reply)) {
    fprintf(stderr, "display: no device\n");
    return 1;
  }
  wire::Reader r(reply);
  // Must be read in the order OnState writes them: orientation, epoch, power.
  uint32_t o = r.u32(), epoch = r.u32(), power = r.u32();
  const platform::DeviceConfig& c = platform::Config();
  // The panel size is printed unrotated; the orientation line tells how it is turned.
  printf("panel %dx%d\ndpi %d\nformat %d\norientation %u\nsurface-epoch %u\npanel-power %s\n", c.width, c.height,
         c.dpi, c.rawFormat, o, epoch, power == VideoPowerOn ? "on" : "off");
  return 0;
}

int CtlWindow(int, char**) { return RunSdlWindow(platform::DeviceRootOfProcess()); }

// Read straight from the device's frames page (the programs count there themselves).
int CtlFrames(int argc, char**) {
  if (argc != 1) {
    fprintf(stderr, "usage: frames\n");
    return 2;
  }
  const std::string path = platform::DeviceRootOfProcess() + "/frames";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  wire::FramesPage page{};
  // A failed open becomes -1 here, so the one check below covers a missing file, a short read and
  // a page with the wrong magic.
  ssize_t n = fd >= 0 ? read(fd, &page, sizeof page) : -1;
  if (fd >= 0) close(fd);
  if (n != (ssize_t)sizeof page || page.magic != wire::kFramesPageMagic) {
    fprintf(stderr, "frames: no device\n");
    return 1;
  }
  // A slot with pid 0 is free and gets no line.
  for (const wire::FrameSlot& s : page.slots)
    if (s.pid) printf("%u\t%llu\n", s.pid, (unsigned long long)s.frames);
  return 0;
}

CtlCommand rotateVerb("rotate", "rotate 0|1|2|4", CtlRotate);
CtlCommand windowVerb("window", "window   (the screen in a desktop window, as start --window does)", CtlWindow);
CtlCommand displayVerb("display", "display [lose-surface]", CtlDisplay);
CtlCommand framesVerb("frames", "frames   (a line a program: pid, frames it presented through DirectDraw)", CtlFrames);

}  // namespace

int DisplayOrientation() { return g.orientation; }

// The size as the user sees it: a 480x800 panel gives 800x480 at DMDO_90 and DMDO_270, and stays
// 480x800 at DMDO_0 and DMDO_180.
void ScreenSize(int& width, int& height) {
  bool sideways = g.orientation == DMDO_90 || g.orientation == DMDO_270;
  width = sideways ? g.config.height : g.config.width;
  height = sideways ? g.config.width : g.config.height;
}

}  // namespace sim
