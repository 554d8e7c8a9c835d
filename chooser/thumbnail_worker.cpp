// The thumbnail worker thread and its handshake with the window thread (see the header).
// StartThumbnailWorker, StartThumbnailPass, StopDrawThumbnail and EndThumbnailWorker run
// on the window thread; DrawThumbnailEvent is the worker. Changes ThumbEvents,
// ThumbThread, PassRunning, PassAbort and ThumbQuit.
#include "thumbnail_worker.h"

#include "chooser_globals.h"
#include "thumbnail_grid.h"

void (*ThumbnailPassProc)() = DrawThumbnailPass;

bool PassShouldStop() { return PassAbort.load() || ThumbQuit.load(); }

DWORD WINAPI DrawThumbnailEvent(LPVOID param) {
  HANDLE* events = static_cast<HANDLE*>(param);
  for (;;) {
    DWORD r = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1 || ThumbQuit.load()) return 0;
    if (r != WAIT_OBJECT_0) {
      LogPrint(u"Error: DrawThumbnailEvent");
      return 0;
    }
    // Reset before the pass, so a request made during it stays set for the next one.
    ResetEvent(events[0]);
    PassRunning.store(true);
    if (!PassShouldStop()) ThumbnailPassProc();
    PassRunning.store(false);
  }
}

bool StartThumbnailWorker() {
  ThumbQuit.store(false);
  PassAbort.store(false);
  ThumbEvents[0] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ThumbEvents[1] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ThumbEvents[0] && ThumbEvents[1])
    ThumbThread = CreateThread(nullptr, 0, DrawThumbnailEvent, ThumbEvents, 0, nullptr);
  if (!ThumbThread) {
    LogPrint(u"Error: StartThumbnailEvent");
    return false;
  }
  return true;
}

void StartThumbnailPass() {
  if (!ThumbEvents[0]) return;
  PassAbort.store(false);
  SetEvent(ThumbEvents[0]);
}

bool StopDrawThumbnail() {
  PassAbort.store(true);
  for (int tries = 0; PassRunning.load(); tries++) {
    if (tries == 20) {
      LogPrint(u"thumbnail pass still running after 6 s");
      return false;
    }
    Sleep(300);
  }
  return true;
}

void EndThumbnailWorker() {
  ThumbQuit.store(true);
  PassAbort.store(true);
  if (ThumbThread) {
    SetEvent(ThumbEvents[1]);
    DWORD start = GetTickCount();
    if (WaitForSingleObject(ThumbThread, 500) == WAIT_TIMEOUT) {
      LogPrint(u"thumbnail worker still busy after 500 ms");
      WaitForSingleObject(ThumbThread, INFINITE);
    }
    DebugLog(u"thumbnail worker joined (%d ms)", (int)(GetTickCount() - start));
    CloseHandle(ThumbThread);
    ThumbThread = nullptr;
  }
  for (HANDLE& e : ThumbEvents) {
    if (e) CloseHandle(e);
    e = nullptr;
  }
}
