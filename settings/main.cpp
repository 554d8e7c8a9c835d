// Placeholder entry of ToviSettings: the settings window and its pages are not built yet,
// only the settings model they stand on (settings_core). It says so and exits.
#include <cstdio>

#include "log_file.h"

int main() {
  LogFile log(u"tovi Settings.log");
  LogPrint(u"ToviSettings: the settings window is not built yet; exiting");
  fprintf(stderr, "ToviSettings: the settings window is not built yet; exiting\n");
  return 1;
}
