// A thread of the platform that runs callbacks in order (the SIM manager's notifications,
// wave output's WOM_DONE), so they never run on the connection's reader thread, where a
// callback that calls the API again would wait for itself.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tapi {

class CallbackThread {
 public:
  void Run(std::function<void()> fn) {
    std::lock_guard<std::mutex> lk(mu_);
    if (!started_) {
      started_ = true;
      // Lives as long as the program: a callback may come at any time.
      std::thread([this] { Loop(); }).detach();
    }
    queue_.push_back(std::move(fn));
    cv_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lk(mu_);
        cv_.wait(lk, [&] { return !queue_.empty(); });
        fn = std::move(queue_.front());
        queue_.pop_front();
      }
      fn();
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool started_ = false;
};

}  // namespace tapi
