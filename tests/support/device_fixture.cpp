#include "device_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

// Weak, so a test program that does not link the platform library still links; it then
// has no connection to reset.
namespace wire {
void Reset() __attribute__((weak));
}

namespace testsupport {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a program and collects its exit code and output (through files, so a chatty
// program cannot block on a full pipe).
CtlResult Run(const std::vector<std::string>& argv) {
  CtlResult r;
  char outTmpl[] = "/tmp/tovi-ctl-out-XXXXXX";
  char errTmpl[] = "/tmp/tovi-ctl-err-XXXXXX";
  int outFd = mkstemp(outTmpl), errFd = mkstemp(errTmpl);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outFd, 1);
  posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  close(outFd);
  close(errFd);
  r.out = ReadFile(outTmpl);
  r.err = ReadFile(errTmpl);
  unlink(outTmpl);
  unlink(errTmpl);
  return r;
}

}  // namespace

std::string BinDir() {
  if (const char* b = std::getenv("TOVI_BIN_DIR"); b && *b) return b;
#ifdef TOVI_BIN_DIR
  return TOVI_BIN_DIR;
#else
  return ".";
#endif
}

Device::Device(const std::vector<std::string>& extraStartArgs) {
  char tmpl[] = "/tmp/tovi-device-XXXXXX";
  if (!mkdtemp(tmpl)) return;
  root_ = tmpl;
  // The device ends with this test program even when it is killed (a time-out).
  std::vector<std::string> args = {"start", "--owner-pid", std::to_string(getpid())};
  args.insert(args.end(), extraStartArgs.begin(), extraStartArgs.end());
  CtlResult r = Phonesim(args);
  ok_ = r.status == 0;
  if (!ok_) ADD_FAILURE() << "phonesim start: " << r.err;
  setenv("PHONESIM_ROOT", root_.c_str(), 1);
  if (wire::Reset) wire::Reset();
}

Device::~Device() {
  if (root_.empty()) return;
  if (wire::Reset) wire::Reset();  // this process's connection goes first
  Phonesim({"stop"});
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  unsetenv("PHONESIM_ROOT");
}

std::string Device::HostPath(const std::string& cePath) const {
  std::string p = root_ + "/fs";
  for (char c : cePath) p += c == '\\' ? '/' : c;
  return p;
}

CtlResult Device::Phonesim(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {BinDir() + "/phonesim"};
  if (!args.empty()) argv.push_back(args[0]);
  argv.push_back("--root");
  argv.push_back(root_);
  for (size_t i = 1; i < args.size(); i++) argv.push_back(args[i]);
  return Run(argv);
}

CtlResult Device::Ctl(const std::vector<std::string>& args) const {
  std::vector<std::string> a = {"ctl"};
  a.insert(a.end(), args.begin(), args.end());
  return Phonesim(a);
}

bool Device::Install() const { return Phonesim({"install"}).status == 0; }

std::string Device::EventsLog() const { return ReadFile(root_ + "/events.log"); }

std::vector<std::string> Device::EventLines() const {
  std::vector<std::string> lines;
  std::istringstream in(EventsLog());
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return lines;
}

bool Device::WaitForEvent(const std::string& text, double seconds) const {
  return Eventually([&] { return EventsLog().find(text) != std::string::npos; }, seconds);
}

bool Device::WaitForWindow(const std::string& cls, const char* title, double seconds) const {
  return Eventually(
      [&] {
        for (const std::vector<std::string>& f : Windows())
          if (f.size() >= 3 && f[1] == cls && (!title || f[2] == title)) return true;
        return false;
      },
      seconds);
}

std::vector<std::vector<std::string>> Device::Windows() const {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(Ctl({"windows"}).out);
  std::string line;
  while (std::getline(in, line)) {
    // Titles may hold spaces, so only a tab ends a field.
    std::vector<std::string> f;
    std::string cur;
    for (char c : line) {
      if (c == '\t') {
        f.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    f.push_back(cur);
    rows.push_back(f);
  }
  return rows;
}

std::string Device::ReadUtf16File(const std::string& cePath) const {
  std::string raw = ReadFile(HostPath(cePath));
  // Decoded here rather than with the platform's converter, which not every test program
  // links; same rules: pairs joined, a lone surrogate becomes U+FFFD, an odd last byte is dropped.
  std::string out;
  size_t n = raw.size() / 2;
  auto unit = [&](size_t i) -> char32_t {
    return (char32_t)((unsigned char)raw[2 * i] | ((unsigned char)raw[2 * i + 1] << 8));
  };
  for (size_t i = 0; i < n; i++) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      i++;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace testsupport
