// Message queues: posting and sending within and across programs, the message loop's
// order (sent messages first, then posted ones, then WM_PAINT, then WM_TIMER when
// nothing else is waiting), timers on the device clock.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "ipc/client.h"
#include "ipc/device_page.h"
#include "ipc/ops_core.h"
#include "user/user_internal.h"

namespace user {
namespace {

// The sent message the calling thread's window procedure is handling (null while it
// handles anything else): who waits for the answer, and whether ReplyMessage gave it.
struct SendContext {
  SendSlot* slot;     // a sender of this program
  uint32_t remoteId;  // a sender of another program (0: nobody waits)
  bool replied;
  DWORD sender;  // the sending program's process id (GetMessageSenderProcessId)
};
thread_local SendContext* t_send = nullptr;
thread_local DWORD t_lastSender = 0;  // the poster of the last message taken from the queue
thread_local DWORD t_lastTime = 0;
thread_local POINT t_lastPt{0, 0};

// Ends the queue of a thread that ends: whoever waits on a message sent to it gets 0.
struct QueueGuard {
  DWORD tid = 0;
  ~QueueGuard() {
    if (!tid || tid == (DWORD)getpid()) return;  // the main thread ends with the program
    std::vector<uint32_t> remote;
    std::vector<HWND> orphans;
    {
      std::lock_guard<std::mutex> lk(ce::WaitLock());
      // Its windows end with it, as on the device.
      for (auto it = S().windows.begin(); it != S().windows.end();) {
        if (it->second.tid == tid) {
          orphans.push_back(it->first);
          KillTimersOf(it->first);
          it = S().windows.erase(it);
        } else {
          ++it;
        }
      }
      auto it = S().queues.find(tid);
      if (it != S().queues.end()) {
        ThreadQueue& q = *it->second;
        q.alive = false;
        for (SentMsg& m : q.sent) {
          if (m.slot) m.slot->done = true;
          if (m.remoteId) remote.push_back(m.remoteId);
        }
        q.sent.clear();
        S().queues.erase(it);
      }
      ce::WakeAll();
    }
    AnswerZero(remote);
    Forget(orphans);
  }
  void Forget(const std::vector<HWND>& orphans) {
    for (HWND h : orphans) {
      wire::Writer w;
      w.u32(tid).u64((uintptr_t)h);
      std::vector<uint8_t> reply;
      wire::Call(wire::OpWinDestroy, w, reply);
    }
  }
};
thread_local QueueGuard t_queueGuard;

void OnPushPost(uint16_t, uint32_t, wire::Reader& r) {
  HWND hwnd = (HWND)(uintptr_t)r.u64();
  PostedMsg m{};
  m.hwnd = hwnd;
  m.message = r.u32();
  m.wParam = (WPARAM)r.u64();
  m.lParam = (LPARAM)r.i64();
  m.sender = r.u32();
  m.time = GetTickCount();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  LocalWindow* w = FindLocal(hwnd);
  if (!w) {
    if (S().windowsBeingMade) S().earlyPosted.push_back(m);
    return;  // otherwise destroyed meanwhile
  }
  QueueOf(w->tid).posted.push_back(m);
  ce::WakeAll();
}

void OnPushSend(uint16_t, uint32_t id, wire::Reader& r) {
  HWND hwnd = (HWND)(uintptr_t)r.u64();
  UINT msg = r.u32();
  WPARAM wp = (WPARAM)r.u64();
  LPARAM lp = (LPARAM)r.i64();
  DWORD sender = r.u32();
  bool queued = false;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (!FindLocal(hwnd) && S().windowsBeingMade && id) {
      S().earlySent.push_back(SentMsg{hwnd, msg, wp, lp, nullptr, id, sender});
      queued = true;
    } else if (LocalWindow* w = FindLocal(hwnd)) {
      if (msg == WM_PAINT) {
        // The daemon's way of saying "shown or invalidated": a paint is due.
        w->needsPaint = true;
      } else {
        QueueOf(w->tid).sent.push_back(SentMsg{hwnd, msg, wp, lp, nullptr, id, sender});
        queued = true;
      }
      ce::WakeAll();
    }
  }
  if (!queued && id) AnswerZero({id});  // nobody here handles it: the sender gets 0
}

// The earliest due timer of a thread (lock held); null when it has none.
std::pair<const std::pair<HWND, UINT_PTR>, Timer>* NextTimer(DWORD tid) {
  std::pair<const std::pair<HWND, UINT_PTR>, Timer>* best = nullptr;
  for (auto& kv : S().timers) {
    if (kv.second.tid != tid) continue;
    if (!best || kv.second.due < best->second.due ||
        (kv.second.due == best->second.due && kv.second.seq < best->second.seq))
      best = &kv;
  }
  return best;
}

bool InRange(UINT msg, UINT min, UINT max) { return (min == 0 && max == 0) || (msg >= min && msg <= max); }

bool MatchesWindow(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  for (HWND h = msgHwnd; h;) {
    if (h == filter) return true;
    LocalWindow* w = FindLocal(h);
    h = w ? w->parent : nullptr;
  }
  return false;
}

// One step of the loop for the calling thread, lock held. Returns 1 with a message in
// *out, 0 when nothing is there.
int NextMessage(std::unique_lock<std::mutex>& lk, ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max,
                bool remove) {
  while (HandleOneSent(lk, q)) {
  }
  for (auto it = q.posted.begin(); it != q.posted.end();) {
    if (it->hwnd && !FindLocal(it->hwnd)) {  // its window was destroyed
      it = q.posted.erase(it);
      continue;
    }
    if (MatchesWindow(it->hwnd, filter) && InRange(it->message, min, max)) {
      *out = *it;
      t_lastSender = it->sender;
      if (remove) q.posted.erase(it);
      return 1;
    }
    ++it;
  }
  if (q.quit && (min == 0 && max == 0)) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = (WPARAM)q.quitCode;
    t_lastSender = GetCurrentProcessId();
    if (remove && !wire::PoweredOff()) q.quit = false;  // without a device every loop ends
    return 1;
  }
  if (InRange(WM_PAINT, min, max)) {
    for (auto& [h, w] : S().windows) {
      if (w.tid == q.tid && w.needsPaint && MatchesWindow(h, filter)) {
        *out = MSG{};
        out->hwnd = h;
        out->message = WM_PAINT;
        out->time = GetTickCount();
        t_lastSender = 0;
        return 1;
      }
    }
  }
  if (InRange(WM_TIMER, min, max)) {
    auto* t = NextTimer(q.tid);
    uint64_t now = ce::DeviceTick64();
    if (t && t->second.due <= now && MatchesWindow(t->first.first, filter)) {
      *out = MSG{};
      out->hwnd = t->first.first;
      out->message = WM_TIMER;
      out->wParam = t->first.second;
      out->lParam = (LPARAM)t->second.proc;
      out->time = (DWORD)now;
      t_lastSender = GetCurrentProcessId();
      if (remove) {
        t->second.due = now + t->second.period;
        t->second.seq = ++S().timerSeq;
      }
      return 1;
    }
  }
  return 0;
}

uint64_t NextTimerDue(DWORD tid) {
  auto* t = NextTimer(tid);
  return t ? t->second.due : UINT64_MAX;
}

// When to wake up next for the loop of a thread. A timer that is due but was not taken
// (a GetMessageW filter leaves it out) is looked at again shortly, not in a busy loop.
uint64_t NextWake(DWORD tid) {
  uint64_t due = NextTimerDue(tid), now = ce::DeviceTick64();
  return due <= now ? now + 10 : due;
}

// The calling thread's message queue as a waitable object (MsgWaitForMultipleObjects).
struct QueueWaitObj : ce::KObject {
  DWORD tid;
  DWORD mask;
  bool Waitable() const override { return true; }
  bool Signaled() override {
    ThreadQueue& q = QueueOf(tid);
    if (!q.sent.empty() && (mask & QS_SENDMESSAGE)) return true;
    if ((!q.posted.empty() || q.quit) && (mask & (QS_POSTMESSAGE | QS_KEY | QS_MOUSEBUTTON | QS_MOUSEMOVE)))
      return true;
    if (mask & QS_PAINT)
      for (auto& [h, w] : S().windows)
        if (w.tid == tid && w.needsPaint) return true;
    return (mask & QS_TIMER) && NextTimerDue(tid) <= ce::DeviceTick64();
  }
  uint64_t NextDue() override { return (mask & QS_TIMER) ? NextTimerDue(tid) : UINT64_MAX; }
};

std::once_flag g_initOnce;

// The device is gone (or a test moved to a fresh one): its window handles mean nothing
// now, so the program's windows and timers go with it. A device that powered off also ends
// every message loop of its programs.
void OnLost() {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  S().windows.clear();
  S().timers.clear();
  for (auto& [tid, q] : S().queues) {
    for (SentMsg& m : q->sent)
      if (m.slot) m.slot->done = true;
    q->sent.clear();
    q->posted.clear();
    if (wire::PoweredOff()) q->quit = true;
  }
  ce::WakeAll();
}

}  // namespace

void AnswerZero(const std::vector<uint32_t>& ids) {
  for (uint32_t id : ids) {
    wire::Writer w;
    w.u32(id).i64(0);
    wire::Send(wire::OpWinSendDone, w);
  }
}

void AdoptEarlyMessages(std::vector<uint32_t>& unanswered) {
  State& st = S();
  bool last = st.windowsBeingMade == 0;
  for (size_t i = 0; i < st.earlyPosted.size();) {
    LocalWindow* w = FindLocal(st.earlyPosted[i].hwnd);
    if (w || last) {
      if (w) QueueOf(w->tid).posted.push_back(st.earlyPosted[i]);
      st.earlyPosted.erase(st.earlyPosted.begin() + (ptrdiff_t)i);
    } else {
      i++;
    }
  }
  for (size_t i = 0; i < st.earlySent.size();) {
    const SentMsg& m = st.earlySent[i];
    LocalWindow* w = FindLocal(m.hwnd);
    if (w || last) {
      if (!w)
        unanswered.push_back(m.remoteId);
      else if (m.msg == WM_PAINT)
        w->needsPaint = true;
      else
        QueueOf(w->tid).sent.push_back(m);
      st.earlySent.erase(st.earlySent.begin() + (ptrdiff_t)i);
    } else {
      i++;
    }
  }
  ce::WakeAll();
}

State& S() {
  static State* s = new State;
  return *s;
}

DWORD Tid() { return (DWORD)syscall(SYS_gettid); }

ThreadQueue& QueueOf(DWORD tid) {
  auto& p = S().queues[tid];
  if (!p) {
    p = std::make_shared<ThreadQueue>();
    p->tid = tid;
    p->quit = wire::PoweredOff();
  }
  return *p;
}

LocalWindow* FindLocal(HWND hwnd) {
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : &it->second;
}

bool IsLocalWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  return FindLocal(hwnd) != nullptr;
}

void EnsureInit() {
  std::call_once(g_initOnce, [] {
    wire::SetPushHandler(wire::OpPushPost, OnPushPost);
    wire::SetPushHandler(wire::OpPushSend, OnPushSend);
    wire::SetPushHandler(wire::OpPushSubclassCall, OnPushSubclassCall);
    wire::SetPushHandler(wire::OpPushSubclassed, OnPushSubclassed);
    wire::AddLostHandler(OnLost);
  });
  if (!t_queueGuard.tid) t_queueGuard.tid = Tid();
}

namespace {

// Calls the window's procedure with `ctx` as the sent message it handles; `own` skips a
// subclass of another program.
LRESULT CallProcFor(SendContext* ctx, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool own = false) {
  WNDPROC proc = nullptr;
  bool elsewhere = false;
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (LocalWindow* w = FindLocal(hwnd)) {
      proc = w->proc;
      elsewhere = w->subclassedElsewhere && !own;
      // The message leaves this program and may not come back: the paint it stands for
      // is taken, or a swallowed WM_PAINT would come again at once, for ever.
      if (elsewhere && msg == WM_PAINT) w->needsPaint = false;
    }
  }
  if (!proc) return 0;
  LRESULT forwarded = 0;
  if (elsewhere && ForwardToSubclass(hwnd, msg, wp, lp, &forwarded)) return forwarded;
  SendContext* outer = t_send;
  t_send = ctx;
  LRESULT r = proc(hwnd, msg, wp, lp);
  t_send = outer;
  return r;
}

// Gives the sender its answer (no lock held). The slot belongs to the sender's stack:
// once done is set, it may be gone.
void Answer(const SendContext& ctx, LRESULT r) {
  if (ctx.remoteId) {
    wire::Writer w;
    w.u32(ctx.remoteId).i64(r);
    wire::Send(wire::OpWinSendDone, w);
  }
  if (ctx.slot) {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    ctx.slot->result = r;
    ctx.slot->done = true;
    ce::WakeAll();
  }
}

}  // namespace

bool HandleOneSent(std::unique_lock<std::mutex>& lk, ThreadQueue& q) {
  if (q.sent.empty()) return false;
  SentMsg m = q.sent.front();
  q.sent.pop_front();
  lk.unlock();
  if (m.call) {
    m.call->Done(m.call->Run());
    lk.lock();
    return true;
  }
  SendContext ctx{m.slot, m.remoteId, false, m.sender};
  LRESULT r = CallProcFor(&ctx, m.hwnd, m.msg, m.wp, m.lp);
  // After ReplyMessage the sender has its answer; the procedure's result is dropped.
  if (!ctx.replied) Answer(ctx, r);
  lk.lock();
  return true;
}

// Every other call of a procedure handles no sent message: posted ones, the program's
// own sends from the same thread, and what the device sends inside a call.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return CallProcFor(nullptr, hwnd, msg, wp, lp); }

LRESULT CallOwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return CallProcFor(nullptr, hwnd, msg, wp, lp, true);
}

void QueueCall(DWORD tid, std::shared_ptr<DeviceCall> call) {
  QueueOf(tid).sent.push_back(SentMsg{nullptr, 0, 0, 0, nullptr, 0, 0, std::move(call)});
  ce::WakeAll();
}

bool AwaitReply(uint32_t id, std::vector<uint8_t>& reply) {
  EnsureInit();
  bool ok = false;
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  ThreadQueue& mine = QueueOf(Tid());
  for (;;) {
    if (wire::TakeReply(id, reply, ok)) break;
    if (HandleOneSent(lk, mine)) continue;
    ce::WaitStep(lk, UINT64_MAX);
  }
  return ok;
}

void RunInline(wire::Reader& r) {
  uint32_t n = r.u32();
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    HWND hwnd = (HWND)(uintptr_t)r.u64();
    UINT msg = r.u32();
    WPARAM wp = (WPARAM)r.u64();
    LPARAM lp = (LPARAM)r.i64();
    if (msg == WM_PAINT) {
      std::lock_guard<std::mutex> lk(ce::WaitLock());
      if (LocalWindow* w = FindLocal(hwnd)) w->needsPaint = true;
      ce::WakeAll();
      continue;
    }
    CallProc(hwnd, msg, wp, lp);
  }
}

bool CallWithInline(wire::Op op, const wire::Writer& req, std::vector<uint8_t>& reply, wire::Reader& rest) {
  if (!wire::Call(op, req, reply)) return false;
  wire::Reader r(reply);
  // Skip the notifications first to keep the op's own fields readable, then run them.
  wire::Reader notes = r;
  uint32_t n = r.u32();
  for (uint32_t i = 0; i < n; i++) {
    r.u64();
    r.u32();
    r.u64();
    r.i64();
  }
  rest = r;
  RunInline(notes);
  return true;
}

void KillTimersOf(HWND hwnd) {
  for (auto it = S().timers.begin(); it != S().timers.end();) {
    if (it->first.first == hwnd)
      it = S().timers.erase(it);
    else
      ++it;
  }
}

bool PumpUntil(bool (*done)(void*), void* ctx, uint64_t deadline) {
  EnsureInit();
  DWORD tid = Tid();
  for (;;) {
    MSG m;
    {
      std::unique_lock<std::mutex> lk(ce::WaitLock());
      ThreadQueue& q = QueueOf(tid);
      for (;;) {
        if (done(ctx)) return true;
        if (q.quit && q.posted.empty()) return false;
        if (NextMessage(lk, q, &m, nullptr, 0, 0, true)) break;
        if (done(ctx)) return true;
        uint64_t wake = std::min(deadline, NextWake(tid));
        if (!ce::WaitStep(lk, wake) && wake == deadline) return true;
      }
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace user

using namespace user;

// GetMessage waits and always removes; PeekMessage returns at once, removing or not.
enum class Fetch { Peek, PeekRemove, Wait };

static BOOL GetOrPeek(LPMSG msg, HWND hwnd, UINT min, UINT max, Fetch how) {
  const bool wait = how == Fetch::Wait;
  EnsureInit();
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DWORD tid = Tid();
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  if (hwnd && !FindLocal(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return wait ? -1 : FALSE;
  }
  ThreadQueue& q = QueueOf(tid);
  for (;;) {
    if (NextMessage(lk, q, msg, hwnd, min, max, how != Fetch::Peek)) {
      t_lastTime = msg->time;
      t_lastPt = msg->pt;
      return msg->message == WM_QUIT && wait ? 0 : 1;
    }
    if (!wait) return 0;
    ce::WaitStep(lk, NextWake(tid));
  }
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT min, UINT max) { return GetOrPeek(msg, hwnd, min, max, Fetch::Wait); }

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  return GetOrPeek(msg, hwnd, min, max, (remove & PM_REMOVE) ? Fetch::PeekRemove : Fetch::Peek);
}

// Keys that type a character get a WM_CHAR after their WM_KEYDOWN (the phone's keypad
// has no shift state: letters come out in lower case).
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || !msg->hwnd) return FALSE;
  WPARAM vk = msg->wParam, ch = 0;
  if (vk >= '0' && vk <= '9')
    ch = vk;
  else if (vk >= 'A' && vk <= 'Z')
    ch = vk - 'A' + 'a';
  else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE)
    ch = vk;
  if (!ch) return FALSE;
  PostMessageW(msg->hwnd, WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) {
    if (msg && msg->message == WM_TIMER && msg->lParam) {
      ((TIMERPROC)msg->lParam)(nullptr, WM_TIMER, msg->wParam, GetTickCount());
    }
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  EnsureInit();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  ThreadQueue& q = QueueOf(Tid());
  q.quit = true;
  q.quitCode = exitCode;
  ce::WakeAll();
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EnsureInit();
  if (!hwnd) return PostThreadMessageW(Tid(), msg, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    MSG b{nullptr, msg, wParam, lParam, 0, {0, 0}};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          const MSG* m = (const MSG*)p;
          PostMessageW(h, m->message, m->wParam, m->lParam);
          return TRUE;
        },
        (LPARAM)&b);
    return TRUE;
  }
  {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (LocalWindow* w = FindLocal(hwnd)) {
      QueueOf(w->tid).posted.push_back(PostedMsg{{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}}, GetCurrentProcessId()});
      ce::WakeAll();
      return TRUE;
    }
  }
  wire::Writer req;
  req.u64((uintptr_t)hwnd).u32(msg).u64(wParam).i64(lParam);
  // Whether the window exists is on the device's state page; then the post goes one way,
  // behind whatever this program sent before it and ahead of whatever it sends after.
  const int exists = wire::WindowExists((uintptr_t)hwnd);
  bool ok;
  if (exists >= 0) {
    ok = exists == 1 && wire::Send(wire::OpWinPost, req);
  } else {
    std::vector<uint8_t> reply;
    ok = wire::Call(wire::OpWinPost, req, reply) && wire::Reader(reply).u8();
  }
  if (!ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  EnsureInit();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  auto it = S().queues.find(threadId);
  if (it == S().queues.end() && threadId != Tid()) {
    SetLastError(ERROR_INVALID_PARAMETER);  // threads of other programs are not reachable
    return FALSE;
  }
  QueueOf(threadId).posted.push_back(
      PostedMsg{{nullptr, msg, wParam, lParam, GetTickCount(), {0, 0}}, GetCurrentProcessId()});
  ce::WakeAll();
  return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EnsureInit();
  if (hwnd == HWND_BROADCAST) {
    struct B {
      UINT m;
      WPARAM w;
      LPARAM l;
    } b{msg, wParam, lParam};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
          B* b = (B*)p;
          SendMessageW(h, b->m, b->w, b->l);
          return TRUE;
        },
        (LPARAM)&b);
    return 0;
  }
  DWORD me = Tid();
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  ThreadQueue& mine = QueueOf(me);
  if (LocalWindow* w = FindLocal(hwnd)) {
    if (w->tid == me) {
      lk.unlock();
      return CallProc(hwnd, msg, wParam, lParam);
    }
    // The queue is made here when the window's thread has not asked for messages yet.
    ThreadQueue& target = QueueOf(w->tid);
    if (!target.alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // its thread has ended, and its windows with it
      return 0;
    }
    SendSlot slot;
    target.sent.push_back(SentMsg{hwnd, msg, wParam, lParam, &slot, 0, GetCurrentProcessId()});
    ce::WakeAll();
    while (!slot.done) {
      if (HandleOneSent(lk, mine)) continue;
      ce::WaitStep(lk, UINT64_MAX);
    }
    return slot.result;
  }
  lk.unlock();
  wire::Writer req;
  req.u64((uintptr_t)hwnd).u32(msg).u64(wParam).i64(lParam);
  uint32_t id = wire::Begin(wire::OpWinSend, req);
  if (!id) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::vector<uint8_t> reply;
  if (!AwaitReply(id, reply)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);  // the connection was lost, or the request refused
    return 0;
  }
  wire::Reader r(reply);
  if (!r.u8()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (LRESULT)r.i64();
}

BOOL InSendMessage() { return t_send != nullptr; }

BOOL ReplyMessage(LRESULT result) {
  SendContext* ctx = t_send;
  if (!ctx || ctx->replied) return FALSE;
  ctx->replied = true;
  Answer(*ctx, result);
  return TRUE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD wakeMask, DWORD) {
  EnsureInit();
  if (count >= MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  auto q = std::make_shared<QueueWaitObj>();
  q->tid = Tid();
  q->mask = wakeMask;
  HANDLE qh = ce::NewHandle(q);
  std::vector<HANDLE> all(handles, handles + count);
  all.push_back(qh);
  DWORD r = WaitForMultipleObjects(count + 1, all.data(), FALSE, ms);
  CloseHandle(qh);
  return r;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD ms, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, ms, wakeMask, 0);
}

DWORD GetMessagePos() { return (DWORD)MAKELONG(t_lastPt.x, t_lastPt.y); }
DWORD GetMessageSenderProcessId() { return t_send ? t_send->sender : t_lastSender; }
LONG GetMessageTime() { return (LONG)t_lastTime; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
  EnsureInit();
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  DWORD tid;
  if (hwnd) {
    LocalWindow* w = FindLocal(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    tid = w->tid;
  } else {
    // A thread timer is named by the id SetTimer gave it: that id again replaces it.
    tid = Tid();
    auto it = S().timers.find({nullptr, id});
    if (!id || it == S().timers.end() || it->second.tid != tid) id = ++S().nextThreadTimerId;
  }
  Timer& t = S().timers[{hwnd, id}];
  t.tid = tid;
  t.period = ms;
  t.due = ce::DeviceTick64() + ms;
  t.seq = ++S().timerSeq;
  t.proc = proc;
  ce::WakeAll();
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  if (!S().timers.erase({hwnd, id})) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
