// Taps on the plain lock screen (pen up without the knob): an unread icon opens its kind,
// the clock switches to the other clock, the music title shows or hides the player's
// panel (or a held panel button runs), the appointment lines fold to one line and back.
// The lock window's thread; changes ClockIndex, ClockPath, TimeFormat, MusicPanelShown,
// ApptShownCount and the fades of the clock and appointments.
#include "animations.h"
#include "later_screens.h"
#include "lock_draw.h"
#include "lock_globals.h"
#include "lock_input.h"
#include "lock_timers.h"
#include "look_globals.h"
#include "password_pad.h"
#include "slider.h"
#include "transforms.h"
#include "unread_icons.h"
#include "vigil_link.h"

namespace {

int S(int n) { return ScaleForDisplay(n); }

bool PenIn(int x, int y, const Surface& image) {
  return PenX >= x && PenX < x + image.width && PenY >= y && PenY < y + image.height;
}

// The info area's new layout, with the top curtain growing or shrinking to it in three
// frames first.
void RelayoutInfoArea() {
  if (TopCurtain) {
    const int from = TopCurtainImg.height;
    LayoutInfoArea();
    const int to = TopCurtainImg.height;
    for (int k = 1; k <= 3 && to != from; k++) {
      DWORD t0 = GetTickCount();
      ScaleSurface(TopCurtainImg, Display, TopBarImg, 1, from + k * (to - from) / 4, 0, 0);
      DrawScreen(32, 32);
      PaceFrame(t0);
    }
  }
  LayoutInfoArea();
}

// The other clock, when one is configured. The tap ends here either way.
void SwitchClock() {
  const WCHAR* folder = ClockIndex == 0 ? Clock2Path : ClockPath1;
  const WCHAR* format = ClockIndex == 0 ? Time2Format : TimeFormat1;
  if (!folder[0]) return;
  ClockAlpha = 0;
  wcsncpy_s(ClockPath, 30, folder, _TRUNCATE);
  wcsncpy_s(TimeFormat, 20, format, _TRUNCATE);
  RestoreClock();
  ScrollInfoArea((S(28) + ClockHeight - InfoTopY) / 4);
  ClockIndex ^= 1;
  LayoutScreen();
  LayoutInfoArea();
}

// A held panel button released: its command when the pen is still on it.
bool ReleasePanelButton(BYTE& pressed, int x, const Surface& image, int command) {
  if (!pressed) return false;
  pressed = 0;
  if (PenIn(x, MusicButtonsY, image)) MuzoButtonCommand(command);
  PressX = PressY = 0;
  return true;
}

// The music player's panel: a held control first, else a tap shows or hides the panel.
void TapMusicPanel() {
  if (MusicPanelShown) {
    if (ReleasePanelButton(PlayPressed, PlayX, PPlayImg, kMuzoPlayPause) ||
        ReleasePanelButton(ForwardPressed, ForwardX, PForwardImg, kMuzoNext) ||
        ReleasePanelButton(BackwardPressed, BackwardX, PBackwardImg, kMuzoPrevious))
      return;
    if (MusicBarGrabbed) {
      MusicBarGrabbed = 0;
      MuzoButtonCommand(kMuzoVolumeDone);
      PressX = PressY = 0;
      return;
    }
  }
  if (!IsTap()) return;
  if (MusicPanelShown) {
    const int band = S(16) + TopCurtainImg.height;  // the panel's own band takes no taps
    if (PenY >= band && PenY < band + PPressedImg.height) return;
    ApptAlpha = 0;
    ApptShownCount = ShowAppointment;
  } else {
    DWORD status = 0;
    if (SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Muzo, RegValue::MuzoStatus, &status)))
      MuzoStatus = (BYTE)status;
    if (ShowAppointment) ApptShownCount = 0;
  }
  MusicPanelShown = !MusicPanelShown;
  RelayoutInfoArea();
  WakeScreenTimer(0);
  SetOffLCD(OffLCD, ACOffLCD);
}

// The appointment lines: all that ShowAppointment allows, or only the first.
void ToggleAppointments() {
  ApptAlpha = 0;
  ApptShownCount = ApptShownCount == ShowAppointment ? 1 : ShowAppointment;
  RelayoutInfoArea();
  DebugLog(u"Appointment shown pressed.");
  WakeScreenTimer(0);
}

}  // namespace

void TapLockScreen() {
  if (TapUnreadIcons()) return;
  if (IsTap() && PenY >= TopBarHeight && PenY < InfoTopY) {
    SwitchClock();
    return;
  }
  if (MusicMode && MuzoControl) {
    TapMusicPanel();
    return;
  }
  if (ShowAppointment && IsTap() && PenY >= ApptTopY && PenY < LastCallY + TriangleImg.height) ToggleAppointments();
}
