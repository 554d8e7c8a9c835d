// The test device: making its root, starting and stopping phonesim through posix_spawn,
// running ctl commands and collecting what the device left (sanitizer reports, bad exits).
// On the test's thread; changes this process's PHONESIM_ROOT and its platform connection.
#include "device_fixture.h"

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// The environment of a device's commands and programs (phonesim hands it on to every
// program it starts): AddressSanitizer writes its reports into the device root, one file
// per process named after its program; UBSan is asked to do the same and to go on after
// a report (this build's UBSan writes to the error output all the same: see UbsanReports).
std::vector<std::string> DeviceEnvironment(const std::string& root) {
  std::vector<std::string> env;
  std::string asan, ubsan, lsan;
  for (char** e = environ; *e; e++) {
    std::string v = *e;
    if (v.rfind("ASAN_OPTIONS=", 0) == 0)
      asan = v.substr(13) + ":";
    else if (v.rfind("UBSAN_OPTIONS=", 0) == 0)
      ubsan = v.substr(14) + ":";
    else if (v.rfind("LSAN_OPTIONS=", 0) == 0)
      lsan = v.substr(13) + ":";
    else
      env.push_back(v);
  }
  // Later options win, so these hold over what the caller set.
  std::string where = "log_path=" + root + "/sanitizer/report:log_exe_name=1";
  env.push_back("ASAN_OPTIONS=" + asan + where);
  env.push_back("UBSAN_OPTIONS=" + ubsan + where + ":halt_on_error=0:print_stacktrace=1");
  env.push_back("LSAN_OPTIONS=" + lsan + "suppressions=" + root + "/lsan.supp");
  return env;
}

// Runs a program and collects its exit code and output (through files, so a chatty
// program cannot block on a full pipe). `env` replaces the environment when given.
CtlResult Run(const std::vector<std::string>& argv, const std::vector<std::string>* env = nullptr) {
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
  std::vector<char*> envp;
  if (env) {
    for (auto& v : *env) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
  }
  pid_t pid;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), env ? envp.data() : environ) == 0) {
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

// UBSan's reports in a program's error output ("FILE:LINE:COL: runtime error: ..." and
// its stack): this build's UBSan writes them there whatever log_path says. Each is named
// after the executable its stack starts in.
std::vector<std::pair<std::string, std::string>> UbsanReports(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> reports;
  for (size_t at = text.find("runtime error:"); at != std::string::npos; at = text.find("runtime error:", at + 1)) {
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    // The report goes on while its lines are stack frames.
    size_t end = text.find('\n', at);
    while (end != std::string::npos && text.compare(end + 1, 5, "    #") == 0) end = text.find('\n', end + 1);
    std::string report = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string program = "a program of the device";
    size_t frame = report.rfind(" in _start (");
    if (frame != std::string::npos) {
      size_t open = frame + 11, plus = report.find('+', open);
      std::string path = report.substr(open + 1, plus == std::string::npos ? 0 : plus - open - 1);
      if (!path.empty()) program = path.substr(path.rfind('/') + 1);
    }
    reports.push_back({program, report});
  }
  return reports;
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
  std::filesystem::create_directory(root_ + "/sanitizer");
  // What the desktop window's libraries keep until exit is theirs, not a leak of ours.
  std::ofstream(root_ + "/lsan.supp") << "leak:libdbus-1.so\n";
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
  for (const auto& [program, text] : SanitizerReports()) {
    constexpr size_t kShown = 8000;
    ADD_FAILURE() << "sanitizer report from " << program << ":\n"
                  << text.substr(0, kShown) << (text.size() > kShown ? "\n[...]" : "");
  }
  for (const std::string& bad : BadExits()) ADD_FAILURE() << bad;
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  unsetenv("PHONESIM_ROOT");
}

std::vector<std::pair<std::string, std::string>> Device::SanitizerReports() const {
  std::vector<std::pair<std::string, std::string>> reports;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(root_ + "/sanitizer", ec)) {
    // report.PROGRAM.PID
    std::string name = e.path().filename().string();
    size_t first = name.find('.'), last = name.rfind('.');
    std::string program = first < last ? name.substr(first + 1, last - first - 1) : name;
    reports.push_back({program, ReadFile(e.path().string())});
  }
  // The device's programs and its daemon write their error output into phonesim.log.
  for (auto& r : UbsanReports(ReadFile(root_ + "/phonesim.log"))) reports.push_back(r);
  return reports;
}

std::vector<std::string> Device::BadExits() const {
  std::vector<std::string> bad;
  for (const std::string& line : EventLines()) {
    // exit "CE-PATH" pid=N code=C [terminated] | exit "CE-PATH" pid=N signal=S
    if (line.rfind("exit \"", 0) != 0) continue;
    size_t pathEnd = line.rfind("\" pid=");
    if (pathEnd == std::string::npos) continue;
    std::string path = line.substr(6, pathEnd - 6);
    std::string program = path.substr(path.rfind('\\') + 1);
    unsigned pid = 0;
    int value = 0;
    char what[8] = {0}, rest[16] = {0};
    if (sscanf(line.c_str() + pathEnd + 2, "pid=%u %7[a-z]=%d %15s", &pid, what, &value, rest) < 3) continue;
    if (std::find(allowedBadExits_.begin(), allowedBadExits_.end(), program) != allowedBadExits_.end()) continue;
    std::string who = program + " (pid " + std::to_string(pid) + ")";
    if (!strcmp(what, "code")) {
      if (value != 0 && strcmp(rest, "terminated") != 0) bad.push_back(who + " exited with code " + std::to_string(value));
    } else if (value != SIGTERM) {
      bad.push_back(who + " died of signal " + std::to_string(value));
    }
  }
  return bad;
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
  std::vector<std::string> env = DeviceEnvironment(root_);
  CtlResult r = Run(argv, &env);
  for (const auto& [program, text] : UbsanReports(r.err)) ADD_FAILURE() << "sanitizer report from phonesim:\n" << text;
  return r;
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
