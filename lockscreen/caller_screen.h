// The call screens of the lock window: the incoming-call screen (name, number, label,
// picture, slider or buttons) and the dialing screen, their slide-in and slide-out, the
// phone keys they post to the agent, the call captions and the last-call toast. The
// screens never operate the telephone: every control posts a key to the agent.
#pragma once

#include "lock_common.h"

// ---- numbers (pure) ------------------------------------------------------------------------
// More than 3 characters, all of them of code 32..63 (digits, blank, + - ( ) * # ...).
int IsNumberLike(const WCHAR* text);
// The number reads "unknown" (first 7 characters, either case).
bool IsUnknownNumber(const WCHAR* number);
// Reduces number (capacity size) to its digits; ten digits, or the prefix's digits and ten
// more, become "+P (ddd) ddd-dddd". 1 when it formatted, 0 when only the digits are left.
int FormatCanonicalNumberWith(WCHAR* number, size_t size, DWORD prefix);
// The same on a 260-character number with the CanonicalPrefix option.
int FormatCanonicalNumber(WCHAR* number);
// Splits the phone's caller-ID text at its first CR LF: name before, number after.
void SplitCallerIdText(const WCHAR* text, WCHAR* name, WCHAR* number, size_t size);

// ---- the phone application's windows ---------------------------------------------------------
// The first child of parent (then its next siblings) whose class begins with the first
// `length` characters of cls, letters in either case; NULL when none does.
HWND FindPhoneChild(HWND parent, const WCHAR* cls, int length);

// ---- opening and closing ---------------------------------------------------------------------
void LoadCaller();
void LoadDialing(HWND phoneWindow);
void AwakeCallerID();
void StartCallerAnimation();
void CallerAnimation(bool fade);
void EndCallerAnimation(bool fade);
void EndCaller(bool animate);
void MakeBottomCurtain(int height);

// The caller lines into glyph slots 0 and 1: the name (word-wrapped, centred in the screen
// with CallerID 1 or 3, else left-aligned beside the picture) and the second line (one
// line; with wrapSecond and CallerID 1 or 3 measured within the screen as the name).
void RenderCallerLines(const WCHAR* name, const WCHAR* second, bool wrapSecond);
// The box the name is wrapped in: its width, height and DrawText format.
void CallerNameBox(BYTE callerID, bool pictureShown, int pictureWidth, int* width, int* height, UINT* format);

// ---- loaders ---------------------------------------------------------------------------------
void LoadCallButtons();
void LoadDialingButton();
void LoadButtonGfx(const WCHAR* fileName);
void LoadCallerPicture(const WCHAR* fileName);
void DrawCallerLine(const WCHAR* text);

// ---- live updates ----------------------------------------------------------------------------
void UpdateCallerNumber();
void UpdateCallerProperty();

// ---- drawing ---------------------------------------------------------------------------------
void DrawCallScreen(int alpha);
void DrawCallBackground(int alpha);

// ---- controls --------------------------------------------------------------------------------
void SendPhoneKey(UINT vk);
// Pen down on the incoming-call buttons (no slide to answer) and on the dialing screen's
// end button; pen up over the pressed control runs its action.
void TouchCallButtons();
void TouchDialingButton();
void CallButtonsReleased();
// The hardware keys of the two call screens (the key-down flags and their releases).
void CallerKeyDown(UINT vk);
void CallerKeyUp(UINT vk);

// ---- captions and the last-call toast --------------------------------------------------------
void RenderCallCaptions(const WCHAR* answerText, const WCHAR* endAnswerText, const WCHAR* endIgnoreText);
int GetLastElapsed(HWND phoneWindow);
void DrawLastCall(int alpha);
