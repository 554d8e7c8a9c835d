// The theme workers' threads. Each loop runs on its own thread and touches only its
// events and the jobs' shared values (theme_jobs.h); the window thread starts and stops
// them.
#include "theme_workers.h"

#include "theme_jobs.h"

bool CreateThemeEvents(HANDLE events[2]) {
  events[0] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  events[1] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (events[0] && events[1]) return true;
  CloseThemeEvents(events);
  return false;
}

void CloseThemeEvents(HANDLE events[2]) {
  for (int i = 0; i < 2; i++) {
    if (events[i]) CloseHandle(events[i]);
    events[i] = nullptr;
  }
}

// The wait of both workers: start runs the job, quit or a failed wait ends the thread.
// The start event is taken (reset) when the worker wakes for it, so a start set while
// the worker was still on its way to the wait is not lost.
static DWORD RunWorker(HANDLE* events, const WCHAR* name, void (*job)()) {
  for (;;) {
    DWORD rc = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (rc == WAIT_OBJECT_0 + 1) {
      DebugLog(u"Quit: %s", name);
      return 0;
    }
    if (rc == WAIT_FAILED) {
      LogPrint(u"Error: %s", name);
      return 1;
    }
    if (rc == WAIT_OBJECT_0) {
      ResetEvent(events[0]);
      DebugLog(u"Start: %s", name);
      job();
    }
  }
}

static DWORD WINAPI SaveThemeEvent(LPVOID events) {
  return RunWorker(static_cast<HANDLE*>(events), u"SaveThemeEvent", SaveThemeJob);
}

static DWORD WINAPI LoadThemeEvent(LPVOID events) {
  return RunWorker(static_cast<HANDLE*>(events), u"LoadThemeEvent", LoadThemeJob);
}

static HRESULT StartWorker(HANDLE events[2], HANDLE* thread, LPTHREAD_START_ROUTINE routine, const WCHAR* name) {
  *thread = CreateThread(nullptr, 0, routine, events, 0, nullptr);
  if (*thread) return S_OK;
  DebugLog(u"Error: %s", name);
  return E_FAIL;
}

HRESULT StartSaveThemeEvent(HANDLE events[2], HANDLE* thread) {
  return StartWorker(events, thread, SaveThemeEvent, u"StartSaveThemeEvent");
}

HRESULT StartLoadThemeEvent(HANDLE events[2], HANDLE* thread) {
  return StartWorker(events, thread, LoadThemeEvent, u"StartLoadThemeEvent");
}

void StopThemeThread(HANDLE events[2], HANDLE* thread) {
  if (!*thread) return;
  PulseEvent(events[1]);
  if (WaitForSingleObject(*thread, 500) != WAIT_OBJECT_0) TerminateThread(*thread, 0);
  CloseHandle(*thread);
  *thread = nullptr;
}
