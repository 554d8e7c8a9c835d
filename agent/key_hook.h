// The low-level keyboard hook: the hardware volume keys, while the lock screen is not in
// front, become a request to the lock screen to open its volume control.
#pragma once

#include "agent_globals.h"

void SetKeyHook(int on);
LRESULT CALLBACK KeyHookProc(int code, WPARAM wParam, LPARAM lParam);
// A program that keeps the volume keys for itself (a camera, the FM radio) has a window.
bool CameraIsRunning();

// The hook's decision for one key event, as a pure function of the key and the state.
struct KeyFacts {
  bool volumeControl = false;       // the VolumeControl setting
  bool cameraRunning = false;       // asked only for the volume keys
  bool volumeControlShown = false;  // the lock screen's volume control is open
  bool slideInFront = false;        // the lock screen is the foreground window
  DWORD lastKey = 0;
  bool swallowPending = false;
};
struct KeyStep {
  bool swallow = false;
  bool openVolumeControl = false;  // SendToSlide(WM_VolumeControl, 1)
  DWORD lastKey = 0;               // the new LastKey and KeySwallowPending
  bool swallowPending = false;
};
KeyStep DecideKey(DWORD vk, const KeyFacts& facts);
