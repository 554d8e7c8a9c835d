// What the chooser writes when a result is chosen: the wallpaper values (a picture, the
// crop of the zoom, or a folder), and the confirmation texts of the panels. A write that
// fails shows a box rather than passing for saved. Window thread.
#pragma once

#include "chooser_common.h"

// The empty text, 100 ms, then the path (each REG_SZ with its terminator counted), then
// a flush, so watchers of the value see it change even when the path is the same. False,
// with the error in GetLastError, when the key cannot be opened or a write is refused.
bool SetWallpaperValue(const WCHAR* valueName, const WCHAR* path);
// OpenFolder + "\" ("\\" for the root) in one write: a trailing "\" names a folder.
bool SetWallpaperFolder(const WCHAR* valueName);
// FullView: the picture's own path; ZoomView: CropAndSave.
void SetAsWallpaper(const WCHAR* bitmapFile, const WCHAR* valueName);
// The zoom's screen-size crop saved as ProgramFolder\bitmapFile and that path written; a
// GIF ("f" last) keeps its own path. A crop that cannot be made or saved shows "Image
// Crop Failed - %s" and writes nothing.
void CropAndSave(const WCHAR* bitmapFile, const WCHAR* valueName);
// "Saving Failed - %s" with the system's text of the error, titled "Message".
void ShowNotSaved(DWORD error);
// A Portrait / Landscape panel opens: the menu is closed at once, the title and the two
// button captions are rendered.
void RenderConfirmTexts(const WCHAR* title);
// The panels' parts: the title (white, bold), the captions of the two left buttons, the
// chosen file's path at the bottom.
void RenderConfirmTitle(const WCHAR* title);
void RenderButtonCaptions(const WCHAR* left, const WCHAR* middle);
void RenderPathCaption(const WCHAR* path);
