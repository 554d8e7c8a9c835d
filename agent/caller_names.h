// The caller's name and number for the lock screen's caller screen, the SIM phonebook
// cache, the phone program's title and the search for its incoming-call window.
#pragma once

#include "agent_globals.h"

constexpr int kSimSlots = 255;
constexpr int kSimTextChars = 30;
constexpr int kIncomingTitleCount = 46;

extern WCHAR PhoneTitle[MAX_PATH];
extern WCHAR SimNames[kSimSlots][kSimTextChars + 1];
extern WCHAR SimNumbers[kSimSlots][kSimTextChars + 1];
extern DWORD SimCount;
extern HSIM SimHandle;
extern const WCHAR* const IncomingTitles[kIncomingTitleCount];

void GetPhoneTitle();
HWND FindIncomingWnd();
// FindIncomingWnd with the window search given (tests): `find` looks a "Dialog" window
// up by its exact title. Updates `incomingText` (and the registry) as FindIncomingWnd does.
typedef HWND (*DialogFinder)(const WCHAR* title);
HWND FindIncomingWndWith(DialogFinder find, WCHAR* incomingText);
bool CheckNumeric(const WCHAR* number);
void LookupCallerName(HWND window, const WCHAR* number);
void LoadSimPhonebook();
void CALLBACK SimCallback(DWORD code, const void* data, DWORD size, DWORD param);
// IncomingName := the name of the first cached SIM entry with exactly this number.
bool SimNameLookup(const WCHAR* number);
void CloseSim();
// The exports to the lock screen (HKCU Software\Kelo\Tovi).
void SetIncomingName(const WCHAR* name);
void SetIncomingNumber(const WCHAR* number);
// Drops the PIM object and the SIM cache (tests).
void ResetCallerNames();
