// The thumbnail worker's life: its start and quit events, the thread, starting a pass,
// stopping a running pass and the end at exit. The worker and the window thread share
// the picture list and the grid surface: the window thread changes them in place only
// after StopDrawThumbnail has seen the pass end, and while a pass runs it only reads the
// grid to draw it. A pass holds its own references to what it draws (thumbnail_grid.h),
// so a pass that will not stop keeps its list and grid alive while new ones are built.
//
// The handshake, all on seq_cst atomics: a pass runs only with PassRunning set and
// PassAbort clear, and the worker sets PassRunning before it reads PassAbort, while
// StopDrawThumbnail sets PassAbort before it reads PassRunning; so either the pass never
// starts or the stop waits for it. PassAbort is set by whoever stops a pass and cleared
// only by StartThumbnailPass. Quit is sticky (ThumbQuit and a set event), and the thread
// is always joined, never terminated.
#pragma once

#include "chooser_common.h"

// Creates the two events and the thread; false (logged "Error: StartThumbnailEvent")
// when the thread cannot be made.
bool StartThumbnailWorker();
// Asks for a pass of the current list; a request made while a pass runs gives one more
// pass afterwards instead of being lost.
void StartThumbnailPass();
// Aborts a running pass and waits until the worker has left it, 300 ms at a time up to
// 20 times. True when the pass has ended (the list and the grid are then the window
// thread's alone); false, logged, when it is still inside a decode after 6 s.
bool StopDrawThumbnail();
// The end at exit: quit, abort, join (a 500 ms wait, then a logged wait without limit),
// and the handles closed. Safe to call when the worker never started.
void EndThumbnailWorker();
// What the pass checks after each picture.
bool PassShouldStop();

// The worker thread's procedure; its argument is the {start, quit} event pair.
DWORD WINAPI DrawThumbnailEvent(LPVOID events);
// The pass the worker runs (DrawThumbnailPass); the tests put their own in its place.
extern void (*ThumbnailPassProc)();
