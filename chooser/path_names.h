// The path and name tests the chooser's command line and views share: the parent of a
// path, and whether a name is a sound, a theme package or a picture. Pure functions.
#pragma once

#include "cetypes.h"

// The path cut at the last separator (the path's own first character) found at index 2
// or later; the separator alone when there is none or the path is shorter than 3.
// "\a\b.wav" -> "\a", "\a\" -> "\a", "\a" -> "\".
void ParentFolder(const WCHAR* path, WCHAR* out, size_t size);

// The name ends in the extension, letters in either case.
bool IsWavFile(const WCHAR* name);    // ".wav"
bool IsThemeFile(const WCHAR* name);  // ".tovi"
bool IsJpegFile(const WCHAR* name);   // ".jpeg"
// ".bmp", ".jpg", ".jpeg", ".png" or ".gif".
bool IsPictureFile(const WCHAR* name);
