// One chooser frame: the view, the selection highlight, the scroll indicator and the bars,
// composed in the display engine's back buffer and presented.
#pragma once

#include "chooser_common.h"

// Composes and presents one frame (every SCREEN_TIMER tick).
void RefreshScreen();
// Composes the list or grid view with its highlight and bars, without presenting (the
// hide slide draws over it).
void DrawView();
// The pressed grid cell's highlight, moved by dx (it leaves with the grid in a slide).
void DrawGridSelection(int dx);
// The list or grid alone, without highlight, indicator or bars (the pictures of a slide).
void DrawViewContent();
