// The last-call toast: the caller's line, "Last Call" and the call's duration as the phone
// application showed it, held on the lock screen for five seconds and then faded out.
#include <algorithm>

#include "caller_globals.h"
#include "caller_screen.h"
#include "frame_render.h"
#include "layout.h"
#include "lock_globals.h"
#include "look_globals.h"

int GetLastElapsed(HWND phoneWindow) {
  WCHAR text[kCallerTextSize] = {0};
  HWND elapsed = FindPhoneChild(phoneWindow, u"MS_PHONE_ELAPSEDTIME", 20);
  if (elapsed) GetWindowTextW(elapsed, text, kCallerTextSize);
  DebugLog(u"Last Elapsed (%s)", text);
  if (!text[0]) return 0;
  return RenderLockText(LastCallTimeImg, FontHeight, 700, TextColour, text, DT_SINGLELINE) ? 1 : 0;
}

void DrawLastCall(int a) {
  if (LastCallNameImg.width <= 0) return;
  int c = std::min<int>(a, LastCallAlpha);
  const Surface& name = LastCallNameImg;
  const Surface& caption = LastCallCaptionImg;
  const Surface& time = LastCallTimeImg;
  int x = (sysWidth - name.width - caption.width - time.width) / 2;
  DrawImage(name, Display, x, LastCallY, RopColorKey, c);
  x += name.width;
  DrawImage(caption, Display, x, LastCallY, RopColorKey, c);
  x += caption.width;
  DrawImage(time, Display, x, LastCallY, RopColorKey, c);
  // The counter is a byte: a step that would take it below 0 ends the toast.
  if (LastCallAlpha < LastCallFadeStep) {
    LastCallShown = 0;
    LayoutInfoArea();
    SetTimer(LockWnd, LockTimer::WM_ResetLastCall, 0, nullptr);
    UnloadSurface(LastCallNameImg, 1);
    UnloadSurface(LastCallTimeImg, 1);
  } else {
    LastCallAlpha = (BYTE)(LastCallAlpha - LastCallFadeStep);
  }
}
