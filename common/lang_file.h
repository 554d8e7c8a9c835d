// The language file, the skin check, the file-existence tests and the extension tests.
//
// lang.ini is UTF-16LE, one "key=text" entry a line (CR LF), read 259 characters at a
// time; a key matches wherever it stands in a line, and the first line holding it wins.
#pragma once

#include <cstdio>

#include "ce.h"

// Copies the text after key (which includes its "=") into out (capacity size, NUL
// included), stopping at CR, NUL or the end of the piece read; default when there is no
// file (null) or no line holding the key.
void ReadLangKey(FILE* file, const WCHAR* key, WCHAR* out, const WCHAR* defaultText, size_t size);

// The 43 images every skin must have, in the order they are tested.
constexpr int kGfxFileCount = 43;
extern const WCHAR* const kGfxFiles[kGfxFileCount];
// True when all exist in the program folder's "gfx"; otherwise false with buffer holding
// the path of the first missing one.
bool CheckGfxFiles(WCHAR* buffer, size_t size);
// The folder of the running program (its path up to the last "\"), no trailing "\".
void GetProgramFolder(WCHAR* buffer, size_t size);

// A file or a folder at path (not empty). FileExists logs "%s (%d)" when DebugOn.
bool FileExists(const WCHAR* path);
bool FileExistsNoLog(const WCHAR* path);

// The name ends in ".jpg", ".png", ".bmp" or ".gif", letters in either case.
bool IsJpgFile(const WCHAR* path);
bool IsPngFile(const WCHAR* path);
bool IsBmpFile(const WCHAR* path);
bool IsGifFile(const WCHAR* path);
