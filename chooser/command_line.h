// What the chooser's one path argument (or a mode request's registry value) selects: the
// view, the folders and the sound or theme file. Window thread; changes CommandPath,
// ViewMode, ThemeMode, SelectedFile, BrowseFolder, OpenFolder and ReturnFolder.
#pragma once

#include "cetypes.h"

// Strips trailing white space and a pair of double quotes around the path (a lone quote
// at either end too), in place.
void CleanCommandPath(WCHAR* path);
// CommandPath := the cleaned command line. False, with CommandPath empty, when it does
// not fit the device's MAX_PATH.
bool CopyCommandLine(const WCHAR* commandLine);
// Derives the view and the folders from CommandPath (empty: BrowseFolder as it is).
void ResetFolderParam();
// The grid of the root folder, as for a path that cannot be used.
void OpenRootFolder();
