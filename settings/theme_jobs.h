// The theme jobs: saving the current theme into "theme.tovi" and loading a package the
// chooser picked. The starters run on the window thread (they take a snapshot of what
// the job needs and pulse the worker); the jobs run on their workers' threads and report
// only through the shared atomics of window_globals.h and the end timers.
#pragma once

#include <string>
#include <vector>

#include "settings_common.h"

// The package a save writes until it is complete.
constexpr WCHAR kThemeTempName[] = u"theme.tovi.tmp";
// The folders a load unpacks into and keeps the replaced skin files in until it is done.
constexpr WCHAR kThemeStageName[] = u"ThemeStage";
constexpr WCHAR kThemeBackupName[] = u"ThemeBackup";

// Window thread: the Save Theme button. Snapshots the theme values, opens the saving
// popup and starts the save worker; nothing while a popup is open.
void StartSaveTheme();
// Window thread, on WM_LoadTheme: the package named by LoadTheme, when it exists and no
// popup is open, goes to the load worker.
void BeginLoadTheme();
// True while a load runs (the program may not be left then).
bool ThemeLoadRunning();

// The jobs, on their workers' threads.
void SaveThemeJob();
void LoadThemeJob();
// The load itself: the package at path put in place over the skin whose theme values are
// current; true when it is. A failure is recorded for the popup (SetThemeFailure) and
// leaves the skin folders and the values as they were.
struct ThemeRegValues;
bool LoadThemePackage(const WCHAR* path, const ThemeRegValues& current);

// Shared by the jobs: "<program folder>\<name>".
std::u16string ProgramPath(const std::u16string& name);
// The names of the files (not folders) directly in folder.
std::vector<std::u16string> FolderFiles(const std::u16string& folder);
// Records a failure for the popup: its name first, then its kind, then the popup type.
void SetThemeFailure(BYTE kind, const std::u16string& name);
