// A simulated phone for a test: a fresh device root in a temporary folder, a running
// phonesim daemon on it, and this test process connected to it as a program of the
// device. Use it as a gtest fixture (TEST_F(DeviceTest, ...)) or embed a Device.
// When the device stops, a sanitizer report from any of its programs, or a program that
// ended badly, fails the test that owned it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// Where phonesim and the device programs are built.
std::string BinDir();

struct CtlResult {
  int status = -1;  // exit code of `phonesim ctl`
  std::string out;  // its stdout
  std::string err;  // its stderr
};

class Device {
 public:
  // Creates the root, runs `phonesim start --root ROOT --owner-pid PID [extraStartArgs]`
  // (the device ends by itself if this program dies without stopping it), points
  // PHONESIM_ROOT of this process at it and resets the platform's connection. The
  // phonesim commands and every program of the device write sanitizer reports into
  // ROOT/sanitizer/.
  explicit Device(const std::vector<std::string>& extraStartArgs = {});
  // `phonesim stop`; then a failure of the running test for each sanitizer report and for
  // each program that exited with a code other than 0 or died of a signal other than the
  // stop's SIGTERM (TerminateProcess'd programs and AllowBadExit are fine); then removes
  // the root.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool ok() const { return ok_; }
  const std::string& root() const { return root_; }
  // The host path of a CE path ("\Windows\probe.exe" -> ROOT/fs/Windows/probe.exe).
  std::string HostPath(const std::string& cePath) const;

  // Runs `phonesim ARGS...` (e.g. {"install"}; --root is added after the first word).
  CtlResult Phonesim(const std::vector<std::string>& args) const;
  // Runs `phonesim ctl --root ROOT ARGS...`.
  CtlResult Ctl(const std::vector<std::string>& args) const;
  // `phonesim install`; true on success.
  bool Install() const;
  // events.log so far, and its lines without the leading tick and tab.
  std::string EventsLog() const;
  std::vector<std::string> EventLines() const;
  // Waits (up to `seconds` of host time) until events.log has a line containing `text`.
  bool WaitForEvent(const std::string& text, double seconds = 10) const;
  // Waits until a top-level window of `cls` (and `title` when given) exists.
  bool WaitForWindow(const std::string& cls, const char* title = nullptr, double seconds = 10) const;
  // The rows of `ctl windows`, split at tabs: hwnd class title visible foreground pid.
  std::vector<std::vector<std::string>> Windows() const;
  // A UTF-16LE text file of the device (a program's log) as UTF-8; "" when missing.
  std::string ReadUtf16File(const std::string& cePath) const;

  // A test that makes a program end badly on purpose (a code of its own, a kill): that
  // program's ends are not failures.
  void AllowBadExit(const std::string& exeName) { allowedBadExits_.push_back(exeName); }
  // The sanitizer reports so far: the program's name and the report's text.
  std::vector<std::pair<std::string, std::string>> SanitizerReports() const;
  // "PROGRAM exited with code N" / "PROGRAM died of signal N" for each bad end in events.log.
  std::vector<std::string> BadExits() const;

 private:
  std::string root_;
  bool ok_ = false;
  std::vector<std::string> allowedBadExits_;
};

// A fixture with one device per test.
class DeviceTest : public ::testing::Test {
 protected:
  // Extra `phonesim start` arguments of a suite (for example {"--shell", "0"}).
  virtual std::vector<std::string> StartArgs() const { return {}; }
  void SetUp() override {
    dev_ = std::make_unique<Device>(StartArgs());
    ASSERT_TRUE(dev_->ok()) << "phonesim start failed";
  }
  void TearDown() override { dev_.reset(); }
  Device& dev() { return *dev_; }

 private:
  std::unique_ptr<Device> dev_;
};

// Waits (host time) until `pred` holds; polls every few milliseconds.
template <class F>
bool Eventually(F pred, double seconds = 10);

}  // namespace testsupport

#include <chrono>
#include <memory>
#include <thread>

template <class F>
bool testsupport::Eventually(F pred, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}
