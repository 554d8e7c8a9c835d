// The user area's process-local state: the program's own windows (their procedures),
// the per-thread message queues and the timers. The device-wide window table is in
// phonesim. Everything here is guarded by ce::WaitLock.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "ce.h"
#include "ipc/wire.h"
#include "kernel/kobject.h"

namespace user {

struct LocalWindow {
  HWND hwnd = nullptr;
  HWND parent = nullptr;
  WNDPROC proc = nullptr;
  DWORD tid = 0;
  std::u16string cls;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE inst = nullptr;
  std::vector<uint8_t> extra;  // the class's cbWndExtra bytes
  bool needsPaint = false;
  bool destroying = false;  // DestroyWindow is under way: a second one does nothing
  bool subclassedElsewhere = false;  // another program subclassed it: messages go there first
};

struct SendSlot {
  bool done = false;
  LRESULT result = 0;
};

// A call the device asks this program to run and answer: a procedure of a window of
// another program that this one subclassed, the program's own procedure below such a
// subclass, or a keyboard hook (subclass.cpp, key_hook.cpp).
struct DeviceCall {
  virtual ~DeviceCall() = default;
  virtual LRESULT Run() = 0;
  virtual void Done(LRESULT result) = 0;
};

struct SentMsg {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  SendSlot* slot;     // a send from another thread of this program
  uint32_t remoteId;  // a send from another program (0 with no slot: nobody waits)
  DWORD sender = 0;   // the sending program's process id (0: the device)
  std::shared_ptr<DeviceCall> call = nullptr;  // set: run this instead of the window's procedure
};

// A posted message and the program that posted it (0: the device).
struct PostedMsg : MSG {
  DWORD sender = 0;
};

struct ThreadQueue {
  DWORD tid = 0;
  std::deque<PostedMsg> posted;
  std::deque<SentMsg> sent;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
};

struct Timer {
  DWORD tid;
  UINT period;
  uint64_t due;
  uint64_t seq;
  TIMERPROC proc;
};

struct State {
  std::map<HWND, LocalWindow> windows;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::map<std::pair<HWND, UINT_PTR>, Timer> timers;
  uint64_t timerSeq = 0;
  UINT_PTR nextThreadTimerId = 0x7F00;
  // Windows the daemon has made whose creating thread has not recorded them yet: other
  // programs can already find them, so what they post or send meanwhile waits here.
  int windowsBeingMade = 0;
  std::vector<PostedMsg> earlyPosted;
  std::vector<SentMsg> earlySent;
};

// What the daemon knows of a window (WinInfo); exists is false for an unknown handle.
struct WindowInfo {
  bool exists = false;
  DWORD pid = 0, tid = 0;
  std::u16string cls, title;
  DWORD style = 0, exstyle = 0;
  bool visible = false, enabled = false;
  RECT rect{};
  HWND parent = nullptr;
};
WindowInfo GetInfo(HWND hwnd);
// The hbrBackground of the window's class (null for none, or a window of another program).
HBRUSH ClassBackground(HWND hwnd);
// Copies text into buf of size units (the NUL included); returns the units copied.
int CopyText(const std::u16string& s, LPWSTR buf, int size);

// The state; call with WaitLock held.
State& S();
// Registers the push handlers once; called by every entry of the area.
void EnsureInit();
DWORD Tid();
// The queue of a thread, made on first use. WaitLock held.
ThreadQueue& QueueOf(DWORD tid);
LocalWindow* FindLocal(HWND hwnd);  // WaitLock held
bool IsLocalWindow(HWND hwnd);      // takes WaitLock

// Calls the window's procedure on this thread (no lock held). 0 for an unknown window.
// A window that another program subclassed sends the message there first.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The window's own procedure, whatever subclassed it (the bottom of a subclass chain).
LRESULT CallOwnProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Waits on this thread for the reply of a request begun with wire::Begin, handling the
// messages sent to this thread meanwhile. False when the connection was lost.
bool AwaitReply(uint32_t id, std::vector<uint8_t>& reply);
// The program's thread that runs what other programs' windows and the keyboard bring to
// its subclass procedures and hooks, started on first use (no lock held).
DWORD CallbackThread();
// Queues a device call on a thread (WaitLock held).
void QueueCall(DWORD tid, std::shared_ptr<DeviceCall> call);
// A message for a window of this program that another program subclassed: it runs
// through that program's procedure first (and comes back here through CallWindowProcW).
// False when no subclass is there any more: the caller runs the window's procedure.
bool ForwardToSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
// SetWindowLongW(GWL_WNDPROC) on a window of another program: puts a subclass on it, or,
// with the old procedure it handed out, takes that subclass off again.
LONG_PTR SetForeignWndProc(HWND hwnd, WNDPROC proc);
// The pushes of the subclass area (registered by EnsureInit).
void OnPushSubclassCall(uint16_t op, uint32_t id, wire::Reader& r);
void OnPushSubclassed(uint16_t op, uint32_t id, wire::Reader& r);
// Runs the notifications the daemon returned for the calling thread's own windows
// (activation, focus, paint), in order.
void RunInline(wire::Reader& r);
// Makes a window with a procedure not from a registered class (the message box).
HWND CreateWindowWithProc(DWORD exStyle, const std::u16string& cls, LPCWSTR title, DWORD style, int x,
                          int y, int w, int h, HWND parent, WNDPROC proc, HINSTANCE inst, LPVOID param,
                          int wndExtra);
// Handles one message sent to the calling thread, if any (lock held; may unlock).
bool HandleOneSent(std::unique_lock<std::mutex>& lk, ThreadQueue& q);
// A nested message loop: handles and dispatches everything for this thread until
// done() holds (checked with the lock held) or the device clock reaches `deadline`.
// Returns false when it ended because WM_QUIT arrived (the quit is left queued).
bool PumpUntil(bool (*done)(void*), void* ctx, uint64_t deadline);
void KillTimersOf(HWND hwnd);  // WaitLock held
// Moves what arrived for windows now recorded to their threads' queues. Once no window is
// being made, what is left was for windows already gone: posts are dropped and the ids of
// sends are added to `unanswered`, each owed a reply of 0 (sent after the lock is let go).
void AdoptEarlyMessages(std::vector<uint32_t>& unanswered);  // WaitLock held
void AnswerZero(const std::vector<uint32_t>& ids);          // no lock held

// Reply helpers: a Call whose reply ends with inline notifications.
bool CallWithInline(wire::Op op, const wire::Writer& req, std::vector<uint8_t>& reply, wire::Reader& rest);

}  // namespace user
