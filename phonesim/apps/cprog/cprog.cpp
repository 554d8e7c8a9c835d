// The phone program's stand-in on the simulated phone (\Windows\cprog.exe, which the lock
// screen starts for the voicemail): it records its command line and shows its name.
#include "../standin.h"

int main() { return standin::Run("cprog", u"Phone"); }
