// The texts the main menu and the two bars show: the menu title, the thirteen page titles,
// the bottom bar's Save and Default, and the confirm bar's question and answers, from
// lang.ini or their English defaults.
#pragma once

#include "settings_common.h"

// The built-in title of each page (page 7's is "Muzo" whatever the language file says).
extern const WCHAR* const kDefaultPageTitles[kPageCount];

// Reads the texts and renders the bars' text images; runs once at start, after the
// settings were read (the text-shadow switch).
void LoadMenuTexts();
