// Every word the lock screen shows: read once from lang.ini in the install folder, with an
// English default for each key, into Texts (look_globals.h); some are rendered at once.
#pragma once

#include <cstdio>

#include "lock_common.h"

// One key of the language file: the field it fills, its size, its default, and when it is
// read (the call and volume texts only when their screens are on).
enum LangKeyGroup { LangAlways, LangCaller, LangBusySms, LangVolume };
struct LangKeyEntry {
  const WCHAR* key;  // "s_Owner=" and so on, as looked up in the file
  const WCHAR* defaultText;
  int size;          // characters kept, terminator included
  LangKeyGroup group;
};
// The keys in reading order.
extern const LangKeyEntry kLangKeys[];
extern const int kLangKeyCount;

void LoadLangTexts();
// LoadLangTexts on an open language file (null: every default); the tests use it directly.
void LoadLangTextsFrom(FILE* file);
void LoadOwnerInfo();
// The n-th (1-based) comma-separated field of text; out is empty when there are fewer.
void GetCsvField(const WCHAR* text, int n, WCHAR* out, size_t outSize);
// The same with any separator.
void GetSeparatedField(const WCHAR* text, int n, WCHAR separator, WCHAR* out, size_t outSize);

// The texts other screens ask for by name.
const WCHAR* GlydText();
const WCHAR* ConnectedText();
const WCHAR* CallingText();
const WCHAR* BusyText();
