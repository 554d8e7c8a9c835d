// The picture viewer: the three-slot carousel of the previous, current and next pictures,
// opening a grid picture, moving to the neighbours with a slide (a bounce at the ends),
// quarter turns by a swipe or the G-sensor, the way back to the grid, and deletion.
// Window thread; changes the carousel and the viewer's state, ViewMode and the bars.
#pragma once

#include "chooser_common.h"

// The box a picture is fitted into: the screen, turned by RotationCode.
void UpdateStretchSize();
// Decodes picture `index` of the list into slot s, fitted into the stretch box with its
// decoded image kept and turned by RotationCode: the "file corrupted." screen when the
// decoders refuse it, a black screen outside the list.
void LoadSlot(int s, int index);

void OpenGridPicture(int index);
// How a move to a neighbour goes: fast (the arrow held down: fewer slide frames), and
// whether the bars stay up (a button of the bars moved it) or are hidden.
struct PictureMove {
  bool fast = false;
  bool keepBars = false;
};
void NextPicture(PictureMove how);
void PrevPicture(PictureMove how);
// At an end of the folder: the picture moves a little that way and back.
void BounceScreen(int slot, int direction);
void EnterFullView();
void BackToGrid();

// Swipe rotation: the pen moved down / up in the viewer; which way the picture turns
// depends on the third of the screen the pen went down in.
void RotateGestureDown();
void RotateGestureUp();
// A quarter turn forward (clockwise) or back of the shown picture with its two frames,
// then reloaded from its file when the turn changed which side limits it.
void TurnPicture(bool forward);
void RotateForward(int slot);
void RotateBack(int slot);
// RotationCode one quarter turn on (forward: 0, 1, 2, 4) or back.
BYTE NextRotation(BYTE code, bool forward);
// After a turn of a picture that was (smaller before) and is now w x h: whether it is
// decoded again at the new stretch size instead of keeping its turned pixels.
bool ReloadAfterTurn(bool smallerBefore, int w, int h);
// The reload of the shown picture after a turn, with a frame before and after.
void ReloadRotatedPicture(int slot);
// The screen turned in the full view: the picture decoded again for the new screen.
void ReStretchScreen(int slot);
// After a turn of the screen in the viewer: the list and grid again, the picture found
// again by its index.
void ReloadViewerList();

// The shown picture's path; null (last error set) outside the viewer.
const WCHAR* CurrentPicturePath();
// The OK of the delete confirmation: 1 deleted, 0 failed with *error.
bool DeletePicture(DWORD* error);
