// The messenger's stand-in on the simulated phone (the program its registry value
// AppLauncher names): it records its command line and shows its name.
#include "../standin.h"

int main() { return standin::Run("wlmlaunch", u"Windows Live"); }
