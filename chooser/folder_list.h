// The folder browser's list: the visible subfolders of BrowseFolder, sorted, with a
// has-subfolders flag each, and the folder watch of the open folder. Window thread;
// changes Folders, FolderCount, Rows, the ring, the list title and FolderWatched.
#pragma once

#include <string>

#include "cetypes.h"

void LoadFolder();
void BuildFolderRows();
// 1 when the folder holds a visible subfolder; "\windows" always has some.
bool HasSubfolder(const WCHAR* folder);
// A listed folder's name with its leading "\"; null outside the list.
const WCHAR* FolderRowName(int index);
// folder + "\" + name ("\" + name at the root); false when that would not fit MAX_PATH.
bool JoinFolderPath(const WCHAR* folder, const WCHAR* name, std::u16string& out);
// The search pattern of a folder: "\*" for the root, else folder + "\*".
std::u16string FolderPattern(const WCHAR* folder);
// Registers the shell's change notification on OpenFolder (the one before it dropped);
// UnwatchFolder drops it.
void WatchFolder();
void UnwatchFolder();
