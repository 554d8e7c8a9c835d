// `phonesim`: the daemon of a simulated phone and the command that drives it.
//
//   phonesim start --root DIR [--size WxH] [--dpi N] [--window] [--KEY VALUE]...
//   phonesim stop --root DIR
//   phonesim install --root DIR
//   phonesim ctl --root DIR VERB [ARGS]
//   phonesim daemon --root DIR          (the daemon in the foreground, for debugging)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ce.h"
#include "display/device_config.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "server_internal.h"

namespace sim {
namespace {

struct Verb {
  const char* usage;
  CtlVerb run;
};
std::map<std::string, Verb>& Verbs() {
  static std::map<std::string, Verb> v;  // filled by static registrars before main
  return v;
}

void Usage() {
  fprintf(stderr,
          "usage: phonesim start --root DIR [--size WxH] [--dpi N] [--window] [--KEY VALUE]...\n"
          "       phonesim stop --root DIR\n"
          "       phonesim install --root DIR\n"
          "       phonesim ctl --root DIR VERB [ARGS]\n"
          "ctl verbs:\n");
  for (auto& [name, v] : Verbs()) fprintf(stderr, "  %s\n", v.usage);
}

std::string Absolute(const std::string& p) {
  char buf[PATH_MAX];
  if (realpath(p.c_str(), buf)) return buf;
  return p;
}

bool MkdirAll(const std::string& p) {
  std::string cur;
  for (size_t i = 0; i <= p.size(); i++) {
    if (i == p.size() || p[i] == '/') {
      if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < p.size()) cur += p[i];
  }
  return true;
}

// 1: a daemon answers on the root; 0: none (a stale socket is removed); -1: cannot tell.
int Probe(const std::string& root) {
  std::string path = wire::SocketPath(root);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return -1;
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int rc = connect(fd, (sockaddr*)&addr, sizeof(addr));
  close(fd);
  if (rc == 0) return 1;
  if (errno == ECONNREFUSED || errno == ENOENT) {
    unlink(path.c_str());  // a dead daemon's socket
    return 0;
  }
  return -1;
}

// A started phone has booted to its home screen: with the shell on, start returns once
// the shell's desktop window exists, so what a caller does next is not raced by the
// shell coming to the front.
void WaitForHomeScreen(const std::string& abs) {
  if (!platform::ReadDeviceConfig(abs).shell) return;
  setenv("PHONESIM_ROOT", abs.c_str(), 1);
  wire::SetClientKind(wire::KindCtl);
  for (int i = 0; i < 1000; i++) {
    HWND desk = FindWindowW(u"DesktopExplorerWindow", nullptr);
    if (desk && GetForegroundWindow() == desk) break;
    usleep(10000);
  }
  wire::Reset();
}

int Start(const std::string& root, const std::vector<std::pair<std::string, std::string>>& opts) {
  if (!MkdirAll(root + "/fs")) {
    fprintf(stderr, "phonesim start: cannot create %s: %s\n", root.c_str(), strerror(errno));
    return 1;
  }
  std::string abs = Absolute(root);
  int state = Probe(abs);
  if (state == 1) {
    printf("phonesim: already running on %s\n", abs.c_str());
    return 0;
  }
  if (state < 0) {
    fprintf(stderr, "phonesim start: cannot reach %s\n", wire::SocketPath(abs).c_str());
    return 1;
  }
  {
    std::ofstream conf(abs + "/device.conf", std::ios::trunc);
    conf << "# written by phonesim start\n";
    for (auto& [k, v] : opts) conf << k << "=" << v << "\n";
  }
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return 1;
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    close(pipefd[0]);
    setsid();
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    int log = open((abs + "/phonesim.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    _exit(RunDaemon(abs, pipefd[1]));
  }
  close(pipefd[1]);
  pollfd p{pipefd[0], POLLIN, 0};
  char ok = 0;
  if (poll(&p, 1, 15000) == 1 && read(pipefd[0], &ok, 1) == 1 && ok == 1) {
    close(pipefd[0]);
    WaitForHomeScreen(abs);
    return 0;
  }
  close(pipefd[0]);
  fprintf(stderr, "phonesim start: the daemon did not come up (see %s/phonesim.log)\n", abs.c_str());
  return 1;
}

int Stop(const std::string& root) {
  std::string abs = Absolute(root);
  if (Probe(abs) != 1) {
    printf("phonesim: not running on %s\n", abs.c_str());
    return 0;
  }
  setenv("PHONESIM_ROOT", abs.c_str(), 1);
  wire::SetClientKind(wire::KindCtl);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpCtlStop, wire::Writer(), reply)) {
    fprintf(stderr, "phonesim stop: no answer\n");
    return 1;
  }
  // Done once the daemon has let go of its socket.
  for (int i = 0; i < 500 && Probe(abs) == 1; i++) usleep(10000);
  return 0;
}

int Ctl(const std::string& root, int argc, char** argv) {
  if (argc < 1) {
    Usage();
    return 2;
  }
  auto it = Verbs().find(argv[0]);
  if (it == Verbs().end()) {
    fprintf(stderr, "phonesim ctl: unknown verb \"%s\"\n", argv[0]);
    Usage();
    return 2;
  }
  std::string abs = Absolute(root);
  setenv("PHONESIM_ROOT", abs.c_str(), 1);
  wire::SetClientKind(wire::KindCtl);
  if (!wire::Connected()) {
    fprintf(stderr, "phonesim ctl: no device running on %s\n", abs.c_str());
    return 1;
  }
  return it->second.run(argc, argv);
}

}  // namespace

CtlCommand::CtlCommand(const char* verb, const char* usage, CtlVerb run) { Verbs()[verb] = Verb{usage, run}; }

int InstallCommand(const std::string& root);

}  // namespace sim

int main(int argc, char** argv) {
  using namespace sim;
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string cmd = argv[1];
  std::string root;
  std::vector<std::pair<std::string, std::string>> opts;
  int i = 2;
  for (; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (cmd == "start" && a.rfind("--", 0) == 0) {
      // Every other start option goes to device.conf as KEY=VALUE for the areas to read.
      std::string key = a.substr(2);
      for (char& c : key)
        if (c == '-') c = '_';
      if (key == "size" && i + 1 < argc) {
        std::string v = argv[++i];
        size_t x = v.find_first_of("xX");
        opts.push_back({"size", v});
        if (x != std::string::npos) {
          opts.push_back({"width", v.substr(0, x)});
          opts.push_back({"height", v.substr(x + 1)});
        }
      } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
        opts.push_back({key, argv[++i]});
      } else {
        opts.push_back({key, "1"});
      }
    } else if (cmd == "ctl") {
      break;
    } else {
      fprintf(stderr, "phonesim: unexpected argument \"%s\"\n", a.c_str());
      Usage();
      return 2;
    }
  }
  if (root.empty()) {
    if (const char* r = getenv("PHONESIM_ROOT")) root = r;
  }
  if (root.empty()) {
    fprintf(stderr, "phonesim %s: --root DIR is required\n", cmd.c_str());
    return 2;
  }
  if (cmd == "start") return Start(root, opts);
  if (cmd == "stop") return Stop(root);
  if (cmd == "install") return InstallCommand(Absolute(root));
  if (cmd == "ctl") return Ctl(root, argc - i, argv + i);
  if (cmd == "daemon") {
    MkdirAll(root + "/fs");
    return RunDaemon(Absolute(root), -1);
  }
  Usage();
  return 2;
}
