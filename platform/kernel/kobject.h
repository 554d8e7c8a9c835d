// Kernel objects and the process's handle table, shared by the areas that hand out
// kernel handles (threads, events, processes, files, message queues, snapshots).
//
// Every wait in the process sleeps on one mutex and one condition variable (WaitLock /
// WaitCv), except that one waiting thread at a time may sleep in poll on the device
// connection instead (wire::WaitOnDevice). Whoever changes the state of a waitable
// object does so under WaitLock and then calls WakeAll, which wakes both kinds, so a
// waiter never misses a change. Simple and cheap enough for a phone's handful of threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "cetypes.h"

namespace ce {

std::mutex& WaitLock();
std::condition_variable& WaitCv();
// notify_all on WaitCv, and a wake of the thread waiting in poll (callers may hold
// WaitLock or not).
void WakeAll();

struct KObject {
  virtual ~KObject() = default;
  // Waitable objects override both; called with WaitLock held. Signaled tells whether a
  // wait on the object would end now, Acquire takes the signal (an auto-reset event
  // resets, a semaphore counts down).
  virtual bool Waitable() const { return false; }
  virtual bool Signaled() { return false; }
  virtual void Acquire() {}
  // The device tick at which the object becomes signalled by time alone (a message
  // queue's next timer), UINT64_MAX when never.
  virtual uint64_t NextDue() { return UINT64_MAX; }
  // Objects that live in phonesim (named events, other programs' processes) are waited on
  // through the daemon instead: RemoteKind returns the daemon's kind (1 event, 2 process)
  // and RemoteId its id there; 0 for local objects.
  virtual uint32_t RemoteKind() const { return 0; }
  virtual uint64_t RemoteId() const { return 0; }
};

// Adds an object to the handle table; the handle keeps it alive until CloseHandle.
HANDLE NewHandle(std::shared_ptr<KObject> obj);
// The object of a handle, or null (the pseudo handles of GetCurrentThread/Process are
// resolved to the calling thread and process).
std::shared_ptr<KObject> HandleObject(HANDLE h);
template <class T>
std::shared_ptr<T> HandleAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(HandleObject(h));
}
// Removes the handle; false when it is not one of ours.
bool DropHandle(HANDLE h);

// The device clock (cheap: a shared page). Used for every time-out.
uint64_t DeviceTick64();

// Waits until `ready()` holds (called with `lk` locked) or the device clock reaches
// `deadline` (UINT64_MAX: no limit). Returns whether ready() held. The wait also wakes
// on clock changes; TerminateThread's cancel ends the thread here.
template <class F>
bool WaitUntil(std::unique_lock<std::mutex>& lk, uint64_t deadline, F ready);
bool WaitStep(std::unique_lock<std::mutex>& lk, uint64_t deadline);  // one sleep; false on time-out
void CancelPoint();  // ends the calling thread when TerminateThread asked for it

template <class F>
bool WaitUntil(std::unique_lock<std::mutex>& lk, uint64_t deadline, F ready) {
  while (!ready()) {
    if (!WaitStep(lk, deadline)) return ready();
  }
  return true;
}

// A deadline on the device clock from a time-out in milliseconds (INFINITE: none).
inline uint64_t DeadlineAfter(DWORD ms) {
  return ms == INFINITE ? UINT64_MAX : DeviceTick64() + ms;
}

}  // namespace ce
