// The theme page (two big buttons, Save Theme and Load Theme) and the theme popup over
// every screen while a theme job runs or its failure is shown. Window thread only: the
// popup's texts are rendered here from the state the workers set.
#pragma once

#include "settings_common.h"

void LoadThemeGfx();
void UnloadThemeGfx();
void DrawThemePage();
// Every frame, after the bottom bar: nothing while no popup is open or fading.
void DrawThemePopup();
// Makes the popup box exactly height pixels high by repeating its middle row.
void StretchPopupBox(int height);
// A new popup: its title from ThemeTitleKind, its second line, no third line.
void RenderThemePopupStart(const WCHAR* secondLine);
// Pen-down and pen-up above the bottom bar.
void ThemePageDown(int x, int y);
void ThemePageTap(int x, int y);
