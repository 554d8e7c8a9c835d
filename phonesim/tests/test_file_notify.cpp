// Shell file-change notifications and `ctl file`: a watched folder tells its window when
// an entry appears, vanishes or is renamed, whether a program of the device, the ctl
// verbs or a plain copy on the host made the change; only the events asked for, only in
// the folder unless recursive, nothing after the watch is dropped; and the verbs put,
// remove and list media without leaving fs/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "tovi_protocol.h"
#include "window_thread.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Eventually;

// A window that keeps the events of the notifications it gets.
class Watcher {
 public:
  explicit Watcher(const char16_t* cls)
      : window_(cls, cls, [this](HWND, UINT m, WPARAM w, LPARAM l, LRESULT*) {
          if (m == WM_FILECHANGEINFO) {
            std::lock_guard<std::mutex> lk(mu_);
            events_.push_back((DWORD)w);
            EXPECT_EQ(l, 0);
          }
          return false;
        }) {}
  HWND hwnd() const { return window_.hwnd(); }
  bool Watch(const WCHAR* folder, DWORD mask, bool recursive) {
    std::u16string dir(folder);
    SHCHANGENOTIFYENTRY e = {mask, dir.data(), recursive ? TRUE : FALSE};
    return SHChangeNotifyRegister(hwnd(), &e);
  }
  // The next event within `seconds`, 0 when none comes.
  DWORD Next(double seconds = 5) {
    DWORD got = 0;
    Eventually(
        [&] {
          std::lock_guard<std::mutex> lk(mu_);
          if (events_.empty()) return false;
          got = events_.front();
          events_.erase(events_.begin());
          return true;
        },
        seconds);
    return got;
  }

 private:
  std::mutex mu_;
  std::vector<DWORD> events_;
  testsupport::WindowThread window_;
};

class FileNotify : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    fs::create_directories(Host("Watched/Sub"));
    char tmpl[] = "/tmp/tovi-media-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    outside_ = tmpl;
    std::ofstream(outside_ + "/tune.wav") << "RIFF tune";
  }
  void TearDown() override {
    fs::remove_all(outside_);
    DeviceTest::TearDown();
  }
  std::string Host(const std::string& rel) { return dev().root() + "/fs/" + rel; }
  void HostWrite(const std::string& rel, const std::string& text) { std::ofstream(Host(rel)) << text; }
  std::string outside_;
};

TEST_F(FileNotify, ChangesInTheFolderReachTheWindow) {
  Watcher w(u"WatchOne");
  ASSERT_TRUE(w.Watch(u"\\watched", SHCNE_RENAMEITEM | SHCNE_CREATE | SHCNE_DELETE, false));

  // A program of the device writes a file: told once, when it is closed.
  HANDLE h = CreateFileW(u"\\Watched\\a.wav", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(h, "abcd", 4, &n, nullptr);
  EXPECT_EQ(w.Next(0.3), 0u) << "nothing while it is being written";
  CloseHandle(h);
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_CREATE);
  EXPECT_EQ(w.Next(0.3), 0u);

  // A person copies files in on the host, with the ctl verb or a plain copy.
  ASSERT_EQ(dev().Ctl({"file", "put", outside_ + "/tune.wav", "\\Watched\\"}).status, 0);
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_CREATE);
  HostWrite("Watched/copied.wav", "copied");
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_CREATE);

  ASSERT_TRUE(MoveFileW(u"\\Watched\\a.wav", u"\\Watched\\b.wav"));
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_RENAMEITEM);
  ASSERT_TRUE(DeleteFileW(u"\\Watched\\b.wav"));
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_DELETE);
  ASSERT_EQ(dev().Ctl({"file", "rm", "\\Watched\\tune.wav"}).status, 0);
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_DELETE);
  // Moved out of the folder: gone from it.
  fs::rename(Host("Watched/copied.wav"), Host("moved.wav"));
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_DELETE);

  // Below the folder nothing is told without recursion, and no folder events were asked for.
  HostWrite("Watched/Sub/deep.wav", "deep");
  fs::create_directories(Host("Watched/New"));
  EXPECT_EQ(w.Next(0.5), 0u);

  ASSERT_TRUE(SHChangeNotifyDeregister(w.hwnd()));
  EXPECT_FALSE(SHChangeNotifyDeregister(w.hwnd())) << "nothing left to drop";
  HostWrite("Watched/after.wav", "after");
  EXPECT_EQ(w.Next(0.5), 0u);
}

TEST_F(FileNotify, RecursiveWatchAndEventMasks) {
  Watcher all(u"WatchAll"), deletes(u"WatchDeletes");
  ASSERT_TRUE(all.Watch(u"\\Watched", SHCNE_ALLEVENTS, true));
  ASSERT_TRUE(deletes.Watch(u"\\Watched", SHCNE_DELETE, false));
  HostWrite("Watched/Sub/deep.wav", "deep");
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_CREATE);
  // A folder made later is watched too.
  fs::create_directories(Host("Watched/Later"));
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_MKDIR);
  HostWrite("Watched/Later/x.wav", "x");
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_CREATE);
  HostWrite("Watched/Sub/deep.wav", "again");
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_UPDATEITEM);
  HostWrite("Watched/top.wav", "top");
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_CREATE);
  fs::remove(Host("Watched/top.wav"));
  EXPECT_EQ(all.Next(), (DWORD)SHCNE_DELETE);
  EXPECT_EQ(deletes.Next(), (DWORD)SHCNE_DELETE) << "the only event it asked for";
  EXPECT_EQ(deletes.Next(0.3), 0u);
}

TEST_F(FileNotify, RegistrationsThatCannotWatch) {
  Watcher w(u"WatchBad");
  SetLastError(0);
  EXPECT_FALSE(w.Watch(u"\\Missing", SHCNE_CREATE, false));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  HostWrite("Watched/file.txt", "f");
  EXPECT_FALSE(w.Watch(u"\\Watched\\file.txt", SHCNE_CREATE, false)) << "a file is no folder";
  EXPECT_FALSE(w.Watch(u"\\..\\..", SHCNE_CREATE, false));
  EXPECT_FALSE(w.Watch(u"\\Watched", 0, false));
  std::u16string dir = u"\\Watched";
  SHCHANGENOTIFYENTRY e = {SHCNE_CREATE, dir.data(), FALSE};
  EXPECT_FALSE(SHChangeNotifyRegister((HWND)(uintptr_t)0x7777, &e));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SHChangeNotifyRegister(w.hwnd(), nullptr));
  SHChangeNotifyFree(nullptr);
}

// A window that goes away takes its watch with it: the next change is told to nobody and
// the daemon goes on serving the others.
TEST_F(FileNotify, WatchOfAWindowThatIsGone) {
  {
    Watcher gone(u"WatchGone");
    ASSERT_TRUE(gone.Watch(u"\\Watched", SHCNE_CREATE, false));
  }
  Watcher w(u"WatchStays");
  ASSERT_TRUE(w.Watch(u"\\Watched", SHCNE_CREATE, false));
  HostWrite("Watched/one.wav", "1");
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_CREATE);
  HostWrite("Watched/two.wav", "2");
  EXPECT_EQ(w.Next(), (DWORD)SHCNE_CREATE);
}

TEST_F(FileNotify, CtlFileVerbs) {
  auto ctl = [&](std::vector<std::string> args) { return dev().Ctl(args); };
  // Into a folder named by a trailing "\": the file keeps its name; missing folders are made.
  auto put = ctl({"file", "put", outside_ + "/tune.wav", "\\My Documents\\Sounds\\"});
  ASSERT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(put.out, "\\My Documents\\Sounds\\tune.wav\n");
  std::ifstream in(Host("My Documents/Sounds/tune.wav"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "RIFF tune");
  // Into an existing folder named without "\", found without case; under another name.
  EXPECT_EQ(ctl({"file", "put", outside_ + "/tune.wav", "\\my documents\\SOUNDS"}).status, 0);
  EXPECT_EQ(ctl({"file", "put", outside_ + "/tune.wav", "\\My Documents\\Sounds\\Chime.WAV"}).status, 0);
  EXPECT_EQ(ctl({"file", "ls", "\\My Documents\\Sounds"}).out, "file\t9\tChime.WAV\nfile\t9\ttune.wav\n");
  EXPECT_EQ(ctl({"file", "ls", "\\My Documents"}).out, "dir\t0\tSounds\n");
  EXPECT_EQ(ctl({"file", "rm", "\\MY DOCUMENTS\\sounds\\chime.wav"}).status, 0);
  EXPECT_EQ(ctl({"file", "ls", "\\My Documents\\Sounds\\"}).out, "file\t9\ttune.wav\n");

  // What they refuse, with an error and nothing changed.
  const std::vector<std::vector<std::string>> refused = {
      {"file", "put", outside_ + "/missing.wav", "\\x.wav"},
      {"file", "put", outside_, "\\x.wav"},  // a folder of the host
      {"file", "put", outside_ + "/tune.wav", "\\..\\escaped.wav"},
      {"file", "put", outside_ + "/tune.wav", "C:\\x.wav"},
      {"file", "rm", "\\My Documents\\Sounds"},
      {"file", "rm", "\\nothing.wav"},
      {"file", "rm", "\\..\\phonesim.log"},
      {"file", "ls", "\\Nowhere"},
      {"file", "ls", "\\My Documents\\Sounds\\tune.wav"},
      {"file", "copy", "a", "b"},
  };
  for (const auto& args : refused) {
    auto r = ctl(args);
    EXPECT_NE(r.status, 0) << args[1] << " " << args.back();
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_FALSE(fs::exists(dev().root() + "/escaped.wav"));
  EXPECT_TRUE(fs::exists(dev().root() + "/phonesim.log"));
  EXPECT_TRUE(fs::exists(Host("My Documents/Sounds/tune.wav")));
}

}  // namespace
