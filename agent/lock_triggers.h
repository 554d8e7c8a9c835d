// The lock decisions of the power thread, as pure functions of what the thread knows when
// a notification arrives: the notification, the settings, the call flags, what is in
// front and the tick count. PowerEventListener gathers these facts, asks, writes the new
// state back and carries out the one action returned; the tests ask directly.
#pragma once

#include <vector>

#include "ce.h"

struct PowerRecord {
  DWORD message = 0;           // PBT_TRANSITION or PBT_POWERINFOCHANGE
  DWORD flags = 0;             // the transition's new state flags
  const WCHAR* name = nullptr; // the transition's state name ("on", "resuming", ...)
  BYTE acLine = 0;             // power info: AC line status
  BYTE batteryPercent = 0;     // power info: battery life percent
};

struct TriggerSettings {
  bool autoStart = true;
  bool blankStart = true;
  bool idleStart = true;
  bool acIdleStart = false;
  DWORD wakeUpDelayMS = 500;
  BYTE actionOnAC = 1;  // 0 nothing, 1 delayed unlock, 2 lock
  bool powerButtonEndCall = true;
  bool callerID = false;
};

// What the listener learns at the moment of the event.
struct TriggerFacts {
  bool incoming = false, dialing = false, talking = false;
  DWORD activeCallCount = 0;      // HKLM System\State\Phone "Active Call Count"
  bool slideInFront = false;      // the foreground window is the lock screen
  bool exceptionRunning = false;  // an exception program runs (in front, with ExceptionEXEisFG)
  bool musicRunning = false;      // one of the music players runs
  bool volumeControlShown = false;
  bool shutDownShown = false;
  DWORD now = 0;                  // GetTickCount
};

// The state the rules read and change. The first five are the power thread's own; the
// last three the main thread writes, so the rules only read them.
struct TriggerState {
  bool lcdOff = false;
  bool backlightOff = false;
  BYTE acOnline = 0;
  BYTE batteryPercent = 0;
  DWORD lastPowerOnTick = 0;
  bool delayUnlocking = false;
  DWORD callEndTick = 0;
  DWORD unlockTick = 0;
};

enum class PowerAction {
  None,
  LcdAlreadyOn,          // "on" while the display was on: log only
  IgnoredRepeatedOn,     // display on within 2 s of the last one ("PS: ... ignored")
  IgnoredAfterCall,      // display on within 1.5 s of a call's end ("DS: ... ignored")
  IgnoredAfterUnlock,    // display on soon after an unlock: silently
  IgnoredDelayUnlocking, // a delayed unlock runs
  IgnoredPhoneBusy,      // "Phone is running"
  ArmWakeUpTimer,        // AutoStart: WM_WakeUpDelay; activateSlide when it is in front
  SleepThenActivate,     // no AutoStart: sleep, then wake the lock screen when in front
  ShowAfterDelay,        // display off with BlankStart: sleep WakeUpDelayMS, AwakeSlide(1, 0)
  HangUpCall,            // power button during an incoming call
  MusicStaysOn,          // power button while music plays: release, go to idle
  ArmBGAutoStart,        // power button: WM_BGAutoStart after `delay`
  NotifyBacklightOff,    // backlight off with the lock screen in front
  ShowNow,               // backlight off: AwakeSlide(1, 0)
  PluggedDelayUnlock,    // AC connected, ActionOnAC 1
  PluggedForceLock,      // AC connected, ActionOnAC 2
  Battery,               // power info without a newly connected charger: broadcast only
};

struct PowerDecision {
  PowerAction action = PowerAction::None;
  bool activateSlide = false;   // ArmWakeUpTimer: post WM_ACTIVATE (1, 0) first
  bool closeVolumeControl = false;  // post WM_VolumeControl (0) first (display off)
  bool sendVolumeControlOff = false;  // ArmBGAutoStart: send WM_VolumeControl (0)
  bool sendShutDownClosed = false;    // ArmBGAutoStart: send WM_ShutDownScreen (1)
  bool broadcastBattery = false;      // power info: BroadcastBattery after the action
  bool acPlugged = false;             // power info: AC newly connected (ACJustPlugged := 1)
  UINT delay = 0;                     // ArmBGAutoStart's timer period
};

bool PhoneBusy(const TriggerFacts& facts);

// One notification through the rules. `state` is updated in place.
PowerDecision DecidePowerEvent(const PowerRecord& record, const TriggerSettings& settings,
                               const TriggerFacts& facts, TriggerState& state);

// The boot rule: what start-up does with the lock screen.
enum class BootAction {
  ShowLocked,       // "-show": AwakeSlide(0, 0) and WM_Locked
  DelayedPassword,  // soon after boot with the password lock: WM_DelayBootUp timer
  StartHidden,      // AwakeSlide(0, 1): tovi.exe -hide
};
constexpr DWORD kBootWindowMs = 60000;
BootAction DecideBootAction(bool showFlag, DWORD tick, bool passwordLock);

// A process as the snapshot gives it.
struct ProcessInfo {
  const WCHAR* exeName;
  DWORD pid;
};
// The exception rule over a process list: the index of the slot that matched, or -1.
// With fgOnly, only a process that owns the foreground window (fgPid) counts.
int MatchException(const std::vector<ProcessInfo>& processes, DWORD fgPid,
                   const WCHAR (*slots)[50], int slotCount, bool fgOnly);
