// Small routines shared by the programs: layout scaling for high-resolution screens, the
// screen's capabilities and orientation, turning arrow keys and stylus points between the
// layout's orientation and the display's, the frame timer, temperatures, key=value fields,
// time conversions, the weather-code table and white-space trimming.
#pragma once

#include "cetypes.h"

// 1 on a screen of 192 dpi or more (layout metrics are then doubled), else 0.
extern BYTE ScaleShift;
// Sets ScaleShift from the screen; each program calls it once before it lays anything out.
void InitScaleShift();
inline int ScaleForDisplay(int n) { return n << ScaleShift; }

// The orientation the program's layout follows, the display's current one (0, 1, 2, 4),
// and the program's current screen size: what the turning routines read.
extern int StartAngle;
extern int CurAngle;
extern int sysWidth;
extern int sysHeight;
// The program's main window (the frame timer's window); set when it is created.
extern HWND ProgramWindow;

int GetScreenCaps(int index);        // -1 when there is no screen DC
int GetScreenAngle();                // logs "Angle=%d" when DebugOn
int GetDisplayOrientation();         // the same without the log
void RotateArrowKey(UINT* key);
void RotatePoint(int* x, int* y);

// The screen timer of the program's window (a constant, not a macro, so the windows'
// own timer names in the protocol header stay usable).
constexpr UINT_PTR kScreenTimerId = 1029;
void SetScreenTimer();

int CelsiusToFahrenheit(double c);
int FahrenheitToCelsius(double f);

// Fields of "key=value;key=value" texts. out holds 31 characters.
int FindIntField(const WCHAR* text, const WCHAR* key);
void FindTextField(const WCHAR* text, const WCHAR* key, WCHAR* out);

typedef double DATE;
void CopyFileTime(const FILETIME* src, FILETIME* dst);
BOOL VariantTimeToFileTime(DATE date, FILETIME* fileTime);
DATE FileTimeToVariantTime(const FILETIME* fileTime);

int MapWeatherCode(int code);
bool IsSmartphone();
// Removes white space at both ends in place; null gives null.
WCHAR* TrimSpaces(WCHAR* text);
