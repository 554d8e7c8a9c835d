// The newest unread message of a message store: exported for the lock screen's preview
// (the keys SMS, MMS and Message under Software\Kelo\Tovi), opened in the messaging
// application, or marked read.
#pragma once

#include "ce.h"

enum : int { ExportMessageAction = 0, OpenMessageAction = 1, MarkReadMessageAction = 2 };

// Logs on, runs the action on the newest unread message of every store named `account`
// (compared exactly) and logs off. Every failure ends the action quietly.
void UnreadMessageAction(const WCHAR* account, int action);
void OpenAccountStore(IMAPISession* session, const WCHAR* account, int action);
void ExportMessage(IMsgStore* store, const WCHAR* account);
void OpenMessage(IMsgStore* store);
void MarkReadMessage(IMsgStore* store);
// Exports the newest unread e-mail of the account that received the last e-mail.
void ExportLastEmail();

// The export key of an account: SMS, MMS, or Message for any other (an e-mail account).
const WCHAR* MessageExportKey(const WCHAR* account);
// A row of the contents table is unread when its flags column carries the flags and
// their read bit is clear, whatever other flags it has.
bool IsUnreadRow(const SPropValue& flags);
// Writes the export key: Account (only in Message), Sender and Subject (each at most 254
// characters, stored with the terminator), Time (the 8-byte UTC FILETIME); flushed. False
// when the key cannot be made.
bool WriteMessageExport(const WCHAR* account, const WCHAR* sender, const WCHAR* subject, const FILETIME& time);
