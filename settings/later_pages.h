// The entries of the screens and services that the settings window hands work to and that
// are built on top of it: the theme page and popup and the theme jobs. Until a screen is
// built its entry logs "<name> not built" once and does nothing.
#pragma once

#include "settings_common.h"

// Theme page, popup and jobs.
void ThemePageDown(int x, int y);
void ThemePageTap(int x, int y);
void DrawThemePage();
void DrawThemePopup();
void LoadThemeGfx();
void UnloadThemeGfx();
void BeginLoadTheme();
// The workers' jobs, run on their threads.
void SaveThemeJob();
void LoadThemeJob();
