// The busy-SMS prompt: after a call the user turned away, a box "Send a busy SMS?" with
// Send and Cancel, over the lock screen or over a dimmed picture of the program in front.
// Send starts the messaging program with the caller's number and the busy text; the
// prompt closes by itself after 12 seconds.
#pragma once

#include <string>

#include "lock_common.h"

// ---- pure parts ------------------------------------------------------------------------------
// The messaging program's parameters: -service "SMS" -to "<number>" -body "<body>", with
// every double quote left out of the values so each stays one argument. Nothing is cut.
std::u16string BusySmsCommandLine(const WCHAR* number, const WCHAR* body);

// ---- the prompt on the lock window ---------------------------------------------------------------
// Opens the prompt in ScreenPt or ScreenPtOverApp; true when it opened.
bool LoadPtGfx(BYTE state);
void UnloadPtGfx(bool restoreWallpaper);
void Pt2Normal();
void SendBusySms();
// PT_TIMEOUT_TIMER: the prompt closes (over another program, that program gets the front).
void PtTimeout();
// The two buttons on the popup layer.
void DrawPtButtons(int alpha);
