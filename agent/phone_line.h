// The phone line: the TAPI line monitor, the call flags, the take-over of the phone's
// incoming-call window for the lock screen's caller screen, the phone keys, emergency
// dialling and the keypad tones.
#pragma once

#include <vector>

#include "agent_globals.h"

// ---- the phone line's state (main thread; the flags Incoming, Dialing, Talking and
// CallWaiting are in agent_globals.h) ----
struct LineRecord {
  DWORD line;        // word 0: the line handle of CurrentLine (set by MakePhoneCall's lineOpen)
  DWORD voice;       // word 1: media modes & LINEMEDIAMODE_INTERACTIVEVOICE
  DWORD apiVersion;  // word 2
  DWORD addresses;   // word 3
  DWORD device;      // word 4
};
static_assert(sizeof(LineRecord) == 20, "a line record is 20 bytes");

extern HLINEAPP LineApp;
extern HLINE* LineHandles;
extern LineRecord* LineInfo;
extern DWORD LineDeviceCount;
extern LineRecord CurrentLine;
extern HCALL CurrentCall;
extern LONG CallRequestId;
extern HCALL OfferedCall;
extern HCALL ActiveCalls[2];
extern BYTE CallerState;  // 1 CallerLocked, 2 CallerUnlocked, 3 CallerWaiting, 4 CallerDialing
extern BYTE EndAndAnswer, DialKeyPressed, ReturnToLock;
extern HWND IncomingWnd, IncomingMenuWorker, PhoneDialog, IncomingSkin;

constexpr BYTE CallerLocked = 1, CallerUnlocked = 2, CallerWaiting = 3, CallerDialing = 4;

// ---- the call-state machine ----
// What one line callback decides, as a pure function of the flags and the event, so the
// whole sequence of a call can be checked as a table. The shell (LineCallback) carries
// the actions out in this order: the posts in `posts` in order, then the rest.
struct CallFlags {
  BYTE incoming = 0, dialing = 0, talking = 0, callWaiting = 0, endAndAnswer = 0, callerPosted = 0;
  HCALL activeCalls[2] = {0, 0};
  HCALL offeredCall = 0;
};

struct CallContext {
  bool voice = true;               // the call's media mode has a voice bit (IsVoiceCall)
  HCALL currentCall = 0;           // the agent's own (emergency) call
  bool inCallVolumeControl = false;
  bool deviceLock = false;
};

enum class PostTarget { Slide, Agent };
struct CallPost {
  PostTarget to;
  UINT msg;
  WPARAM wParam;
  bool operator==(const CallPost& o) const { return to == o.to && msg == o.msg && wParam == o.wParam; }
};

struct CallStep {
  std::vector<CallPost> posts;
  bool killUnknownTimer = false;
  bool armUnknownTimer = false;
  bool powerOn = false;
  bool hideSlide = false;  // an incoming call over the device lock
  bool keyHookOff = false;
  bool turnOnHookLater = false;
  bool reinitialize = false;  // TAPI_ReInitialize in 100 ms
  bool callEnded = false;     // CallEndTick := now
  bool closeLine = false;     // CurrentLineClose
};

CallStep CallStateStep(CallFlags& f, HCALL call, DWORD state, const CallContext& ctx);
// LINE_REPLY: a failed reply to the agent's own lineMakeCall closes its call and line.
bool ReplyClosesLine(LONG callRequestId, DWORD_PTR requestId, DWORD_PTR result);
// CallerState for a caller ID that has come: waiting (a second call during one), else
// locked or unlocked as the phone is.
struct CallerSituation {
  bool callWaiting = false;
  bool locked = false;
};
BYTE CallerKind(CallerSituation now);

// ---- the line monitor ----
// True when `size` bytes at `offset` lie inside a record of `recordSize` bytes (both
// fields come from the telephony service, so the check cannot wrap).
bool InsideRecord(size_t recordSize, DWORD offset, DWORD size);
// The text of `size` bytes at `offset` of a TAPI record, at most `max` units up to its
// NUL; empty when the field does not lie inside `buf`.
std::u16string InfoText(const std::vector<uint8_t>& buf, DWORD size, DWORD offset, size_t max);
void TAPI_Initialize();
void TAPI_Shutdown();
// Any line of the monitor is open.
bool LineMonitorOpen();
// Timer TAPI_ReInitialize: shuts the monitor down and starts it again; when no line
// opens, tries again a few times and then logs that it gave up.
void ReInitializeLine();
LONG GetLineInfo(DWORD device, LineRecord* record);
void CALLBACK LineCallback(DWORD hDevice, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                           DWORD_PTR param3);
bool IsVoiceCall(HCALL call);
void PostTapiMsg(UINT msg);
void CurrentLineClose();
void MakePhoneCall(const WCHAR* number);

// ---- the caller screen and the phone's windows ----
void RunCaller(int shown);
bool IsSystemLocked();
void OnPhoneIncoming(WPARAM wParam, LPARAM lParam);
void OnCallChanged(WPARAM wParam, LPARAM lParam);
void OnDialing(WPARAM wParam, LPARAM lParam);
void OnUnknownCallerTimer();
void FindIncomingMenuWorker();
void FindIncomingSkin();
void RestoreIncomingSkin();
bool FindPhoneDialog();
bool PhoneDialogKnown();
void TurnOnHookLater();

// ---- keys and tones ----
void PhoneKey(WPARAM vk);
void SoftKeyCommand(WPARAM id);
void PressDialogKey(WPARAM vk);
void PlayDtmfKey(WPARAM key);
// The frequency pair of a keypad key; false for keys that play nothing.
bool DtmfFrequencies(WPARAM key, DWORD* low, DWORD* high);
// 0 once the tone has played; -1 when the output cannot be opened; -2 when a step of the
// playback failed or WOM_DONE did not come in time (the output is closed either way).
int PlayDtmf(DWORD low, DWORD high);
void CALLBACK DtmfWaveProc(HWAVEOUT hwo, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// Puts the phone line's state back to its start (tests).
void ResetPhoneLineState();
