// Wallpaper cycling on the agent window's timer WM_ChangeWallpaper (main thread; the
// catch-up after a wake also from the power thread). Changes LastWallpaperMinute.
#include "wallpaper_cycle.h"

#include "agent_log.h"
#include "slide_link.h"

namespace {

constexpr UINT kCatchUpMs = 2000;

// The local time in minutes since 1601.
DWORD LocalMinutes() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  return (DWORD)((((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime) / 600000000ULL);
}

// The timer at the full interval; with cycling off (a refresh may have turned it off) a
// timer of 0 minutes would fire without end, so it is stopped instead.
void ArmFullInterval() {
  if (agent::WallpaperChangeTime) SetTimer(AgentWnd, AgentTimer::WM_ChangeWallpaper, agent::WallpaperChangeTime * 60000, nullptr);
  else KillTimer(AgentWnd, AgentTimer::WM_ChangeWallpaper);
}

}  // namespace

bool WallpaperChangeMissed(DWORD lastMinute, DWORD interval, DWORD nowMinute) {
  return lastMinute + interval < nowMinute;
}

void SetChangeWallpaper() {
  ArmFullInterval();
  if (!agent::WallpaperChangeTime) return;
  LastWallpaperMinute = LocalMinutes();
  AGENT_DEBUG(u"Set Change Wallpaper %d", agent::WallpaperChangeTime);
}

void ChangeWallpaper() {
  ArmFullInterval();
  AGENT_DEBUG(u"WM_ChangeWallpaper");
  if (Incoming) return;
  PostToSlide(WM_NextWallpaper, 0);
  LastWallpaperMinute = LocalMinutes();
}

void CatchUpWallpaper() {
  if (!agent::WallpaperChangeTime) return;
  DWORD now = LocalMinutes();
  AGENT_DEBUG(u"t=%d pc=%d", now, LastWallpaperMinute);
  // The device's timers stood still while it slept.
  if (WallpaperChangeMissed(LastWallpaperMinute, agent::WallpaperChangeTime, now))
    SetTimer(AgentWnd, AgentTimer::WM_ChangeWallpaper, kCatchUpMs, nullptr);
}
