// The ctl verbs driven from a shell script, as people and outside tests use them.
#include <cstdlib>
#include <string>

#include "device_fixture.h"

TEST(CtlScript, VerbsWorkFromAShell) {
  std::string cmd = "bash " TOVI_SOURCE_DIR "/phonesim/tests/ctl_script.sh " + testsupport::BinDir();
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}
