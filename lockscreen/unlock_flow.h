// Locking and unlocking: the lock sequence and its report to the agent, the unlock request
// with the PIN rule, the unlock with its choice of what to open, the screen-off and
// power-off requests, the end actions of the call slider and the phone-state tests.
#pragma once

#include "lock_common.h"

void FadeInStart(bool fade);
void UnlockRequest(bool fromAgent);
// How an unlock goes: with the unlock sound and the slide out, and whether the agent asked
// for it (then no target the user chose is opened).
struct UnlockWay {
  bool animate = true;
  bool fromAgent = false;
};
bool Unlock(UnlockWay how);
bool RunUnlockEXE();
void ScreenOff(bool blank);
void ShutDownNow();
void PowerOff();
void AnswerCall();
void AnswerAtEnd();
void AnswerAtStart();
void IgnoreAtEnd();
void SetSlideForeground();
bool IsIncomingCall();
bool IsSlideToAnswer();
bool IsTalking();
bool IsDialing();
void MuteRing();
// Closes the volume overlay; while the phone is locked the lock screen comes back.
void CloseVolumeOverlay();

// Slide to answer: Slide2Answer 2 for every offered call, any other non-zero value only for
// a call that came while locked; never for a waiting call or the dialing screen.
bool SlideToAnswerFor(BYTE slide2Answer, BYTE callerState);
