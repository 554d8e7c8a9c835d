// The messaging program of the simulated device, \Windows\tmail.exe. It records the
// command line it was started with in events.log ("tmail started LINE") and comes to the
// front in its window "tmail". When the line names a message (-service "STORE" -message
// ID, as the messaging interface starts it to show one) it reads that message from the
// store and shows its sender, subject and body ("tmail shows store="..." id=N ..."). Every
// other line (an inbox, a message to write) is only recorded. One thread; its globals
// are below and in standin.h, which runs its window.
#include <string>
#include <vector>

#include "../standin.h"
#include "mapi/messages_wire.h"

namespace {

// The program's globals.
std::u16string Sender, Subject, Body;  // the message shown ("" for none)

using standin::Log;

std::string Quoted(const std::u16string& s) {
  std::string out = "\"";
  for (char c : Utf16ToUtf8(s)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The value after `option` on the command line: a quoted text, or a word.
std::u16string Option(const std::u16string& line, const std::u16string& option) {
  size_t at = line.find(option + u" ");
  if (at == std::u16string::npos) return u"";
  at += option.size() + 1;
  if (at < line.size() && line[at] == u'"') {
    size_t end = line.find(u'"', at + 1);
    return line.substr(at + 1, end == std::u16string::npos ? std::u16string::npos : end - at - 1);
  }
  return line.substr(at, line.find(u' ', at) - at);
}

// The store's id by its name from the session's stores table; 0 when none has it.
uint32_t StoreId(IMAPISession* session, const std::u16string& name) {
  IMAPITable* table = nullptr;
  uint32_t id = 0;
  if (FAILED(session->GetMsgStoresTable(0, &table))) return 0;
  SizedSPropTagArray(2, columns) = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
  table->SetColumns((LPSPropTagArray)&columns, 0);
  LPSRowSet rows = nullptr;
  while (!id && SUCCEEDED(table->QueryRows(1, 0, &rows)) && rows->cRows == 1) {
    SPropValue* p = rows->aRow[0].lpProps;
    msgwire::Entry e;
    if (p[0].ulPropTag == PR_DISPLAY_NAME && name == p[0].Value.lpszW && p[1].ulPropTag == PR_ENTRYID &&
        msgwire::GetEntry(p[1].Value.bin.lpb, p[1].Value.bin.cb, &e))
      id = e.store;
    FreeProws(rows);
    rows = nullptr;
  }
  FreeProws(rows);
  table->Release();
  return id;
}

// Reads the message named by the store and id into Sender, Subject and Body.
bool ReadMessage(const std::u16string& store, uint32_t id) {
  IMAPISession* session = nullptr;
  if (FAILED(MAPILogonEx(0, nullptr, nullptr, 0, &session))) return false;
  bool read = false;
  uint32_t storeId = StoreId(session, store);
  uint8_t storeEid[msgwire::kEntryBytes], messageEid[msgwire::kEntryBytes];
  msgwire::PutEntry(storeEid, {msgwire::EntryStore, storeId, 0});
  msgwire::PutEntry(messageEid, {msgwire::EntryMessage, storeId, id});
  IMsgStore* ms = nullptr;
  if (storeId && SUCCEEDED(session->OpenMsgStore(0, msgwire::kEntryBytes, (LPENTRYID)storeEid, nullptr, 0, &ms))) {
    IUnknown* object = nullptr;
    ULONG type = 0;
    if (SUCCEEDED(ms->OpenEntry(msgwire::kEntryBytes, (LPENTRYID)messageEid, nullptr, 0, &type, &object))) {
      IMessage* message = static_cast<IMessage*>(object);
      SizedSPropTagArray(3, tags) = {3, {PR_SENDER_NAME, PR_SUBJECT, PR_BODY}};
      ULONG count = 0;
      LPSPropValue props = nullptr;
      if (message->GetProps((LPSPropTagArray)&tags, 0, &count, &props) == S_OK && count == 3) {
        Sender = props[0].Value.lpszW;
        Subject = props[1].Value.lpszW;
        Body = props[2].Value.lpszW;
        read = true;
      }
      MAPIFreeBuffer(props);
      message->Release();
    }
    ms->Release();
  }
  session->Logoff(0, 0, 0);
  session->Release();
  return read;
}

}  // namespace

int main() {
  standin::Start("tmail");
  std::u16string line = GetCommandLineW();
  std::u16string store = Option(line, u"-service"), id = Option(line, u"-message");
  if (!id.empty()) {
    uint32_t n = (uint32_t)wcstoul(id.c_str(), nullptr, 10);
    if (ReadMessage(store, n)) {
      Log("shows store=" + Quoted(store) + " id=" + std::to_string(n) + " from=" + Quoted(Sender) +
          " subject=" + Quoted(Subject));
      standin::StandIn.lines = {Sender.empty() && Subject.empty() ? u"Messaging" : Sender, Subject, Body};
    } else {
      Log("has no message " + Utf16ToUtf8(id) + " in " + Quoted(store));
    }
  }
  return standin::RunWindow(u"Messaging");
}
