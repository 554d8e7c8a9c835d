// Threads as kernel objects (private to the kernel area).
#pragma once

#include <pthread.h>

#include <atomic>

#include "cekernel.h"
#include "kernel/kobject.h"

namespace ce {

struct ThreadObj : KObject {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  pthread_t pt{};
  DWORD tid = 0;
  bool done = false;  // guarded by WaitLock
  bool suspended = false;
  DWORD exitCode = STILL_ACTIVE;
  std::atomic<bool> cancel{false};
  DWORD cancelCode = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  bool Waitable() const override { return true; }
  bool Signaled() override { return done; }
};

// The calling thread's object when CreateThread made it, else null.
ThreadObj* CurrentThreadObj();

}  // namespace ce
