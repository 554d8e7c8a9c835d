// Op numbers of the core areas (windows, processes, events, clock, control). Payloads are
// listed in phonesim/README.md; "->" is the reply.
#pragma once

#include "ipc/wire.h"

namespace wire {

// windows and messages (0x01xx)
constexpr Op OpWinCreate = Op(0x0101);      // tid cls title style exstyle x y w h parent -> hwnd
constexpr Op OpWinDestroy = Op(0x0102);     // tid hwnd -> ok, inline notifies
constexpr Op OpWinFind = Op(0x0103);        // cls? title? -> hwnd
constexpr Op OpWinInfo = Op(0x0104);        // hwnd -> exists pid tid cls title style exstyle visible enabled rect parent
constexpr Op OpWinShow = Op(0x0105);        // tid hwnd cmd -> wasVisible, inline notifies
constexpr Op OpWinEnable = Op(0x0106);      // hwnd enable -> wasDisabled
constexpr Op OpWinSetText = Op(0x0107);     // hwnd text -> ok
constexpr Op OpWinSetPos = Op(0x0108);      // tid hwnd after x y cx cy flags -> ok, inline notifies
constexpr Op OpWinSetLong = Op(0x0109);     // tid hwnd index value -> ok old, inline notifies
constexpr Op OpWinForeground = Op(0x010A);  // -> hwnd
constexpr Op OpWinSetForeground = Op(0x010B);  // tid hwnd -> ok, inline notifies
constexpr Op OpWinFocus = Op(0x010C);       // -> hwnd
constexpr Op OpWinSetFocus = Op(0x010D);    // tid hwnd -> old, inline notifies
constexpr Op OpWinEnum = Op(0x010E);        // -> n hwnd...
constexpr Op OpWinPost = Op(0x010F);        // hwnd msg wp lp -> ok (one way when the state page knows the window)
constexpr Op OpWinSend = Op(0x0110);        // hwnd msg wp lp -> delivered result
constexpr Op OpWinSendDone = Op(0x0111);    // one-way: sendId result
constexpr Op OpWinDesktop = Op(0x0112);     // -> hwnd
constexpr Op OpWinList = Op(0x0113);        // -> n (hwnd cls title visible foreground pid)...
constexpr Op OpMsgBoxBegin = Op(0x0114);    // hwnd title text type -> answer holdMs
constexpr Op OpMsgBoxEnd = Op(0x0115);      // hwnd answer how -> ok
constexpr Op OpMsgBoxAnswer = Op(0x0116);   // ctl: button -> applied-to-open-box
constexpr Op OpWinInvalidate = Op(0x0117);  // hwnd -> ok (the owner gets a paint)
constexpr Op OpWinRegisterMsg = Op(0x0118); // name -> message number 0xC000..0xFFFF
constexpr Op OpWinRelative = Op(0x0119);    // hwnd cmd (GW_*) -> hwnd (0: none)
constexpr Op OpWinCapture = Op(0x011A);     // tid action(0 get, 1 set, 2 release) hwnd -> old, inline notifies
constexpr Op OpWinSubclass = Op(0x0120);    // hwnd action(1 put on, 2 take off) entry -> err
constexpr Op OpWinSubclassCall = Op(0x0121);   // hwnd msg wp lp -> handled result (the owner's message)
constexpr Op OpWinSubclassBelow = Op(0x0122);  // hwnd entry msg wp lp -> handled result (CallWindowProc)
constexpr Op OpWinSubclassDone = Op(0x0123);   // one-way: callId handled result
// daemon -> program
constexpr Op OpPushPost = Op(0x0180);    // hwnd msg wp lp
constexpr Op OpPushSend = Op(0x0181);    // (id = sendId, 0: no answer wanted) hwnd msg wp lp
constexpr Op OpPushMsgBox = Op(0x0182);  // hwnd answer
constexpr Op OpPushSubclassCall = Op(0x0183);  // callId hwnd msg wp lp entry (0: the window's own procedure)
constexpr Op OpPushSubclassed = Op(0x0184);    // hwnd on (another program subclassed the window)

// processes (0x03xx)
constexpr Op OpProcSpawn = Op(0x0301);     // cePath args nShow -> pid (0: failed) error
constexpr Op OpProcKill = Op(0x0302);      // pid code -> ok
constexpr Op OpProcInfo = Op(0x0303);      // pid -> known alive exitCode
constexpr Op OpProcList = Op(0x0304);      // -> n (pid parent exeName cePath)...

// events and waits (0x04xx)
constexpr Op OpEventOpen = Op(0x0401);     // name manual initial -> id existed
constexpr Op OpEventModify = Op(0x0402);   // id func -> ok
constexpr Op OpWaitAdd = Op(0x0403);       // kind id waitId -> firedNow reason exists
constexpr Op OpWaitCancel = Op(0x0404);    // waitId -> firedAlready reason
constexpr Op OpWaitRefund = Op(0x0405);    // one-way: kind id (a set signal taken but not used)
constexpr Op OpPushWaitFired = Op(0x0480); // waitId reason

// clock (0x05xx)
constexpr Op OpClockAdvance = Op(0x0501);  // ms -> ok
constexpr Op OpClockSetLocal = Op(0x0502); // i64 local ms since 1970 -> ok
constexpr Op OpClockSetSystem = Op(0x0503);  // i64 UTC ms since 1970 -> ok

// control (0x0Fxx)
constexpr Op OpCtlStop = Op(0x0F01);       // -> ok (the daemon ends after replying)
constexpr Op OpCtlPing = Op(0x0F02);       // -> pid of the daemon
constexpr Op OpCtlLog = Op(0x0F03);        // one line for events.log -> ok

// Remote waitable kinds (ce::KObject::RemoteKind).
enum RemoteKind : uint32_t { RemoteEvent = 1, RemoteProcess = 2 };
// Why a wait was released. FireLost never crosses the wire: the program's own mark for a
// wait whose device went away (the wait fails).
enum FireReason : uint8_t { FireSet = 1, FirePulse = 2, FireExit = 3, FireGone = 4, FireLost = 5 };

}  // namespace wire
