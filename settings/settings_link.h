// What the settings program says to the other programs: posts to the agent and the lock
// screen, opening the chooser, restarting the agent after a save, the registry change
// notifications of the four media values, and the maker's two web addresses.
#pragma once

#include "settings_common.h"

// The chooser's modes (its WM_OpenChooser wParam).
enum : int {
  ChooserWallpaper = 0,
  ChooserWallpaperL = 1,
  ChooserLockSound = 2,
  ChooserUnlockSound = 3,
  ChooserTheme = 4,
};

// Posts to the window "Vigil2"; false, with nothing sent, when the agent does not run.
bool PostToVigil2(UINT message, WPARAM wParam);
// Posts to the window "Tovi" when the lock screen runs.
void PostToTovi(UINT message, WPARAM wParam);

// The argument tovic.exe is started with for a mode: path itself, or for the wallpaper
// modes with an empty path the default picture of the skin folder (out holds MAX_PATH).
void ChooserStartPath(const WCHAR* path, int mode, WCHAR* out);
// Hands the mode to a running chooser, or starts tovic.exe on the path. Sets
// ChooserLaunched; clears it again when the chooser cannot be started.
void OpenChooser(const WCHAR* path, int mode);

// Closes the lock screen and the agent, waits up to 10 s for the agent's window to go and
// starts Vigil2.exe again; false, with a box and nothing started, when it does not go.
bool RestartVigil2();

// The four watches of Wallpaper, WallpaperL, LockSound and UnlockSound on the window.
void RegisterMediaNotify();
void CloseMediaNotify();

// The maker's web site and donation page, from the settings key's values WebSiteAddress
// and DonationAddress (empty by default). Only an http or https address is opened; with
// none nothing happens. True when the address was handed to the system.
bool OpenWebSite();
bool OpenDonationPage();
// Whether an address may be handed to the shell (an http:// or https:// address).
bool IsWebAddress(const WCHAR* address);
// The configured web-site address (empty when none), out holding MAX_PATH characters.
void ReadWebSiteAddress(WCHAR* out);
