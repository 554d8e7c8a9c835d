// Threads. TerminateThread is a cooperative cancel: the thread ends at its next wait,
// sleep or message call, with its destructors run, so the process stays sound.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "cekernel.h"
#include "kernel/kobject.h"
#include "kernel/kthread.h"

namespace ce {
namespace {

thread_local std::shared_ptr<ThreadObj> t_self;

// Marks the thread ended however it ends (return, ExitThread, cancel).
struct ExitGuard {
  ThreadObj* t;
  ~ExitGuard() {
    std::lock_guard<std::mutex> lk(WaitLock());
    t->done = true;
    if (t->exitCode == STILL_ACTIVE) t->exitCode = t->cancel.load() ? t->cancelCode : 0;
    WakeAll();
  }
};

void* ThreadMain(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ThreadObj>*>(arg);
  t_self = *holder;
  delete holder;
  ThreadObj* t = t_self.get();
  t->tid = (DWORD)syscall(SYS_gettid);
  {
    std::unique_lock<std::mutex> lk(WaitLock());
    WakeAll();  // CreateThread waits for the thread id
    WaitUntil(lk, UINT64_MAX, [&] { return !t->suspended || t->cancel.load(); });
  }
  ExitGuard guard{t};
  DWORD code = t->start(t->param);
  std::lock_guard<std::mutex> lk(WaitLock());
  if (t->exitCode == STILL_ACTIVE) t->exitCode = code;
  return nullptr;
}

// The calling thread as a kernel object, made on first need for threads that
// CreateThread did not start (the main thread).
std::shared_ptr<ThreadObj> Self() {
  if (!t_self) {
    t_self = std::make_shared<ThreadObj>();
    t_self->pt = pthread_self();
    t_self->tid = (DWORD)syscall(SYS_gettid);
  }
  return t_self;
}

}  // namespace

ThreadObj* CurrentThreadObj() { return t_self.get(); }
std::shared_ptr<KObject> CurrentThreadShared() { return Self(); }

}  // namespace ce

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, DWORD stackSize, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<ce::ThreadObj>();
  t->start = start;
  t->param = param;
  t->suspended = (flags & CREATE_SUSPENDED) != 0;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // The device's default stack is small; give the host's at least, and the asked size
  // when larger.
  if (stackSize > 8u * 1024 * 1024) pthread_attr_setstacksize(&attr, stackSize);
  auto* holder = new std::shared_ptr<ce::ThreadObj>(t);
  int rc = pthread_create(&t->pt, &attr, ce::ThreadMain, holder);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete holder;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::unique_lock<std::mutex> lk(ce::WaitLock());
    ce::WaitCv().wait(lk, [&] { return t->tid != 0; });
  }
  if (threadId) *threadId = t->tid;
  return ce::NewHandle(t);
}

DWORD ResumeThread(HANDLE h) {
  auto t = ce::HandleAs<ce::ThreadObj>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  DWORD was = t->suspended ? 1 : 0;
  t->suspended = false;
  ce::WakeAll();
  return was;
}

BOOL TerminateThread(HANDLE h, DWORD exitCode) {
  auto t = ce::HandleAs<ce::ThreadObj>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (t.get() == ce::CurrentThreadObj()) ExitThread(exitCode);
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  if (t->done) return TRUE;
  t->cancelCode = exitCode;
  t->cancel = true;
  ce::WakeAll();
  // Host time here: the thread needs real time to reach its next wait.
  ce::WaitCv().wait_for(lk, std::chrono::seconds(1), [&] { return t->done; });
  return TRUE;
}

void ExitThread(DWORD exitCode) {
  ce::ThreadObj* t = ce::CurrentThreadObj();
  if (t) {
    std::lock_guard<std::mutex> lk(ce::WaitLock());
    if (t->exitCode == STILL_ACTIVE) t->exitCode = exitCode;
  }
  pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD code) {
  auto t = ce::HandleAs<ce::ThreadObj>(h);
  if (!t || !code) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lk(ce::WaitLock());
  *code = t->done ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  auto t = ce::HandleAs<ce::ThreadObj>(h);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t->priority = priority;  // recorded only: the host schedules its threads alike
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  auto t = ce::HandleAs<ce::ThreadObj>(h);
  return t ? t->priority : THREAD_PRIORITY_NORMAL;
}

// CE priorities run 0..255 with 251 the normal one.
BOOL CeSetThreadPriority(HANDLE h, int priority) { return SetThreadPriority(h, 251 - priority); }
int CeGetThreadPriority(HANDLE h) { return 251 - GetThreadPriority(h); }

HANDLE GetCurrentThread() { return (HANDLE)(intptr_t)-2; }
DWORD GetCurrentThreadId() { return ce::Self()->tid; }
HANDLE GetCurrentProcess() { return (HANDLE)(intptr_t)-1; }
DWORD GetCurrentProcessId() { return (DWORD)getpid(); }

void Sleep(DWORD ms) {
  if (ms == 0) {
    ce::CancelPoint();
    sched_yield();
    return;
  }
  std::unique_lock<std::mutex> lk(ce::WaitLock());
  ce::WaitUntil(lk, ce::DeadlineAfter(ms), [] { return false; });
}

// ---- critical sections ----
void InitializeCriticalSection(LPCRITICAL_SECTION cs) { cs->impl = new std::recursive_mutex; }
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->lock(); }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { static_cast<std::recursive_mutex*>(cs->impl)->unlock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->impl)->try_lock() ? TRUE : FALSE;
}

LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }

INT MulDiv(INT number, INT numerator, INT denominator) {
  if (denominator == 0) return -1;
  int64_t p = (int64_t)number * numerator;
  int64_t d = denominator;
  if (d < 0) {
    p = -p;
    d = -d;
  }
  // Rounds half away from zero, as the device does.
  int64_t q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return (INT)q;
}

void GlobalMemoryStatus(LPMEMORYSTATUS ms) {
  if (!ms) return;
  // A phone's figures: 128 MB of RAM with a third in use, 32 MB of virtual space.
  ms->dwLength = sizeof(MEMORYSTATUS);
  ms->dwMemoryLoad = 33;
  ms->dwTotalPhys = 128u << 20;
  ms->dwAvailPhys = 85u << 20;
  ms->dwTotalPageFile = 0;
  ms->dwAvailPageFile = 0;
  ms->dwTotalVirtual = 32u << 20;
  ms->dwAvailVirtual = 24u << 20;
}
