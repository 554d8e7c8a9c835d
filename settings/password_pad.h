// The settings program's password pad (SettingsScreen PasswordScreen): a new PIN typed
// twice, or the stored one typed once to turn the lock off. The result goes into
// Settings.SavedPassword and the Password Lock row; Save writes them.
#pragma once

#include "settings_common.h"

// The two keys of the bottom row that are no digits.
constexpr int kPwCancel = 10;
constexpr int kPwBackspace = 11;

void LoadPwGfx();
void UnloadPwGfx();
void ClearPwEntry();
bool PwMatchesFirst();
bool PwMatchesStored();
// One key 0..9, kPwCancel or kPwBackspace, from the stylus or a hardware key.
void PwPressed(int key);
void PwPenDown(int x, int y);
void PwReleased(int x, int y);
void PwKeyDown(UINT vk);
void PwReleasedKey(UINT vk);
void PasswordStep();
void ShakePwPad(const WCHAR* prompt);
void DrawPwPad(int offsetX);
// The key cell at a point of the grid (bottom row first), -1 outside it; the key a cell
// carries; the pad key of a hardware key (-1 for a key the pad ignores).
int PwCellAt(int x, int y);
int PwKeyOfCell(int cell);
int PwKeyOfVirtualKey(UINT vk);
