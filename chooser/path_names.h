// The path and name tests the chooser's command line and views share: the parent of a
// path, its last name, and whether a name is a sound, a theme package or a picture (the
// suite's picture rule, picture_names.h). Pure functions.
#pragma once

#include "cetypes.h"
#include "picture_names.h"

// The path cut at the last separator (the path's own first character) found at index 2
// or later; the separator alone when there is none or the path is shorter than 3.
// "\a\b.wav" -> "\a", "\a\" -> "\a", "\a" -> "\".
void ParentFolder(const WCHAR* path, WCHAR* out, size_t size);
// The text after the last occurrence of the path's first character; empty when there is
// none or nothing follows it. out holds MAX_PATH characters.
void ExtractFileName(const WCHAR* path, WCHAR* out);
// The text without its first character (a folder row's name without its ""); out holds
// MAX_PATH characters.
void CopyAfterFirst(const WCHAR* text, WCHAR* out);

// The name ends in the extension, letters in either case.
bool IsWavFile(const WCHAR* name);    // ".wav"
bool IsThemeFile(const WCHAR* name);  // ".tovi"
