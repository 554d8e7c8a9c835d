// Which entries of a theme package may be unpacked, and which clock folder names stay
// inside the skin folder. A package is a downloaded file: only "theme.reg" and pictures
// below "gfx/" are ever written. Pure functions, any thread.
#pragma once

#include <string>

#include "ce.h"

enum ThemeEntryKind { ThemeEntrySkipped, ThemeEntryReg, ThemeEntryImage };

// Sorts an entry name. '\' counts as '/'; a name that is absolute, holds a drive or any
// ':', an empty, "." or ".." part, or a character a device file name cannot hold is
// skipped. "theme.reg" (any case) is the theme's values; "gfx/" (any case) followed by
// one or two parts ending in .png, .jpg, .bmp or .gif (any case) is a picture, whose
// normalised name ("gfx/" and the parts joined by '/') goes to *normalised.
ThemeEntryKind ClassifyThemeEntry(const std::u16string& name, std::u16string* normalised);

// A clock folder value ("clock\") that names a folder directly inside the skin folder:
// not empty, no "..", no ':', no leading '\' or '/', at most one trailing '\'.
bool IsSafeClockFolder(const WCHAR* folder);
