// The suite's one rule of what a picture file is, shared by the chooser (what it offers as
// a wallpaper) and the lock screen (what it shows and cycles through), and the folder
// search that yields only such pictures, never a folder. Any thread.
#pragma once

#include "ce.h"

// The name ends in ".jpeg", letters in either case.
bool IsJpegFile(const WCHAR* name);
// The name ends in ".bmp", ".jpg", ".jpeg", ".png" or ".gif", letters in either case.
bool IsPictureFile(const WCHAR* name);
// FindFirstFileW / FindNextFileW over the pattern that skip every entry that is a folder
// or whose name is not a picture's. INVALID_HANDLE_VALUE / FALSE when there is none (more).
HANDLE FindFirstPicture(const WCHAR* pattern, WIN32_FIND_DATAW* found);
BOOL FindNextPicture(HANDLE find, WIN32_FIND_DATAW* found);
