// The power thread's lock decisions as pure functions (lock_triggers.h): no globals read
// or changed, so every case can be checked as a table.
#include "lock_triggers.h"

namespace {
constexpr DWORD kFlagsDisplayOff = 0x100000;   // POWER_STATE_IDLE
constexpr DWORD kFlagsSuspend = 0x200000;      // POWER_STATE_SUSPEND
constexpr DWORD kFlagsUnattended = 0x400000;   // POWER_STATE_UNATTENDED
constexpr DWORD kFlagsBacklightOff = 0x10010000;  // POWER_STATE_PASSWORD | POWER_STATE_ON

bool NamePrefix(const WCHAR* name, const WCHAR* prefix, size_t n) { return _wcsnicmp(name, prefix, n) == 0; }

// The first matching rule wins. lcdOff is cleared even when the event is then ignored, because the
// display really is on.
PowerDecision DisplayOn(const TriggerSettings& s, const TriggerFacts& f, TriggerState& st) {
  PowerDecision d;
  st.backlightOff = false;
  if (!st.lcdOff) {
    d.action = PowerAction::LcdAlreadyOn;
    return d;
  }
  st.lcdOff = false;
  // Tick arithmetic is unsigned so the rules survive the counter's wrap.
  if (f.now - st.lastPowerOnTick < 2000) {
    // The ignored event restarts the 2 s window. After an accepted one at 10000, events at 11500
    // and 13000 are both ignored, the second because only 1500 ms separate it from the first.
    st.lastPowerOnTick = f.now;
    d.action = PowerAction::IgnoredRepeatedOn;
    return d;
  }
  st.lastPowerOnTick = f.now;
  // Unsigned example: a call ended at 0xFFFFFF00 and now is 0x100, a difference of 512 ms, so the
  // event is ignored. The unlock window below is 3500 ms with the default wakeUpDelayMS of 500.
  if (f.now - st.callEndTick < 1500) {
    d.action = PowerAction::IgnoredAfterCall;
  } else if (f.now - st.unlockTick < s.wakeUpDelayMS + 3000) {
    d.action = PowerAction::IgnoredAfterUnlock;
  } else if (st.delayUnlocking) {
    d.action = PowerAction::IgnoredDelayUnlocking;
  } else if (PhoneBusy(f)) {
    d.action = PowerAction::IgnoredPhoneBusy;
  } else if (s.autoStart) {
    d.action = PowerAction::ArmWakeUpTimer;
    d.activateSlide = f.slideInFront;
  } else {
    d.action = PowerAction::SleepThenActivate;
  }
  return d;
}

PowerDecision PowerButton(const TriggerSettings& s, const TriggerFacts& f, TriggerState& st) {
  PowerDecision d;
  if (st.delayUnlocking) {
    // Counts the display as on, so that the next press is not dropped by the lcdOff test below.
    st.lcdOff = false;
    d.action = PowerAction::IgnoredDelayUnlocking;
    return d;
  }
  if (st.lcdOff) return d;
  st.lcdOff = true;
  // Must come before the PhoneBusy test, which is also true for an incoming call and would hide
  // this case.
  if (s.callerID && f.incoming && s.powerButtonEndCall) {
    d.action = PowerAction::HangUpCall;
    return d;
  }
  if (PhoneBusy(f)) {
    d.action = PowerAction::IgnoredPhoneBusy;
    return d;
  }
  if (f.musicRunning) {
    d.action = PowerAction::MusicStaysOn;
    return d;
  }
  d.action = PowerAction::ArmBGAutoStart;
  // The 500 ms delay applies only when a screen has to be closed first; otherwise it stays 0. If
  // both are shown, only the volume control is told to close.
  if (f.volumeControlShown) {
    d.sendVolumeControlOff = true;
    d.delay = 500;
  } else if (f.shutDownShown) {
    d.sendShutDownClosed = true;
    d.delay = 500;
  }
  return d;
}
}  // namespace

bool PhoneBusy(const TriggerFacts& f) { return f.incoming || f.dialing || f.talking || f.activeCallCount != 0; }

PowerDecision DecidePowerEvent(const PowerRecord& r, const TriggerSettings& s, const TriggerFacts& f,
                               TriggerState& st) {
  PowerDecision d;
  if (r.message == PBT_POWERINFOCHANGE) {
    d.action = PowerAction::Battery;
    // Only a change of the AC line can trigger an action. Repeated reports while plugged in just
    // refresh the battery percentage.
    if (r.acLine != st.acOnline) {
      st.acOnline = r.acLine;
      if (r.acLine != 0) {
        d.acPlugged = true;
        if (s.actionOnAC == 1) d.action = PowerAction::PluggedDelayUnlock;
        else if (s.actionOnAC == 2) d.action = PowerAction::PluggedForceLock;
      }
    }
    st.batteryPercent = r.batteryPercent;
    d.broadcastBattery = true;
    return d;
  }
  if (r.message != PBT_TRANSITION || !r.name || !r.name[0]) return d;
  if (NamePrefix(r.name, u"resuming", 8)) {
    // During a delayed unlock the "on" that follows then yields LcdAlreadyOn and starts nothing.
    if (st.delayUnlocking) st.lcdOff = false;
    return d;
  }
  if (NamePrefix(r.name, u"on", 2)) return DisplayOn(s, f, st);
  // The flags are compared as a whole, so a known value combined with any other bit falls to the
  // default and does nothing.
  switch (r.flags) {
    case kFlagsDisplayOff:
      // Recorded before the phone test, so the next "on" is treated as a real switch-on even after
      // a call.
      st.lcdOff = true;
      if (PhoneBusy(f)) {
        d.action = PowerAction::IgnoredPhoneBusy;
        return d;
      }
      d.closeVolumeControl = f.volumeControlShown;
      if (!f.slideInFront && s.blankStart && !f.exceptionRunning) d.action = PowerAction::ShowAfterDelay;
      return d;
    case kFlagsSuspend:
      st.lcdOff = true;
      return d;
    case kFlagsUnattended:
      return PowerButton(s, f, st);
    case kFlagsBacklightOff:
      // lcdOff stays as it is: a dark backlight alone does not make the next "on" count as a
      // switch-on.
      st.backlightOff = true;
      if (PhoneBusy(f)) {
        d.action = PowerAction::IgnoredPhoneBusy;
      } else if (f.slideInFront) {
        d.action = PowerAction::NotifyBacklightOff;
      } else if (((s.idleStart && st.acOnline == 0) || (s.acIdleStart && st.acOnline == 1)) && !f.exceptionRunning) {
        // idleStart applies on battery (acOnline 0) and acIdleStart on AC (acOnline 1); any other
        // line status shows nothing.
        d.action = PowerAction::ShowNow;
      }
      return d;
    default:
      return d;
  }
}

BootAction DecideBootAction(bool showFlag, DWORD tick, bool passwordLock) {
  if (showFlag) return BootAction::ShowLocked;
  // The limit is exclusive: with the password lock, tick 59999 gives DelayedPassword and 60000
  // gives StartHidden.
  if (tick < kBootWindowMs && passwordLock) return BootAction::DelayedPassword;
  return BootAction::StartHidden;
}

int MatchException(const std::vector<ProcessInfo>& processes, DWORD fgPid, const WCHAR (*slots)[50], int slotCount,
                   bool fgOnly) {
  // Processes are the outer loop, so the result is the slot of the first matching process, not the
  // lowest matching slot.
  for (const ProcessInfo& p : processes) {
    for (int i = 0; i < slotCount; i++) {
      if (!slots[i][0] || _wcsicmp(slots[i], p.exeName) != 0) continue;
      // With fgOnly a name match under another pid does not end the search, so a second instance
      // that owns the foreground window is still found.
      if (!fgOnly || p.pid == fgPid) return i;
    }
  }
  return -1;
}
