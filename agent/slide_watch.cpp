// The watch on the lock screen's process. Runs on its own thread, which waits on the
// process of every lock screen the agent found or started and, when one ends, sets
// WM_SlideGone on the agent's window (and LaunchEnded when it was the one being started);
// the window thread decides what follows (slide_control.cpp). What to watch reaches the
// thread through its message queue.
#include "slide_watch.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kWatchProcess = WM_APP + 1;  // thread message: wParam a process id
constexpr UINT kWatchLaunch = WM_APP + 2;   // thread message: lParam a process handle
constexpr size_t kMaxWatched = 8;           // lock screens at once; there is one, rarely two
HANDLE g_ready = nullptr;                   // the thread's queue exists

struct Watched {
  HANDLE process;
  DWORD pid;    // 0 for a launch (only its handle is known)
  bool launch;
};

void Add(std::vector<Watched>& list, const MSG& m) {
  if (m.message == kWatchLaunch) {
    HANDLE process = (HANDLE)m.lParam;
    if (list.size() < kMaxWatched)
      list.push_back({process, 0, true});
    else
      CloseHandle(process);
    return;
  }
  DWORD pid = (DWORD)m.wParam;
  if (m.message != kWatchProcess || list.size() >= kMaxWatched) return;
  if (std::any_of(list.begin(), list.end(), [&](const Watched& w) { return w.pid == pid; })) return;
  if (HANDLE process = OpenProcess(0, FALSE, pid)) list.push_back({process, pid, false});
}

// Takes the thread's messages into the list; false once WM_QUIT came.
bool TakeMessages(std::vector<Watched>& list) {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) return false;
    Add(list, m);
  }
  return true;
}

DWORD WINAPI SlideWatch(LPVOID) {
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  SetEvent(g_ready);
  std::vector<Watched> list;
  for (;;) {
    std::vector<HANDLE> handles;
    for (const Watched& w : list) handles.push_back(w.process);
    DWORD r = MsgWaitForMultipleObjects((DWORD)handles.size(), handles.data(), FALSE, INFINITE, QS_POSTMESSAGE);
    if (r == WAIT_FAILED) break;  // no device: nothing is left to watch
    size_t ended = r - WAIT_OBJECT_0;
    if (ended < list.size()) {
      if (list[ended].launch) LaunchEnded = 1;
      CloseHandle(list[ended].process);
      list.erase(list.begin() + (long)ended);
      SetTimer(AgentWnd, AgentTimer::WM_SlideGone, 0, nullptr);
      continue;
    }
    if (!TakeMessages(list)) break;
  }
  for (const Watched& w : list) CloseHandle(w.process);
  return 0;
}

}  // namespace

void StartSlideWatch() {
  g_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!g_ready) return;
  SlideWatchThread = CreateThread(nullptr, 0, SlideWatch, nullptr, 0, &SlideWatchTid);
  if (SlideWatchThread) WaitForSingleObject(g_ready, 1000);
  CloseHandle(g_ready);
  g_ready = nullptr;
  if (SlideWnd) WatchSlide(SlideWnd);
}

void StopSlideWatch() {
  if (!SlideWatchThread) return;
  PostThreadMessageW(SlideWatchTid, WM_QUIT, 0, 0);
  if (WaitForSingleObject(SlideWatchThread, 300) != WAIT_OBJECT_0) TerminateThread(SlideWatchThread, 0);
  CloseHandle(SlideWatchThread);
  SlideWatchThread = nullptr;
  SlideWatchTid = 0;
}

void WatchSlide(HWND slide) {
  DWORD pid = 0;
  if (!slide || !SlideWatchTid || !GetWindowThreadProcessId(slide, &pid) || !pid) return;
  PostThreadMessageW(SlideWatchTid, kWatchProcess, pid, 0);
}

void WatchLaunch(HANDLE process) {
  if (!process) return;
  if (!SlideWatchTid || !PostThreadMessageW(SlideWatchTid, kWatchLaunch, 0, (LPARAM)process)) CloseHandle(process);
}

bool SlideProcessAlive(HWND slide) {
  DWORD pid = 0;
  if (!slide || !GetWindowThreadProcessId(slide, &pid) || !pid) return false;
  HANDLE process = OpenProcess(0, FALSE, pid);
  if (!process) return false;
  bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}
