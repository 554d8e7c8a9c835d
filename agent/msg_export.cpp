// The newest unread message of a store, found through the messaging interface: its
// inbox's contents table sorted newest first, walked one row at a time. Runs on the
// window thread (the hub and its timers); changes no globals, writes the registry
// exports SMS, MMS and Message.
#include "msg_export.h"

#include <algorithm>

#include "agent_log.h"
#include "export_values.h"

namespace {

// A message export keeps at most this much of an account, sender or subject.
constexpr int kMessageTextChars = 254;

// The inbox's contents table, newest message first, with these columns; null on any
// failure.
IMAPITable* OpenInboxTable(IMsgStore* store, LPSPropTagArray columns) {
  ULONG cb = 0;
  LPENTRYID eid = nullptr;
  if (FAILED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cb, &eid, nullptr))) return nullptr;
  IUnknown* object = nullptr;
  ULONG type = 0;
  HRESULT hr = store->OpenEntry(cb, eid, nullptr, 0, &type, &object);
  MAPIFreeBuffer(eid);
  if (FAILED(hr) || !object) return nullptr;
  IMAPIFolder* inbox = static_cast<IMAPIFolder*>(object);
  IMAPITable* table = nullptr;
  hr = inbox->GetContentsTable(MAPI_UNICODE, &table);
  inbox->Release();
  if (FAILED(hr)) return nullptr;
  SizedSSortOrderSet(1, newestFirst) = {1, 0, 0, {{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND}}};
  if (FAILED(table->SortTable((LPSSortOrderSet)&newestFirst, 0)) || FAILED(table->SetColumns(columns, 0))) {
    table->Release();
    return nullptr;
  }
  return table;
}

// The next row whose column `flagsAt` says unread and whose column `mustAt` carries the
// tag `mustTag`; null when the rows end or a call fails. The caller frees it.
LPSRowSet NextUnreadRow(IMAPITable* table, ULONG flagsAt, ULONG mustAt, ULONG mustTag) {
  for (;;) {
    LPSRowSet rows = nullptr;
    if (FAILED(table->QueryRows(1, 0, &rows)) || !rows) return nullptr;
    if (rows->cRows == 0) {
      FreeProws(rows);
      return nullptr;
    }
    const SRow& row = rows->aRow[0];
    if (row.cValues > std::max(flagsAt, mustAt) && IsUnreadRow(row.lpProps[flagsAt]) &&
        row.lpProps[mustAt].ulPropTag == mustTag)
      return rows;
    FreeProws(rows);
  }
}

// Runs fn on the columns {PR_MESSAGE_FLAGS, PR_ENTRYID} of the newest unread message.
template <class F>
void WithNewestUnreadEntry(IMsgStore* store, F fn) {
  SizedSPropTagArray(2, columns) = {2, {PR_MESSAGE_FLAGS, PR_ENTRYID}};
  IMAPITable* table = OpenInboxTable(store, (LPSPropTagArray)&columns);
  if (!table) return;
  if (LPSRowSet rows = NextUnreadRow(table, 0, 1, PR_ENTRYID)) {
    fn(rows->aRow[0].lpProps);
    FreeProws(rows);
  }
  table->Release();
}

// The store's action, run on one store of the account.
void RunAction(IMsgStore* store, const WCHAR* account, int action) {
  if (action == ExportMessageAction)
    ExportMessage(store, account);
  else if (action == OpenMessageAction)
    OpenMessage(store);
  else if (action == MarkReadMessageAction)
    MarkReadMessage(store);
}

}  // namespace

const WCHAR* MessageExportKey(const WCHAR* account) {
  if (wcscmp(account, u"SMS") == 0) return RegKey::SMS;
  if (wcscmp(account, u"MMS") == 0) return RegKey::MMS;
  return RegKey::Message;
}

bool IsUnreadRow(const SPropValue& flags) {
  return flags.ulPropTag == PR_MESSAGE_FLAGS && (flags.Value.ul & MSGFLAG_READ) == 0;
}

bool WriteMessageExport(const WCHAR* account, const WCHAR* sender, const WCHAR* subject, const FILETIME& time) {
  const WCHAR* keyName = MessageExportKey(account);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  if (keyName == RegKey::Message) WriteExportText(key, RegValue::Account, account, kMessageTextChars);
  WriteExportText(key, RegValue::Sender, sender, kMessageTextChars);
  WriteExportText(key, RegValue::Subject, subject, kMessageTextChars);
  RegSetValueExW(key, RegValue::Time, 0, REG_BINARY, (const BYTE*)&time, sizeof time);
  RegFlushKey(key);
  RegCloseKey(key);
  return true;
}

void UnreadMessageAction(const WCHAR* account, int action) {
  if (!account) return;
  IMAPISession* session = nullptr;
  if (FAILED(MAPILogonEx(0, nullptr, nullptr, 0, &session)) || !session) return;
  OpenAccountStore(session, account, action);
  session->Logoff(0, 0, 0);
  session->Release();
}

void OpenAccountStore(IMAPISession* session, const WCHAR* account, int action) {
  IMAPITable* stores = nullptr;
  if (FAILED(session->GetMsgStoresTable(0, &stores))) return;
  SizedSPropTagArray(2, columns) = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
  if (FAILED(stores->SetColumns((LPSPropTagArray)&columns, 0))) {
    stores->Release();
    return;
  }
  for (;;) {
    LPSRowSet rows = nullptr;
    if (FAILED(stores->QueryRows(1, 0, &rows)) || !rows) break;
    if (rows->cRows == 0) {
      FreeProws(rows);
      break;
    }
    const SPropValue* p = rows->aRow[0].lpProps;
    bool match = rows->aRow[0].cValues == 2 && p[0].ulPropTag == PR_DISPLAY_NAME && p[1].ulPropTag == PR_ENTRYID &&
                 wcscmp(p[0].Value.lpszW, account) == 0;
    if (match) {
      IMsgStore* store = nullptr;
      if (FAILED(session->OpenMsgStore(0, p[1].Value.bin.cb, (LPENTRYID)p[1].Value.bin.lpb, nullptr, 0, &store)) ||
          !store) {
        FreeProws(rows);
        break;
      }
      RunAction(store, account, action);
      store->Release();
    }
    FreeProws(rows);
  }
  stores->Release();
}

void ExportMessage(IMsgStore* store, const WCHAR* account) {
  SizedSPropTagArray(4, columns) = {4, {PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS}};
  // The old export goes only when no message replaces it. Deleting it first left a moment
  // with no key, and the lock screen, told of a count while an export ran again, could
  // read in that moment and show no popup. The new values overwrite the old in place.
  bool written = false;
  if (IMAPITable* table = OpenInboxTable(store, (LPSPropTagArray)&columns)) {
    if (LPSRowSet rows = NextUnreadRow(table, 3, 2, PR_MESSAGE_DELIVERY_TIME)) {
      const SPropValue* p = rows->aRow[0].lpProps;
      const WCHAR* sender = p[0].ulPropTag == PR_SENDER_NAME ? p[0].Value.lpszW : u"";
      const WCHAR* subject = p[1].ulPropTag == PR_SUBJECT ? p[1].Value.lpszW : u"";
      written = WriteMessageExport(account, sender, subject, p[2].Value.ft);
      FreeProws(rows);
    }
    table->Release();
  }
  if (!written) RegDeleteKeyW(HKEY_CURRENT_USER, MessageExportKey(account));
}

void OpenMessage(IMsgStore* store) {
  WithNewestUnreadEntry(store, [](const SPropValue* p) {
    MailDisplayMessage(p[1].Value.bin.cb, (LPENTRYID)p[1].Value.bin.lpb);
  });
}

void MarkReadMessage(IMsgStore* store) {
  WithNewestUnreadEntry(store, [store](const SPropValue* p) {
    IUnknown* object = nullptr;
    ULONG type = 0;
    if (FAILED(store->OpenEntry(p[1].Value.bin.cb, (LPENTRYID)p[1].Value.bin.lpb, nullptr, MAPI_BEST_ACCESS, &type,
                                &object)) ||
        !object)
      return;
    // The read bit joins the flags the message has, so an attachment's flag stays.
    SPropValue read = {};
    read.ulPropTag = PR_MESSAGE_FLAGS;
    read.Value.ul = p[0].Value.ul | MSGFLAG_READ;
    static_cast<IMessage*>(object)->SetProps(1, &read, nullptr);
    object->Release();
  });
}

void ExportLastEmail() {
  WCHAR account[MAX_PATH] = {0};
  if (FAILED(RegistryGetString(HKEY_CURRENT_USER, RegKey::StateMessages, StateValue::LastReceivedAccount, account,
                               MAX_PATH)))
    account[0] = 0;
  AGENT_DEBUG(u"Last Email A/C:%s", account);
  UnreadMessageAction(account, ExportMessageAction);
}
