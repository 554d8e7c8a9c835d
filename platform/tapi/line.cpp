// TAPI lines: the program's side. phonesim owns the devices and the calls; this file keeps
// the program's line applications and open lines, and hands each event the daemon pushes
// to the callback through the hidden window of the thread that initialised the line
// application, so the callback runs inside that thread's message loop.
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "tapi/tapi_wire.h"

namespace {

// Turns line calls into requests to the daemon and daemon events into program callbacks. A request
// is checked here first, sent with wire::Call, and its reply is read field by field in wire order.
// Events travel the other way: OnLineEvent queues one on its App and posts a message, and
// HiddenProc takes it off and makes the callback. lineInitializeEx must come first, on a thread
// that pumps messages, since the other line application calls look its handle up. g_mu guards both
// tables and is released before a daemon request or a callback.
constexpr UINT kLineEventMsg = WM_USER + 0x155;
constexpr WCHAR kHiddenClass[] = u"TapiHiddenWindow";
// TAPI puts the major version in the high word and the minor in the low word, so this is 2.0 and
// the lowest accepted, 0x10003, is 1.3.
constexpr DWORD kApiVersion = 0x20000;
constexpr DWORD kLowestVersion = 0x10003;

// The instance value does not come over the wire. OnLineEvent copies it from the Line, so a queued
// LINE_CLOSE still carries it after the Line is gone.
struct LineEvent {
  DWORD hDevice, msg;
  DWORD_PTR instance, p1, p2, p3;
};

// The hidden window ties the application to the thread that made it. Each queued event has one
// posted message to match, so the queue drains one event at a time.
struct App {
  LINECALLBACK callback = nullptr;
  HWND hidden = nullptr;
  // As the daemon reported it at initialisation; valid device ids run from 0 to numDevs - 1.
  DWORD numDevs = 0;
  std::deque<LineEvent> queue;
};

// The app handle leads an event from the line to the right queue, and the device id lets
// lineGetCallInfo find an open line for a call.
struct Line {
  HLINEAPP app = 0;
  DWORD device = 0;
  DWORD_PTR instance = 0;
};

// Guards Apps, Lines and g_nextApp. It is not recursive, so code that holds it must not call
// lineClose, HasApp or HasLine.
std::mutex g_mu;
// Never destroyed: the reader thread and programs' own static objects may still reach
// them while the program exits.
std::map<HLINEAPP, App>& Apps() {
  static auto* apps = new std::map<HLINEAPP, App>;
  return *apps;
}
std::map<HLINE, Line>& Lines() {  // by the daemon's line number
  static auto* lines = new std::map<HLINE, Line>;
  return *lines;
}
// Counts up and is not wound back by lineShutdown, so a handle that was shut down does not soon
// come to mean another application.
HLINEAPP g_nextApp = 0x100;

// Runs on the connection's reader thread: queue, then wake the owning thread's loop.
void OnLineEvent(uint16_t, uint32_t, wire::Reader& r) {
  // The line number only serves to find the owner; the callback gets the hDevice that follows it.
  HLINE line = r.u32();
  LineEvent e{};
  e.hDevice = r.u32();
  e.msg = r.u32();
  e.p1 = (DWORD_PTR)r.u64();
  e.p2 = (DWORD_PTR)r.u64();
  e.p3 = (DWORD_PTR)r.u64();
  // One check after all the reads covers every field, so a short payload is dropped before a table
  // is touched.
  if (r.failed()) return;
  HWND hidden = nullptr;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto l = Lines().find(line);
    // An event that was under way when the program closed the line ends here.
    if (l == Lines().end()) return;
    auto a = Apps().find(l->second.app);
    if (a == Apps().end()) return;
    // Must be copied before the erase below, which makes the iterator invalid.
    e.instance = l->second.instance;
    // LINE_CLOSE means the device closed it: the handle is no longer ours.
    if (e.msg == LINE_CLOSE) Lines().erase(l);
    // Queued before the message is posted, so the event is already there when HiddenProc gets the
    // message.
    a->second.queue.push_back(e);
    hidden = a->second.hidden;
  }
  // Posting does not wait for the window's thread, so the reader thread is free at once to take
  // the next reply or event.
  PostMessageW(hidden, kLineEventMsg, 0, 0);
}

// Delivers one event for each kLineEventMsg. Several events queued before the loop runs come out
// in the order they arrived, one for each message.
LRESULT CALLBACK HiddenProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kLineEventMsg) return DefWindowProcW(hwnd, msg, wParam, lParam);
  LineEvent e{};
  LINECALLBACK cb = nullptr;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    for (auto& [id, app] : Apps()) {
      if (app.hidden != hwnd) continue;
      if (app.queue.empty()) return 0;
      e = app.queue.front();
      app.queue.pop_front();
      cb = app.callback;
      break;
    }
  }
  // Called with the lock released, because the callback may well call lineClose or lineShutdown,
  // which take it again. After a shutdown no application matches the window and cb stays null.
  if (cb) cb(e.hDevice, e.msg, e.instance, e.p1, e.p2, e.p3);
  return 0;
}

// Later initialisations share the one handler, which finds the application through the line
// number.
void SetupOnce() {
  static std::once_flag once;
  std::call_once(once, [] { wire::SetPushHandler(wire::OpPushLineEvent, OnLineEvent); });
}

// The answer holds only for the moment of the check: the lock is gone on return, and another
// thread may shut the application down.
bool HasApp(HLINEAPP app) {
  std::lock_guard<std::mutex> lk(g_mu);
  return Apps().count(app) != 0;
}

bool HasLine(HLINE line) {
  std::lock_guard<std::mutex> lk(g_mu);
  return Lines().count(line) != 0;
}

// Lays the variable parts of a TAPI record out behind its fixed part; a part that does
// not fit is left out, but still counted in the needed size.
class Packer {
 public:
  // Both counters start behind the fixed part, so the first text lands directly after it and
  // offsets count from the start of the record.
  Packer(void* record, DWORD total, DWORD fixed) : base_((uint8_t*)record), total_(total), used_(fixed), needed_(fixed) {}
  // With a fixed part of 100 bytes and a total of 130, a text of 4 characters takes 10 bytes at
  // offset 100. One of 14 characters needs 30, would end at 140 and is left out with size and
  // offset 0. The counters then stand at used 110 and needed 140.
  void Text(const std::u16string& s, DWORD* size, DWORD* offset) {
    *size = 0;
    *offset = 0;
    if (s.empty()) return;
    // Size in bytes with the closing zero: 3 characters make 8.
    DWORD n = (DWORD)(s.size() + 1) * 2;
    // Once a part is left out, needed_ stays above used_ and later parts are left out too, even
    // short ones. The order of the Text calls is therefore their order of importance.
    if (needed_ == used_ && used_ + n <= total_) {
      std::memcpy(base_ + used_, s.c_str(), n);
      *size = n;
      *offset = used_;
      used_ += n;
    }
    needed_ += n;
  }
  DWORD used() const { return used_; }
  DWORD needed() const { return needed_; }

 private:
  uint8_t* base_;
  DWORD total_, used_, needed_;
};

// The common path of the requests that send just a call handle. The daemon's number goes back
// unchanged: for answer and drop a request id or an error, for deallocate an error or 0.
LONG CallRequest(wire::Op op, HCALL call) {
  wire::Writer w;
  w.u32(call);
  std::vector<uint8_t> reply;
  if (!wire::Call(op, w, reply)) return LINEERR_OPERATIONFAILED;
  wire::Reader r(reply);
  return r.i32();
}

// Keeps digits, +, *, # and the pause and wait marks, and drops spaces, brackets, dashes and other
// letters: "+1 (555) 010-0199w5" becomes "+15550100199w5". The address must not be null.
std::u16string Dialable(const WCHAR* address) {
  std::u16string out;
  for (const WCHAR* p = address; *p; p++) {
    WCHAR c = *p;
    if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#') out += c;
    else if (c == 'p' || c == 'P' || c == 'w' || c == 'W' || c == ',') out += c;
  }
  return out;
}

}  // namespace

// The daemon is asked first, then the window is made, and only then is the application stored. The
// caller's values are written at the end, so a failed call leaves them as they were.
LONG lineInitializeEx(LPHLINEAPP lineApp, HINSTANCE, LINECALLBACK callback, LPCWSTR appName, LPDWORD numDevs,
                      LPDWORD apiVersion, LPLINEINITIALIZEEXPARAMS params) {
  if (!lineApp || !numDevs || !apiVersion || !callback) return LINEERR_INVALPOINTER;
  // Four DWORDs reach just far enough to include dwOptions, which the next check reads.
  if (!params || params->dwTotalSize < 4 * sizeof(DWORD)) return LINEERR_INVALPARAM;
  if (params->dwOptions != LINEINITIALIZEEXOPTION_USEHIDDENWINDOW) return LINEERR_INVALPARAM;
  SetupOnce();
  wire::Writer w;
  w.text(appName);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpLineInit, w, reply)) return LINEERR_NODRIVER;
  wire::Reader r(reply);
  LONG err = r.i32();
  DWORD devs = r.u32();
  if (err) return err;

  WNDCLASSW wc{};
  wc.lpfnWndProc = HiddenProc;
  wc.lpszClassName = kHiddenClass;
  RegisterClassW(&wc);  // already registered by an earlier initialisation is fine
  // Without WS_VISIBLE the window is never shown. Windows hands its messages to the thread that
  // created it, which is what brings callbacks to the caller's thread.
  HWND hidden = CreateWindowExW(0, kHiddenClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!hidden) return LINEERR_NOMEM;
  std::lock_guard<std::mutex> lk(g_mu);
  HLINEAPP id = g_nextApp++;
  App& a = Apps()[id];
  a.callback = callback;
  a.hidden = hidden;
  a.numDevs = devs;
  *lineApp = id;
  *numDevs = devs;
  // Only ever lowered: a program that asks for less keeps its own number.
  if (*apiVersion > kApiVersion) *apiVersion = kApiVersion;
  params->dwNeededSize = params->dwUsedSize = 4 * sizeof(DWORD);
  return 0;
}

// Closes the application's lines, forgets the application with any events still queued, then
// removes the window.
LONG lineShutdown(HLINEAPP lineApp) {
  std::vector<HLINE> lines;
  HWND hidden = nullptr;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto a = Apps().find(lineApp);
    if (a == Apps().end()) return LINEERR_INVALAPPHANDLE;
    hidden = a->second.hidden;
    // The ids are gathered first because lineClose takes g_mu itself and erases from the map being
    // walked here.
    for (auto& [id, l] : Lines())
      if (l.app == lineApp) lines.push_back(id);
  }
  for (HLINE l : lines) lineClose(l);
  {
    std::lock_guard<std::mutex> lk(g_mu);
    Apps().erase(lineApp);
  }
  // DestroyWindow works only on the thread that created the window. From another thread it fails,
  // and the posted WM_CLOSE reaches DefWindowProcW on the right thread, which destroys it.
  if (hidden && !DestroyWindow(hidden)) PostMessageW(hidden, WM_CLOSE, 0, 0);
  return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP lineApp, DWORD deviceId, DWORD lowVersion, DWORD highVersion,
                             LPDWORD apiVersion, LPLINEEXTENSIONID extensionId) {
  if (!apiVersion) return LINEERR_INVALPOINTER;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto a = Apps().find(lineApp);
    if (a == Apps().end()) return LINEERR_INVALAPPHANDLE;
    if (deviceId >= a->second.numDevs) return LINEERR_BADDEVICEID;
  }
  // The two ranges must overlap, and the highest common version wins: 0x10004 to 0x30000 gives
  // 0x20000, while a low of 0x20001 is refused.
  if (highVersion < kLowestVersion || lowVersion > kApiVersion || lowVersion > highVersion)
    return LINEERR_INCOMPATIBLEAPIVERSION;
  *apiVersion = highVersion < kApiVersion ? highVersion : kApiVersion;
  if (extensionId) std::memset(extensionId, 0, sizeof *extensionId);
  return 0;
}

// The device id is not checked against numDevs here; the daemon judges it and its error is passed
// on. The record stays untouched until the reply reports success.
LONG lineGetDevCaps(HLINEAPP lineApp, DWORD deviceId, DWORD, DWORD, LPLINEDEVCAPS caps) {
  if (!caps) return LINEERR_INVALPOINTER;
  if (!HasApp(lineApp)) return LINEERR_INVALAPPHANDLE;
  if (caps->dwTotalSize < sizeof(LINEDEVCAPS)) return LINEERR_STRUCTURETOOSMALL;
  wire::Writer w;
  w.u32(deviceId);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpLineDevCaps, w, reply)) return LINEERR_OPERATIONFAILED;
  wire::Reader r(reply);
  LONG err = r.i32();
  if (err) return err;
  // The size is the caller's input and must survive the clearing, since Packer takes its limit
  // from it.
  DWORD total = caps->dwTotalSize;
  std::memset(caps, 0, sizeof *caps);
  caps->dwTotalSize = total;
  caps->dwMediaModes = r.u32();
  caps->dwNumAddresses = r.u32();
  caps->dwMaxNumActiveCalls = r.u32();
  // The declarators are evaluated left to right, so name is read before provider, as the wire has
  // them.
  std::u16string name = r.text(), provider = r.text();
  caps->dwPermanentLineID = deviceId;
  caps->dwStringFormat = 3;  // Unicode
  caps->dwAddressModes = LINEADDRESSMODE_ADDRESSID | LINEADDRESSMODE_DIALABLEADDR;
  caps->dwBearerModes = LINEBEARERMODE_VOICE | LINEBEARERMODE_DATA;
  // The provider goes in first, so in a tight buffer the line name is the first to be dropped. A
  // caller that finds dwNeededSize above dwTotalSize can retry with that size.
  Packer p(caps, total, sizeof(LINEDEVCAPS));
  p.Text(provider, &caps->dwProviderInfoSize, &caps->dwProviderInfoOffset);
  p.Text(name, &caps->dwLineNameSize, &caps->dwLineNameOffset);
  caps->dwUsedSize = p.used();
  caps->dwNeededSize = p.needed();
  return 0;
}

LONG lineOpen(HLINEAPP lineApp, DWORD deviceId, LPHLINE line, DWORD, DWORD, DWORD_PTR callbackInstance,
              DWORD privileges, DWORD mediaModes, const LINECALLPARAMS*) {
  if (!line) return LINEERR_INVALPOINTER;
  if (!HasApp(lineApp)) return LINEERR_INVALAPPHANDLE;
  bool none = privileges == LINECALLPRIVILEGE_NONE;
  // Monitor, owner or both pass; 0, an unknown bit, or NONE joined with another privilege is
  // refused.
  bool watch = privileges && !(privileges & ~(DWORD)(LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER));
  if (!none && !watch) return LINEERR_INVALPRIVSELECT;
  if ((privileges & LINECALLPRIVILEGE_OWNER) && !mediaModes) return LINEERR_INVALMEDIAMODE;
  wire::Writer w;
  w.u32(deviceId).u32(privileges).u32(mediaModes);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpLineOpen, w, reply)) return LINEERR_OPERATIONFAILED;
  wire::Reader r(reply);
  LONG err = r.i32();
  HLINE id = r.u32();
  if (err) return err;
  std::lock_guard<std::mutex> lk(g_mu);
  // Filed under the daemon's number, which its events carry. The callback instance stays on this
  // side and is not sent.
  Lines()[id] = Line{lineApp, deviceId, callbackInstance};
  *line = id;
  return 0;
}

// The entry goes first, so events from then on are dropped and a second close fails. After a
// LINE_CLOSE event the entry is already gone, and this returns LINEERR_INVALLINEHANDLE without
// asking the daemon.
LONG lineClose(HLINE line) {
  {
    std::lock_guard<std::mutex> lk(g_mu);
    if (!Lines().erase(line)) return LINEERR_INVALLINEHANDLE;
  }
  wire::Writer w;
  w.u32(line);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpLineClose, w, reply);
  return 0;
}

// No table of calls is kept on this side, so the daemon decides whether the handle is valid.
LONG lineGetCallInfo(HCALL call, LPLINECALLINFO info) {
  if (!info) return LINEERR_INVALPOINTER;
  if (info->dwTotalSize < sizeof(LINECALLINFO)) return LINEERR_STRUCTURETOOSMALL;
  wire::Writer w;
  w.u32(call);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpCallInfo, w, reply)) return LINEERR_OPERATIONFAILED;
  wire::Reader r(reply);
  LONG err = r.i32();
  if (err) return err;
  DWORD total = info->dwTotalSize;
  std::memset(info, 0, sizeof *info);
  info->dwTotalSize = total;
  info->dwLineDeviceID = r.u32();
  info->dwMediaMode = r.u32();
  info->dwOrigin = r.u32();
  info->dwCallStates = r.u32();
  info->dwCallerIDFlags = r.u32();
  std::u16string callerId = r.text(), callerName = r.text(), calledId = r.text(), appName = r.text(),
                 displayable = r.text();
  info->dwCallID = call;
  // The reply has no bearer mode, so it is derived: one voice bit is enough for voice, even beside
  // a data bit.
  info->dwBearerMode = (info->dwMediaMode & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_AUTOMATEDVOICE))
                           ? LINEBEARERMODE_VOICE
                           : LINEBEARERMODE_DATA;
  {
    // The reply names the device but no line. The lowest-numbered open line on that device is
    // given, and hLine stays 0 if there is none.
    std::lock_guard<std::mutex> lk(g_mu);
    for (auto& [id, l] : Lines())
      if (l.device == info->dwLineDeviceID) {
        info->hLine = id;
        break;
      }
  }
  // The wire carries flags for the caller only, so those of the called party follow from whether
  // its number is present.
  if (!calledId.empty()) info->dwCalledIDFlags = LINECALLPARTYID_ADDRESS;
  Packer p(info, total, sizeof(LINECALLINFO));
  p.Text(callerId, &info->dwCallerIDSize, &info->dwCallerIDOffset);
  p.Text(callerName, &info->dwCallerIDNameSize, &info->dwCallerIDNameOffset);
  p.Text(calledId, &info->dwCalledIDSize, &info->dwCalledIDOffset);
  p.Text(appName, &info->dwAppNameSize, &info->dwAppNameOffset);
  p.Text(displayable, &info->dwDisplayableAddressSize, &info->dwDisplayableAddressOffset);
  info->dwUsedSize = p.used();
  info->dwNeededSize = p.needed();
  return 0;
}

// Worked out here without a request to the daemon.
LONG lineTranslateAddress(HLINEAPP lineApp, DWORD deviceId, DWORD, LPCWSTR address, DWORD, DWORD,
                          LPLINETRANSLATEOUTPUT output) {
  if (!output || !address) return LINEERR_INVALPOINTER;
  {
    std::lock_guard<std::mutex> lk(g_mu);
    auto a = Apps().find(lineApp);
    if (a == Apps().end()) return LINEERR_INVALAPPHANDLE;
    if (deviceId >= a->second.numDevs) return LINEERR_BADDEVICEID;
  }
  if (output->dwTotalSize < sizeof(LINETRANSLATEOUTPUT)) return LINEERR_STRUCTURETOOSMALL;
  // Translated before the record is cleared, so an address with nothing to dial leaves the output
  // as it was.
  std::u16string dialable = Dialable(address);
  if (dialable.empty()) return LINEERR_INVALADDRESS;
  DWORD total = output->dwTotalSize;
  std::memset(output, 0, sizeof *output);
  output->dwTotalSize = total;
  output->dwCurrentCountry = output->dwDestCountry = 1;
  Packer p(output, total, sizeof(LINETRANSLATEOUTPUT));
  // The dialable text goes in first so that it outlives the displayable one in a small buffer. The
  // latter is the address exactly as the program gave it.
  p.Text(dialable, &output->dwDialableStringSize, &output->dwDialableStringOffset);
  p.Text(address, &output->dwDisplayableStringSize, &output->dwDisplayableStringOffset);
  output->dwUsedSize = p.used();
  output->dwNeededSize = p.needed();
  return 0;
}

// The address is sent as given, without the filtering of Dialable. Only a positive result, the
// request's id, comes with a call handle; otherwise *call is left alone.
LONG lineMakeCall(HLINE line, LPHCALL call, LPCWSTR destAddress, DWORD, const LINECALLPARAMS* params) {
  if (!call) return LINEERR_INVALPOINTER;
  if (!HasLine(line)) return LINEERR_INVALLINEHANDLE;
  if (!destAddress) return LINEERR_INVALADDRESS;
  std::u16string displayable;
  DWORD media = LINEMEDIAMODE_INTERACTIVEVOICE;
  if (params) {
    if (params->dwTotalSize < sizeof(LINECALLPARAMS)) return LINEERR_STRUCTURETOOSMALL;
    if (params->dwMediaMode) media = params->dwMediaMode;
    DWORD off = params->dwDisplayableAddressOffset, size = params->dwDisplayableAddressSize;
    // The offset is compared with the total first, so the subtraction cannot wrap. With a total of
    // 300 and an offset of 280, a size of 20 is taken and 22 is not. A text that fails the test is
    // ignored and the call goes on without it.
    if (size >= 2 && off >= sizeof(LINECALLPARAMS) && off <= params->dwTotalSize &&
        size <= params->dwTotalSize - off && off % 2 == 0) {
      const WCHAR* s = (const WCHAR*)((const uint8_t*)params + off);
      // The size may count closing zeros, which the loop below trims: 10 bytes holding "5551" and
      // its zero give 5 units, then 4.
      size_t n = size / 2;
      while (n && s[n - 1] == 0) n--;
      displayable.assign(s, n);
    }
  }
  wire::Writer w;
  w.u32(line).text(destAddress).text(displayable).u32(media);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpMakeCall, w, reply)) return LINEERR_OPERATIONFAILED;
  wire::Reader r(reply);
  LONG result = r.i32();
  HCALL id = r.u32();
  if (result > 0) *call = id;
  return result;
}

// The user data and its length are not passed to the daemon.
LONG lineAnswer(HCALL call, LPCSTR, DWORD) { return CallRequest(wire::OpCallAnswer, call); }
LONG lineDrop(HCALL call, LPCSTR, DWORD) { return CallRequest(wire::OpCallDrop, call); }
LONG lineDeallocateCall(HCALL call) { return CallRequest(wire::OpCallDealloc, call); }
