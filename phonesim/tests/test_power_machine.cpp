// The power state machine's rules: which transitions each event announces, in order.
#include <gtest/gtest.h>

#include "../power_machine.h"

using sim::PowerEvent;
using sim::PowerMachine;
using sim::PowerState;

namespace {

// Puts a power machine into a state, applies an event, and compares both what it announces and the
// state it ends in. Names turns the returned transitions into one string, so their number, order,
// flags and names are checked by a single comparison, and an empty string means that nothing was
// announced. The table of cases uses a new machine for each row, while the last test carries one
// machine through two events.
std::string Names(const std::vector<sim::PowerTransition>& ts) {
  std::string s;
  for (auto& t : ts) {
    char buf[48];
    // The separator goes before each entry but the first, giving "0x0 resuming, 0x10000 on".
    // snprintf cuts an entry at 47 characters; the longest expected here, "0x10010000
    // backlightoff", has 23.
    snprintf(buf, sizeof buf, "%s0x%X %s", s.empty() ? "" : ", ", t.flags, t.name.c_str());
    s += buf;
  }
  return s;
}

struct Case {
  const char* what;
  PowerState from;
  PowerEvent event;
  // Whether unattended mode is held when the event arrives. It turns a suspend into the Unattended
  // state, whether asked for directly or by the power key.
  bool unattended;
  const char* expected;
  PowerState to;
};

class PowerMachineTest : public ::testing::TestWithParam<Case> {};

TEST_P(PowerMachineTest, AnnouncesTheTransitionsOfADevice) {
  const Case& c = GetParam();
  PowerMachine m;
  // Set directly, so the steps that would lead to this state are not announced and do not show up
  // in the expected text.
  m.state = c.from;
  EXPECT_EQ(Names(m.Apply(c.event, c.unattended)), c.expected) << c.what;
  EXPECT_EQ(m.state, c.to) << c.what;
}

// The power key puts a lit or dimmed device to sleep and wakes one whose display is off or which
// is suspended. Leaving Suspended announces "resuming" before "on", but leaving Unattended
// announces only "on". User input lifts a dimmed backlight and nothing deeper. An event that
// changes nothing must be silent, so repeats expect an empty string.
INSTANTIATE_TEST_SUITE_P(
    Rules, PowerMachineTest,
    ::testing::Values(
        Case{"backlight off", PowerState::On, PowerEvent::BacklightOff, false, "0x10010000 backlightoff",
             PowerState::BacklightOff},
        Case{"backlight off twice", PowerState::BacklightOff, PowerEvent::BacklightOff, false, "",
             PowerState::BacklightOff},
        Case{"backlight on", PowerState::BacklightOff, PowerEvent::BacklightOn, false, "0x10000 on", PowerState::On},
        Case{"display off from lit", PowerState::On, PowerEvent::DisplayOff, false, "0x100000 screenoff",
             PowerState::ScreenOff},
        Case{"display off from dimmed", PowerState::BacklightOff, PowerEvent::DisplayOff, false, "0x100000 screenoff",
             PowerState::ScreenOff},
        Case{"display on", PowerState::ScreenOff, PowerEvent::DisplayOn, false, "0x10000 on", PowerState::On},
        Case{"display on while on", PowerState::On, PowerEvent::DisplayOn, false, "", PowerState::On},
        Case{"suspend", PowerState::On, PowerEvent::Suspend, false, "0x200000 suspend", PowerState::Suspended},
        Case{"suspend while unattended held", PowerState::On, PowerEvent::Suspend, true, "0x400000 unattended",
             PowerState::Unattended},
        Case{"resume after suspend", PowerState::Suspended, PowerEvent::Resume, false, "0x0 resuming, 0x10000 on",
             PowerState::On},
        Case{"resume from unattended", PowerState::Unattended, PowerEvent::Resume, false, "0x10000 on", PowerState::On},
        Case{"power key while lit", PowerState::On, PowerEvent::PowerKey, false, "0x200000 suspend",
             PowerState::Suspended},
        Case{"power key while dimmed and held", PowerState::BacklightOff, PowerEvent::PowerKey, true,
             "0x400000 unattended", PowerState::Unattended},
        Case{"power key while suspended", PowerState::Suspended, PowerEvent::PowerKey, false,
             "0x0 resuming, 0x10000 on", PowerState::On},
        Case{"power key while display off", PowerState::ScreenOff, PowerEvent::PowerKey, false, "0x10000 on",
             PowerState::On},
        Case{"input lights a dimmed backlight", PowerState::BacklightOff, PowerEvent::UserInput, false, "0x10000 on",
             PowerState::On},
        Case{"input does not wake a dark display", PowerState::ScreenOff, PowerEvent::UserInput, false, "",
             PowerState::ScreenOff},
        Case{"input does not wake a suspended device", PowerState::Suspended, PowerEvent::UserInput, false, "",
             PowerState::Suspended},
        Case{"suspend while suspended", PowerState::Suspended, PowerEvent::Suspend, false, "", PowerState::Suspended},
        Case{"display off while suspended", PowerState::Suspended, PowerEvent::DisplayOff, false, "",
             PowerState::Suspended}));

// Starts from the machine's own initial state, which must be one where a suspend is announced. The
// second Apply depends on the state the first one left behind.
TEST(PowerMachine, SuspendThenResumeGivesResumingThenOn) {
  PowerMachine m;
  std::string all = Names(m.Apply(PowerEvent::Suspend, false));
  // Each call to Names starts a new string without a leading separator, so it is added here.
  all += ", " + Names(m.Apply(PowerEvent::Resume, false));
  EXPECT_EQ(all, "0x200000 suspend, 0x0 resuming, 0x10000 on");
}

}  // namespace
