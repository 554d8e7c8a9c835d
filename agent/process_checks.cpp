// Questions the lock rules ask about the phone (process_checks.h): a call, a program in
// front, a sync. Power thread and window thread; reads globals, changes none.
#include "process_checks.h"

#include <string>

#include "agent_log.h"
#include "slide_link.h"
#include "status_icons.h"

namespace {

struct SnapEntry {
  std::u16string name;
  DWORD pid, parent;
};

// The running programs from the toolhelp snapshot; false when toolhelp is missing.
bool SnapshotProcesses(std::vector<SnapEntry>& list) {
  HMODULE toolhelp = LoadLibraryW(u"toolhelp.dll");
  if (!toolhelp) return false;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snap && snap != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof(pe);
    for (BOOL more = Process32First(snap, &pe); more; more = Process32Next(snap, &pe))
      list.push_back({pe.szExeFile, pe.th32ProcessID, pe.th32ParentProcessID});
    CloseToolhelp32Snapshot(snap);
  }
  FreeLibrary(toolhelp);
  return true;
}

std::vector<ProcessInfo> AsInfo(const std::vector<SnapEntry>& snap) {
  std::vector<ProcessInfo> list;
  for (const SnapEntry& e : snap) list.push_back({e.name.c_str(), e.pid});
  return list;
}

}  // namespace

bool IsAlreadyLocked() {
  HWND fg = GetForegroundWindow();
  AGENT_DEBUG(u"Already Locked? %0X(%0X)", (unsigned)(uintptr_t)fg, (unsigned)(uintptr_t)SlideWnd);
  return fg != nullptr && fg == SlideWnd;
}

bool IsPhoneBusy() { return Incoming || Dialing || Talking || ReadActiveCallCount() != 0; }

bool IsOnHold() {
  DWORD status = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::PhoneStatus, &status))) return false;
  return (status & 0x4000) != 0;
}

bool IsTalkingOrOnHold() { return Talking || IsOnHold(); }

bool IsSyncing() {
  AGENT_DEBUG(u"Syncing? %d", SyncActive);
  return SyncActive == 1;
}

bool ExceptionIsRunning() {
  AGENT_DEBUG(u"ExceptionIsRunning ?");
  if (agent::DebugOn) {
    for (int half = 0; half < 2; half++) {
      const WCHAR(*s)[kExceptionChars] = ExceptionList + half * 10;
      LogPrint(u"Check if running %s,%s,%s,%s,%s,%s,%s,%s,%s,%s", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
               s[8], s[9]);
    }
  }
  std::vector<SnapEntry> snap;
  if (!SnapshotProcesses(snap)) return false;
  DWORD fgPid = 0;
  HWND fg = GetForegroundWindow();
  if (fg) GetWindowThreadProcessId(fg, &fgPid);
  bool fgOnly = agent::ExceptionEXEisFG != 0;
  int slot = MatchException(AsInfo(snap), fgPid, ExceptionList, kExceptionSlots, fgOnly);
  if (slot < 0) return false;
  AGENT_DEBUG(fgOnly ? u"%s is running FG" : u"%s is running", ExceptionList[slot]);
  return true;
}

bool MusicIsRunning() {
  AGENT_DEBUG(u"MusicIsRunning ?");
  std::vector<SnapEntry> snap;
  if (SnapshotProcesses(snap)) {
    for (const SnapEntry& e : snap) {
      for (const auto& player : MusicPlayers) {
        if (_wcsicmp(e.name.c_str(), player) == 0) {
          AGENT_DEBUG(u"%s is running", player);
          return true;
        }
      }
    }
  }
  AGENT_DEBUG(u"No Music is running");
  return false;
}

DWORD ParentProcessId() {
  std::vector<SnapEntry> snap;
  if (!SnapshotProcesses(snap)) return 0;
  DWORD self = GetCurrentProcessId();
  for (const SnapEntry& e : snap)
    if (e.pid == self) return e.parent;
  return 0;
}

// Each program check walks the process list, so only the transitions that consult one
// pay for it: the exception list on display and backlight off, the players on the power key.
TriggerFacts GatherTriggerFacts(DWORD transitionFlags) {
  TriggerFacts f;
  f.incoming = Incoming;
  f.dialing = Dialing;
  f.talking = Talking;
  f.activeCallCount = ReadActiveCallCount();
  FindSlideWnd();  // a restarted lock screen has a new window
  f.slideInFront = IsAlreadyLocked();
  if (transitionFlags == POWER_STATE_IDLE || transitionFlags == (POWER_STATE_PASSWORD | POWER_STATE_ON))
    f.exceptionRunning = ExceptionIsRunning();
  if (transitionFlags == POWER_STATE_UNATTENDED) f.musicRunning = MusicIsRunning();
  f.volumeControlShown = VolumeControlShown;
  f.shutDownShown = ShutDownShown;
  f.now = GetTickCount();
  return f;
}
