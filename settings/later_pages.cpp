// Entries of the theme screens built on top of the settings window. Each logs once that
// it is not built. Runs on the window thread, except the two theme jobs (their workers'
// threads).
#include "later_pages.h"

#include <atomic>

#define NOT_BUILT(name)                    \
  do {                                     \
    static std::atomic<bool> said{false};  \
    if (!said.exchange(true)) LogPrint(u"%s not built", u"" name); \
  } while (0)

void ThemePageDown(int, int) { NOT_BUILT("ThemePageDown"); }
void ThemePageTap(int, int) { NOT_BUILT("ThemePageTap"); }
void DrawThemePage() { NOT_BUILT("DrawThemePage"); }
void DrawThemePopup() {}  // called every frame; nothing opens a popup before it is built
void LoadThemeGfx() { NOT_BUILT("LoadThemeGfx"); }
void UnloadThemeGfx() { NOT_BUILT("UnloadThemeGfx"); }
void BeginLoadTheme() { NOT_BUILT("BeginLoadTheme"); }
void SaveThemeJob() { NOT_BUILT("SaveThemeJob"); }
void LoadThemeJob() { NOT_BUILT("LoadThemeJob"); }
