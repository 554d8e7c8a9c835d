// tovi.exe: the lock screen.
#include "lock_main.h"

int main() { return LockWinMain(GetModuleHandleW(nullptr), GetCommandLineW()); }
