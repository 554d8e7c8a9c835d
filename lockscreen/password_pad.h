// The password pad: when a PIN is due, the slide to unlock opens a keypad with a title,
// four digit boxes and a 3 x 4 key grid. Four right digits unlock; a wrong fourth digit
// shakes the boxes, tints the upper part red and asks again. The pad also leads to the
// emergency-call pad and back to the lock screen. The typed digits are never logged.
#pragma once

#include "animations.h"
#include "lock_common.h"
#include "pin_record.h"

// ---- pure parts (no globals; the tests drive them) ----------------------------------------

// The index (0..11, bottom-left key first, row by row upwards) of the key under (x, y) in
// a grid of 3 x 4 keys of keyW x keyH whose left edge is left and whose bottom row starts
// at padKeyY; -1 outside the grid. Every key's rectangle is half-open.
int PadKeyIndexAt(int x, int y, int left, int padKeyY, int keyW, int keyH);

enum PadKeyResult : BYTE {
  PadKeyNothing,    // ignored (four digits already typed)
  PadKeyTyped,      // a digit stored or removed, the entry changed
  PadKeyLeave,      // cancel: back to the lock screen without unlocking
  PadKeyEmergency,  // to the emergency-call pad
  PadKeyRight,      // the fourth digit completed the PIN of saved
  PadKeyWrong,      // the fourth digit completed something else; the entry is still full
};

// One key value (0..9 digits, 10 emergency, 11 cancel, 13 back; any other value is stored
// as a character that matches no digit) applied to the four-slot entry. A back key held
// long (longPress) clears every slot; a short one removes the last digit.
PadKeyResult PadKeyStep(BYTE entry[PIN_DIGITS], BYTE key, bool longPress, const PinRecord& saved);

// The pad value of a hardware key released on the pad: digits and the numeric pad give
// 0..9, VK_CANCEL, VK_BACK and VK_CLEAR give 11, VK_TSTAR and VK_TPOUND pass unchanged;
// -1 for every other key.
int PadReleasedKeyValue(UINT vk);
// The pad value of a phone key pressed on the pad: VK_TEND the bottom-right key's current
// value, VK_TTALK the emergency key; -1 for every other key.
int PadPhoneKeyValue(UINT vk, BYTE bottomRightValue);

// The pad's type sizes from the screen height and its images' sizes: the key labels'
// font, the title's font and the gap above and below the title.
struct PadFonts {
  int keyFontSize;
  BYTE titleSize;
  BYTE gap;
};
PadFonts ComputePadFonts(int screenHeight, int keyW, int keyH, int boxH);

// Where the pad's rows go on a screen of screenHeight under a status bar of topBarHeight:
// the title (titleH high) a gap below the bar, the digit boxes (boxH) a gap below the
// title, and the four key rows from the bottom edge up. The rows are as high as the key
// image (keyH) where that leaves a gap under the boxes, and lower where the screen is too
// low for that (landscape): title, boxes and keys never overlap.
struct PadMetrics {
  int titleY;
  int boxY;
  int keyH;     // height of each key row, at most keyH
  int padKeyY;  // y of the bottom row
};
PadMetrics ComputePadMetrics(int screenHeight, int topBarHeight, int gap, int titleH, int boxH, int keyH);

// ---- the pad on the lock window ---------------------------------------------------------------

void LoadPasswordGfx();
// Sizes the loaded pad for the current screen: type, title, key rows and curtain. Runs when
// the pad loads and after every rotation while it is up.
void LayoutPasswordPad();
void LoadPasswordKeysGfx();
// The labels of the emergency and cancel keys, in the slots their key values name.
void LoadSpecialKeyLabels();
// Renders a key's label in the pads' font, colour and shadow into its glyph slot.
void RenderKeyLabel(Surface& slot, int fontHeight, const WCHAR* text, UINT format, int width, int height);
void UnloadPasswordGfx();
void ClearPasswordEntry();
void PasswordKey(BYTE keyValue);
void CheckPassword();
void WrongPassword(const WCHAR* titleText);
// Leaves the password or emergency pad for a call.
void LeavePad(UnlockSlide how);
// Gives the shared glyph slots back to the clock and returns to the lock screen.
void RestoreClock();

void DrawPadScreen(int dx, int alpha, int backgroundAlpha);
// One paced frame of the pad screen with the pad moved by dx (the shake, the slides).
void PadFrame(int dx);
void DrawPasswordPad(int x0, int dx, int alpha, int labelAlpha);
void DrawPadTitle(const WCHAR* text, int extraHeight, int weight);
void DrawPadStatus(const WCHAR* text);

// The key grid's index under the pen (PenX, PenY) for the current pad, or -1.
int PadKeyUnderPen();

// Input on the password pad: pen down and up over the key grid, and the hardware keys
// (phone keys at key down, digits and back keys at key up).
void PasswordPadPenDown();
void PasswordPadPenUp();
void PasswordPadKeyDown(UINT vk);
void PasswordPadKeyUp(UINT vk);
