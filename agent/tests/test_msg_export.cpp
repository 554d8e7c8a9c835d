// The newest unread message of a store on a device: its export for the lock screen, the
// messaging program opened on it, its read flag set; and the hub's message requests.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "agent_globals.h"
#include "agent_settings.h"
#include "agent_wndproc.h"
#include "device_fixture.h"
#include "msg_export.h"

namespace {

using testsupport::Eventually;

// One export key as it is stored: each value's type and bytes.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
};

bool ReadValue(const WCHAR* key, const WCHAR* name, Value* out) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  bool ok = RegQueryValueExW(k, name, nullptr, &out->type, nullptr, &size) == ERROR_SUCCESS;
  out->data.assign(size, 0);
  ok = ok && RegQueryValueExW(k, name, nullptr, &out->type, out->data.data(), &size) == ERROR_SUCCESS;
  RegCloseKey(k);
  return ok;
}

bool KeyExists(const WCHAR* key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// A stored text with its terminator, as the export writes it.
std::vector<BYTE> Sz(const std::u16string& s) {
  std::vector<BYTE> b((s.size() + 1) * 2, 0);
  memcpy(b.data(), s.data(), s.size() * 2);
  return b;
}

// The messages of a store by the messaging interface, in the stores' own order: the
// entry ids and delivery times the export must match.
struct Stored {
  std::vector<BYTE> entry;
  FILETIME time{};
  ULONG flags = 0;
};

class MessageExportTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (HasFatalFailure()) return;
    agent::ResetSettingsToInitial();
    ResetAgentState();
  }
  std::string New(const std::vector<std::string>& args) {
    testsupport::CtlResult r = dev().Ctl(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
  // Runs fn on the named store of a new session.
  template <class F>
  void WithStore(const std::u16string& name, F fn) {
    IMAPISession* session = nullptr;
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
    IMAPITable* table = nullptr;
    ASSERT_EQ(session->GetMsgStoresTable(0, &table), S_OK);
    LPSRowSet rows = nullptr;
    while (table->QueryRows(1, 0, &rows) == S_OK && rows->cRows == 1) {
      SPropValue* p = rows->aRow[0].lpProps;
      IMsgStore* store = nullptr;
      if (p[0].ulPropTag == PR_DISPLAY_NAME && name == p[0].Value.lpszW &&
          session->OpenMsgStore(0, p[1].Value.bin.cb, (LPENTRYID)p[1].Value.bin.lpb, nullptr, 0, &store) == S_OK) {
        fn(store);
        store->Release();
      }
      FreeProws(rows);
      rows = nullptr;
    }
    FreeProws(rows);
    table->Release();
    session->Release();
  }
  // The store's messages in arrival order.
  std::vector<Stored> Messages(const std::u16string& name) {
    std::vector<Stored> out;
    WithStore(name, [&](IMsgStore* store) {
      ULONG cb = 0;
      LPENTRYID eid = nullptr;
      store->GetReceiveFolder(nullptr, 0, &cb, &eid, nullptr);
      IUnknown* folder = nullptr;
      ASSERT_EQ(store->OpenEntry(cb, eid, nullptr, 0, nullptr, &folder), S_OK);
      MAPIFreeBuffer(eid);
      IMAPITable* table = nullptr;
      static_cast<IMAPIFolder*>(folder)->GetContentsTable(0, &table);
      SizedSPropTagArray(3, columns) = {3, {PR_ENTRYID, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS}};
      table->SetColumns((LPSPropTagArray)&columns, 0);
      LPSRowSet rows = nullptr;
      table->QueryRows(50, 0, &rows);
      for (ULONG i = 0; i < rows->cRows; i++) {
        SPropValue* p = rows->aRow[i].lpProps;
        out.push_back({std::vector<BYTE>(p[0].Value.bin.lpb, p[0].Value.bin.lpb + p[0].Value.bin.cb),
                       p[1].Value.ft, p[2].Value.ul});
      }
      FreeProws(rows);
      table->Release();
      folder->Release();
    });
    return out;
  }
  void SetFlags(const std::u16string& store, size_t index, ULONG flags) {
    std::vector<Stored> m = Messages(store);
    ASSERT_LT(index, m.size());
    WithStore(store, [&](IMsgStore* s) {
      IUnknown* object = nullptr;
      ASSERT_EQ(s->OpenEntry((ULONG)m[index].entry.size(), (LPENTRYID)m[index].entry.data(), nullptr, 0, nullptr,
                             &object),
                S_OK);
      SPropValue v = {};
      v.ulPropTag = PR_MESSAGE_FLAGS;
      v.Value.ul = flags;
      EXPECT_EQ(static_cast<IMessage*>(object)->SetProps(1, &v, nullptr), S_OK);
      object->Release();
    });
  }
};

// What an export of `account` leaves, for the messages the setup made.
struct ExportCase {
  const char* name;
  std::vector<std::vector<std::string>> messages;  // ctl verbs
  std::vector<std::pair<size_t, ULONG>> flags;     // (message index in its store, flags)
  const char16_t* account;
  const WCHAR* key;                                // the key the export writes
  bool present;
  std::u16string sender, subject;
  size_t timeOf;                                   // index of the exported message
};

TEST_F(MessageExportTest, ExportLayoutTable) {
  const std::string longText(300, 'x');
  const std::vector<ExportCase> cases = {
      {"newest of two unread", {{"sms", "new", "Ann", "old"}, {"sms", "new", "Bob", "new"}}, {}, u"SMS", RegKey::SMS,
       true, u"Bob", u"new", 1},
      {"a read newest is passed over", {{"sms", "new", "Ann", "old"}, {"sms", "new", "Bob", "new"}}, {{1, MSGFLAG_READ}},
       u"SMS", RegKey::SMS, true, u"Ann", u"old", 0},
      // Unread with an attachment is unread: only the read bit counts.
      {"unread with another flag", {{"sms", "new", "Ann", "old"}, {"sms", "new", "Bob", "pic"}},
       {{1, MSGFLAG_HASATTACH}}, u"SMS", RegKey::SMS, true, u"Bob", u"pic", 1},
      {"all read", {{"sms", "new", "Ann", "old"}}, {{0, MSGFLAG_READ}}, u"SMS", RegKey::SMS, false, u"", u"", 0},
      {"an MMS", {{"mms", "new", "Cid", "Photo"}}, {}, u"MMS", RegKey::MMS, true, u"Cid", u"Photo", 0},
      {"an e-mail account", {{"mail", "new", "Work", "Dee", "Report"}}, {}, u"Work", RegKey::Message, true, u"Dee",
       u"Report", 0},
      {"an account named MMS is the MMS store", {{"mail", "new", "MMS", "Eve", "Hi"}}, {}, u"MMS", RegKey::MMS, true,
       u"Eve", u"Hi", 0},
      {"long texts are cut to 254", {{"mail", "new", "Work", longText, longText}}, {}, u"Work", RegKey::Message, true,
       std::u16string(254, u'x'), std::u16string(254, u'x'), 0},
      // A character outside the BMP whose pair the cut would split is left out whole.
      {"a split surrogate pair goes whole", {{"mail", "new", "Work", "Dee", std::string(253, 'x') + "\xF0\x9F\x98\x80"}},
       {}, u"Work", RegKey::Message, true, u"Dee", std::u16string(253, u'x'), 0},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device each time: message ids and stores start again.
    TearDown();
    SetUp();
    // A stale export of an earlier message is replaced or removed.
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, c.key, RegValue::Sender, u"stale"), S_OK);
    for (const auto& m : c.messages) New(m);
    for (const auto& f : c.flags) SetFlags(c.account, f.first, f.second);
    UnreadMessageAction((const WCHAR*)c.account, ExportMessageAction);
    ASSERT_EQ(KeyExists(c.key), c.present);
    if (!c.present) continue;
    Value sender, subject, time, account;
    ASSERT_TRUE(ReadValue(c.key, RegValue::Sender, &sender));
    EXPECT_EQ(sender.type, (DWORD)REG_SZ);
    EXPECT_EQ(sender.data, Sz(c.sender));
    ASSERT_TRUE(ReadValue(c.key, RegValue::Subject, &subject));
    EXPECT_EQ(subject.data, Sz(c.subject));
    ASSERT_TRUE(ReadValue(c.key, RegValue::Time, &time));
    EXPECT_EQ(time.type, (DWORD)REG_BINARY);
    std::vector<Stored> stored = Messages(c.account);
    ASSERT_LT(c.timeOf, stored.size());
    ASSERT_EQ(time.data.size(), 8u);
    EXPECT_EQ(memcmp(time.data.data(), &stored[c.timeOf].time, 8), 0);
    // Only the e-mail export names its account.
    EXPECT_EQ(ReadValue(c.key, RegValue::Account, &account), c.key == RegKey::Message);
    if (c.key == RegKey::Message) {
      EXPECT_EQ(account.data, Sz(c.account));
    }
  }
}

// The agent exports again for every count it is told of; the lock screen may read the key
// at any moment meanwhile and must always find the message.
TEST_F(MessageExportTest, ExportingAgainNeverLeavesTheKeyMissing) {
  New({"sms", "new", "Ann", "Hello"});
  UnreadMessageAction(u"SMS", ExportMessageAction);
  std::atomic<bool> done{false};
  std::thread exporter([&] {
    for (int i = 0; i < 100; i++) UnreadMessageAction(u"SMS", ExportMessageAction);
    done = true;
  });
  int reads = 0, missing = 0;
  while (!done) {
    Value subject;
    reads++;
    if (!ReadValue(RegKey::SMS, RegValue::Subject, &subject) || subject.data != Sz(u"Hello")) missing++;
  }
  exporter.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(missing, 0) << "of " << reads << " reads";
}

TEST_F(MessageExportTest, MarkReadTakesTheNewestUnreadAndKeepsItsOtherFlags) {
  New({"sms", "new", "Ann", "one"});
  New({"sms", "new", "Bob", "two"});
  SetFlags(u"SMS", 1, MSGFLAG_HASATTACH);
  UnreadMessageAction(u"SMS", MarkReadMessageAction);
  std::vector<Stored> m = Messages(u"SMS");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].flags, (ULONG)(MSGFLAG_READ | MSGFLAG_HASATTACH));
  EXPECT_EQ(m[0].flags, 0u);
  DWORD count = 9;
  ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::StateSmsUnread, StateValue::Count, &count), S_OK);
  EXPECT_EQ(count, 1u);
  // The next request takes the next one.
  UnreadMessageAction(u"SMS", MarkReadMessageAction);
  EXPECT_EQ(Messages(u"SMS")[0].flags, (ULONG)MSGFLAG_READ);
  // A name no store has, or one that differs in case, changes nothing.
  New({"mail", "new", "Work", "Cid", "x"});
  UnreadMessageAction(u"Nobody", MarkReadMessageAction);
  UnreadMessageAction(u"work", MarkReadMessageAction);
  EXPECT_EQ(Messages(u"Work")[0].flags, 0u);
}

TEST_F(MessageExportTest, HubRequestsOpenAndMarkTheExportedAccount) {
  ASSERT_TRUE(dev().Install());
  New({"mail", "new", "Work", "Dee", "Report"});
  New({"mail", "new", "Home", "Eve", "Dinner"});
  New({"sms", "new", "Ann", "Hi"});
  // The e-mail requests name the account of the exported e-mail.
  ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, RegKey::Message, RegValue::Account, u"Work"), S_OK);
  HandleSuiteMessage(nullptr, WM_MarkReadMessage, 4, 0);
  EXPECT_EQ(Messages(u"Work")[0].flags, (ULONG)MSGFLAG_READ);
  EXPECT_EQ(Messages(u"Home")[0].flags, 0u);
  // Not over a locked phone: no program may bring the messaging program up past the lock.
  Locked = 1;
  HandleSuiteMessage(nullptr, WM_OpenMessage, 2, 0);
  Locked = 0;
  HandleSuiteMessage(nullptr, WM_OpenMessage, 2, 0);
  EXPECT_TRUE(dev().WaitForEvent("tmail shows store=\"SMS\" id=3 from=\"Ann\" subject=\"Hi\"")) << dev().EventsLog();
  std::string events = dev().EventsLog();
  EXPECT_EQ(events.find("message shown"), events.rfind("message shown")) << events;
  EXPECT_EQ(Messages(u"SMS")[0].flags, 0u);  // opening does not mark it read
  // The last e-mail's account: its newest unread goes to the e-mail export.
  ExportLastEmail();
  Value sender;
  ASSERT_TRUE(ReadValue(RegKey::Message, RegValue::Sender, &sender));
  EXPECT_EQ(sender.data, Sz(u"Eve"));
}

}  // namespace
