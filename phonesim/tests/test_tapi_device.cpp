// The phone line, the SIM phonebook, the contacts and wave output on a running device,
// through the API the programs call, driven by `phonesim ctl call|sim|contact`.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "ce.h"
#include "device_fixture.h"

using testsupport::Device;
using testsupport::Eventually;

namespace {

// One callback as it arrived, without the instance values. For LINE_CALLSTATE `device` is the
// call's handle, p1 the new state and p2 its detail, such as the disconnect mode; for LINE_REPLY
// p1 is the request's number and p2 its result.
struct Event {
  DWORD device, msg;
  DWORD_PTR p1, p2;
  DWORD thread;
};

// A line application on a thread of its own that pumps messages, as the agent's main
// thread does; the callback records every event with the thread it ran on.
class LineThread {
 public:
  // Does not return until Run has tried to initialise and open the line, so the public results and
  // handles can be read without a lock afterwards. It returns after a failure too, so a test must
  // check initResult or openResult before using the line.
  explicit LineThread(DWORD privileges = LINECALLPRIVILEGE_MONITOR | LINECALLPRIVILEGE_OWNER,
                      DWORD media = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM) {
    thread_ = std::thread([this, privileges, media] { Run(privileges, media); });
    std::unique_lock<std::mutex> lk(mu_);
    cv_.wait(lk, [&] { return ready_; });
  }
  // WM_CLOSE destroys the window, WM_DESTROY posts the quit message, the loop in Run ends and
  // shuts the line down, and only then can the join finish.
  ~LineThread() {
    if (stopWnd_) PostMessageW(stopWnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  // -1 means not tried: openResult keeps it when the initialisation failed.
  LONG initResult = -1, openResult = -1;
  DWORD numDevs = 0, tid = 0;
  HLINEAPP app = 0;
  HLINE line = 0;

  // Returns a copy, so a test can walk the events while the callback goes on adding more.
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lk(mu_);
    return events_;
  }
  // Waits until a LINE_CALLSTATE with `state` (or any message `msg` when state is 0).
  bool WaitFor(DWORD msg, DWORD state, Event* out = nullptr, size_t after = 0) {
    // Polls a fresh copy each time and takes the earliest match at or after index `after`. A test
    // that expects a state a second time passes the size of Events() from before its action;
    // otherwise the old event would satisfy the wait at once.
    return Eventually([&] {
      auto ev = Events();
      for (size_t i = after; i < ev.size(); i++)
        if (ev[i].msg == msg && (!state || ev[i].p1 == state)) {
          if (out) *out = ev[i];
          return true;
        }
      return false;
    });
  }
  // Runs `fn` on the line's thread (TAPI calls that must come from the owner).
  LONG OnThread(std::function<LONG()> fn) {
    // There is one slot for the job and its result, so callMu_ keeps a second caller out until the
    // first has its answer. It must not be called from the line's own thread, which would wait
    // here for a message that only it can dispatch.
    std::lock_guard<std::mutex> one(callMu_);
    {
      std::lock_guard<std::mutex> lk(mu_);
      job_ = std::move(fn);
      jobDone_ = false;
    }
    // Posted after the job is stored, because the handler picks it up as soon as the message is
    // dispatched.
    PostMessageW(stopWnd_, WM_APP, 0, 0);
    std::unique_lock<std::mutex> lk(mu_);
    // Releases mu_ while waiting, which StopProc needs to store the result. The constructor waits
    // on the same condition variable, so each wait tests its own flag.
    cv_.wait(lk, [&] { return jobDone_; });
    return jobResult_;
  }

 private:
  // Reached from the message loop in Run, so the thread-local self_ finds the right object without
  // an instance value being passed through the line API.
  static void CALLBACK Callback(DWORD device, DWORD msg, DWORD_PTR, DWORD_PTR p1, DWORD_PTR p2, DWORD_PTR) {
    std::lock_guard<std::mutex> lk(self_->mu_);
    self_->events_.push_back(Event{device, msg, p1, p2, GetCurrentThreadId()});
  }
  static LRESULT CALLBACK StopProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) {
      std::function<LONG()> job;
      {
        std::lock_guard<std::mutex> lk(self_->mu_);
        // Copied under the lock but run outside it: a callback arriving on this thread during the
        // job locks mu_ as well, and a std::mutex cannot be locked twice by one thread.
        job = self_->job_;
      }
      LONG r = job();
      std::lock_guard<std::mutex> lk(self_->mu_);
      // The result goes in before the flag, both under the lock, so the waiter in OnThread wakes
      // to a complete answer.
      self_->jobResult_ = r;
      self_->jobDone_ = true;
      self_->cv_.notify_all();
      return 0;
    }
    if (m == WM_CLOSE) {
      DestroyWindow(h);
      return 0;
    }
    // Ends the GetMessageW loop in Run.
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
  }
  void Run(DWORD privileges, DWORD media) {
    // Comes first, because Callback and StopProc both reach the object through it.
    self_ = this;
    tid = GetCurrentThreadId();
    WNDCLASSW wc{};
    wc.lpfnWndProc = StopProc;
    wc.lpszClassName = u"LineTestStop";
    // The result is not checked. One test runs two of these threads in one process, and the second
    // needs only that the class exists.
    RegisterClassW(&wc);
    stopWnd_ = CreateWindowExW(0, u"LineTestStop", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DWORD version = 0x20000;
    LINEINITIALIZEEXPARAMS p{};
    p.dwTotalSize = 24;
    // With a hidden window, events arrive as messages to the thread that initialised the line. The
    // loop below therefore has to run for Callback to be called at all.
    p.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
    initResult = lineInitializeEx(&app, nullptr, Callback, u"test", &numDevs, &version, &p);
    // Uses the version that lineInitializeEx may have changed, and leaves openResult at -1 when
    // there is no line application to open with.
    if (initResult == 0) openResult = lineOpen(app, 0, &line, version, 0, 0, privileges, media, nullptr);
    {
      std::lock_guard<std::mutex> lk(mu_);
      // Set after both results, whether they are good or bad; setting it only on success would
      // leave the constructor waiting for ever.
      ready_ = true;
    }
    cv_.notify_all();
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    // On the same thread that initialised the line, and only if a handle was given.
    if (app) lineShutdown(app);
  }

  // Callbacks and the stop window run on the line's own thread.
  static inline thread_local LineThread* self_ = nullptr;
  // Started in the constructor's body, when the members declared below it are already built;
  // starting it in the initialiser list would let Run use them too early.
  std::thread thread_;
  // mu_ guards the events, ready_ and the job slot and is held only briefly; callMu_ spans a whole
  // OnThread call and is taken before mu_.
  std::mutex mu_, callMu_;
  std::condition_variable cv_;
  bool ready_ = false;
  HWND stopWnd_ = nullptr;
  std::vector<Event> events_;
  std::function<LONG()> job_;
  LONG jobResult_ = 0;
  bool jobDone_ = false;
};

// A value the phone has not written yet reads 0.
DWORD PhoneDword(HKEY root, const WCHAR* name) {
  DWORD v = 0;
  RegistryGetDWORD(root, u"System\\State\\Phone", name, &v);
  return v;
}

// Returns the number, an empty text when the call carries none, or "<error>" when the query fails,
// so a withheld caller cannot be mistaken for a bad handle. `media` is written only on success.
std::u16string CallerIdOf(HCALL call, DWORD* media = nullptr) {
  // Larger than the fixed record, because the texts are stored behind it in the same buffer.
  std::vector<uint8_t> buf(1328);
  LINECALLINFO* info = reinterpret_cast<LINECALLINFO*>(buf.data());
  info->dwTotalSize = (DWORD)buf.size();
  if (lineGetCallInfo(call, info) != 0) return u"<error>";
  if (media) *media = info->dwMediaMode;
  if (!info->dwCallerIDSize) return u"";
  // The offset counts from the start of the record, not from the end of its fixed part.
  return reinterpret_cast<const WCHAR*>(buf.data() + info->dwCallerIDOffset);
}

// Without the shell, nothing else draws into the frame buffer or takes the front.
class TapiTest : public testsupport::DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
};

// Follows one call from offer to idle, and at each step compares the event with the state values
// in the registry, which other programs read.
TEST_F(TapiTest, IncomingAnsweredCallRunsThroughItsStatesOnTheLoopThread) {
  LineThread lt;
  ASSERT_EQ(lt.initResult, 0);
  ASSERT_EQ(lt.openResult, 0);
  EXPECT_GE(lt.numDevs, 1u);
  // The contact is stored with a dash and the call comes without one; the name must still be
  // found.
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann Smith", "555-1234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551234"}).status, 0);
  Event offer{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_OFFERING, &offer));
  EXPECT_EQ(offer.thread, lt.tid) << "callbacks run on the thread that initialised the line";
  Event info{};
  // State 0 takes any LINE_CALLINFO; which part of the call changed is a bit in p1, tested next.
  ASSERT_TRUE(lt.WaitFor(LINE_CALLINFO, 0, &info));
  EXPECT_TRUE(info.p1 & LINECALLINFOSTATE_CALLERID);
  DWORD media = 0;
  EXPECT_EQ(CallerIdOf(offer.device, &media), u"5551234");
  EXPECT_EQ(media, (DWORD)LINEMEDIAMODE_INTERACTIVEVOICE);
  // Read once, without polling: the registry must already show the ringing bit 0x10000 by the time
  // the offer has been seen. The answer has to clear it again.
  EXPECT_TRUE(PhoneDword(HKEY_LOCAL_MACHINE, u"Status") & 0x10000);
  WCHAR name[64] = {0};
  EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Incoming Caller Name", name, 64), S_OK);
  EXPECT_EQ(std::u16string(name), u"Ann Smith");

  ASSERT_EQ(dev().Ctl({"call", "answer"}).status, 0);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_CONNECTED));
  EXPECT_FALSE(PhoneDword(HKEY_LOCAL_MACHINE, u"Status") & 0x10000);
  EXPECT_EQ(PhoneDword(HKEY_LOCAL_MACHINE, u"Active Call Count"), 1u);
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  Event disc{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, &disc));
  EXPECT_EQ(disc.p2, (DWORD_PTR)LINEDISCONNECTMODE_NORMAL);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_IDLE));
  EXPECT_EQ(PhoneDword(HKEY_LOCAL_MACHINE, u"Active Call Count"), 0u);
  // The call was answered, so it must not be counted as missed.
  EXPECT_EQ(PhoneDword(HKEY_CURRENT_USER, u"Missed Call Count"), 0u);
  // The handle outlives the call: it is still good after IDLE, until it is given back here.
  EXPECT_EQ(lineDeallocateCall(offer.device), 0);
  EXPECT_TRUE(dev().WaitForEvent("call disconnected id="));
}

TEST_F(TapiTest, UnansweredCallIsMissedAndWithheldCallerSendsNoCallerId) {
  LineThread lt;
  ASSERT_EQ(lt.openResult, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550000", "--no-id"}).status, 0);
  Event offer{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_OFFERING, &offer));
  EXPECT_EQ(CallerIdOf(offer.device), u"");
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_IDLE));
  // Checked after IDLE, when the call is over; earlier, a missing event could simply be one still
  // on its way.
  for (const Event& e : lt.Events()) EXPECT_NE(e.msg, (DWORD)LINE_CALLINFO) << "no caller ID for a withheld number";
  EXPECT_EQ(PhoneDword(HKEY_CURRENT_USER, u"Missed Call Count"), 1u);
  EXPECT_TRUE(dev().WaitForEvent("reason=normal missed"));
}

TEST_F(TapiTest, WaitingCallHoldsTheFirstAndTheHeldCallComesBack) {
  LineThread lt;
  ASSERT_EQ(lt.openResult, 0);
  // Status 1, not the 2 of a badly formed command: the words are right, but the phone is in no
  // state to do it.
  ASSERT_EQ(dev().Ctl({"call", "waiting", "5551111"}).status, 1) << "no call to wait behind";
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551111"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "answer"}).status, 0);
  Event first{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_CONNECTED, &first));
  // The first call's OFFERING is already recorded. Without the mark, the wait below would return
  // it and `second` would be the first call again.
  size_t mark = lt.Events().size();
  ASSERT_EQ(dev().Ctl({"call", "waiting", "5552222"}).status, 0);
  Event second{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_OFFERING, &second, mark));
  EXPECT_NE(second.device, first.device);
  EXPECT_EQ(CallerIdOf(second.device), u"5552222");
  // The phone answers the waiting call: the first goes on hold.
  EXPECT_GT(lt.OnThread([&] { return lineAnswer(second.device, nullptr, 0); }), 0);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_ONHOLD, nullptr, mark));
  // Polled, since the status may follow the event; 0x4000 is set while a call is on hold.
  ASSERT_TRUE(Eventually([] { return (PhoneDword(HKEY_LOCAL_MACHINE, u"Status") & 0x4000) != 0; }));
  // A held call still counts as active.
  EXPECT_EQ(PhoneDword(HKEY_LOCAL_MACHINE, u"Active Call Count"), 2u);
  // A new mark, because both calls have been CONNECTED before; only a later event shows the held
  // one coming back.
  mark = lt.Events().size();
  // Ends the call being talked on, not the held one, which then reconnects by itself.
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  Event back{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_CONNECTED, &back, mark));
  EXPECT_EQ(back.device, first.device);
  EXPECT_FALSE(PhoneDword(HKEY_LOCAL_MACHINE, u"Status") & 0x4000);
}

TEST_F(TapiTest, MakeCallRepliesThenDialsAndBadNumbersFailInTheReply) {
  // No privilege and no media modes: such a line is offered no calls, but may still dial and hears
  // about the call it made.
  LineThread lt(LINECALLPRIVILEGE_NONE, 0);
  ASSERT_EQ(lt.openResult, 0);
  // Must outlive the request, not just the lambda: the handle may be filled in only when the reply
  // arrives.
  HCALL call = 0;
  LONG req = lt.OnThread([&] { return lineMakeCall(lt.line, &call, u"112", 0, nullptr); });
  ASSERT_GT(req, 0);
  Event reply{};
  ASSERT_TRUE(lt.WaitFor(LINE_REPLY, 0, &reply));
  // The positive return was only a request number; the reply carries it in p1, which ties the two
  // together, and 0 in p2 for success.
  EXPECT_EQ((LONG)reply.p1, req);
  EXPECT_EQ(reply.p2, 0u);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_DIALING));
  // The other end is busy: the call passes through BUSY before it disconnects, and the disconnect
  // names the same reason.
  ASSERT_EQ(dev().Ctl({"call", "busy"}).status, 0);
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_BUSY));
  Event disc{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, &disc));
  EXPECT_EQ(disc.p2, (DWORD_PTR)LINEDISCONNECTMODE_BUSY);

  size_t mark = lt.Events().size();
  HCALL bad = 0;
  // "abc" has nothing to dial, yet the call itself still returns a positive request number; the
  // error comes only in the reply.
  LONG req2 = lt.OnThread([&] { return lineMakeCall(lt.line, &bad, u"abc", 0, nullptr); });
  ASSERT_GT(req2, 0);
  Event fail{};
  ASSERT_TRUE(lt.WaitFor(LINE_REPLY, 0, &fail, mark));
  EXPECT_EQ((LONG)fail.p1, req2);
  // p2 is pointer-sized and the error a negative 32-bit number. Cutting it to 32 bits first makes
  // the comparison hold whether or not the upper half was sign-extended.
  EXPECT_EQ((LONG)(DWORD)fail.p2, LINEERR_INVALADDRESS);
}

TEST_F(TapiTest, RecordsReportTheSizeTheyNeed) {
  LineThread lt;
  ASSERT_EQ(lt.initResult, 0);
  // Device caps: the fixed part only, then grown to the size asked for.
  std::vector<uint8_t> buf(sizeof(LINEDEVCAPS));
  LINEDEVCAPS* caps = reinterpret_cast<LINEDEVCAPS*>(buf.data());
  caps->dwTotalSize = (DWORD)buf.size();
  ASSERT_EQ(lineGetDevCaps(lt.app, 0, 0x20000, 0, caps), 0);
  // First half of the usual two-step query: with room for the fixed part only, the call still
  // succeeds, leaves the name out and reports the full size.
  EXPECT_GT(caps->dwNeededSize, caps->dwTotalSize);
  EXPECT_EQ(caps->dwLineNameSize, 0u);
  EXPECT_TRUE(caps->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE);
  DWORD need = caps->dwNeededSize;
  // May move the buffer, so `caps` is taken again below and the total size set anew.
  buf.assign(need, 0);
  caps = reinterpret_cast<LINEDEVCAPS*>(buf.data());
  caps->dwTotalSize = need;
  ASSERT_EQ(lineGetDevCaps(lt.app, 0, 0x20000, 0, caps), 0);
  ASSERT_GT(caps->dwLineNameSize, 0u);
  EXPECT_EQ(std::u16string((const WCHAR*)(buf.data() + caps->dwLineNameOffset)), u"Cellular Line");
  // Only the stated size shrinks; the buffer behind it stays large enough.
  caps->dwTotalSize = 8;
  EXPECT_EQ(lineGetDevCaps(lt.app, 0, 0x20000, 0, caps), LINEERR_STRUCTURETOOSMALL);
  // Both the device number and the size are wrong, and the size is reported: it is checked first.
  EXPECT_EQ(lineGetDevCaps(lt.app, 99, 0x20000, 0, caps), LINEERR_STRUCTURETOOSMALL);

  DWORD version = 0;
  // The highest version in the offered range that the line supports is chosen, here its upper end
  // 0x20000. The next range starts above that, so nothing fits.
  EXPECT_EQ(lineNegotiateAPIVersion(lt.app, 0, 0x10003, 0x20000, &version, nullptr), 0);
  EXPECT_EQ(version, 0x20000u);
  EXPECT_EQ(lineNegotiateAPIVersion(lt.app, 0, 0x30000, 0x40000, &version, nullptr), LINEERR_INCOMPATIBLEAPIVERSION);
  EXPECT_EQ(lineNegotiateAPIVersion(lt.app, 99, 0x10003, 0x20000, &version, nullptr), LINEERR_BADDEVICEID);

  // Translation: 40 bytes hold nothing but the fixed part.
  std::vector<uint8_t> out(40);
  LINETRANSLATEOUTPUT* t = reinterpret_cast<LINETRANSLATEOUTPUT*>(out.data());
  t->dwTotalSize = 40;
  ASSERT_EQ(lineTranslateAddress(lt.app, 0, 0x20000, u"(555) 123-4", 0, 0, t), 0);
  // Saved before the buffer is replaced, since `t` points into it.
  need = t->dwNeededSize;
  ASSERT_GT(need, 40u);
  out.assign(need, 0);
  t = reinterpret_cast<LINETRANSLATEOUTPUT*>(out.data());
  t->dwTotalSize = need;
  ASSERT_EQ(lineTranslateAddress(lt.app, 0, 0x20000, u"(555) 123-4", 0, 0, t), 0);
  // The text to dial loses its brackets, blank and dash, while the text to show keeps them.
  EXPECT_EQ(std::u16string((const WCHAR*)(out.data() + t->dwDialableStringOffset)), u"5551234");
  EXPECT_EQ(std::u16string((const WCHAR*)(out.data() + t->dwDisplayableStringOffset)), u"(555) 123-4");

  // Call info with only its fixed part: no texts, the needed size says how much more.
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5559876", "--name", "Bob"}).status, 0);
  Event offer{};
  ASSERT_TRUE(lt.WaitFor(LINE_CALLSTATE, LINECALLSTATE_OFFERING, &offer));
  std::vector<uint8_t> ib(sizeof(LINECALLINFO));
  LINECALLINFO* info = reinterpret_cast<LINECALLINFO*>(ib.data());
  info->dwTotalSize = (DWORD)ib.size();
  ASSERT_EQ(lineGetCallInfo(offer.device, info), 0);
  EXPECT_EQ(info->dwCallerIDSize, 0u);
  EXPECT_GT(info->dwNeededSize, info->dwTotalSize);
  // A made-up handle, with a record that has just been accepted, so only the handle can be at
  // fault.
  EXPECT_EQ(lineGetCallInfo(0x7FFFFFF, info), LINEERR_INVALCALLHANDLE);

  // Only the hidden-window option is offered.
  HLINEAPP other = 0;
  DWORD devs = 0, ver = 0x20000;
  LINEINITIALIZEEXPARAMS p{};
  p.dwTotalSize = sizeof p;
  p.dwOptions = LINEINITIALIZEEXOPTION_USEEVENT;
  // Refused because of the option, so no line application comes to exist and there is nothing to
  // shut down. A lambda without captures can serve as the callback.
  EXPECT_EQ(lineInitializeEx(&other, nullptr, [](DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, nullptr,
                             &devs, &ver, &p),
            LINEERR_INVALPARAM);
}

TEST_F(TapiTest, DataCallsReachMonitorsButNotVoiceOwners) {
  // Two line applications in one process, each on its own thread with its own self_, so their
  // events stay apart.
  LineThread monitor(LINECALLPRIVILEGE_MONITOR, 0);
  LineThread voiceOwner(LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_INTERACTIVEVOICE);
  ASSERT_EQ(monitor.openResult, 0);
  ASSERT_EQ(voiceOwner.openResult, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5553333", "--data"}).status, 0);
  Event offer{};
  ASSERT_TRUE(monitor.WaitFor(LINE_CALLSTATE, LINECALLSTATE_OFFERING, &offer));
  DWORD media = 0;
  // Called only for the media mode; if the query failed, `media` would stay 0 and the next check
  // would fail.
  CallerIdOf(offer.device, &media);
  EXPECT_EQ(media, (DWORD)LINEMEDIAMODE_DATAMODEM);
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  ASSERT_TRUE(monitor.WaitFor(LINE_CALLSTATE, LINECALLSTATE_IDLE));
  // Looked at only after the monitor has seen the whole call, so the owner's empty list covers all
  // of it.
  EXPECT_TRUE(voiceOwner.Events().empty());
  EXPECT_EQ(PhoneDword(HKEY_CURRENT_USER, u"Missed Call Count"), 0u) << "a data call is not a missed call";
}

TEST_F(TapiTest, LineCloseFromTheDeviceReachesTheLine) {
  LineThread lt;
  ASSERT_EQ(lt.openResult, 0);
  ASSERT_EQ(dev().Ctl({"call", "line-close"}).status, 0);
  Event close{};
  ASSERT_TRUE(lt.WaitFor(LINE_CLOSE, 0, &close));
  // For LINE_CLOSE the device field is the line's handle, not a call's.
  EXPECT_EQ(close.device, lt.line);
  EXPECT_EQ(lineClose(lt.line), LINEERR_INVALLINEHANDLE) << "the device closed it already";
}

// ---- the SIM phonebook ----

std::mutex g_simMu;
std::vector<std::pair<DWORD, DWORD>> g_simNotes;  // code, thread

// Runs on a thread the test does not own, so the list is locked, and the thread is noted for the
// test to compare.
void CALLBACK SimNote(DWORD code, const void*, DWORD, DWORD) {
  std::lock_guard<std::mutex> lk(g_simMu);
  g_simNotes.push_back({code, GetCurrentThreadId()});
}

TEST_F(TapiTest, SimPhonebookIsSparseAndNotifiesOnAPlatformThread) {
  // The list outlives a single test. No lock is needed yet, because no callback is registered
  // before the next call.
  g_simNotes.clear();
  HSIM sim = 0;
  ASSERT_EQ(SimInitialize(SIM_INIT_SIMCARD_NOTIFICATIONS, SimNote, 0, &sim), S_OK);
  ASSERT_EQ(dev().Ctl({"sim", "add", "3", "Carol", "5554444"}).status, 0);
  ASSERT_EQ(dev().Ctl({"sim", "add", "7", "Dave", "5555555"}).status, 0);
  DWORD used = 0, total = 0;
  ASSERT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), S_OK);
  // Two entries in slots 3 and 7 count as two: `used` is no upper limit for the index. A reader
  // has to walk up to `total` and skip the gaps.
  EXPECT_EQ(used, 2u);
  EXPECT_GE(total, 7u);
  SIMPHONEBOOKENTRY e{};
  e.cbSize = sizeof e;
  // An empty slot within the range is "not found"; one past the last slot, tested below, is an
  // invalid index.
  EXPECT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 1, &e), SIM_E_NOTFOUND);
  ASSERT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, 7, &e), S_OK);
  EXPECT_EQ(std::u16string(e.lpszText), u"Dave");
  EXPECT_EQ(std::u16string(e.lpszAddress), u"5555555");
  EXPECT_EQ(SimReadPhonebookEntry(sim, SIM_PBSTORAGE_SIM, total + 1, &e), SIM_E_INVALIDINDEX);
  // Both additions must be noted before the deletion, so that the third note is certain to be the
  // deletion's.
  ASSERT_TRUE(Eventually([] {
    std::lock_guard<std::mutex> lk(g_simMu);
    return g_simNotes.size() >= 2;
  }));
  ASSERT_EQ(dev().Ctl({"sim", "del", "3"}).status, 0);
  ASSERT_TRUE(Eventually([] {
    std::lock_guard<std::mutex> lk(g_simMu);
    return g_simNotes.size() >= 3;
  }));
  std::lock_guard<std::mutex> lk(g_simMu);
  EXPECT_EQ(g_simNotes[0].first, (DWORD)SIM_NOTIFY_PBE_STORED);
  EXPECT_EQ(g_simNotes[2].first, (DWORD)SIM_NOTIFY_PBE_DELETED);
  EXPECT_NE(g_simNotes[0].second, GetCurrentThreadId());
  EXPECT_EQ(SimDeinitialize(sim), S_OK);
  // The handle ends with SimDeinitialize, and using it afterwards is an error.
  EXPECT_EQ(SimGetPhonebookStatus(sim, SIM_PBSTORAGE_SIM, &used, &total), E_INVALIDARG);
}

// ---- contacts ----

TEST_F(TapiTest, FindMatchingContactByPhoneNumberWithPicture) {
  std::string pic = dev().root() + "/ann.png";
  FILE* f = fopen(pic.c_str(), "wb");
  ASSERT_TRUE(f);
  // The picture is never decoded: the same 16 bytes must come back from the stream below, so any
  // content will do.
  fputs("not really a png", f);
  fclose(f);
  // Stored with a country code and punctuation, and found below by the bare ten digits.
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann Smith", "+1 (555) 123-4567", pic}).status, 0);
  IPOutlookApp* app = nullptr;
  ASSERT_EQ(PimCreateApplication(&app), S_OK);
  IItem* item = nullptr;
  CEOID oid = 0;
  EXPECT_EQ(FindMatchingContact(app, u"5551234567", FMCF_FINDPHONE, &item, &oid), E_FAIL) << "before logon";
  ASSERT_EQ(app->Logon(0), S_OK);
  ASSERT_EQ(FindMatchingContact(app, u"5551234567", FMCF_FINDPHONE, &item, &oid), S_OK);
  ASSERT_TRUE(item);
  EXPECT_NE(oid, 0u);
  IContact* contact = nullptr;
  // Gives a second reference to the same contact, so `contact` and `item` are each released below.
  ASSERT_EQ(item->QueryInterface(IID_IContact, (void**)&contact), S_OK);
  BSTR name = nullptr;
  ASSERT_EQ(contact->get_FileAs(&name), S_OK);
  EXPECT_EQ(std::u16string(name), u"Ann Smith");
  // The caller owns the returned text.
  SysFreeString(name);
  IStream* stream = nullptr;
  ASSERT_EQ(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream), S_OK);
  char bytes[64] = {0};
  ULONG got = 0;
  ASSERT_EQ(stream->Read(bytes, sizeof bytes, &got), S_OK);
  // Built with the count that was read, since the file has no terminator.
  EXPECT_EQ(std::string(bytes, got), "not really a png");
  stream->Release();
  contact->Release();
  item->Release();
  // No match is S_FALSE, which a test for failure would let through. The pointer must be cleared
  // as well: before this call it still held the item released above.
  EXPECT_EQ(FindMatchingContact(app, u"5559999", FMCF_FINDPHONE, &item, &oid), S_FALSE);
  EXPECT_EQ(item, nullptr);
  // The number would match, but searching by e-mail is not offered and is refused as an argument.
  EXPECT_EQ(FindMatchingContact(app, u"5551234567", FMCF_FINDEMAIL, &item, &oid), E_INVALIDARG);
  app->Logoff();
  app->Release();
}

// ---- wave output ----

HANDLE g_done;
// Atomic because WaveProc writes it on a platform thread while the test's thread reads it.
std::atomic<DWORD> g_doneThread{0};

void CALLBACK WaveProc(HWAVEOUT, UINT msg, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (msg == WOM_DONE) {
    // Stored before the event is set, so a test woken by the event reads this buffer's thread and
    // not an older one.
    g_doneThread = GetCurrentThreadId();
    SetEvent(g_done);
  }
}

// A format, a short list of tone messages and the header pointing at them, filled as one buffer
// for waveOutWrite. The header holds an address inside this object, so it must not be copied or
// destroyed while the device has the buffer.
struct ToneBuffer {
  WAVEFORMAT_MIDI fmt{};
  WAVEFORMAT_MIDI_MESSAGE msgs[4];
  WAVEHDR hdr{};
  ToneBuffer() {
    fmt.wfx.wFormatTag = WAVE_FORMAT_MIDI;
    fmt.wfx.nChannels = 1;
    // One message is 8 bytes: the ticks to wait, then the event.
    fmt.wfx.nBlockAlign = 8;
    fmt.wfx.cbSize = 10;
    // 100000 microseconds in 10 ticks make a tick 10 ms long.
    fmt.USecPerQuarterNote = 100000;
    fmt.TicksPerQuarterNote = 10;
    // The first number is the wait in ticks before the message, and the low 16 bits of the second
    // are the frequency. Both tones start at once; after 5 ticks, which is 50 ms, both stop, the
    // second with no further wait. The log line in the test below shows the same figures.
    msgs[0] = {0, 0x207F0000u | 697};
    msgs[1] = {0, 0x207F0000u | 1209};
    msgs[2] = {5, 0x307F0000u | 697};
    msgs[3] = {0, 0x307F0000u | 1209};
    hdr.lpData = (LPSTR)msgs;
    hdr.dwBufferLength = sizeof msgs;
  }
};

TEST_F(TapiTest, ToneBufferPlaysAndReportsDoneFromAPlatformThread) {
  // Manual reset, so it stays set once the buffer is done. It must exist before the device is
  // opened, because WaveProc sets it.
  g_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ToneBuffer t;
  HWAVEOUT wo = nullptr;
  ASSERT_EQ(waveOutOpen(&wo, WAVE_MAPPER, &t.fmt.wfx, (DWORD_PTR)WaveProc, 0, CALLBACK_FUNCTION), (MMRESULT)MMSYSERR_NOERROR);
  // A header has to be prepared before it is written, and the refused write must leave it usable
  // for the proper order below.
  EXPECT_EQ(waveOutWrite(wo, &t.hdr, sizeof t.hdr), (MMRESULT)WAVERR_UNPREPARED);
  ASSERT_EQ(waveOutPrepareHeader(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  // The tone lasts 50 ms, so five seconds is only a limit for a run in which the callback never
  // comes.
  ASSERT_EQ(WaitForSingleObject(g_done, 5000), WAIT_OBJECT_0);
  EXPECT_NE(g_doneThread.load(), GetCurrentThreadId());
  EXPECT_TRUE(t.hdr.dwFlags & WHDR_DONE);
  EXPECT_EQ(waveOutUnprepareHeader(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(wo), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_TRUE(dev().WaitForEvent("tones=697+1209Hz ms=50"));
  EXPECT_TRUE(dev().WaitForEvent("wave close id="));
  CloseHandle(g_done);
}

TEST(TapiWaveFaults, HungDriverKeepsTheBufferUntilReset) {
  // Here the driver accepts buffers but never reports them done.
  Device dev({"--shell", "0", "--wave", "nodone"});
  ASSERT_TRUE(dev.ok());
  g_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ToneBuffer t;
  HWAVEOUT wo = nullptr;
  ASSERT_EQ(waveOutOpen(&wo, WAVE_MAPPER, &t.fmt.wfx, (DWORD_PTR)WaveProc, 0, CALLBACK_FUNCTION), (MMRESULT)MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutPrepareHeader(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  // Six times the length of the tone, so the missing report cannot be just a late one.
  EXPECT_EQ(WaitForSingleObject(g_done, 300), WAIT_TIMEOUT);
  // While the driver holds the buffer, neither the header nor the device can be given up.
  EXPECT_EQ(waveOutUnprepareHeader(wo, &t.hdr, sizeof t.hdr), (MMRESULT)WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutClose(wo), (MMRESULT)WAVERR_STILLPLAYING);
  // Reset takes the buffer back from the driver; after it, the two calls refused above succeed, in
  // the same order.
  EXPECT_EQ(waveOutReset(wo), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutUnprepareHeader(wo, &t.hdr, sizeof t.hdr), (MMRESULT)MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(wo), (MMRESULT)MMSYSERR_NOERROR);
  CloseHandle(g_done);
}

TEST(TapiWaveFaults, NoOutputDeviceFailsTheOpen) {
  Device dev({"--shell", "0", "--wave", "none"});
  ASSERT_TRUE(dev.ok());
  ToneBuffer t;
  HWAVEOUT wo = nullptr;
  // Fails at the open, so there is no handle to close, and WaveProc is never called and needs no
  // event.
  EXPECT_EQ(waveOutOpen(&wo, WAVE_MAPPER, &t.fmt.wfx, (DWORD_PTR)WaveProc, 0, CALLBACK_FUNCTION), (MMRESULT)MMSYSERR_NODRIVER);
}

// ---- the phone application ----

HWND ChildOfClass(HWND parent, const std::u16string& cls) {
  // Walks the direct children only, from the first through its siblings; a window nested deeper is
  // not found and gives null.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    WCHAR name[64] = {0};
    GetClassNameW(c, name, 64);
    if (cls == name) return c;
  }
  return nullptr;
}

// Texts longer than 127 characters come back cut off; a window without text gives an empty string.
std::u16string TextOf(HWND h) {
  WCHAR t[128] = {0};
  GetWindowTextW(h, t, 128);
  return t;
}

TEST_F(TapiTest, PhoneApplicationShowsItsWindowsAndAnswersFromItsSoftKeys) {
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann", "5551234"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5551234"}).status, 0);
  // The test never starts the phone program itself: the incoming call makes the device run it.
  ASSERT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\phone.exe\""));
  HWND incoming = nullptr;
  // Waits for the window to be visible as well as present, since the program keeps its windows and
  // hides them between calls.
  ASSERT_TRUE(Eventually([&] {
    incoming = FindWindowW(u"Dialog", u"Phone - Incoming...");
    return incoming && IsWindowVisible(incoming);
  }));
  HWND main = FindWindowW(u"MSCprog", nullptr);
  ASSERT_TRUE(main);
  DWORD phonePid = 0, pid = 0;
  GetWindowThreadProcessId(incoming, &phonePid);
  GetWindowThreadProcessId(main, &pid);
  EXPECT_EQ(pid, phonePid);
  // The soft-key window: same program, empty title.
  HWND menu = FindWindowW(u"menu_worker", u"");
  // The search gave an empty title instead of null, because null would match any title and could
  // return another program's window of the same class.
  ASSERT_TRUE(menu);
  GetWindowThreadProcessId(menu, &pid);
  // Fatal if it differs: the commands below must not go to another program's menu.
  ASSERT_EQ(pid, phonePid);
  // Command 1 is the left choice, answer; 2, used for the second call, is ignore.
  SendMessageW(menu, WM_COMMAND, 1, 0);
  ASSERT_TRUE(dev().WaitForEvent("call connected id="));
  HWND dialog = nullptr;
  ASSERT_TRUE(Eventually([&] {
    dialog = FindWindowW(u"Dialog", u"Phone");
    return dialog && IsWindowVisible(dialog);
  }));
  // Hidden, not destroyed: the same handle is used again for the second call.
  EXPECT_FALSE(IsWindowVisible(incoming));
  HWND info = ChildOfClass(dialog, u"MS_PHONE_CALLERIDINFO");
  ASSERT_TRUE(info);
  // The contact's name and the number, on two lines.
  EXPECT_EQ(TextOf(info), u"Ann\r\n5551234");
  EXPECT_TRUE(ChildOfClass(dialog, u"MS_PHONE_ELAPSEDTIME"));
  // End on the phone's keypad ends the call; the dialog keeps the last call's texts.
  ASSERT_EQ(dev().Ctl({"key", "END"}).status, 0);
  ASSERT_TRUE(dev().WaitForEvent("call disconnected id="));
  ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(dialog); }));
  EXPECT_EQ(TextOf(info), u"Ann\r\n5551234");

  // A second call: the same incoming window comes back; ignore rejects it (a missed call).
  ASSERT_EQ(dev().Ctl({"call", "incoming", "5550001"}).status, 0);
  ASSERT_TRUE(Eventually([&] { return IsWindowVisible(incoming); }));
  SendMessageW(menu, WM_COMMAND, 2, 0);
  ASSERT_TRUE(dev().WaitForEvent("reason=rejected missed"));
  // One, not two: the first call was answered and only the ignored one counts.
  EXPECT_EQ(PhoneDword(HKEY_CURRENT_USER, u"Missed Call Count"), 1u);
}

TEST_F(TapiTest, PhoneApplicationTakesTheDialKeysAndCallLogMessages) {
  // An outgoing call brings up the phone program too, so the test only has to wait for its main
  // window.
  ASSERT_EQ(dev().Ctl({"call", "outgoing", "5550100"}).status, 0);
  HWND main = nullptr;
  ASSERT_TRUE(Eventually([&] { return (main = FindWindowW(u"MSCprog", nullptr)) != nullptr; }));
  // The digit travels as its character in wParam. 0x8003 and 0x801A lie in the range programs use
  // for messages of their own, so the numbers are part of what this window must understand.
  PostMessageW(main, 0x8003, '7', 0);
  PostMessageW(main, 0x801A, 0, 0);
  EXPECT_TRUE(dev().WaitForEvent("phone dial key 7"));
  EXPECT_TRUE(dev().WaitForEvent("phone call log opened"));
  // For an outgoing call this is the other end picking up.
  ASSERT_EQ(dev().Ctl({"call", "answer"}).status, 0);
  EXPECT_TRUE(dev().WaitForEvent("call connected id="));
  std::string state = dev().Ctl({"call", "state"}).out;
  // The tabs on both sides make each field match whole, so a longer number that merely starts with
  // these digits would not pass.
  EXPECT_NE(state.find("\tout\tconnected\t5550100\t"), std::string::npos) << state;
}

}  // namespace
