// The device's power states and what each event makes of them: the transitions a phone's
// power manager announces. Pure (no daemon), so its rules can be tested alone.
//
// on --backlight off--> backlightoff --display off--> screenoff
// any lit state --suspend / power key--> suspend, or unattended while a program holds the
// unattended mode (display off, programs running); suspend --resume--> "resuming", "on".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class PowerState { On, BacklightOff, ScreenOff, Unattended, Suspended };

enum class PowerEvent {
  BacklightOff,
  BacklightOn,
  DisplayOff,
  DisplayOn,
  Suspend,     // a request: the power key while lit, `ctl power suspend`, SetSystemPowerState
  Resume,
  PowerKey,    // the power key: sleeps a lit device, wakes a dark one
  UserInput,   // stylus or key: lights a dimmed backlight
  Unattended,  // SetSystemPowerState(POWER_STATE_UNATTENDED)
};

struct PowerTransition {
  uint32_t flags;
  std::string name;
};

constexpr uint32_t kFlagsOn = 0x00010000;
constexpr uint32_t kFlagsIdle = 0x00100000;
constexpr uint32_t kFlagsSuspend = 0x00200000;
constexpr uint32_t kFlagsUnattended = 0x00400000;
constexpr uint32_t kFlagsBacklightOff = 0x10010000;  // POWER_STATE_PASSWORD | POWER_STATE_ON
constexpr uint32_t kFlagsResuming = 0x00000000;

inline PowerTransition TransitionInto(PowerState s) {
  switch (s) {
    case PowerState::On: return {kFlagsOn, "on"};
    case PowerState::BacklightOff: return {kFlagsBacklightOff, "backlightoff"};
    case PowerState::ScreenOff: return {kFlagsIdle, "screenoff"};
    case PowerState::Unattended: return {kFlagsUnattended, "unattended"};
    case PowerState::Suspended: return {kFlagsSuspend, "suspend"};
  }
  return {kFlagsOn, "on"};
}

struct PowerMachine {
  PowerState state = PowerState::On;

  bool Lit() const { return state == PowerState::On || state == PowerState::BacklightOff; }

  // Applies one event; returns the transitions announced, in order (none when the event
  // changes nothing).
  std::vector<PowerTransition> Apply(PowerEvent e, bool unattendedHeld) {
    std::vector<PowerTransition> out;
    auto go = [&](PowerState s) {
      if (s == state) return;
      state = s;
      out.push_back(TransitionInto(s));
    };
    auto wake = [&] {
      if (state == PowerState::Suspended) {
        out.push_back({kFlagsResuming, "resuming"});
        state = PowerState::On;
        out.push_back(TransitionInto(PowerState::On));
      } else {
        go(PowerState::On);
      }
    };
    auto sleep = [&] {
      if (state == PowerState::Suspended || state == PowerState::Unattended) return;
      go(unattendedHeld ? PowerState::Unattended : PowerState::Suspended);
    };
    switch (e) {
      case PowerEvent::BacklightOff:
        if (state == PowerState::On) go(PowerState::BacklightOff);
        break;
      case PowerEvent::BacklightOn:
      case PowerEvent::DisplayOn:
      case PowerEvent::Resume:
        wake();
        break;
      case PowerEvent::DisplayOff:
        if (Lit()) go(PowerState::ScreenOff);
        break;
      case PowerEvent::Suspend:
        sleep();
        break;
      case PowerEvent::PowerKey:
        if (Lit()) sleep(); else wake();
        break;
      case PowerEvent::UserInput:
        if (state == PowerState::BacklightOff) go(PowerState::On);
        break;
      case PowerEvent::Unattended:
        if (state != PowerState::Suspended) go(PowerState::Unattended);
        break;
    }
    return out;
  }
};

}  // namespace sim
