// The media list: every sound (".wav") or, in ThemeMode, theme package (".tovi") found in
// and below OpenFolder, grouped by folder, folders and files each in name order. Window
// thread; changes MediaFolders, MediaFiles, MediaCount, Rows, the ring and the title.
#pragma once

#include <string>

#include "cetypes.h"

// The name is of the kind the list shows (IsThemeFile in ThemeMode, else IsWavFile).
bool IsCurrentKind(const WCHAR* name);
// Folders at or below folder holding a file of the current kind, appended to MediaFolders;
// returns their number. Hidden folders are not entered; a path that would not fit
// MAX_PATH is skipped.
int FindMediaFolders(const WCHAR* folder);
// MediaFiles of root and below (as the list shows them); returns their number.
int SearchMediaFiles(const WCHAR* root);
void LoadMediaList();
void StartMediaList();
void BuildMediaRows();
