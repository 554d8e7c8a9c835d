// The stand-in of another mail program on the simulated phone (flexmail.exe, started from
// the folder its registry value names): it records its command line and shows its name.
#include "../standin.h"

int main() { return standin::Run("flexmail", u"FlexMail"); }
