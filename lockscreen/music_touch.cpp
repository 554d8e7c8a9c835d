// The pen down on the music panel: a button held or the volume knob grabbed (the pen up is
// the lock screen's taps). Lock window's thread; changes PlayPressed, ForwardPressed,
// BackwardPressed and MusicBarGrabbed.
#include "frame_render.h"
#include "lock_globals.h"
#include "look_globals.h"
#include "music_panel.h"

static bool PanelUp() { return MusicMode && MuzoControl && MusicPanelShown; }

// Half-open: left and top inside, right and bottom outside.
static bool PenIn(int x, int y, int w, int h) { return PenX >= x && PenX < x + w && PenY >= y && PenY < y + h; }

static bool InButton(const Surface& button, int x) { return PenIn(x, MusicButtonsY, button.width, button.height); }

bool TouchMusicPanel() {
  if (!PanelUp()) return false;
  BYTE* held = nullptr;
  if (InButton(PPlayImg, PlayX))
    held = &PlayPressed;
  else if (InButton(PForwardImg, ForwardX))
    held = &ForwardPressed;
  else if (InButton(PBackwardImg, BackwardX))
    held = &BackwardPressed;
  if (held) {
    *held = 1;
    RedrawWithHaptic();
    return true;
  }
  int w = PBarButtonImg.width, h = PBarButtonImg.height;
  if (w > 0 && PenIn(MusicBarButtonX() - w, MusicBarButtonY - h, 3 * w, 3 * h)) {
    MusicBarGrabbed = 1;
    return true;
  }
  return false;
}
