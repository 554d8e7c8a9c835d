// The phone line (phone_line.h): TAPI line monitor, call-state machine, caller screen and
// phone keys. Window thread (line callbacks come as its messages); changes the line and call
// globals of phone_line.h and agent_globals.h (Incoming, Dialing, Talking, CallWaiting, Locked).
#include "phone_line.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "agent_log.h"
#include "caller_names.h"
#include "later_services.h"
#include "power_control.h"
#include "process_checks.h"
#include "slide_control.h"
#include "slide_link.h"
#include "vibrate.h"

HLINEAPP LineApp = 0;
HLINE* LineHandles = nullptr;
LineRecord* LineInfo = nullptr;
DWORD LineDeviceCount = 0;
LineRecord CurrentLine = {};
HCALL CurrentCall = 0;
LONG CallRequestId = 0;
HCALL OfferedCall = 0;
HCALL ActiveCalls[2] = {0, 0};
BYTE CallerState = 0;
BYTE EndAndAnswer = 0, DialKeyPressed = 0, ReturnToLock = 0;
HWND IncomingWnd = nullptr, IncomingMenuWorker = nullptr, PhoneDialog = nullptr, IncomingSkin = nullptr;
BYTE ReInitializeTries = 0;  // failed re-openings of the line monitor in a row

// The sizes the agent first offers for each TAPI record (as the device's 32-bit structures
// measure them); a record that needs more says so and is asked for again, grown.
constexpr size_t kDevCapsFirstSize = 292;
constexpr size_t kCallInfoFirstSize = 1328;
constexpr size_t kTranslateFirstSize = 40;
constexpr DWORD kInitParamsDeviceSize = 24;
static_assert(kDevCapsFirstSize >= sizeof(LINEDEVCAPS) && kCallInfoFirstSize >= sizeof(LINECALLINFO) &&
                  kTranslateFirstSize >= sizeof(LINETRANSLATEOUTPUT),
              "each first offer holds the record's fixed part");

bool InsideRecord(size_t recordSize, DWORD offset, DWORD size) {
  return offset <= recordSize && size <= recordSize - offset;
}

std::u16string InfoText(const std::vector<uint8_t>& buf, DWORD size, DWORD offset, size_t max) {
  if (size < 2 || !InsideRecord(buf.size(), offset, size)) return u"";
  const WCHAR* p = reinterpret_cast<const WCHAR*>(buf.data() + offset);
  size_t n = size / 2;
  std::u16string s;
  for (size_t i = 0; i < n && p[i] && s.size() < max; i++) s += p[i];
  return s;
}

namespace {

WNDPROC SkinPrevProc = nullptr;
// Lock-screen extended styles while the caller screen is up and after it.
constexpr LONG kCallerExStyle = 0x60000008;
constexpr LONG kNormalExStyle = 0x60000000;
// How long a tone may take before the output is given up.
constexpr DWORD kToneTimeoutMs = 1000;
// Re-opening the line monitor: how often, and how long between two tries.
constexpr BYTE kReInitializeTries = 5;
constexpr DWORD kReInitializeRetryMs = 2000;

bool InSlots(const CallFlags& f, HCALL call) { return call && (f.activeCalls[0] == call || f.activeCalls[1] == call); }

// Only the agent's own call (the emergency call it dialled) closes its call and line.
bool OwnCall(HCALL call, const CallContext& ctx) { return ctx.currentCall && call == ctx.currentCall; }

}  // namespace

// ---- the call-state machine ----

// What the flags mean, and which may be set together:
//   incoming      a voice call has been offered (offeredCall) and has neither connected
//                 nor ended; it may come while another call talks (callWaiting is then 1)
//                 or while the user dials.
//   dialing       the user's own call is being dialled; dialling clears talking,
//                 callWaiting and endAndAnswer.
//   talking       a connected call is up; each connected call sits in one slot, slot B
//                 (activeCalls[1]) first, slot A for a second one, never in both.
//   endAndAnswer  the end-and-answer key ended the first call: the next connection is the
//                 waiting call and tells nobody of a change. An offer or a dial clears it.
// Data and fax calls change nothing but may re-open the monitor once the line is idle.
CallStep CallStateStep(CallFlags& f, HCALL call, DWORD state, const CallContext& ctx) {
  assert(!f.activeCalls[0] || f.activeCalls[0] != f.activeCalls[1]);
  CallStep s;
  auto slide = [&](UINT msg, WPARAM w) { s.posts.push_back({PostTarget::Slide, msg, w}); };
  auto agent = [&](UINT msg) { s.posts.push_back({PostTarget::Agent, msg, 0}); };
  switch (state) {
    case LINECALLSTATE_OFFERING:
      // A data or fax call is not the user's: it must never block the lock screen.
      if (!ctx.voice) break;
      s.killUnknownTimer = true;
      s.hideSlide = ctx.deviceLock;
      f.callerPosted = 0;
      f.endAndAnswer = 0;
      f.callWaiting = f.talking;
      f.incoming = 1;
      f.offeredCall = call;
      s.powerOn = true;
      agent(WM_PhoneIncoming);
      s.armUnknownTimer = true;
      break;
    case LINECALLSTATE_DIALING:
      if (!ctx.voice) break;
      f.dialing = 1;
      slide(WM_IsDialing, 1);
      f.talking = 0;
      slide(WM_IsTalking, 0);
      f.callWaiting = 0;
      f.endAndAnswer = 0;
      agent(WM_Dialing);
      s.keyHookOff = !ctx.inCallVolumeControl;
      slide(WM_Dialing, 0);
      break;
    case LINECALLSTATE_BUSY:
      slide(WM_LineBusy, 0);
      s.closeLine = OwnCall(call, ctx);
      break;
    case LINECALLSTATE_SPECIALINFO:
      s.closeLine = OwnCall(call, ctx);
      break;
    case LINECALLSTATE_CONNECTED:
      if (!ctx.voice) break;
      if (!InSlots(f, call)) {
        if (!f.activeCalls[1]) f.activeCalls[1] = call;
        else f.activeCalls[0] = call;
      }
      f.talking = 1;
      slide(WM_IsTalking, 1);
      if (f.incoming) {
        f.incoming = 0;
        agent(WM_PhoneIncoming);
      }
      if (f.dialing) {
        f.dialing = 0;
        slide(WM_IsDialing, 0);
        agent(WM_Dialing);
      }
      if (!f.endAndAnswer) {
        agent(WM_CallChanged);
        slide(WM_CallChanged, 0);
      } else {
        f.endAndAnswer = 0;
      }
      break;
    case LINECALLSTATE_DISCONNECTED:
      if (!ctx.voice) {
        if (!f.incoming && !f.dialing && !f.talking) s.reinitialize = true;
        break;
      }
      s.callEnded = true;
      slide(WM_CallDisconnected, 0);
      if (InSlots(f, call)) {
        int slot = f.activeCalls[0] == call ? 0 : 1;
        f.activeCalls[slot] = 0;
        if (!f.activeCalls[1 - slot]) {
          f.talking = 0;
          slide(WM_IsTalking, 0);
          s.turnOnHookLater = true;
        }
        if (!f.endAndAnswer) agent(WM_CallChanged);
      } else if (f.incoming) {
        f.incoming = 0;
        agent(WM_PhoneIncoming);
        s.turnOnHookLater = true;
      } else if (f.dialing) {
        f.dialing = 0;
        slide(WM_IsDialing, 0);
        agent(WM_Dialing);
        s.turnOnHookLater = true;
      }
      s.closeLine = OwnCall(call, ctx);
      break;
  }
  assert(!f.activeCalls[0] || f.activeCalls[0] != f.activeCalls[1]);
  return s;
}

bool ReplyClosesLine(LONG callRequestId, DWORD_PTR requestId, DWORD_PTR result) {
  return callRequestId > 0 && (LONG)(DWORD)requestId == callRequestId && result != 0;
}

BYTE CallerKind(CallerSituation now) {
  if (now.callWaiting) return CallerWaiting;
  return now.locked ? CallerLocked : CallerUnlocked;
}

// ---- the line monitor ----

LONG GetLineInfo(DWORD device, LineRecord* record) {
  LINEEXTENSIONID ext{};
  LONG err = lineNegotiateAPIVersion(LineApp, device, 0x10003, 0x20000, &record->apiVersion, &ext);
  if (err) return err;
  std::vector<uint8_t> buf(kDevCapsFirstSize);
  LINEDEVCAPS* caps = reinterpret_cast<LINEDEVCAPS*>(buf.data());
  caps->dwTotalSize = (DWORD)buf.size();
  err = lineGetDevCaps(LineApp, device, record->apiVersion, 0, caps);
  if (!err && caps->dwNeededSize > caps->dwTotalSize) {
    DWORD need = caps->dwNeededSize;
    buf.assign(need, 0);
    caps = reinterpret_cast<LINEDEVCAPS*>(buf.data());
    caps->dwTotalSize = need;
    err = lineGetDevCaps(LineApp, device, record->apiVersion, 0, caps);
  }
  if (err) return err;
  record->device = device;
  record->addresses = caps->dwNumAddresses;
  record->voice = caps->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE;
  WCHAR name[257];
  const size_t used = std::min<size_t>(caps->dwUsedSize, buf.size());
  if (caps->dwLineNameSize >= 2 && InsideRecord(used, caps->dwLineNameOffset, caps->dwLineNameSize)) {
    size_t n = caps->dwLineNameSize / 2;
    if (n > 256) n = 256;
    std::memcpy(name, buf.data() + caps->dwLineNameOffset, n * 2);
    name[n] = 0;
    if (n && name[n - 1] == 0) n--;
    name[n] = 0;
  } else {
    swprintf(name, 257, u"Line %d", (int)device);
  }
  AGENT_DEBUG(u"TAPI: %d %s 0x%0X %d %d %d", (int)device, name, (unsigned)record->apiVersion, (int)record->voice,
              (int)record->addresses, (int)caps->dwMaxNumActiveCalls);
  return 0;
}

void TAPI_Initialize() {
  DWORD t0 = GetTickCount();
  DWORD devices = 0, version = 0x20000;
  LINEINITIALIZEEXPARAMS params{};
  params.dwTotalSize = kInitParamsDeviceSize;
  params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  LONG err;
  do {
    version = 0x20000;
    err = lineInitializeEx(&LineApp, nullptr, LineCallback, nullptr, &devices, &version, &params);
  } while (err == LINEERR_REINIT && GetTickCount() <= t0 + 5000);
  if (err) {
    LogPrint(u"TAPI: Initialize Fails 0x%0X", (unsigned)err);
    LineApp = 0;
    return;
  }
  if (!devices) {
    LogPrint(u"TAPI: There are no devices available");
    return;
  }
  LineHandles = new (std::nothrow) HLINE[devices]();
  LineInfo = new (std::nothrow) LineRecord[devices]();
  if (!LineHandles || !LineInfo) {
    LogPrint(u"TAPI: Out of Memory");
    delete[] LineHandles;
    delete[] LineInfo;
    LineHandles = nullptr;
    LineInfo = nullptr;
    return;
  }
  LineDeviceCount = devices;
  CurrentLine = {};
  bool first = true;
  for (DWORD d = 0; d < devices; d++) {
    if (GetLineInfo(d, &LineInfo[d]) != 0 || !LineInfo[d].voice) continue;
    LONG r = lineOpen(LineApp, d, &LineHandles[d], LineInfo[d].apiVersion, 0, 0,
                      LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER,
                      LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM, nullptr);
    if (r) {
      LogPrint(u"TAPI: %d Error 0x%0X", (int)d, (unsigned)r);
      continue;
    }
    AGENT_DEBUG(u"TAPI: %d Handle 0x%0X", (int)d, (unsigned)LineHandles[d]);
    if (first) {
      CurrentLine = LineInfo[d];
      CurrentLine.line = 0;
      first = false;
    }
  }
}

// Forgets the line application and the per-device tables (after lineShutdown, or in a
// test that starts over).
static void FreeLineTables() {
  LineApp = 0;
  delete[] LineHandles;
  delete[] LineInfo;
  LineHandles = nullptr;
  LineInfo = nullptr;
  LineDeviceCount = 0;
}

bool LineMonitorOpen() {
  for (DWORD d = 0; LineHandles && d < LineDeviceCount; d++)
    if (LineHandles[d]) return true;
  return false;
}

void ReInitializeLine() {
  TAPI_Shutdown();
  Sleep(500);
  AGENT_DEBUG(u"TAPI_ReInitialize");
  TAPI_Initialize();
  if (LineMonitorOpen()) {
    ReInitializeTries = 0;
    return;
  }
  if (++ReInitializeTries < kReInitializeTries) {
    SetTimer(AgentWnd, AgentTimer::TAPI_ReInitialize, kReInitializeRetryMs, nullptr);
    return;
  }
  LogPrint(u"TAPI: no line could be opened again after %d tries", (int)ReInitializeTries);
  ReInitializeTries = 0;
}

void TAPI_Shutdown() {
  if (LineHandles) {
    for (DWORD d = 0; d < LineDeviceCount; d++)
      if (LineHandles[d]) lineClose(LineHandles[d]);
  }
  if (LineApp) lineShutdown(LineApp);
  FreeLineTables();
  ActiveCalls[0] = ActiveCalls[1] = 0;
  Incoming = Dialing = Talking = 0;
  EndAndAnswer = 0;
}

namespace {

// Call information, grown to the size it needs.
bool ReadCallInfo(HCALL call, std::vector<uint8_t>& buf) {
  buf.assign(kCallInfoFirstSize, 0);
  LINECALLINFO* info = reinterpret_cast<LINECALLINFO*>(buf.data());
  info->dwTotalSize = (DWORD)buf.size();
  if (lineGetCallInfo(call, info) != 0) return false;
  if (info->dwNeededSize > info->dwTotalSize) {
    DWORD need = info->dwNeededSize;
    buf.assign(need, 0);
    info = reinterpret_cast<LINECALLINFO*>(buf.data());
    info->dwTotalSize = need;
    if (lineGetCallInfo(call, info) != 0) return false;
  }
  return true;
}

void OnCallerInfo(HCALL call, DWORD_PTR what) {
  std::vector<uint8_t> buf;
  bool got = ReadCallInfo(call, buf);
  const LINECALLINFO* info = got ? reinterpret_cast<const LINECALLINFO*>(buf.data()) : nullptr;
  AGENT_DEBUG(u"LINECALLINFO: %0X %s", (unsigned)what,
              info ? InfoText(buf, info->dwAppNameSize, info->dwAppNameOffset, 260).c_str() : u"");
  if (CallerPosted || !Incoming) return;
  UnknownCaller = 0;
  if (!(what & LINECALLINFOSTATE_CALLERID)) return;
  KillTimer(AgentWnd, AgentTimer::WM_UnknownCaller);
  std::u16string number = info ? InfoText(buf, info->dwCallerIDSize, info->dwCallerIDOffset, 29) : u"";
  AGENT_DEBUG(u"IncomingNumber: %s", number.c_str());
  SetIncomingName(u"");
  if (CheckNumeric(number.c_str())) {
    LookupCallerName(AgentWnd, number.c_str());
  } else {
    number = u"unknown";
    UnknownCaller = 1;
    AGENT_DEBUG(u"IncomingNumber: Unknown");
  }
  SetIncomingNumber(number.c_str());
  CallerState = CallerKind({.callWaiting = CallWaiting != 0, .locked = Locked != 0});
  if (!IsSystemLocked()) RunCaller(1);
}

CallFlags CurrentFlags() {
  CallFlags f;
  f.incoming = Incoming;
  f.dialing = Dialing;
  f.talking = Talking;
  f.callWaiting = CallWaiting;
  f.endAndAnswer = EndAndAnswer;
  f.callerPosted = CallerPosted;
  f.activeCalls[0] = ActiveCalls[0];
  f.activeCalls[1] = ActiveCalls[1];
  f.offeredCall = OfferedCall;
  return f;
}

void StoreFlags(const CallFlags& f) {
  Incoming = f.incoming;
  Dialing = f.dialing;
  Talking = f.talking;
  CallWaiting = f.callWaiting;
  EndAndAnswer = f.endAndAnswer;
  CallerPosted = f.callerPosted;
  ActiveCalls[0] = f.activeCalls[0];
  ActiveCalls[1] = f.activeCalls[1];
  OfferedCall = f.offeredCall;
}

void OnCallState(HCALL call, DWORD state, DWORD_PTR p2, DWORD_PTR p3) {
  CallContext ctx;
  if (state == LINECALLSTATE_OFFERING || state == LINECALLSTATE_DIALING || state == LINECALLSTATE_CONNECTED ||
      state == LINECALLSTATE_DISCONNECTED)
    ctx.voice = IsVoiceCall(call);
  ctx.currentCall = CurrentCall;
  ctx.inCallVolumeControl = agent::InCallVolumeControl;
  ctx.deviceLock = DeviceLock;
  if (state == LINECALLSTATE_CONNECTED)
    LogPrint(u"Connected 0x%0X (0x%0X, 0x%0X, 0x%0X)", (unsigned)call, (unsigned)p2, (unsigned)p3, (unsigned)ctx.voice);
  if (state == LINECALLSTATE_DISCONNECTED)
    LogPrint(u"Disconnected 0x%0X (0x%0X, 0x%0X, 0x%0X)", (unsigned)call, (unsigned)p2, (unsigned)p3, (unsigned)ctx.voice);
  CallFlags f = CurrentFlags();
  CallStep s = CallStateStep(f, call, state, ctx);
  StoreFlags(f);
  if (s.killUnknownTimer) KillTimer(AgentWnd, AgentTimer::WM_UnknownCaller);
  if (s.hideSlide && FindSlideWnd()) ShowWindow(SlideWnd, SW_HIDE);
  if (s.powerOn) SetSystemPowerState(nullptr, POWER_STATE_ON, 0);
  if (s.callEnded) CallEndTick = GetTickCount();
  for (const CallPost& p : s.posts) {
    if (p.to == PostTarget::Agent) PostTapiMsg(p.msg);
    else PostToSlide(p.msg, p.wParam);
    // Dialing turns the key hook off between its own two posts to the lock screen.
    if (s.keyHookOff && p.to == PostTarget::Agent && p.msg == WM_Dialing) SetKeyHook(0);
  }
  if (s.armUnknownTimer) SetTimer(AgentWnd, AgentTimer::WM_UnknownCaller, agent::DelayUnknownCallerMS, nullptr);
  if (s.turnOnHookLater) TurnOnHookLater();
  if (s.reinitialize) SetTimer(AgentWnd, AgentTimer::TAPI_ReInitialize, 100, nullptr);
  if (s.closeLine) CurrentLineClose();
}

}  // namespace

void CALLBACK LineCallback(DWORD hDevice, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2,
                           DWORD_PTR param3) {
  AGENT_DEBUG(u"TAPI: dwMsg=%d 1=0x%0X 2=0x%0X 3=0x%0X", (int)message, (unsigned)param1, (unsigned)param2,
              (unsigned)param3);
  AGENT_DEBUG(u"TAPI: Talking=0x%0X Dialing=0x%0X Incoming=0x%0X, CallWaiting=0x%0X", Talking, Dialing, Incoming,
              CallWaiting);
  switch (message) {
    case LINE_CALLSTATE:
      OnCallState(hDevice, (DWORD)param1, param2, param3);
      break;
    case LINE_CALLINFO:
      if (agent::CallerID) OnCallerInfo(hDevice, param1);
      break;
    case LINE_CLOSE:
      // The device closed a line: the whole monitor is opened again, or no call would be
      // seen until the agent restarts.
      LogPrint(u"TAPI: line 0x%0X closed", (unsigned)hDevice);
      if (CurrentLine.line && hDevice == CurrentLine.line) CurrentLineClose();
      ReInitializeTries = 0;
      SetTimer(AgentWnd, AgentTimer::TAPI_ReInitialize, 100, nullptr);
      break;
    case LINE_REPLY:
      if (ReplyClosesLine(CallRequestId, param1, param2)) CurrentLineClose();
      break;
  }
}

bool IsVoiceCall(HCALL call) {
  std::vector<uint8_t> buf;
  DWORD media = 0;
  if (ReadCallInfo(call, buf)) media = reinterpret_cast<const LINECALLINFO*>(buf.data())->dwMediaMode;
  bool voice = (media & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_AUTOMATEDVOICE)) != 0;
  AGENT_DEBUG(u"TAPI: IsVoiceCall=0x%0X MediaMode=0x%0X", (unsigned)voice, (unsigned)media);
  return voice;
}

void PostTapiMsg(UINT msg) {
  PostMessageW(AgentWnd, msg, 0, 0);
  AGENT_DEBUG(u"TAPI: Msg=%d Talking=0x%0X Dialing=0x%0X Incoming=0x%0X", (int)msg, Talking, Dialing, Incoming);
}

void CurrentLineClose() {
  AGENT_DEBUG(u"CurrentLineClose %0X", (unsigned)CurrentLine.line);
  if (CurrentCall) {
    lineDrop(CurrentCall, nullptr, 0);
    Sleep(3000);
    lineDeallocateCall(CurrentCall);
    CurrentCall = 0;
  }
  if (CurrentLine.line) {
    lineClose(CurrentLine.line);
    CurrentLine.line = 0;
  }
}

void MakePhoneCall(const WCHAR* number) {
  AGENT_DEBUG(u"MakePhoneCall: %s", number);
  CallRequestId = 0;
  if (!LineApp) {
    LogPrint(u"MakePhoneCall End %d", 0);
    return;
  }
  LONG r = lineOpen(LineApp, CurrentLine.device, &CurrentLine.line, CurrentLine.apiVersion, 0, 0,
                    LINECALLPRIVILEGE_NONE, 0, nullptr);
  if (r == 0) {
    AGENT_DEBUG(u"MakePhoneCall H=%0X %d", (unsigned)CurrentLine.line, (int)CurrentLine.device);
    std::vector<uint8_t> out(kTranslateFirstSize);
    LINETRANSLATEOUTPUT* t = reinterpret_cast<LINETRANSLATEOUTPUT*>(out.data());
    t->dwTotalSize = (DWORD)out.size();
    LONG tr = lineTranslateAddress(LineApp, CurrentLine.device, CurrentLine.apiVersion, number, 0, 0, t);
    if (tr == 0 && t->dwNeededSize > t->dwTotalSize) {
      DWORD need = t->dwNeededSize;
      out.assign(need, 0);
      t = reinterpret_cast<LINETRANSLATEOUTPUT*>(out.data());
      t->dwTotalSize = need;
      tr = lineTranslateAddress(LineApp, CurrentLine.device, CurrentLine.apiVersion, number, 0, 0, t);
    }
    AGENT_DEBUG(u"MakePhoneCall 1");
    std::u16string displayable = number, dialable = number;
    if (tr == 0) {
      displayable = InfoText(out, t->dwDisplayableStringSize, t->dwDisplayableStringOffset, 260);
      dialable = InfoText(out, t->dwDialableStringSize, t->dwDialableStringOffset, 80);
    }
    if (dialable.size() > 80) dialable.resize(80);
    DWORD extra = (DWORD)(displayable.size() + 1) * 2;
    std::vector<uint8_t> pbuf(sizeof(LINECALLPARAMS) + extra);
    LINECALLPARAMS* p = reinterpret_cast<LINECALLPARAMS*>(pbuf.data());
    p->dwTotalSize = (DWORD)pbuf.size();
    p->dwBearerMode = LINEBEARERMODE_VOICE;
    p->dwMediaMode = LINEMEDIAMODE_INTERACTIVEVOICE;
    p->dwCallParamFlags = LINECALLPARAMFLAGS_IDLE;
    p->dwAddressMode = LINEADDRESSMODE_DIALABLEADDR;
    p->dwAddressID = 0;
    p->dwDisplayableAddressOffset = sizeof(LINECALLPARAMS);
    p->dwDisplayableAddressSize = extra;
    std::memcpy(pbuf.data() + sizeof(LINECALLPARAMS), displayable.c_str(), extra);
    AGENT_DEBUG(u"MakePhoneCall 2");
    AGENT_DEBUG(u"MakePhoneCall %s", dialable.c_str());
    CallRequestId = lineMakeCall(CurrentLine.line, &CurrentCall, dialable.c_str(), 0, p);
    AGENT_DEBUG(u"MakePhoneCall 3 %0X", (unsigned)CallRequestId);
  }
  if (CallRequestId < 1 && CurrentLine.line) CurrentLineClose();
  AGENT_DEBUG(u"MakePhoneCall End %d", (int)(CallRequestId > 0));
}

// ---- the caller screen and the phone's windows ----

void RunCaller(int shown) {
  AGENT_DEBUG(u"RunCaller: %d(%d)", CallerState, CallerPosted);
  if (CallerPosted) return;
  if (FindSlideWnd()) {
    PostMessageW(SlideWnd, WM_RunCaller, (WPARAM)AgentWnd, CallerState);
    SetWindowLongW(SlideWnd, GWL_EXSTYLE, kCallerExStyle);
    CallerPosted = 1;
    AGENT_DEBUG(u"Posted Caller: %d(%d)", CallerState, CallerPosted);
  } else {
    // The ringing phone counts as busy, which would keep AwakeSlide from starting the
    // lock screen; its WM_CallerReady brings the caller screen.
    StartSlideForCall();
  }
  if (shown == 1) CallerShown = 1;
  PropNamePosted = 0;
}

bool IsSystemLocked() {
  if (!FindWindowW(u"ConfettiLockScreen", nullptr)) return false;
  DWORD lock = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::State, StateValue::Lock, &lock)) || !lock) return false;
  AGENT_DEBUG(u"Found 6.5 incoming, but locked");
  return true;
}

namespace {

struct EnumWant {
  DWORD pid;
  const WCHAR* part;
  HWND found;
};

BOOL CALLBACK EnumPhoneWindow(HWND h, LPARAM l) {
  EnumWant* w = reinterpret_cast<EnumWant*>(l);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != w->pid || GetWindowTextLengthW(h) != 0) return TRUE;
  WCHAR cls[64] = {0};
  GetClassNameW(h, cls, 64);
  if (!wcsstr(cls, w->part)) return TRUE;
  w->found = h;
  return FALSE;
}

HWND FindEmptyWindowOfPhone(const WCHAR* part) {
  if (!IncomingWnd) return nullptr;
  EnumWant w{0, part, nullptr};
  GetWindowThreadProcessId(IncomingWnd, &w.pid);
  if (!w.pid) return nullptr;
  EnumWindows(EnumPhoneWindow, (LPARAM)&w);
  return w.found;
}

LRESULT CALLBACK SCIncomingSkinProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Incoming) {
    if (msg == WM_ERASEBKGND || msg == 0x5A9) {
      AGENT_DEBUG(u"Incoming WM_EBG (%0X) Ignored", msg);
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    }
    if (msg == WM_TIMER) {
      AGENT_DEBUG(u"Incoming WM_TMR Ignored");
      ShowWindow(hwnd, SW_HIDE);
      SetForegroundWindow(SlideWnd);
      return 0;
    }
  }
  return CallWindowProcW(SkinPrevProc, hwnd, msg, wParam, lParam);
}

void SCIncomingSkin(HWND hwnd) {
  LONG_PTR prev = SetWindowLongW(hwnd, GWL_WNDPROC, (LONG_PTR)SCIncomingSkinProc);
  if (prev) {
    SkinPrevProc = reinterpret_cast<WNDPROC>(prev);
    IncomingSkin = hwnd;
    AGENT_DEBUG(u"Incoming Skin SC OK");
  } else {
    AGENT_DEBUG(u"Incoming Skin SC fail:%d", (int)GetLastError());
  }
}

void TakeOverIncoming() {
  // The phone's own window is hidden only for a lock screen that can answer the call.
  if (!StartSlideForCall()) {
    LogPrint(u"Incoming left to the phone: no Tovi");
    return;
  }
  HideTaskBar();
  DWORD deadline = GetTickCount() + 9000;
  bool found = false;
  while (Incoming) {
    if (IncomingWnd && IsWindowVisible(IncomingWnd)) {
      found = true;
      break;
    }
    if (IncomingWnd) {
      Sleep(100);
      if (GetTickCount() > deadline) {
        LogPrint(u"Incoming Window not show up!");
        break;
      }
      continue;
    }
    IncomingWnd = FindIncomingWnd();
    if (!IncomingMenuWorker && GetTickCount() > deadline) {
      LogPrint(u"Incoming no menu_worker!");
      break;
    }
    Sleep(100);
  }
  if (found) {
    if (!IncomingMenuWorker) {
      AGENT_DEBUG(u"Finding incoming menu_worker...");
      while (!IncomingMenuWorker && Incoming && GetTickCount() <= deadline) {
        FindIncomingMenuWorker();
        if (!IncomingMenuWorker) Sleep(100);
      }
      if (!IncomingMenuWorker) {
        LogPrint(u"Incoming no menu_worker!");
        IncomingWnd = nullptr;
      } else {
        MoveWindow(IncomingMenuWorker, -1, -1, 0, 0, FALSE);
      }
    }
    if (IncomingMenuWorker) {
      FindIncomingSkin();
      IncomingTakenOver = 1;
      SetWindowPos(IncomingWnd, HWND_BOTTOM, -1, -1, 0, 0, SWP_HIDEWINDOW);
      AGENT_DEBUG(u"hidden incoming");
      if (CallerState == CallerLocked && FindSlideWnd()) SetSlideForeground();
    }
  }
  if (IncomingMenuWorker) return;
  LogPrint(u"Incoming Failed!");
  UnHideTaskBar();
  HideSlide();
}

void EndCaller() {
  AGENT_DEBUG(u"EndCaller: lk=%d cw=%d nh=%d", Locked, CallWaiting, ReturnToLock);
  bool answered = IsTalkingOrOnHold();
  if (agent::CallerID && answered && !IsSystemLocked()) UnHideTaskBar();
  if (answered) {
    UnSCManila();
    UnSCDesktop();
    if (agent::CallerID) {
      CallerShown = 0;
      if (FindSlideWnd()) {
        SetWindowLongW(SlideWnd, GWL_EXSTYLE, kNormalExStyle);
        PostMessageW(SlideWnd, WM_EndCaller, 0, 0);
      }
    }
    return;
  }
  if (agent::CallerID) {
    CallerShown = 0;
    if (FindSlideWnd()) SetWindowLongW(SlideWnd, GWL_EXSTYLE, kNormalExStyle);
    if (CallerState == CallerWaiting) {
      ReturnToLock = 0;
    } else if (CallerState == CallerLocked) {
      ReturnToLock = 1;
      Locked = 1;
      SCManila();
      SCDesktop();
    } else {
      Locked = 0;
      ReturnToLock = 0;
    }
    if (SlideWnd) PostMessageW(SlideWnd, WM_EndCaller, ReturnToLock, 0);
    ReturnToLock = 0;
    return;
  }
  if (Locked && agent::AutoStart) {
    SCManila();
    SCDesktop();
    Sleep(1500);
    AwakeSlide(0, 0);
  }
}

}  // namespace

void FindIncomingMenuWorker() {
  HWND w = FindEmptyWindowOfPhone(u"menu_worker");
  if (!w) return;
  IncomingMenuWorker = w;
  AGENT_DEBUG(u"Found Incoming menu_worker %0X", (unsigned)(uintptr_t)w);
}

void FindIncomingSkin() {
  if (IncomingTakenOver || SkinPrevProc) return;
  HWND w = FindEmptyWindowOfPhone(u"Dialog");
  if (!w) return;
  AGENT_DEBUG(u"found skin %0X", (unsigned)(uintptr_t)w);
  SCIncomingSkin(w);
}

void RestoreIncomingSkin() {
  if (!SkinPrevProc || !IncomingSkin) return;
  if (IsWindow(IncomingSkin)) SetWindowLongW(IncomingSkin, GWL_WNDPROC, (LONG_PTR)SkinPrevProc);
  SkinPrevProc = nullptr;
  IncomingSkin = nullptr;
}

void OnPhoneIncoming(WPARAM, LPARAM) {
  if (Incoming) {
    AGENT_DEBUG(u"WM Phone is incoming IWnd=%0X MWnd=%0X", (unsigned)(uintptr_t)IncomingWnd,
                (unsigned)(uintptr_t)IncomingMenuWorker);
    if (!agent::CallerID || IsSystemLocked()) {
      HideSlide();
      return;
    }
    TakeOverIncoming();
    return;
  }
  EndCaller();
}

void OnCallChanged(WPARAM, LPARAM) {
  bool blank = AcOnline ? agent::ACBlankOnTalk : agent::BlankOnTalk;
  if (Talking) {
    if (blank) {
      Sleep(agent::BlankOnTalkDelayMS);
      SwitchLCD(1);
    }
    if (agent::VibrateOnConnect) Vibrate(150);
    return;
  }
  if (blank) SwitchLCD(0);
  AGENT_DEBUG(u"UpdateLastCall? %d", Locked);
  if (Locked && agent::CallerID && IncomingWnd && FindPhoneDialog() && CallerState != 0 && FindSlideWnd())
    PostMessageW(SlideWnd, WM_UpdateLastCall, (WPARAM)PhoneDialog, CallerState);
  if (IsOnHold() || !Locked) return;
  PostToSlide(WM_CallEndedLocked, 0);
  SCManila();
  SCDesktop();
  Sleep(200);
  HWND dialog = FindWindowW(u"Dialog", nullptr);
  if (dialog && dialog == GetForegroundWindow()) ShowWindow(dialog, SW_MINIMIZE);
  Sleep(200);
  AwakeSlide(0, 0);
}

void OnDialing(WPARAM, LPARAM) {
  AGENT_DEBUG(u"Dialing %d %d", Dialing, Locked);
  if (EmergencyPadShown) return;
  if (agent::DialedID) {
    FindPhoneDialog();
    FindSlideWnd();
    if (!agent::CallerID || !PhoneDialog || !SlideWnd) return;
    if (Dialing) {
      CallerState = CallerDialing;
      PostMessageW(SlideWnd, WM_RunCaller, (WPARAM)PhoneDialog, CallerDialing);
      DialKeyPressed = 0;
    } else if (!DialKeyPressed) {
      PostMessageW(SlideWnd, WM_EndCaller, 0, 0);
    }
    return;
  }
  CallerState = 0;
  if (Dialing) {
    if (Locked) HideSlide();
  } else if (IsTalkingOrOnHold()) {
    UnSCManila();
    UnSCDesktop();
  } else if (Locked) {
    SetSlideForeground();
  }
}

void OnUnknownCallerTimer() {
  KillTimer(AgentWnd, AgentTimer::WM_UnknownCaller);
  if (!Incoming || CallerPosted || IsSystemLocked() || !IncomingMenuWorker) return;
  UnknownCaller = 1;
  CallerState = CallerKind({.callWaiting = CallWaiting != 0, .locked = Locked != 0});
  SetIncomingName(u"");
  SetIncomingNumber(u"unknown");
  RunCaller(1);
}

bool FindPhoneDialog() {
  PhoneDialog = FindWindowW(u"Dialog", PhoneTitle);
  if (!PhoneDialog) {
    WCHAR spaced[MAX_PATH + 2];
    swprintf(spaced, MAX_PATH + 2, u"%s ", PhoneTitle);
    PhoneDialog = FindWindowW(u"Dialog", spaced);
  }
  if (!PhoneDialog) PhoneDialog = FindWindowW(u"Dialog", u"PhonEx");
  return PhoneDialog != nullptr;
}

bool PhoneDialogKnown() { return PhoneDialog != nullptr; }

void TurnOnHookLater() {
  if (agent::InCallVolumeControl) return;
  AGENT_DEBUG(u"WM_TurnOnHookLater");
  SetTimer(AgentWnd, AgentTimer::WM_TurnOnHookLater, 1000, nullptr);
}

// ---- keys and tones ----

namespace {

void PressKey(HWND target, WPARAM vk) {
  SetForegroundWindow(target);
  SetFocus(target);
  Sleep(50);
  keybd_event((BYTE)vk, 0, KEYEVENTF_SILENT, 0);
  keybd_event((BYTE)vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  Sleep(agent::CallerIDKeyDelay);
}

}  // namespace

void SoftKeyCommand(WPARAM id) {
  HWND sk = FindWindowW(u"MS_SOFTKEY_CE_1.0", nullptr);
  if (sk) {
    SendMessageW(IncomingMenuWorker, WM_SoftKeyBracket, 1, (LPARAM)sk);
    SendMessageW(IncomingMenuWorker, WM_COMMAND, id, (LPARAM)sk);
    SendMessageW(IncomingMenuWorker, WM_SoftKeyBracket, 0, (LPARAM)sk);
  } else {
    SendMessageW(IncomingMenuWorker, WM_COMMAND, id, 0);
  }
}

void PhoneKey(WPARAM vk) {
  if (!IncomingMenuWorker) IncomingMenuWorker = FindWindowW(u"menu_worker", nullptr);
  AGENT_DEBUG(u"Phone Key %0X", (unsigned)vk);
  HWND confetti = FindWindowW(u"ConfettiLockScreen", nullptr);
  if (vk == VK_TSOFT1) {
    SoftKeyCommand(1);
    if (confetti) SendMessageW(confetti, WM_KEYUP, 0x70, (LPARAM)0xC0310001);
    return;
  }
  if (vk == VK_TSOFT2) {
    SoftKeyCommand(2);
    if (confetti) SendMessageW(confetti, WM_KEYUP, 0x71, (LPARAM)0xC0370001);
    if (CallWaiting) AGENT_DEBUG(u"End Call %0X", (unsigned)CallWaiting);
    else AGENT_DEBUG(u"End Call %0X(%0X)", (unsigned)CallWaiting, (unsigned)OfferedCall);
    return;
  }
  if (vk == VK_TEND && CallWaiting && FindPhoneDialog()) {
    PressKey(PhoneDialog, vk);
    AGENT_DEBUG(u"End Call & Answer - %0X", (unsigned)OfferedCall);
    SoftKeyCommand(1);
    EndAndAnswer = 1;
    return;
  }
  if (IncomingWnd) PressKey(IncomingWnd, vk);
  if (FindSlideWnd()) {
    ShowWindow(SlideWnd, SW_SHOW);
    PostMessageW(SlideWnd, WM_SETFOCUS, 1, 0);
  }
}

void PressDialogKey(WPARAM vk) {
  if (!PhoneDialog) return;
  if (FindSlideWnd()) PostMessageW(SlideWnd, WM_EndCaller, 0, 0);
  SetForegroundWindow(PhoneDialog);
  DialKeyPressed = 1;
  keybd_event((BYTE)vk, 0, KEYEVENTF_SILENT, 0);
  keybd_event((BYTE)vk, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  Sleep(100);
  AwakeSlide(1, 0);
}

bool DtmfFrequencies(WPARAM key, DWORD* low, DWORD* high) {
  static const DWORD kRows[4] = {697, 770, 852, 941};
  static const DWORD kCols[3] = {1209, 1336, 1477};
  int row, col;
  if (key >= '1' && key <= '9') {
    row = (int)(key - '1') / 3;
    col = (int)(key - '1') % 3;
  } else if (key == '0') {
    row = 3, col = 1;
  } else if (key == VK_TSTAR) {
    row = 3, col = 0;
  } else if (key == VK_TPOUND) {
    row = 3, col = 2;
  } else {
    return false;
  }
  *low = kRows[row];
  *high = kCols[col];
  return true;
}

void PlayDtmfKey(WPARAM key) {
  DWORD low, high;
  if (DtmfFrequencies(key, &low, &high)) PlayDtmf(low, high);
}

void CALLBACK DtmfWaveProc(HWAVEOUT, UINT msg, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (msg == WOM_DONE && WaveDoneEvent) SetEvent(WaveDoneEvent);
}

int PlayDtmf(DWORD low, DWORD high) {
  WAVEFORMAT_MIDI fmt{};
  fmt.wfx.wFormatTag = WAVE_FORMAT_MIDI;
  fmt.wfx.nChannels = 1;
  fmt.wfx.nBlockAlign = 8;
  fmt.wfx.cbSize = 10;
  fmt.USecPerQuarterNote = 100000;
  fmt.TicksPerQuarterNote = 10;
  HWAVEOUT wo = nullptr;
  MMRESULT r = waveOutOpen(&wo, WAVE_MAPPER, &fmt.wfx, (DWORD_PTR)DtmfWaveProc, 0, CALLBACK_FUNCTION);
  if (r != MMSYSERR_NOERROR) {
    AGENT_DEBUG(u"DTMF open failed %d", (int)r);
    return -1;
  }
  // Half of the phone's volume, set on the tone's own output: the phone's volume itself
  // stays as the user set it.
  DWORD volume = 0;
  if (waveOutGetVolume((HWAVEOUT)0, &volume) == MMSYSERR_NOERROR) {
    DWORD half = (volume & 0xFFFF) / 2;
    waveOutSetVolume(wo, half | (half << 16));
  }
  WAVEFORMAT_MIDI_MESSAGE msgs[4] = {
      {0, MIDI_MESSAGE_FREQGENON | 0x007F0000u | low},
      {0, MIDI_MESSAGE_FREQGENON | 0x007F0000u | high},
      {5, MIDI_MESSAGE_FREQGENOFF | 0x007F0000u | low},
      {0, MIDI_MESSAGE_FREQGENOFF | 0x007F0000u | high},
  };
  WAVEHDR hdr{};
  hdr.lpData = reinterpret_cast<LPSTR>(msgs);
  hdr.dwBufferLength = sizeof msgs;
  int result = 0;
  if (WaveDoneEvent) ResetEvent(WaveDoneEvent);
  r = waveOutPrepareHeader(wo, &hdr, sizeof hdr);
  if (r != MMSYSERR_NOERROR) {
    AGENT_DEBUG(u"DTMF prepare failed %d", (int)r);
    result = -2;
  } else {
    r = waveOutWrite(wo, &hdr, sizeof hdr);
    if (r != MMSYSERR_NOERROR) {
      AGENT_DEBUG(u"DTMF write failed %d", (int)r);
      result = -2;
    } else if (!WaveDoneEvent || WaitForSingleObject(WaveDoneEvent, kToneTimeoutMs) != WAIT_OBJECT_0) {
      // The output never said it was done: take the buffer back so it can be released.
      LogPrint(u"DTMF tone timed out");
      waveOutReset(wo);
      result = -2;
    }
    if (waveOutUnprepareHeader(wo, &hdr, sizeof hdr) != MMSYSERR_NOERROR) {
      waveOutReset(wo);
      waveOutUnprepareHeader(wo, &hdr, sizeof hdr);
    }
  }
  if (waveOutClose(wo) != MMSYSERR_NOERROR) {
    waveOutReset(wo);
    waveOutClose(wo);
  }
  return result;
}

void ResetPhoneLineState() {
  FreeLineTables();
  CurrentLine = {};
  CurrentCall = 0;
  CallRequestId = 0;
  OfferedCall = 0;
  ActiveCalls[0] = ActiveCalls[1] = 0;
  CallerState = 0;
  EndAndAnswer = DialKeyPressed = ReturnToLock = 0;
  IncomingWnd = IncomingMenuWorker = PhoneDialog = IncomingSkin = nullptr;
  SkinPrevProc = nullptr;
  ReInitializeTries = 0;
}
