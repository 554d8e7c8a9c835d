// `phonesim install`: programs are copied whole into the device, and a disk that fills up
// half way leaves each file whole or absent (or as it was), never cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"tovi.exe", "Vigil2.exe", "ToviSettings.exe", "tovic.exe"};

class InstallTest : public testsupport::DeviceTest {
 protected:
  std::string Installed(const std::string& exe) { return dev().HostPath("\\Program Files\\Tovi\\") + exe; }
  std::string Built(const std::string& exe) { return testsupport::BinDir() + "/" + exe; }
  // `phonesim install` with no file allowed to grow past `limit` bytes, as on a full disk.
  int InstallWithDiskLimit(rlim_t limit) {
    std::string phonesim = testsupport::BinDir() + "/phonesim";
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the copy
      rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
      execl(phonesim.c_str(), phonesim.c_str(), "install", "--root", dev().root().c_str(), (char*)nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  void ExpectNoTemporaryFiles() {
    for (auto& e : fs::recursive_directory_iterator(dev().HostPath("\\")))
      EXPECT_EQ(e.path().string().find(".install-tmp"), std::string::npos) << e.path();
  }
};

TEST_F(InstallTest, ProgramsAreCopiesOfTheBuild) {
  ASSERT_TRUE(dev().Install());
  int found = 0;
  for (const char* exe : kPrograms) {
    if (!fs::exists(Built(exe))) continue;
    found++;
    EXPECT_FALSE(fs::is_symlink(Installed(exe))) << exe;
    EXPECT_EQ(fs::file_size(Installed(exe)), fs::file_size(Built(exe))) << exe;
    EXPECT_EQ(access(Installed(exe).c_str(), X_OK), 0) << exe;
  }
  EXPECT_GT(found, 0);
  ExpectNoTemporaryFiles();
}

TEST_F(InstallTest, AFullDiskLeavesEveryProgramWholeOrAsItWas) {
  if (!fs::exists(Built("tovi.exe"))) GTEST_SKIP() << "tovi.exe is not built";
  // An older tovi.exe on the device, and a disk that takes only half of the new one.
  ASSERT_EQ(system(("mkdir -p '" + dev().HostPath("\\Program Files\\Tovi") + "'").c_str()), 0);
  std::ofstream(Installed("tovi.exe")) << "an older version";
  const rlim_t limit = fs::file_size(Built("tovi.exe")) / 2;
  EXPECT_EQ(InstallWithDiskLimit(limit), 1);

  EXPECT_EQ(fs::file_size(Installed("tovi.exe")), std::string("an older version").size());
  for (const char* exe : kPrograms) {
    if (!fs::exists(Built(exe)) || !fs::exists(Installed(exe)) || std::string(exe) == "tovi.exe") continue;
    EXPECT_EQ(fs::file_size(Installed(exe)), fs::file_size(Built(exe))) << exe << " is cut short";
  }
  ExpectNoTemporaryFiles();

  // With room again, the next install puts the new one in place.
  ASSERT_TRUE(dev().Install());
  EXPECT_EQ(fs::file_size(Installed("tovi.exe")), fs::file_size(Built("tovi.exe")));
}

}  // namespace
