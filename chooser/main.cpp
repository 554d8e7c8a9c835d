// tovic.exe: the media and theme chooser.
#include "chooser_main.h"

int main() { return ChooserWinMain(GetModuleHandleW(nullptr), GetCommandLineW()); }
