// Finding the lock screen and posting or sending to it and the agent's clients
// (slide_link.h). Any thread of the agent; changes SlideWnd only.
#include "slide_link.h"

#include "agent_log.h"
#include "slide_watch.h"

// The cached handle is reused for as long as it is still a window. Otherwise the lookup by class
// and title replaces it, with null when no lock screen runs, and the result goes to WatchSlide,
// which ignores null.
HWND FindSlideWnd() {
  if (SlideWnd && IsWindow(SlideWnd)) return SlideWnd;
  SlideWnd = FindWindowW(kToviClass, kToviTitle);
  AGENT_DEBUG(u"SlideWnd %0X", (unsigned)(uintptr_t)SlideWnd);
  WatchSlide(SlideWnd);
  return SlideWnd;
}

int PostToSlide(UINT msg, WPARAM wParam) {
  if (!FindSlideWnd()) return 0;
  PostMessageW(SlideWnd, msg, wParam, LCDOff);
  return 1;
}

LRESULT SendToSlide(UINT msg, WPARAM wParam) {
  if (!FindSlideWnd()) return 0;
  return SendMessageW(SlideWnd, msg, wParam, 0);
}

// The lock screen gets LCDOff as lParam through PostToSlide, while the clients get 0.
void ForwardState(UINT msg, WPARAM wParam) {
  PostToSlide(msg, wParam);
  // Empty slots can lie between used ones, because RemoveClient clears a slot in place.
  for (HWND client : ClientWnd)
    if (client) PostMessageW(client, msg, wParam, 0);
}

void PostBatteryTo(HWND window) {
  if (window) PostMessageW(window, WM_UpdateBattery, BatteryPercent, AcOnline);
}

void BroadcastBattery() {
  if (FindSlideWnd()) PostBatteryTo(SlideWnd);
  for (HWND client : ClientWnd) PostBatteryTo(client);
}

void PostBatteryToPixa() { PostBatteryTo(FindWindowW(u"Pixa", u"Pixa")); }

bool AddClient(HWND window) {
  // Duplicates are not looked for: a window added twice holds two slots.
  for (HWND& slot : ClientWnd) {
    if (!slot) {
      slot = window;
      return true;
    }
  }
  return false;
}

bool RemoveClient(HWND window) {
  for (HWND& slot : ClientWnd) {
    if (slot == window) {
      slot = nullptr;
      return true;
    }
  }
  return false;
}
