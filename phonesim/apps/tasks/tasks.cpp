// The task list's stand-in on the simulated phone (\Windows\tasks.exe): it records its
// command line and shows its name.
#include "../standin.h"

int main() { return standin::Run("tasks", u"Tasks"); }
