// Op numbers of the hardware areas: display, power, input, sound and shell state. "->" is
// the reply; the daemon's side is phonesim/display.cpp, power.cpp, input.cpp, sound.cpp.
#pragma once

#include "ipc/wire.h"

namespace wire {

// display (0x06xx)
constexpr Op OpDisplayState = Op(0x0601);        // -> orientation surfaceEpoch panelPower(1 on, 4 off)
constexpr Op OpDisplayRotate = Op(0x0602);       // orientation -> result (DISP_CHANGE_*)
constexpr Op OpDisplayLoseSurface = Op(0x0603);  // -> new epoch
constexpr Op OpDisplayPanelPower = Op(0x0604);   // state (VideoPower*) -> ok
constexpr Op OpDisplayKeyGrab = Op(0x0605);      // on how(0 GX, 1 AllKeys) -> ok

// power (0x07xx)
constexpr Op OpPowerRequest = Op(0x0701);   // queueToken flags -> registration (0: refused)
constexpr Op OpPowerStop = Op(0x0702);      // registration -> ok
constexpr Op OpPowerSetState = Op(0x0703);  // name? flags options -> error
constexpr Op OpPowerGetState = Op(0x0704);  // -> name flags
constexpr Op OpPowerPolicy = Op(0x0705);    // message data -> ok
constexpr Op OpPowerStatus = Op(0x0706);    // -> ac percent
constexpr Op OpPowerIdleReset = Op(0x0707); // one-way
constexpr Op OpPowerCtl = Op(0x0708);       // str8 verb -> rc str8 text
constexpr Op OpPowerBattery = Op(0x0709);   // percent -> ok
// daemon -> program
constexpr Op OpPushPower = Op(0x0780);      // queueToken blob(message)

// input (0x08xx)
constexpr Op OpInputStylus = Op(0x0801);    // kind(0 down, 1 move, 2 up) x y -> hwnd it went to
constexpr Op OpInputKey = Op(0x0802);       // vk flags(KEYEVENTF_*) source(0 hardware, 1 keybd_event) -> hwnd
constexpr Op OpInputHookSet = Op(0x0803);   // on hookId -> err (the low-level keyboard hook)
constexpr Op OpInputHookDone = Op(0x0804);  // one-way: callId result (non-zero: swallowed)
// daemon -> the hook's program
constexpr Op OpPushKeyHook = Op(0x0880);    // callId hookId vk scan flags(LLKHF_*) time

// sound and shell state (0x09xx)
constexpr Op OpSoundPlay = Op(0x0901);       // path? flags -> ok durationMs
constexpr Op OpSoundBeep = Op(0x0902);       // type -> ok
constexpr Op OpSoundGetVolume = Op(0x0903);  // -> volume
constexpr Op OpSoundSetVolume = Op(0x0904);  // volume -> ok
constexpr Op OpSoundLed = Op(0x0905);        // led offOnBlink total on off -> ok
constexpr Op OpShellFullScreen = Op(0x0906); // hwnd state -> error (0 ok)
constexpr Op OpSoundAttachPlayer = Op(0x0907);  // the desktop window's audio wants the sounds -> ok
constexpr Op OpSoundProfileGet = Op(0x0909);  // -> u32 type
constexpr Op OpSoundProfileSet = Op(0x090A);  // u32 type -> ok
constexpr Op OpSoundCtl = Op(0x090B);         // `phonesim ctl sound ...`: u32 argc, argc x str8 -> i32 rc, str8 text
constexpr Op OpShellEmergencyList = Op(0x090C);  // -> u32 n, n x text
constexpr Op OpShellEmergencyCtl = Op(0x090D);   // `phonesim ctl emergency ...`: as OpSoundCtl
// daemon -> the desktop window
constexpr Op OpPushSoundPlay = Op(0x0980);   // str8 hostPath (empty: stop) loop

}  // namespace wire
