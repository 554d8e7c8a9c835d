// The lock rules of the power thread as tables: each trigger, each blocker, the boot rule,
// the exception match, the command line and the small clamps.
#include <gtest/gtest.h>

#include "agent_main.h"
#include "agent_settings.h"
#include "agent_wndproc.h"
#include "lock_triggers.h"
#include "power_control.h"

namespace {

// The backlight-off value is a combination that contains the ON bit. A test for that bit alone
// would take "backlight off" for "display on", so the rules must tell the two apart. The tables
// below expect opposite results for them: one sets backlightOff, the other clears it.
constexpr DWORD kOn = POWER_STATE_ON;
constexpr DWORD kIdle = POWER_STATE_IDLE;
constexpr DWORD kSuspend = POWER_STATE_SUSPEND;
constexpr DWORD kUnattended = POWER_STATE_UNATTENDED;
constexpr DWORD kBacklightOff = POWER_STATE_PASSWORD | POWER_STATE_ON;

// Builds a state-change record. The AC and battery fields keep their defaults, since transition
// rules take the power source from TriggerState. The name matters as well as the flags: a row in
// the table passes the display-off flags with an empty name and expects no action.
PowerRecord Transition(DWORD flags, const WCHAR* name) {
  PowerRecord r;
  r.message = PBT_TRANSITION;
  r.flags = flags;
  r.name = name;
  return r;
}

// Builds a power notification, leaving flags and name at their defaults. The rules compare acLine
// with the status held in TriggerState, so whether this record is a new plug depends on the state
// passed with it.
PowerRecord PowerInfo(BYTE ac, BYTE percent) {
  PowerRecord r;
  r.message = PBT_POWERINFOCHANGE;
  r.acLine = ac;
  r.batteryPercent = percent;
  return r;
}

// A quiet phone long after boot: no call, nothing in front, the display off.
TriggerFacts Quiet(DWORD now = 100000) {
  // The default tick of 100000 lies far from zero, so a tick field left at zero reads as an event
  // 100 seconds ago and falls outside the ignore windows. Passing a small tick gives that up, as
  // the wrap cases do on purpose.
  TriggerFacts f;
  f.now = now;
  return f;
}

// A display-on event is acted on only from this state. With lcdOff false the answer is
// LcdAlreadyOn, and a row meant to test another display-on rule would not reach it.
TriggerState DisplayWasOff() {
  TriggerState st;
  st.lcdOff = true;
  return st;
}

// One case of the decision table. The state is the one before the event; what the decision does to
// it is checked in StateChanges, not here. The text is printed on failure and is the only way to
// tell which row broke.
struct Row {
  const char* what;
  PowerRecord record;
  TriggerSettings settings;
  TriggerFacts facts;
  TriggerState state;
  PowerAction expected;
};

// Starts from the default settings, so a row spells out just what differs. The parameter is a
// plain function pointer, which a lambda converts to only if it captures nothing; a row needing a
// local value must build its settings another way.
TriggerSettings With(void (*edit)(TriggerSettings&)) {
  TriggerSettings s;
  edit(s);
  return s;
}
// Starts from Quiet(), which fixes the tick at 100000. Edits that do not set the tick themselves
// can rely on that number when paired with tick fields in a row's state.
TriggerFacts FactsWith(void (*edit)(TriggerFacts&)) {
  TriggerFacts f = Quiet();
  edit(f);
  return f;
}
TriggerState StateWith(void (*edit)(TriggerState&)) {
  TriggerState st;
  edit(st);
  return st;
}

TEST(LockTriggers, DecisionTable) {
  // Many rows lean on the default values, so changing one changes their results. They expect
  // idleStart, blankStart, autoStart and powerButtonEndCall on, acIdleStart and callerID off,
  // actionOnAC 1 and wakeUpDelayMS 500.
  const TriggerSettings defaults;
  // Elapsed time is the current tick minus the stored one, in unsigned arithmetic. At tick 100000
  // a last "on" at 98500 is 1500 ms old and ignored, while one at 98000 is 2000 ms old and
  // accepted. An unlock at 96600 is 3400 ms old, inside the 500 + 3000 window; one at 96500 is
  // just outside. Across the wrap, 500 - 0xFFFFFF00 gives 756 ms, so that "on" still counts as
  // repeated.
  const Row rows[] = {
      // Backlight off.
      {"backlight off on battery, IdleStart", Transition(kBacklightOff, u"backlightoff"), defaults, Quiet(), {},
       PowerAction::ShowNow},
      {"backlight off on battery without IdleStart", Transition(kBacklightOff, u"backlightoff"),
       With([](TriggerSettings& s) { s.idleStart = false; s.acIdleStart = true; }), Quiet(), {}, PowerAction::None},
      {"backlight off on AC with ACIdleStart", Transition(kBacklightOff, u"backlightoff"),
       With([](TriggerSettings& s) { s.idleStart = false; s.acIdleStart = true; }), Quiet(),
       StateWith([](TriggerState& st) { st.acOnline = 1; }), PowerAction::ShowNow},
      {"backlight off on AC without ACIdleStart", Transition(kBacklightOff, u"backlightoff"), defaults, Quiet(),
       StateWith([](TriggerState& st) { st.acOnline = 1; }), PowerAction::None},
      {"backlight off, lock screen in front", Transition(kBacklightOff, u"backlightoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.slideInFront = true; }), {}, PowerAction::NotifyBacklightOff},
      {"backlight off, exception program", Transition(kBacklightOff, u"backlightoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.exceptionRunning = true; }), {}, PowerAction::None},
      {"backlight off, incoming call", Transition(kBacklightOff, u"backlightoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.incoming = true; }), {}, PowerAction::IgnoredPhoneBusy},
      {"backlight off, active call count", Transition(kBacklightOff, u"backlightoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.activeCallCount = 1; }), {}, PowerAction::IgnoredPhoneBusy},
      // Display off.
      {"display off with BlankStart", Transition(kIdle, u"screenoff"), defaults, Quiet(), {},
       PowerAction::ShowAfterDelay},
      {"display off without BlankStart", Transition(kIdle, u"screenoff"),
       With([](TriggerSettings& s) { s.blankStart = false; }), Quiet(), {}, PowerAction::None},
      {"display off, lock screen in front", Transition(kIdle, u"screenoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.slideInFront = true; }), {}, PowerAction::None},
      {"display off, exception program", Transition(kIdle, u"screenoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.exceptionRunning = true; }), {}, PowerAction::None},
      {"display off while talking", Transition(kIdle, u"screenoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.talking = true; }), {}, PowerAction::IgnoredPhoneBusy},
      {"display off while dialing", Transition(kIdle, u"screenoff"), defaults,
       FactsWith([](TriggerFacts& f) { f.dialing = true; }), {}, PowerAction::IgnoredPhoneBusy},
      // Suspend.
      {"suspend only marks the display off", Transition(kSuspend, u"suspend"), defaults, Quiet(), {},
       PowerAction::None},
      // Power button (unattended).
      {"power button: background start", Transition(kUnattended, u"unattended"), defaults, Quiet(), {},
       PowerAction::ArmBGAutoStart},
      {"power button while display already off", Transition(kUnattended, u"unattended"), defaults, Quiet(),
       DisplayWasOff(), PowerAction::None},
      {"power button during a delayed unlock", Transition(kUnattended, u"unattended"), defaults, Quiet(),
       StateWith([](TriggerState& st) { st.delayUnlocking = true; }), PowerAction::IgnoredDelayUnlocking},
      {"power button hangs up an incoming call", Transition(kUnattended, u"unattended"),
       With([](TriggerSettings& s) { s.callerID = true; }), FactsWith([](TriggerFacts& f) { f.incoming = true; }),
       {}, PowerAction::HangUpCall},
      {"power button, incoming call without CallerID", Transition(kUnattended, u"unattended"), defaults,
       FactsWith([](TriggerFacts& f) { f.incoming = true; }), {}, PowerAction::IgnoredPhoneBusy},
      {"power button, incoming call without PowerButtonEndCall", Transition(kUnattended, u"unattended"),
       With([](TriggerSettings& s) { s.callerID = true; s.powerButtonEndCall = false; }),
       FactsWith([](TriggerFacts& f) { f.incoming = true; }), {}, PowerAction::IgnoredPhoneBusy},
      {"power button while music plays", Transition(kUnattended, u"unattended"), defaults,
       FactsWith([](TriggerFacts& f) { f.musicRunning = true; }), {}, PowerAction::MusicStaysOn},
      // Display on.
      {"display on with AutoStart", Transition(kOn, u"on"), defaults, Quiet(), DisplayWasOff(),
       PowerAction::ArmWakeUpTimer},
      {"display on without AutoStart", Transition(kOn, u"on"), With([](TriggerSettings& s) { s.autoStart = false; }),
       Quiet(), DisplayWasOff(), PowerAction::SleepThenActivate},
      {"display on while it was on", Transition(kOn, u"on"), defaults, Quiet(), {}, PowerAction::LcdAlreadyOn},
      {"display on 1.5 s after the last one", Transition(kOn, u"on"), defaults, Quiet(100000),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.lastPowerOnTick = 98500; }),
       PowerAction::IgnoredRepeatedOn},
      {"display on 2 s after the last one", Transition(kOn, u"on"), defaults, Quiet(100000),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.lastPowerOnTick = 98000; }),
       PowerAction::ArmWakeUpTimer},
      {"display on 1 s after a call ended", Transition(kOn, u"on"), defaults, Quiet(100000),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.callEndTick = 99000; }), PowerAction::IgnoredAfterCall},
      {"display on within WakeUpDelayMS + 3000 of an unlock", Transition(kOn, u"on"), defaults, Quiet(100000),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.unlockTick = 96600; }),
       PowerAction::IgnoredAfterUnlock},
      {"display on just after that window", Transition(kOn, u"on"), defaults, Quiet(100000),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.unlockTick = 96500; }), PowerAction::ArmWakeUpTimer},
      {"display on during a delayed unlock", Transition(kOn, u"on"), defaults, Quiet(),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.delayUnlocking = true; }),
       PowerAction::IgnoredDelayUnlocking},
      {"display on in a call", Transition(kOn, u"on"), defaults, FactsWith([](TriggerFacts& f) { f.talking = true; }),
       DisplayWasOff(), PowerAction::IgnoredPhoneBusy},
      {"display on across the tick wrap", Transition(kOn, u"on"), defaults, Quiet(500),
       StateWith([](TriggerState& st) { st.lcdOff = true; st.lastPowerOnTick = 0xFFFFFF00u; }),
       PowerAction::IgnoredRepeatedOn},
      // Resuming and unknown states.
      {"resuming", Transition(0, u"resuming"), defaults, Quiet(), DisplayWasOff(), PowerAction::None},
      {"unknown flags", Transition(0x12345, u"other"), defaults, Quiet(), {}, PowerAction::None},
      {"empty name", Transition(kIdle, u""), defaults, Quiet(), {}, PowerAction::None},
      // External power.
      {"AC connected, ActionOnAC 1", PowerInfo(1, 50), defaults, Quiet(), {}, PowerAction::PluggedDelayUnlock},
      {"AC connected, ActionOnAC 2", PowerInfo(1, 50), With([](TriggerSettings& s) { s.actionOnAC = 2; }), Quiet(),
       {}, PowerAction::PluggedForceLock},
      {"AC connected, ActionOnAC 0", PowerInfo(1, 50), With([](TriggerSettings& s) { s.actionOnAC = 0; }), Quiet(),
       {}, PowerAction::Battery},
      {"AC still connected", PowerInfo(1, 51), defaults, Quiet(),
       StateWith([](TriggerState& st) { st.acOnline = 1; }), PowerAction::Battery},
      {"AC disconnected", PowerInfo(0, 51), defaults, Quiet(), StateWith([](TriggerState& st) { st.acOnline = 1; }),
       PowerAction::Battery},
  };
  for (const Row& row : rows) {
    // The decision writes to the state it is given, and the rows are const, so each row works on
    // its own copy and no row can influence the next.
    TriggerState st = row.state;
    PowerDecision d = DecidePowerEvent(row.record, row.settings, row.facts, st);
    EXPECT_EQ((int)d.action, (int)row.expected) << row.what;
  }
}

TEST(LockTriggers, StateChanges) {
  TriggerSettings s;
  // Display off, suspend and the power button mark the display off; "on" clears it.
  for (DWORD flags : {kIdle, kSuspend, kUnattended}) {
    // A fresh state for each flag; a shared one would keep lcdOff from the first pass and the
    // other two would pass without doing anything.
    TriggerState st;
    DecidePowerEvent(Transition(flags, u"x"), s, Quiet(), st);
    EXPECT_TRUE(st.lcdOff) << std::hex << flags;
  }
  TriggerState st = DisplayWasOff();
  DecidePowerEvent(Transition(kOn, u"on"), s, Quiet(123456), st);
  EXPECT_FALSE(st.lcdOff);
  EXPECT_EQ(st.lastPowerOnTick, 123456u);

  // A repeated "on" still moves the last tick, so a burst stays ignored.
  st = DisplayWasOff();
  // The gap here is 1000 ms, so the event is ignored, yet the tick moves to 100000. Another "on"
  // at 101500 would then be 1500 ms old and ignored too; measured from 99000 it would be 2500 ms
  // and would wake the phone.
  st.lastPowerOnTick = 99000;
  DecidePowerEvent(Transition(kOn, u"on"), s, Quiet(100000), st);
  EXPECT_EQ(st.lastPowerOnTick, 100000u);

  // Backlight off sets the flag; "on" clears it.
  st = TriggerState();
  // Both calls use the same state, so the second one has a set flag to clear.
  DecidePowerEvent(Transition(kBacklightOff, u"backlightoff"), s, Quiet(), st);
  EXPECT_TRUE(st.backlightOff);
  DecidePowerEvent(Transition(kOn, u"on"), s, Quiet(), st);
  EXPECT_FALSE(st.backlightOff);

  // Resuming clears the display-off flag only during a delayed unlock.
  st = DisplayWasOff();
  // The same event is sent twice with one state, and only delayUnlocking changes in between. The
  // first call must leave lcdOff set, otherwise the second proves nothing.
  DecidePowerEvent(Transition(0, u"resuming"), s, Quiet(), st);
  EXPECT_TRUE(st.lcdOff);
  st.delayUnlocking = true;
  DecidePowerEvent(Transition(0, u"resuming"), s, Quiet(), st);
  EXPECT_FALSE(st.lcdOff);

  // The power button during a delayed unlock keeps the display counted as on.
  st = DisplayWasOff();
  // The state starts with the display marked off, so the expected false shows that the rule clears
  // the flag rather than merely leaving it alone. Outside a delayed unlock the same event sets it.
  st.delayUnlocking = true;
  DecidePowerEvent(Transition(kUnattended, u"unattended"), s, Quiet(), st);
  EXPECT_FALSE(st.lcdOff);

  // Power info: AC and battery taken, the plug remembered, the battery broadcast.
  st = TriggerState();
  // The old AC status is 0 and the new one 1, which makes this a plug event. The state is carried
  // into the next call, where 1 to 0 is a change as well but must not be reported as a plug.
  PowerDecision d = DecidePowerEvent(PowerInfo(1, 77), s, Quiet(), st);
  EXPECT_EQ(st.acOnline, 1);
  EXPECT_TRUE(d.acPlugged);
  EXPECT_EQ(st.batteryPercent, 77);
  EXPECT_TRUE(d.broadcastBattery);
  d = DecidePowerEvent(PowerInfo(0, 70), s, Quiet(), st);
  EXPECT_EQ(st.acOnline, 0);
  EXPECT_FALSE(d.acPlugged);
}

TEST(LockTriggers, OverlaysBeforeLocking) {
  TriggerSettings s;
  TriggerFacts f = Quiet();
  // A shown overlay does not change the action. It adds a message to send and a delay of 500
  // before the lock screen starts; with no overlay the delay is 0, as the third case checks.
  f.volumeControlShown = true;
  TriggerState st;
  PowerDecision d = DecidePowerEvent(Transition(kUnattended, u"unattended"), s, f, st);
  EXPECT_EQ(d.action, PowerAction::ArmBGAutoStart);
  EXPECT_TRUE(d.sendVolumeControlOff);
  EXPECT_FALSE(d.sendShutDownClosed);
  EXPECT_EQ(d.delay, 500u);

  f = Quiet();
  f.shutDownShown = true;
  // The previous power-button event left lcdOff set. Without a new state this one would count as
  // pressed while the display was already off and would arm nothing.
  st = TriggerState();
  d = DecidePowerEvent(Transition(kUnattended, u"unattended"), s, f, st);
  EXPECT_TRUE(d.sendShutDownClosed);
  EXPECT_EQ(d.delay, 500u);

  st = TriggerState();
  d = DecidePowerEvent(Transition(kUnattended, u"unattended"), s, Quiet(), st);
  EXPECT_EQ(d.delay, 0u);

  // Display off closes a shown volume control even when nothing else happens.
  f = Quiet();
  f.volumeControlShown = true;
  // With the lock screen already in front, display off has nothing to start. That leaves
  // closeVolumeControl as the only outcome and shows that it is decided separately from the
  // action.
  f.slideInFront = true;
  st = TriggerState();
  d = DecidePowerEvent(Transition(kIdle, u"screenoff"), s, f, st);
  EXPECT_TRUE(d.closeVolumeControl);
  EXPECT_EQ(d.action, PowerAction::None);

  // The lock screen in front gets WM_ACTIVATE before the wake timer.
  f = Quiet();
  f.slideInFront = true;
  // The display must be marked off first, or the event would end as LcdAlreadyOn before the wake
  // timer is considered.
  st = DisplayWasOff();
  d = DecidePowerEvent(Transition(kOn, u"on"), s, f, st);
  EXPECT_EQ(d.action, PowerAction::ArmWakeUpTimer);
  EXPECT_TRUE(d.activateSlide);
}

// The display-on rules at their exact edges: 1500 ms after a call's end and WakeUpDelayMS
// + 3000 ms after an unlock are the first ticks that wake again (with a WakeUpDelayMS other
// than the default, so the sum and not a fixed 3500 ms is what counts).
TEST(LockTriggers, DisplayOnBoundaries) {
  TriggerSettings slow;
  // With 1200 the window is 1200 + 3000 = 4200 ms, so 4199 is ignored and 4200 wakes. A fixed 3500
  // would let the 4199 row through.
  slow.wakeUpDelayMS = 1200;
  struct {
    const char* what;
    TriggerSettings settings;
    DWORD callEnd, unlock;
    PowerAction expected;
  } rows[] = {
      {"1499 ms after a call", {}, 100000 - 1499, 0, PowerAction::IgnoredAfterCall},
      {"1500 ms after a call", {}, 100000 - 1500, 0, PowerAction::ArmWakeUpTimer},
      {"3499 ms after an unlock", {}, 0, 100000 - 3499, PowerAction::IgnoredAfterUnlock},
      {"3500 ms after an unlock", {}, 0, 100000 - 3500, PowerAction::ArmWakeUpTimer},
      {"4199 ms after an unlock, WakeUpDelayMS 1200", slow, 0, 100000 - 4199, PowerAction::IgnoredAfterUnlock},
      {"4200 ms after an unlock, WakeUpDelayMS 1200", slow, 0, 100000 - 4200, PowerAction::ArmWakeUpTimer},
      {"call end before the tick wrapped", {}, 0xFFFFFF00u, 0, PowerAction::IgnoredAfterCall},
  };
  for (const auto& r : rows) {
    TriggerState st = DisplayWasOff();
    st.callEndTick = r.callEnd;
    st.unlockTick = r.unlock;
    // The wrap row needs a current tick just past zero: 0x100 - 0xFFFFFF00 is 512 ms, inside the
    // 1500 ms window after a call. The marker value of callEnd selects it, so another row using
    // that value would get this tick too.
    DWORD now = r.callEnd == 0xFFFFFF00u ? 0x100 : 100000;
    // Keeps the repeated-"on" rule out of the way, since its window would otherwise hide the call
    // and unlock rules. At tick 0x100 the subtraction wraps below zero, and the unsigned
    // difference is still 50000.
    st.lastPowerOnTick = now - 50000;  // long ago, across the wrap too
    EXPECT_EQ(DecidePowerEvent(Transition(kOn, u"on"), r.settings, Quiet(now), st).action, r.expected) << r.what;
  }
}

// The volume control stays open when the display goes off during a call (it is the call's
// own volume); otherwise it is closed, whatever else happens.
TEST(LockTriggers, DisplayOffClosesTheVolumeControlOnlyWhenThePhoneIsIdle) {
  struct {
    const char* what;
    void (*edit)(TriggerFacts&);
    bool closes;
  } rows[] = {
      {"idle", [](TriggerFacts&) {}, true},
      {"talking", [](TriggerFacts& f) { f.talking = true; }, false},
      {"dialing", [](TriggerFacts& f) { f.dialing = true; }, false},
      {"incoming", [](TriggerFacts& f) { f.incoming = true; }, false},
      {"a call counted by the phone", [](TriggerFacts& f) { f.activeCallCount = 2; }, false},
  };
  for (const auto& r : rows) {
    TriggerFacts f = Quiet();
    // Set before the row's edit, so that each row differs only in what the phone is doing.
    f.volumeControlShown = true;
    r.edit(f);
    TriggerState st;
    PowerDecision d = DecidePowerEvent(Transition(kIdle, u"screenoff"), TriggerSettings(), f, st);
    EXPECT_EQ(d.closeVolumeControl, r.closes) << r.what;
    // The display is marked off even when a call keeps the volume control open. A later "on"
    // depends on this flag to be seen as a real wake.
    EXPECT_TRUE(st.lcdOff) << r.what;
  }
}

// AC line statuses other than 0 and 1 (255 is "unknown"): taken as the notification says,
// a non-zero one counts as connected, and neither backlight rule treats them as battery
// or as AC.
TEST(LockTriggers, OtherAcLineStatuses) {
  for (BYTE ac : {(BYTE)2, (BYTE)255}) {
    TriggerState st;
    PowerDecision d = DecidePowerEvent(PowerInfo(ac, 40), TriggerSettings(), Quiet(), st);
    EXPECT_EQ(d.action, PowerAction::PluggedDelayUnlock) << (int)ac;
    EXPECT_EQ(st.acOnline, ac);
    EXPECT_TRUE(d.acPlugged) << (int)ac;
    // The same status again is no new plug.
    d = DecidePowerEvent(PowerInfo(ac, 41), TriggerSettings(), Quiet(), st);
    // A plug is a change from the stored status, not merely a non-zero value. The first call
    // stored this status, so the second only reports the new battery level.
    EXPECT_EQ(d.action, PowerAction::Battery);
    EXPECT_FALSE(d.acPlugged);
    for (bool idle : {false, true}) {
      TriggerSettings s;
      // Exactly one of the two settings is on in each pass. Getting no action both times shows
      // that the battery rule needs status 0 and the AC rule status 1; a test for "not zero" would
      // lock in the pass with acIdleStart on.
      s.idleStart = idle;
      s.acIdleStart = !idle;
      TriggerState bl;
      bl.acOnline = ac;
      EXPECT_EQ(DecidePowerEvent(Transition(kBacklightOff, u"backlightoff"), s, Quiet(), bl).action,
                PowerAction::None)
          << (int)ac << " idleStart=" << idle;
    }
  }
}

// A request to show wins over both the tick and the password. Otherwise the delayed password
// applies only with a password set and a tick below 60000: 59999 still gets it, 60000 starts
// hidden. Without a password the first minute makes no difference.
TEST(BootRule, Table) {
  struct {
    bool show;
    DWORD tick;
    bool password;
    BootAction expected;
  } rows[] = {
      {true, 1000, true, BootAction::ShowLocked},     {true, 100000, false, BootAction::ShowLocked},
      {false, 59000, true, BootAction::DelayedPassword}, {false, 59999, true, BootAction::DelayedPassword},
      {false, 60000, true, BootAction::StartHidden},  {false, 59000, false, BootAction::StartHidden},
      {false, 0, false, BootAction::StartHidden},
  };
  for (const auto& r : rows)
    EXPECT_EQ(DecideBootAction(r.show, r.tick, r.password), r.expected) << r.tick << " " << r.show << r.password;
}

TEST(ExceptionMatch, ByNameAndForeground) {
  WCHAR slots[kExceptionSlots][kExceptionChars] = {};
  // Slots 0 and 7 are filled and those between stay empty, so the search has to step over gaps
  // instead of stopping at the first one. The result is the slot index, not the process's
  // position, and -1 means no match.
  wcscpy_s(slots[0], kExceptionChars, u"iexplore.exe");
  wcscpy_s(slots[7], kExceptionChars, u"Camera.exe");
  // CAMERA.EXE differs from its slot in case and must still match. It comes before iexplore.exe
  // here, so the first check expects slot 7 although slot 0 is also running. With the foreground
  // rule and process 9 in front, the answer becomes 0.
  std::vector<ProcessInfo> procs = {{u"shell.exe", 1}, {u"CAMERA.EXE", 5}, {u"iexplore.exe", 9}};
  // Without the foreground rule, the first process in snapshot order that is listed wins.
  EXPECT_EQ(MatchException(procs, 0, slots, kExceptionSlots, false), 7);
  // With it, only the process that owns the foreground window counts.
  EXPECT_EQ(MatchException(procs, 9, slots, kExceptionSlots, true), 0);
  // Process 1 is shell.exe, which is not listed. The two listed programs are running, but only in
  // the background, so they do not count.
  EXPECT_EQ(MatchException(procs, 1, slots, kExceptionSlots, true), -1);
  // Empty slots never match, not even a process with an empty name.
  std::vector<ProcessInfo> odd = {{u"", 3}};
  EXPECT_EQ(MatchException(odd, 3, slots, kExceptionSlots, false), -1);
  EXPECT_EQ(MatchException({}, 0, slots, kExceptionSlots, false), -1);
}

// Options match by prefix and without regard to case, so "-SLIDEshow" is still Slide. Several
// depend on whether an agent is running: "-password" is a command to a running one and a plain
// start otherwise, and "-show" closes a running one with a box but starts a new one shown.
// Unrecognised or empty text closes a running agent, and null text counts as empty.
TEST(CommandLine, Table) {
  struct {
    const WCHAR* text;
    bool running;
    AgentCommand expected;
  } rows[] = {
      {u"-slide", false, AgentCommand::Slide},        {u"-SLIDEshow", true, AgentCommand::Slide},
      {u"-reset", true, AgentCommand::Reset},         {u"-password", true, AgentCommand::Password},
      {u"-password", false, AgentCommand::Start},     {u"-nomsg", true, AgentCommand::CloseQuiet},
      {u"-NoMsgPlease", true, AgentCommand::CloseQuiet}, {u"", true, AgentCommand::CloseWithBox},
      {u"anything", true, AgentCommand::CloseWithBox}, {u"-show", true, AgentCommand::CloseWithBox},
      {u"-show", false, AgentCommand::StartShow},     {u"", false, AgentCommand::Start},
      {u"-nomsg", false, AgentCommand::Start},        {nullptr, false, AgentCommand::Start},
  };
  for (const auto& r : rows)
    EXPECT_EQ(ParseAgentCommand(r.text, r.running), r.expected)
        << (r.text ? Utf16ToUtf8(r.text) : std::string("(null)")) << " running=" << r.running;
}

TEST(Clamps, VibrateAtMostOneSecond) {
  EXPECT_EQ(ClampVibrateMs(0), 0u);
  EXPECT_EQ(ClampVibrateMs(150), 150u);
  EXPECT_EQ(ClampVibrateMs(1000), 1000u);
  EXPECT_EQ(ClampVibrateMs(1001), 1000u);
  // The parameter is unsigned, so -1 arrives as the largest value and is cut to 1000. A signed
  // comparison would see it as below the limit and let it pass.
  EXPECT_EQ(ClampVibrateMs((WPARAM)-1), 1000u);
}

// The folder is made by dropping the last two characters and adding "P", so "Tovi" becomes "ToP"
// and "ab" becomes just "P". Input shorter than two characters is refused, because the cut would
// land before the start of the buffer.
TEST(Paths, MuzoFolderNeverWritesBeforeTheBuffer) {
  WCHAR out[MAX_PATH];
  wcscpy_s(out, u"unchanged");
  EXPECT_TRUE(MuzoFolderFromAgentFolder(u"\\Program Files\\Tovi", out, MAX_PATH));
  EXPECT_EQ(std::u16string(out), u"\\Program Files\\ToP");
  EXPECT_TRUE(MuzoFolderFromAgentFolder(u"ab", out, MAX_PATH));
  EXPECT_EQ(std::u16string(out), u"P");
  wcscpy_s(out, u"unchanged");
  EXPECT_FALSE(MuzoFolderFromAgentFolder(u"a", out, MAX_PATH));
  EXPECT_FALSE(MuzoFolderFromAgentFolder(u"", out, MAX_PATH));
  EXPECT_EQ(std::u16string(out), u"unchanged");
  // The result would be "abcdP", five characters and a terminator, which does not fit in four. On
  // failure the output keeps its old text instead of a shortened path, so a caller must look at
  // the return value before using it.
  EXPECT_FALSE(MuzoFolderFromAgentFolder(u"abcdef", out, 4));
  EXPECT_EQ(std::u16string(out), u"unchanged");
}

// All conditions must hold: the pad is open and the number equals a list entry in full. "1120"
// begins with a listed number and is still refused, since a prefix match would let longer numbers
// through. An empty list allows nothing, not everything.
TEST(DialNumber, OnlyEmergencyNumbersWhileThePadIsOpen) {
  std::vector<std::u16string> list = {u"112", u"911"};
  EXPECT_TRUE(DialNumberAllowed(true, u"112", list));
  EXPECT_FALSE(DialNumberAllowed(false, u"112", list));
  EXPECT_FALSE(DialNumberAllowed(true, u"0900123456", list));
  EXPECT_FALSE(DialNumberAllowed(true, u"1120", list));
  EXPECT_FALSE(DialNumberAllowed(true, u"", list));
  EXPECT_FALSE(DialNumberAllowed(true, u"112", {}));
}

// The power thread takes a snapshot, decides and writes back; the main thread may write
// the same globals in between (an unlock, a call's end, the end of a delayed unlock).
TEST(TriggerWriteBack, TheMainThreadsWritesInBetweenStand) {
  // pluggedAfter is the ACJustPlugged value expected after the write-back; only the change from
  // battery to AC sets it.
  struct Case {
    const char* what;
    PowerRecord record;
    BYTE pluggedAfter;
  } kCases[] = {
      {"display on", Transition(kOn, u"on"), 0},
      {"AC connected", PowerInfo(1, 40), 1},
      {"battery change", PowerInfo(0, 40), 0},
  };
  for (const Case& c : kCases) {
    // The state lives in globals, so each case has to start from a reset or it would see the ticks
    // and flags written by the one before.
    ResetAgentState();
    // Set before the snapshot so that both outcomes show: display on must clear it, and the two
    // power notifications must leave it at 1.
    LCDOff = 1;
    TriggerState st = LoadTriggerState();
    PowerDecision d = DecidePowerEvent(c.record, TriggerSettings(), Quiet(200000), st);
    // The main thread meanwhile: an unlock, a call's end, a delayed unlock ending.
    UnlockTick = 199000;
    // These values differ from the snapshot taken above. Writing the whole snapshot back would put
    // the older ticks and flag over them, and an unlock or call that had just ended would no
    // longer hold off the next display-on.
    CallEndTick = 199500;
    DelayUnlocking = 1;
    // Cleared after the decision, so a 1 at the end can only come from StoreTriggerState acting on
    // the decision's acPlugged, not from a value left over.
    ACJustPlugged = 0;
    StoreTriggerState(st, d);
    EXPECT_EQ(UnlockTick, 199000u) << c.what;
    EXPECT_EQ(CallEndTick, 199500u) << c.what;
    EXPECT_EQ(DelayUnlocking, 1) << c.what;
    EXPECT_EQ(ACJustPlugged, c.pluggedAfter) << c.what;
    // What the rules decided is written.
    EXPECT_EQ(LCDOff, c.record.message == PBT_TRANSITION ? 0 : 1) << c.what;
    // Each record type changes its own fields. The transition moves the power-on tick to 200000
    // and leaves the battery at its reset value of 0; the power notifications store 40 percent and
    // leave the tick at 0.
    EXPECT_EQ(LastPowerOnTick, c.record.message == PBT_TRANSITION ? 200000u : 0u) << c.what;
    EXPECT_EQ(BatteryPercent, c.record.message == PBT_TRANSITION ? 0 : 40) << c.what;
  }
  // The globals outlive this test, and later tests in the same process would otherwise start with
  // the last case's ticks and its delayed unlock.
  ResetAgentState();
}

}  // namespace
