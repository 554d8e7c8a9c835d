// ToviSettings.exe: the settings program.
#include "settings_main.h"

int main() { return SettingsWinMain(GetModuleHandleW(nullptr), GetCommandLineW()); }
