// LogicalSnapshot and SlideScreen. Window thread; draws into Display, kills and restarts
// SCREEN_TIMER.
#include "slide_screen.h"

#include "chooser_bars.h"
#include "chooser_globals.h"
#include "image_load.h"
#include "transforms.h"

bool LogicalSnapshot(Surface& target) {
  const int orientation = Display.orientation;
  if (orientation == 0) return LoadSurface(target, Display, nullptr, 0, 0, 0, 0);
  Surface panel;
  if (!LoadSurface(panel, Display, nullptr, 0, 0, 0, 0)) return false;
  // RotateSurface's turn of an orientation is the one that takes the panel's layout to it.
  return RotateSurface(target, panel, orientation) != 0;
}

static void Resolve(SlidePlace& p, const Surface& s) {
  if (p.x == kCentred) p.x = (sysWidth - s.width) / 2;
  if (p.y == kCentred) p.y = (sysHeight - s.height) / 2;
}

void SlideScreen(const Surface& a, const Surface& b, int direction, DWORD sleepMs, bool fast, SlidePlace atA,
                 SlidePlace atB, void (*withOutgoing)(int dx)) {
  KillTimer(ChooserWnd, ChooserTimer::SCREEN_TIMER);
  Resolve(atA, a);
  Resolve(atB, b);
  const int W = sysWidth;
  const int steps = fast ? 4 : 8, step = W / steps;
  const bool fromRight = direction == 1;
  const Surface& incoming = fromRight ? b : a;
  const Surface& outgoing = fromRight ? a : b;
  const SlidePlace in = fromRight ? atB : atA, out = fromRight ? atA : atB;
  const int move = fromRight ? -step : step;
  // Offsets from each picture's place.
  int inX = fromRight ? W + SlideGap : -(W + SlideGap);
  int outX = 0;
  for (int i = 0; i < steps; i++) {
    Sleep(sleepMs);
    outX += move;
    inX += move;
    // Never past its place, and exactly there at the last step.
    if (i == steps - 1 || (fromRight ? inX <= 0 : inX >= 0)) inX = 0;
    BeginDraw(Display);
    ClearScreen(Display, 0);
    if (inX != 0) {
      DrawImage(outgoing, Display, out.x + outX, out.y, SRCCOPY, kAlphaFull);
      if (withOutgoing) withOutgoing(outX);
    }
    DrawImage(incoming, Display, in.x + inX, in.y, SRCCOPY, kAlphaFull);
    DrawChooserStatusBar();
    DrawCommandBar();
    EndDraw(Display);
    Flip(Display);
    if (inX == 0) break;
  }
  SetTimer(ChooserWnd, ChooserTimer::SCREEN_TIMER, 45, nullptr);
}
