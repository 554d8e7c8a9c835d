// The notification popups over the lock screen: the active reminder, the newest unread
// message of a store, the open tasks and the latest missed calls, each in one box
// (ptbox.png, stretched to its text) with the kind's icon on its corner and one fade; the
// taps on the unread icons that open them, the long press that dismisses them, and the
// closers that return every overlay to the plain lock screen.
#pragma once

#include <string>

#include "lock_common.h"

// Openers, each true when its popup opened (the source is there).
bool LoadNtGfx();
bool LoadMsgGfx(const WCHAR* exportKey);
bool LoadTaskGfx();
bool LoadMissedCallGfx(DWORD count);
void UnloadNtGfx();
void UnloadMsgGfx();
void UnloadTaskGfx();
void UnloadMissedCallGfx();
// Makes BoxImg `height` rows high: its middle row repeated between its halves.
void StretchPtBox(int height);
// The popup layer of a frame.
void DrawPopup(int alpha);

// A tap on the unread icon of a kind (UnreadKind).
void UnreadAction(int kind);
// A pen down on an open popup's box (true when it hit), and the pen up that dismisses it
// after a long press.
bool TouchPopupBox();
void DismissNotify();
// The shell's notification of the message popup's store taken away; true when it was.
bool RemoveNotification();
// Closes the shell's notification bubble.
void DismissBubble();
// Asks the agent to mark the newest unread message of the type (2 SMS, 4 e-mail) read.
void RequestMarkRead(BYTE type);

// Closers: each returns its own screen to the plain lock screen (nothing otherwise);
// AllToNormal closes every overlay.
void Notify2Normal();
void Msg2Normal();
void Task2Normal();
void MissedCall2Normal();
void AllToNormal();

// The number of the shell's newest notification of a class (the name of the first
// subkey of its key); false when there is none.
bool FirstNotificationId(const WCHAR* classId, DWORD* id);

// ---- texts of the popups (pure) ----------------------------------------------------------
// The reminder's first line: its time, else its location, or "time\r\n(location)".
std::u16string ReminderFirstLine(const WCHAR* time, const WCHAR* location);
// A DueDate of the task export that means "no due date" (either word of the marker).
bool IsNoDueDate(const FILETIME& due);
// The caller of a call-log record: "name label", the name, the number, else `unknown`.
std::u16string MissedCallCaller(const WCHAR* name, const WCHAR* label, const WCHAR* number, const WCHAR* unknown);
// Which day a call was on, from its local OLE date and today's at 00:00: 0 today,
// 1 yesterday, 2 older.
int CallDayOf(double callDate, double today);
