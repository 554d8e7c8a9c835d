// Calls into the agent's services that are not part of this program yet: the keyboard
// hook and the shell subclassing, the sleep timer's notification, wallpaper cycling, the
// music player and the Bluetooth radio. Each logs one line saying what did not start or
// run and returns the neutral answer, so the rest of the agent behaves as on a phone
// without them.
#pragma once

#include <string>
#include <vector>

#include "ce.h"

// Phone line, calls and SIM: phone_line.h and caller_names.h; the PIM session and the
// appointment and task exports: apt_export.h.
#include "apt_export.h"
#include "caller_names.h"
#include "phone_line.h"
// The shell's emergency numbers: emergency_numbers.h.
#include "emergency_numbers.h"
// State-store watchers: state_watch.h.
#include "state_watch.h"

// Message export and actions: msg_export.h.
#include "msg_export.h"

// Shell windows and keyboard hook.
void SetKeyHook(int on);
void SCNotify();
void UnSCNotify();
void SCManila();
void UnSCManila();
void SCDesktop();
void UnSCDesktop();
void HideTaskBar();
void UnHideTaskBar();
void HideMenuWork();
void OnManilaClosedTimer();

// Sleep timer, wallpaper, reminders, music player, Bluetooth.
void ClearTimerNotification(const WCHAR* eventName, int flags);
void AddTimer(const WCHAR* eventName);
void SetChangeWallpaper();
void ChangeWallpaper();
void CatchUpWallpaper();
void SaveReminderOption();
void DisableReminderOption();
void RestoreReminderOption();
void AwakeMuzo();
void CloseMuzo();
void StopMuzo();
void OnWaitMuzoTimer();
void LoadOssvcs();
void FreeOssvcs();
