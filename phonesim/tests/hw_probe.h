// A probe window for the hardware tests: a visible top-level window of this test process
// (a program of the device) brought to the front, that records the messages it gets.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ce.h"

namespace hwtest {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD tick;  // GetTickCount when the window procedure saw it
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

inline LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SETTINGCHANGE:
    case WM_CAPTURECHANGED:
      Log().push_back({hwnd, msg, wParam, lParam, GetTickCount()});
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Handles this thread's messages for up to `seconds` of host time, until `done()` holds.
template <class F>
bool PumpUntil(F done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline size_t Count(UINT msg) {
  size_t n = 0;
  for (const Received& r : Log()) n += r.msg == msg;
  return n;
}

struct ProbeWindow {
  HWND hwnd = nullptr;
  explicit ProbeWindow(bool visible = true, bool front = true) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ProbeProc;
      wc.lpszClassName = u"HwProbe";
      registered = RegisterClassW(&wc) != 0;
    }
    Log().clear();
    hwnd = CreateWindowExW(0, u"HwProbe", u"probe", (visible ? WS_VISIBLE : 0) | WS_POPUP, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr,
                           nullptr);
    if (front && hwnd) SetForegroundWindow(hwnd);
    PumpUntil([] { return false; }, 0.05);  // the activation messages
    Log().clear();
  }
  ~ProbeWindow() {
    if (hwnd) DestroyWindow(hwnd);
  }
};

}  // namespace hwtest
