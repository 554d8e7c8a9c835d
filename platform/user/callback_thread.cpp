// The thread on which a program runs what other programs and the device call in it: its
// subclass procedures of other programs' windows and its keyboard hooks. A thread of its
// own, so that a call never waits for the program's other threads (a main thread busy,
// asleep or waiting on the very program that calls); the procedures share the program's
// globals without locks, as on the device. It handles sent work only.
#include <future>
#include <thread>

#include "user/user_internal.h"

namespace user {

DWORD CallbackThread() {
  static DWORD tid = [] {
    std::promise<DWORD> started;
    std::future<DWORD> id = started.get_future();
    std::thread([p = std::move(started)]() mutable {
      EnsureInit();
      p.set_value(Tid());
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    }).detach();
    return id.get();
  }();
  return tid;
}

}  // namespace user
