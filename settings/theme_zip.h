// The zip kit of theme packages: minizip's writer and reader over the device's file
// calls (so package paths are device paths, looked up without case), the package's entry
// directory, and extraction bounded against zip bombs. Runs on the theme workers' threads;
// no globals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ce.h"

// Bounds of a package that is read: one entry's uncompressed size, the entry count and
// the ratio of an entry's uncompressed to its compressed size.
constexpr uint64_t kThemeEntryMaxSize = 16u * 1024 * 1024;
constexpr size_t kThemeMaxEntries = 2000;
constexpr uint64_t kThemeMaxRatio = 200;

// ---- writing ----
// Creates (replacing) the archive at path; null when it cannot be made.
void* ThemeZipCreate(const WCHAR* path);
// Adds the file source as the entry entryName ('\' becomes '/'), deflated; false when the
// file cannot be read or the archive written.
bool ThemeZipAddFile(void* zip, const WCHAR* source, const WCHAR* entryName);
// Writes the central directory and closes; false when that failed.
bool ThemeZipClose(void* zip);

// ---- reading ----
struct ThemeZipEntry {
  std::u16string name;  // as stored (UTF-8 or code page 437 bytes decoded)
  uint64_t size = 0, compressed = 0;
  bool encrypted = false;
  uint64_t posInDirectory = 0, numFile = 0;  // where minizip finds it again
};
enum ThemeExtractResult { ExtractOk, ExtractTooLarge, ExtractBroken, ExtractWriteFailed };

void* ThemeZipOpen(const WCHAR* path);
void ThemeZipCloseReader(void* zip);
// Every entry of the archive in its order; false when the directory cannot be read or
// holds more than kThemeMaxEntries entries (*tooMany then says so).
bool ThemeZipDirectory(void* zip, std::vector<ThemeZipEntry>* entries, bool* tooMany);
// True when the entry may be inflated: within the size and ratio bounds, not encrypted.
bool ThemeEntryWithinBounds(const ThemeZipEntry& entry);
// Inflates the entry into the file dest (created or replaced). Stops at the declared size
// (a package whose data inflates to more is refused), checks the CRC, and removes dest
// on every failure.
ThemeExtractResult ThemeZipExtract(void* zip, const ThemeZipEntry& entry, const WCHAR* dest);
