// The lock screen's transitions (blocking loops of whole frames, at least 50 ms each), the
// charging battery view drawn as the background, and the slider caption with its
// pre-rendered highlight frames.
#pragma once

#include "lock_common.h"

// How the widgets slide out at an unlock: the wallpaper fades with them or stays, in 4
// frames when fast, else 6.
struct UnlockSlide {
  bool fadeWallpaper = false;
  bool fast = false;
};
void AnimateUnlock(UnlockSlide how);
void AnimateFadeIn(bool fromBlack);
void AnimateToPassword(bool fadeWallpaper);
void AnimateFromPassword(bool fadeWallpaper);
void AnimateBattery(int alpha);
void SetSliderText(const WCHAR* text);
void BuildHighlightFrames();
void SetUnlockSlider();
void SetViewSlider(BYTE target);
void ResetMissedCallCount();
// Waits so that a frame started at startTick takes at least 50 ms.
void PaceFrame(DWORD startTick);
