// The chooser's skin images, brushes and language texts, loaded once at start; the
// captions rendered from the texts; and the chooser's registration with the agent.
#pragma once

#include <cstdio>

#include "chooser_common.h"

// One key of lang.ini: the text it fills (capacity including the terminator) and its
// English default.
struct ChooserLangKey {
  const WCHAR* key;  // "s_OK=" and so on, as looked up in the file
  const WCHAR* defaultText;
  WCHAR* out;
  size_t size;
};
extern const ChooserLangKey kChooserLangKeys[];
extern const int kChooserLangKeyCount;

void LoadChooserGfx();
// The status bar's signal bars for a raw strength: ((raw + 5) & 0xFF) / 20.
BYTE SignalBarsOf(DWORD raw);
void LoadChooserTexts();
// "file corrupted." as wide as a thumbnail (again after the grid's cells changed size).
void RenderFileCorruptCaption();
// The texts from an open language file (null: every default); the tests use it directly.
void ReadChooserTexts(FILE* file);
