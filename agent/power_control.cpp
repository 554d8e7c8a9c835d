// The power thread and the display switch (power_control.h). The power thread runs
// PowerEventListener; the rest runs on the window thread. Changes the power globals (LCDOff,
// BacklightOff, AcOnline, BatteryPercent, NotificationTick, UnattendedCount).
#include "power_control.h"

#include <cstring>

#include "agent_log.h"
#include "later_services.h"
#include "process_checks.h"
#include "slide_control.h"
#include "slide_link.h"

namespace {

// Used for the queue's record limit, the read buffer and the name buffer, so the three must change
// together. After the 12-byte header, 32 bytes are left: at most 16 UTF-16 units of name.
constexpr DWORD kPowerMessageBytes = 44;

// Runs on the power thread after StoreTriggerState, so the power globals already hold the new
// values; the earlier power-on tick has to come in as an argument. The slide messages ahead of the
// switch and the battery broadcast after it do not depend on which action was chosen.
void RunDecision(const PowerRecord& rec, const PowerDecision& d, const TriggerFacts& f, DWORD previousOnTick) {
  if (d.closeVolumeControl) PostToSlide(WM_VolumeControl, 0);
  if (d.sendVolumeControlOff) SendToSlide(WM_VolumeControl, 0);
  if (d.sendShutDownClosed) SendToSlide(WM_ShutDownScreen, 1);
  switch (d.action) {
    case PowerAction::LcdAlreadyOn:
      AGENT_DEBUG(u"LCD is ON");
      break;
    case PowerAction::IgnoredRepeatedOn:
      AGENT_DEBUG(u"PS: %0X ignored (%d - %d)", rec.flags, f.now, previousOnTick);
      break;
    case PowerAction::IgnoredAfterCall:
      AGENT_DEBUG(u"DS: %0X ignored (%d - %d)", rec.flags, f.now, CallEndTick);
      break;
    case PowerAction::IgnoredDelayUnlocking:
      AGENT_DEBUG(u"DelayUnlocking");
      break;
    case PowerAction::IgnoredPhoneBusy:
      // The name is null for a power-info record, so it is tested first. Two characters are
      // compared without regard to case.
      if (rec.name && _wcsnicmp(rec.name, u"on", 2) == 0) AGENT_DEBUG(u"Phone is running");
      break;
    case PowerAction::ArmWakeUpTimer:
      if (d.activateSlide) PostMessageW(SlideWnd, WM_ACTIVATE, 1, 0);
      SetTimer(AgentWnd, AgentTimer::WM_WakeUpDelay, agent::WakeUpDelayMS, nullptr);
      break;
    case PowerAction::SleepThenActivate:
      // This blocks the power thread; records that arrive meanwhile wait in the queue. The lock is
      // checked after the wait, so a phone unlocked during it gets no activation, while the
      // wallpaper catch-up runs either way.
      Sleep(agent::WakeUpDelayMS);
      if (IsAlreadyLocked()) {
        PostMessageW(SlideWnd, WM_ACTIVATE, 1, 0);
        PostMessageW(SlideWnd, WM_SETFOCUS, 1, 0);
      }
      CatchUpWallpaper();
      break;
    case PowerAction::ShowAfterDelay:
      Sleep(agent::WakeUpDelayMS);
      AwakeSlide(1, 0);
      break;
    case PowerAction::HangUpCall:
      // Posted, so the key is handled on the agent window's thread and this one does not wait for
      // it.
      PostMessageW(AgentWnd, WM_PhoneKey, 0x71, 0);
      if (FindSlideWnd()) PostMessageW(SlideWnd, WM_PowerButtonHangUp, 0, 0);
      AGENT_DEBUG(u"Power button hang up");
      break;
    case PowerAction::MusicStaysOn:
      StopUnattendedMode();
      SetSystemPowerState(nullptr, POWER_STATE_IDLE, 0);
      break;
    case PowerAction::ArmBGAutoStart:
      AGENT_DEBUG(u"Set WM_BGAutoStart VC=%d SD=%d", f.volumeControlShown, f.shutDownShown);
      SetTimer(AgentWnd, AgentTimer::WM_BGAutoStart, d.delay, nullptr);
      break;
    case PowerAction::NotifyBacklightOff:
      PostToSlide(WM_BACKLIGHT_OFF, 0);
      break;
    case PowerAction::ShowNow:
      AwakeSlide(1, 0);
      break;
    case PowerAction::PluggedDelayUnlock:
      DelayUnlock();
      break;
    case PowerAction::PluggedForceLock:
      ForceLock();
      break;
    case PowerAction::IgnoredAfterUnlock:
    case PowerAction::Battery:
    case PowerAction::None:
      break;
  }
  if (d.broadcastBattery) {
    AGENT_DEBUG(u"Battery: %d(%d)", BatteryPercent, AcOnline);
    BroadcastBattery();
  }
}

}  // namespace

// DelayUnlocking, CallEndTick and UnlockTick are loaded for the decision only; StoreTriggerState
// does not write them back.
TriggerState LoadTriggerState() {
  TriggerState st;
  st.lcdOff = LCDOff;
  st.backlightOff = BacklightOff;
  st.acOnline = AcOnline;
  st.batteryPercent = BatteryPercent;
  st.lastPowerOnTick = LastPowerOnTick;
  st.delayUnlocking = DelayUnlocking;
  st.callEndTick = CallEndTick;
  st.unlockTick = UnlockTick;
  return st;
}

void StoreTriggerState(const TriggerState& st, const PowerDecision& d) {
  // Only what this thread owns is written back: the main thread's unlock, call end and
  // delayed-unlock writes between the load and here must stand.
  LCDOff = st.lcdOff;
  BacklightOff = st.backlightOff;
  AcOnline = st.acOnline;
  BatteryPercent = st.batteryPercent;
  LastPowerOnTick = st.lastPowerOnTick;
  // Only ever set here: an event without a plug-in leaves an earlier mark standing.
  if (d.acPlugged) ACJustPlugged = 1;
}

void GetPowerStatus() {
  SYSTEM_POWER_STATUS_EX status = {};
  // TRUE asks the driver for fresh values instead of the cached ones. On failure both globals keep
  // their last values.
  if (!GetSystemPowerStatusEx(&status, TRUE)) return;
  AcOnline = status.ACLineStatus != 0;
  BatteryPercent = status.BatteryLifePercent;
}

TriggerSettings CurrentTriggerSettings() {
  TriggerSettings s;
  s.autoStart = agent::AutoStart;
  s.blankStart = agent::BlankStart;
  s.idleStart = agent::IdleStart;
  s.acIdleStart = agent::ACIdleStart;
  s.wakeUpDelayMS = agent::WakeUpDelayMS;
  s.actionOnAC = agent::ActionOnAC;
  s.powerButtonEndCall = agent::PowerButtonEndCall;
  s.callerID = agent::CallerID;
  return s;
}

// Turns one queue record into a decision: parse, gather facts, load state, decide, store, act.
// Records shorter than the header, of other message types, or with an empty state name are dropped
// before any state changes.
void HandlePowerMessage(const BYTE* data, DWORD size) {
  if (size < POWER_BROADCAST_HEADER_SIZE) return;
  DWORD header[3];
  memcpy(header, data, sizeof header);
  PowerRecord rec;
  rec.message = header[0];
  rec.flags = header[1];
  // The payload is taken only as far as both the record's own length and the bytes read
  // reach, so a short or lying record never reads past the buffer.
  DWORD payload = size - POWER_BROADCAST_HEADER_SIZE;
  // With 44 bytes read, a stated length of 100 is cut to 32, while a stated length of 8 stays 8.
  if (header[2] < payload) payload = header[2];
  WCHAR name[(kPowerMessageBytes - POWER_BROADCAST_HEADER_SIZE) / 2 + 1] = {0};
  if (rec.message == PBT_POWERINFOCHANGE) {
    POWER_BROADCAST_POWER_INFO info = {};
    memcpy(&info, data + POWER_BROADCAST_HEADER_SIZE, payload < sizeof info ? payload : sizeof info);
    // The record may end early, but must reach the battery percentage, the last field used here.
    // Whatever was not copied stays zero.
    if (payload < offsetof(POWER_BROADCAST_POWER_INFO, bBatteryLifePercent) + 1) {
      LogPrint(u"Power info too short (%d)", payload);
      return;
    }
    rec.acLine = info.bACLineStatus;
    rec.batteryPercent = info.bBatteryLifePercent;
  } else if (rec.message == PBT_TRANSITION) {
    // Length is in bytes, so an odd last byte is dropped: 5 bytes give 2 units. The cap leaves
    // room for the terminator.
    size_t chars = payload / 2;
    if (chars > sizeof(name) / 2 - 1) chars = sizeof(name) / 2 - 1;
    memcpy(name, data + POWER_BROADCAST_HEADER_SIZE, chars * 2);
    name[chars] = 0;
    rec.name = name;
    if (!name[0]) return;
    AGENT_DEBUG(u"Power State: 0x%0X %s LCDOff=%d", rec.flags, name, LCDOff);
  } else {
    return;
  }
  TriggerFacts facts = GatherTriggerFacts(rec.message == PBT_TRANSITION ? rec.flags : 0);
  TriggerState st = LoadTriggerState();
  // Saved before the decision, which may move the tick in st; the log of an ignored repeat needs
  // the old one.
  DWORD previousOnTick = st.lastPowerOnTick;
  PowerDecision d = DecidePowerEvent(rec, CurrentTriggerSettings(), facts, st);
  // Stored before acting, because the battery log in RunDecision reads the globals, not st.
  StoreTriggerState(st, d);
  RunDecision(rec, d, facts, previousOnTick);
}

DWORD WINAPI PowerEventListener(LPVOID) {
  MSGQUEUEOPTIONS options = {};
  options.dwSize = sizeof options;
  options.dwFlags = 0;
  options.dwMaxMessages = 0;
  options.cbMaxMessage = kPowerMessageBytes;
  options.bReadAccess = TRUE;
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  HANDLE notifications = queue ? RequestPowerNotifications(queue, PBT_TRANSITION | PBT_POWERINFOCHANGE) : nullptr;
  if (!queue || !notifications) {
    LogPrint(u"Error: couldn't create MsgQueue or request PowerNotifications");
    if (queue) CloseMsgQueue(queue);
    return 0;
  }
  // The queue comes first because the lowest signalled index wins: waiting records are handled
  // before a quit is noticed. A quit or a failed wait ends the loop.
  HANDLE waits[2] = {queue, PowerQuitEvent};
  for (;;) {
    DWORD r = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (r != WAIT_OBJECT_0) break;
    BYTE buffer[kPowerMessageBytes];
    DWORD read = 0, flags = 0;
    // The zero timeout keeps a failed read from blocking, so the thread goes back to a wait that
    // also watches PowerQuitEvent.
    if (!ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, &flags)) continue;
    HandlePowerMessage(buffer, read);
  }
  // Notifications stop before the queue they write to is closed.
  StopPowerNotifications(notifications);
  CloseMsgQueue(queue);
  return 0;
}

// Does nothing on a display without the power escape. LCDOff is left unchanged.
void SwitchLCD(int off) {
  if (!DisplayHasPowerEscape) return;
  HDC dc = GetDC(nullptr);
  AGENT_DEBUG(off ? u"OFF LCD" : u"ON LCD");
  // 12 is the structure's length in bytes and 1 the DPMS version.
  VIDEO_POWER_MANAGEMENT vpm = {12, 1, (ULONG)(off ? VideoPowerOff : VideoPowerOn)};
  ExtEscape(dc, SETPOWERMANAGEMENT, sizeof vpm, (LPCSTR)&vpm, 0, nullptr);
  ReleaseDC(nullptr, dc);
}

void PoweringSuspend(int o) {
  AGENT_DEBUG(u"Powering Suspend %d o=%d", LCDOff, o);
  NotificationTick = 0;
  if (LCDOff == 0 && o == 1) SwitchLCD(1);
}

// UnattendedCount acts as a 0/1 flag: repeated starts make one request, which a single stop
// releases.
void StartUnattendedMode() {
  if (OsMajor < 5) return;
  AGENT_DEBUG(u"Start Unattended Mode %d", UnattendedCount);
  if (UnattendedCount == 0) {
    PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE);
    UnattendedCount = 1;
  }
}

// During a sync the request is kept, so a later call has to release it.
void StopUnattendedMode() {
  if (IsSyncing()) return;
  if (OsMajor < 5) return;
  AGENT_DEBUG(u"Stop Unattended Mode %d", UnattendedCount);
  if (UnattendedCount == 1) {
    PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE);
    UnattendedCount = 0;
  }
}

// Unlike StopUnattendedMode, releases even during a sync. It needs no OS check, since
// StartUnattendedMode sets the count only after its own.
void ReleaseUnattendedMode() {
  if (UnattendedCount == 1) {
    PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE);
    UnattendedCount = 0;
  }
}
