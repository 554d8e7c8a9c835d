// The process's one wait lock and condition variable, the handle table, last error.
#include <pthread.h>

#include <map>

#include "cekernel.h"
#include "ipc/client.h"
#include "kernel/kobject.h"
#include "kernel/kthread.h"

namespace ce {
namespace {

// Made on first use: objects built before main (a program's log file) already call the
// API, maybe before this file's initialisers ran. Never destroyed: threads may wait at exit.
std::mutex* WaitLockPtr() {
  static std::mutex* m = new std::mutex;
  return m;
}
std::condition_variable* WaitCvPtr() {
  static std::condition_variable* c = new std::condition_variable;
  return c;
}

struct HandleTable {
  std::mutex mu;
  std::map<uintptr_t, std::shared_ptr<KObject>> objs;
  uintptr_t next = 0x1000;
};
HandleTable& Handles() {
  static HandleTable* t = new HandleTable;
  return *t;
}

thread_local DWORD t_lastError = 0;

}  // namespace

std::mutex& WaitLock() { return *WaitLockPtr(); }
std::condition_variable& WaitCv() { return *WaitCvPtr(); }
void WakeAll() {
  WaitCvPtr()->notify_all();
  wire::WakeDeviceWaiter();
}

void CancelPoint() {
  ThreadObj* self = CurrentThreadObj();
  if (self && self->cancel.load()) pthread_exit(nullptr);
}

bool WaitStep(std::unique_lock<std::mutex>& lk, uint64_t deadline) {
  ThreadObj* self = CurrentThreadObj();
  if (self && self->cancel.load()) {
    lk.unlock();
    pthread_exit(nullptr);
  }
  uint64_t now = DeviceTick64();
  if (deadline != UINT64_MAX && now >= deadline) return false;
  // Capped, so a missed wake-up (a clock page changed by hand) costs at most a second.
  uint64_t ms = deadline == UINT64_MAX ? 1000 : std::min<uint64_t>(deadline - now, 1000);
  // The thread may wait reading the device connection itself, so that what the device
  // sends it needs no other thread to wake it.
  if (!wire::WaitOnDevice(lk, (int)ms)) WaitCvPtr()->wait_for(lk, std::chrono::milliseconds(ms));
  if (self && self->cancel.load()) {
    lk.unlock();
    pthread_exit(nullptr);
  }
  return true;
}

HANDLE NewHandle(std::shared_ptr<KObject> obj) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> lk(t.mu);
  uintptr_t h = t.next;
  t.next += 4;
  t.objs[h] = std::move(obj);
  return (HANDLE)h;
}

std::shared_ptr<KObject> CurrentThreadShared();
std::shared_ptr<KObject> CurrentProcessObject();

std::shared_ptr<KObject> HandleObject(HANDLE h) {
  if (h == GetCurrentThread()) return CurrentThreadShared();
  if (h == GetCurrentProcess()) return CurrentProcessObject();
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> lk(t.mu);
  auto it = t.objs.find((uintptr_t)h);
  return it == t.objs.end() ? nullptr : it->second;
}

bool DropHandle(HANDLE h) {
  std::shared_ptr<KObject> obj;  // released outside the table's lock
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> lk(t.mu);
  auto it = t.objs.find((uintptr_t)h);
  if (it == t.objs.end()) return false;
  obj = std::move(it->second);
  t.objs.erase(it);
  return true;
}

}  // namespace ce

DWORD GetLastError() { return ce::t_lastError; }
void SetLastError(DWORD err) { ce::t_lastError = err; }

BOOL CloseHandle(HANDLE h) {
  if (h == GetCurrentThread() || h == GetCurrentProcess()) return TRUE;
  if (!ce::DropHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
