// The lock screen's entry: one instance per device, the start-up sequence that brings up
// the full-screen window, and the skin images every frame needs.
#pragma once

#include "lock_common.h"

int LockWinMain(HINSTANCE instance, const WCHAR* commandLine);
bool InitLockInstance(HINSTANCE instance);
void RegisterLockClass(HINSTANCE instance);
bool CheckInstallLocation();
void StartVigil2();
void LoadLockGfx();
// arrows.png into ArrowsImg; a visible stand-in knob when it cannot be decoded.
void LoadKnobImage();
bool IsClockFolder(const WCHAR* folder);

// What a second start asks of the running lock screen.
enum SecondStart { SecondStartActivate, SecondStartVolume, SecondStartPowerOff };
// Flags are case-insensitive prefixes of the whole command line.
SecondStart ClassifySecondStart(const WCHAR* commandLine);
bool StartsHidden(const WCHAR* commandLine);
// Posts the second start's request to the running window.
void ForwardToRunning(HWND running, const WCHAR* commandLine);
