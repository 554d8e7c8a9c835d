// The calls into services this program does not have yet (later_services.h): each logs
// or answers as a missing service. Window thread; changes no globals.
#include "later_services.h"

#include "log_file.h"

// One line per call, always written: what would have run here.
#define NOT_STARTED(what) LogPrint(u"%s: not started", u"" what)

void SetKeyHook(int) {
  NOT_STARTED("SetKeyHook");
}

void SCNotify() {
  NOT_STARTED("SCNotify");
}

void UnSCNotify() {
  NOT_STARTED("UnSCNotify");
}

void SCManila() {
  NOT_STARTED("SCManila");
}

void UnSCManila() {
  NOT_STARTED("UnSCManila");
}

void SCDesktop() {
  NOT_STARTED("SCDesktop");
}

void UnSCDesktop() {
  NOT_STARTED("UnSCDesktop");
}

void HideTaskBar() {
  NOT_STARTED("HideTaskBar");
}

void UnHideTaskBar() {
  NOT_STARTED("UnHideTaskBar");
}

void HideMenuWork() {
  NOT_STARTED("HideMenuWork");
}

void OnManilaClosedTimer() {
  NOT_STARTED("OnManilaClosedTimer");
}

void ClearTimerNotification(const WCHAR*, int) {
  NOT_STARTED("ClearTimerNotification");
}

void AddTimer(const WCHAR*) {
  NOT_STARTED("AddTimer");
}

void SetChangeWallpaper() {
  NOT_STARTED("SetChangeWallpaper");
}

void ChangeWallpaper() {
  NOT_STARTED("ChangeWallpaper");
}

void CatchUpWallpaper() {
  NOT_STARTED("CatchUpWallpaper");
}

void SaveReminderOption() {
  NOT_STARTED("SaveReminderOption");
}

void DisableReminderOption() {
  NOT_STARTED("DisableReminderOption");
}

void RestoreReminderOption() {
  NOT_STARTED("RestoreReminderOption");
}

void AwakeMuzo() {
  NOT_STARTED("AwakeMuzo");
}

void CloseMuzo() {
  NOT_STARTED("CloseMuzo");
}

void StopMuzo() {
  NOT_STARTED("StopMuzo");
}

void OnWaitMuzoTimer() {
  NOT_STARTED("OnWaitMuzoTimer");
}

void LoadOssvcs() {
  NOT_STARTED("LoadOssvcs");
}

void FreeOssvcs() {
  NOT_STARTED("FreeOssvcs");
}
