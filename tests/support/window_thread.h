// A window of the test program on a thread of its own, with a message loop, so a test
// can receive posted and sent messages as a device program does.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"

namespace testsupport {

class WindowThread {
 public:
  // `handler` sees every message first; return true with *result set to answer it.
  typedef std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> Handler;

  WindowThread(const std::u16string& cls, const std::u16string& title, Handler handler = nullptr)
      : cls_(cls), title_(title), handler_(std::move(handler)) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> lk(mu_);
    cv_.wait(lk, [&] { return ready_; });
  }
  ~WindowThread() {
    if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  DWORD tid() const { return tid_; }
  // Messages received so far (message numbers, in order).
  std::vector<UINT> Messages() {
    std::lock_guard<std::mutex> lk(mu_);
    return msgs_;
  }
  size_t Count(UINT msg) {
    std::lock_guard<std::mutex> lk(mu_);
    size_t n = 0;
    for (UINT m : msgs_) n += m == msg;
    return n;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    WindowThread* self = (WindowThread*)GetWindowLongPtrW(h, GWL_USERDATA);
    if (m == WM_NCCREATE || m == WM_CREATE) {
      self = (WindowThread*)((CREATESTRUCTW*)l)->lpCreateParams;
      SetWindowLongPtrW(h, GWL_USERDATA, (LONG_PTR)self);
    }
    if (self) {
      {
        std::lock_guard<std::mutex> lk(self->mu_);
        self->msgs_.push_back(m);
      }
      LRESULT r = 0;
      if (self->handler_ && self->handler_(h, m, w, l, &r)) return r;
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, w, l);
  }
  void Run() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = cls_.c_str();
    RegisterClassW(&wc);
    tid_ = GetCurrentThreadId();
    HWND h = CreateWindowExW(0, cls_.c_str(), title_.c_str(), 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, this);
    {
      std::lock_guard<std::mutex> lk(mu_);
      hwnd_ = h;
      ready_ = true;
    }
    cv_.notify_all();
    if (!h) return;
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    hwnd_ = nullptr;
  }

  std::u16string cls_, title_;
  Handler handler_;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool ready_ = false;
  std::atomic<HWND> hwnd_{nullptr};
  DWORD tid_ = 0;
  std::vector<UINT> msgs_;
};

}  // namespace testsupport
