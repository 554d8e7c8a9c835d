// The music player on the lock screen: its title in place of the date, its album cover
// with a reflection in place of the wallpaper, and a panel of play/pause, previous, next
// and a volume bar in place of the appointments. The player is "Muzo", found by window
// class and title; its state is under HKCU "Software\Kelo\Muzo".
#pragma once

#include "lock_common.h"

bool IsMusicMode();
// The player's title (WM_CHANGE_MUSICTITLE and at start-up) and cover (WM_CHANGE_MUSICALBUM,
// and whenever a screen gives WallpaperImg back).
void UpdateMusicTitle();
void UpdateMusicAlbum();
// Whether the panel is shown: the stored choice LastMuzoControl (shown when missing), never
// without MuzoControl.
void ShowWMPControl();
void LoadMusicGfx();
void UnloadMusicGfx();
// The panel's layer of the frame.
void DrawMusicPanel(int alpha);
// WM_COMMAND id to the player; the tap keeps the screen on.
void MuzoButtonCommand(int id);
// Slides the info area by dy in three frames.
void ScrollInfoArea(int dy);

// Pen down on ScreenNormal: a button or the volume knob of the shown panel.
bool TouchMusicPanel();
// The volume knob's left edge for the current volume.
int MusicBarButtonX();
