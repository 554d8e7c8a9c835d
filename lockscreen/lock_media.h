// The few graphics-library services the shell calls that come from the media half of the
// library (image files, text, the skin check). Kept behind these names so the shell's code
// does not change with how they are provided.
#pragma once

#include "lock_common.h"

// Loads a skin image at its own size; false when the file is missing or unusable.
bool LoadSkinImage(Surface& surface, const WCHAR* path);
// The start-up check of the skin folder: false with buffer holding the first missing path.
bool CheckSkinFiles(WCHAR* buffer, int size);
// A file or folder exists at path (logs "%s (%d)" with DebugOn).
bool PathExists(const WCHAR* path);
// Renders one line of text; false when the text renderer is not available.
bool RenderLine(Surface& surface, int fontHeight, int weight, COLORREF colour, const WCHAR* text);
