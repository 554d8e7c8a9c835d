// The settings program's texts: the menu title, the page titles, the bars' words, the
// switch and choice captions, the pad's prompts, the sleep-timer and theme words, from
// lang.ini or their English defaults, and the text images rendered from them once.
#pragma once

#include <cstdio>

#include "settings_common.h"

// The built-in title of each page (page 7's is "Muzo" whatever the language file says).
extern const WCHAR* const kDefaultPageTitles[kPageCount];

// Opens "<program folder>\lang.ini" for reading (null when there is none).
FILE* OpenLangFile();

// Reads every text into UiText and the page titles into the option table, and renders the
// fixed text images; once at start, after the settings were read (the text-shadow switch)
// and before the option table is built.
void LoadUiTexts();
