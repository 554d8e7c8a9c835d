// The device's message stores, call log and shell notifications, through the API the
// programs call and the `phonesim ctl sms|mms|mail|calllog|reminder` verbs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"

using testsupport::Eventually;

namespace {

// Drives a device's message stores, call log and notifications by two routes and checks that they
// agree. A test creates state with `ctl` verbs, then reads it back through the MAPI, database,
// registry or shell calls a device program would use, or waits for a line in the event log. The
// fixture holds a logged-on MAPI session for the length of a test. Store tests run from OpenStore
// to Inbox, and the entry ids copied into Row are then used to reopen, flag or display a message.
// The call log has its own reader, which mounts and unmounts the volume on each call.
struct Row {
  std::u16string sender, subject;
  uint64_t time = 0;
  ULONG flags = 0;
  std::vector<BYTE> entry;
};

// Joins the two halves into one 64-bit number, so that times compare as plain integers.
uint64_t Ticks(const FILETIME& ft) { return (uint64_t)ft.dwHighDateTime << 32 | ft.dwLowDateTime; }

// The result of the read is ignored on purpose of the start value: if the value is missing,
// 0xFFFFFFFF comes back and cannot be taken for a real count of 0.
DWORD Counter(const WCHAR* key) {
  DWORD n = 0xFFFFFFFF;
  RegistryGetDWORD(HKEY_CURRENT_USER, key, u"Count", &n);
  return n;
}

// Any failure to open counts as absent, whatever the reason. The handle is closed before
// returning, so a check leaves nothing open on a key that is about to be deleted.
bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class MessageStoreTest : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A fatal failure in the base SetUp leaves just that function, so it has to be tested for
    // here. session_ then stays null.
    if (HasFatalFailure()) return;
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session_), S_OK);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no session. The logoff comes
    // before the base class's TearDown, while the device is still there to take it.
    if (session_) {
      session_->Logoff(0, 0, 0);
      session_->Release();
    }
    DeviceTest::TearDown();
  }
  // Runs one ctl verb and returns the first line it prints, without the newline. For messages and
  // reminders that line is the new id, which tests compare or build key names from. A failing verb
  // is reported but does not stop the test, because ASSERT cannot be used in a function that
  // returns a value.
  std::string New(const std::vector<std::string>& args) {
    testsupport::CtlResult r = dev().Ctl(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
  // The stores table: name -> store object (the caller releases it).
  IMsgStore* OpenStore(const std::u16string& name) {
    IMAPITable* table = nullptr;
    EXPECT_EQ(session_->GetMsgStoresTable(0, &table), S_OK);
    if (!table) return nullptr;
    IMsgStore* store = nullptr;
    LPSRowSet rows = nullptr;
    // Reads one row per turn and stops when the store is open, when a read fails or when an empty
    // row set marks the end. The result is null if no name matched, so callers assert on it.
    while (!store && table->QueryRows(1, 0, &rows) == S_OK && rows->cRows == 1) {
      SPropValue* p = rows->aRow[0].lpProps;
      // Uses the table's default columns: name first, entry id second. The tag is checked before
      // the string is touched, since a column without a value carries an error code in the same
      // union.
      if (p[0].ulPropTag == PR_DISPLAY_NAME && name == p[0].Value.lpszW) {
        EXPECT_EQ(session_->OpenMsgStore(0, p[1].Value.bin.cb, (LPENTRYID)p[1].Value.bin.lpb, nullptr, 0, &store),
                  S_OK);
      }
      FreeProws(rows);
      // Cleared so that the FreeProws after the loop does not free this set a second time. That
      // later call is for the empty set which ended the loop.
      rows = nullptr;
    }
    FreeProws(rows);
    table->Release();
    return store;
  }
  // The inbox rows of a store, newest first.
  std::vector<Row> Inbox(IMsgStore* store) {
    // Goes from the receive folder's entry id to the folder, then to its contents table.
    // Everything is copied into Row, so the result outlives the MAPI buffers and the table.
    std::vector<Row> out;
    ULONG cb = 0;
    LPENTRYID eid = nullptr;
    EXPECT_EQ(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &cb, &eid, nullptr), S_OK);
    IUnknown* object = nullptr;
    ULONG type = 0;
    EXPECT_EQ(store->OpenEntry(cb, eid, nullptr, 0, &type, &object), S_OK);
    MAPIFreeBuffer(eid);
    EXPECT_EQ(type, MAPI_FOLDER);
    if (!object) return out;
    IMAPITable* table = nullptr;
    EXPECT_EQ(static_cast<IMAPIFolder*>(object)->GetContentsTable(MAPI_UNICODE, &table), S_OK);
    object->Release();
    SizedSSortOrderSet(1, sort) = {1, 0, 0, {{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND}}};
    // The order here fixes the indexes p[0] to p[4] used below. A column added in the middle would
    // shift them.
    SizedSPropTagArray(5, columns) = {
        5, {PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME, PR_MESSAGE_FLAGS, PR_ENTRYID}};
    EXPECT_EQ(table->SortTable((LPSSortOrderSet)&sort, 0), S_OK);
    EXPECT_EQ(table->SetColumns((LPSPropTagArray)&columns, 0), S_OK);
    LPSRowSet rows = nullptr;
    // Reads at most 100 rows in one call. A test with a fuller inbox would see just the newest
    // 100.
    EXPECT_EQ(table->QueryRows(100, 0, &rows), S_OK);
    // rows is tested because a failed EXPECT above does not leave the function.
    for (ULONG i = 0; rows && i < rows->cRows; i++) {
      SPropValue* p = rows->aRow[i].lpProps;
      EXPECT_EQ(p[0].ulPropTag, PR_SENDER_NAME);
      EXPECT_EQ(p[4].ulPropTag, PR_ENTRYID);
      // The strings and the entry id bytes point into the row set, so they are copied before
      // FreeProws.
      Row r{p[0].Value.lpszW, p[1].Value.lpszW, Ticks(p[2].Value.ft), p[3].Value.ul,
            std::vector<BYTE>(p[4].Value.bin.lpb, p[4].Value.bin.lpb + p[4].Value.bin.cb)};
      out.push_back(r);
    }
    FreeProws(rows);
    table->Release();
    return out;
  }
  // Writes the whole flags value instead of adding bits: passing 0 makes a read message unread
  // again. A failure to open is returned to the caller, and there is then no object to release.
  HRESULT SetFlags(IMsgStore* store, const Row& row, ULONG flags) {
    IUnknown* object = nullptr;
    ULONG type = 0;
    HRESULT hr = store->OpenEntry((ULONG)row.entry.size(), (LPENTRYID)row.entry.data(), nullptr, 0, &type, &object);
    if (FAILED(hr)) return hr;
    EXPECT_EQ(type, MAPI_MESSAGE);
    SPropValue v = {};
    v.ulPropTag = PR_MESSAGE_FLAGS;
    v.Value.ul = flags;
    hr = static_cast<IMessage*>(object)->SetProps(1, &v, nullptr);
    object->Release();
    return hr;
  }

  // Null until the logon succeeds; TearDown relies on that.
  IMAPISession* session_ = nullptr;
};

TEST_F(MessageStoreTest, InboxesNewestFirstWithTheirColumns) {
  // Ids come from one sequence shared by the stores: the SMS messages get 1 and 3, the mail
  // between them 2.
  EXPECT_EQ(New({"sms", "new", "Ann", "first"}), "1");
  EXPECT_EQ(New({"mail", "new", "Work", "Carl", "Meeting"}), "2");
  EXPECT_EQ(New({"sms", "new", "Bob", "second"}), "3");
  IMsgStore* sms = OpenStore(u"SMS");
  ASSERT_TRUE(sms);
  std::vector<Row> rows = Inbox(sms);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sender, u"Bob");
  EXPECT_EQ(rows[0].subject, u"second");
  EXPECT_EQ(rows[1].sender, u"Ann");
  EXPECT_GT(rows[0].time, rows[1].time);  // even when both came within one tick
  // A message that has just arrived has no flags set, which means unread.
  EXPECT_EQ(rows[0].flags, 0u);
  // The e-mail account's store exists from its first message; MMS from the start.
  IMsgStore* work = OpenStore(u"Work");
  ASSERT_TRUE(work);
  EXPECT_EQ(Inbox(work).size(), 1u);
  IMsgStore* mms = OpenStore(u"MMS");
  ASSERT_TRUE(mms);
  EXPECT_TRUE(Inbox(mms).empty());
  // A message of one store is no entry of another.
  IUnknown* object = nullptr;
  EXPECT_EQ(work->OpenEntry((ULONG)rows[0].entry.size(), (LPENTRYID)rows[0].entry.data(), nullptr, 0, nullptr,
                            &object),
            MAPI_E_INVALID_ENTRYID);
  // A column a row has no value for comes as an error value, and GetProps says so.
  ASSERT_EQ(sms->OpenEntry((ULONG)rows[0].entry.size(), (LPENTRYID)rows[0].entry.data(), nullptr, 0, nullptr,
                           &object),
            S_OK);
  // One property the message has and one it lacks. The second answer keeps the id 0x6666 but has
  // its type changed to PT_ERROR, with the reason in Value.err.
  SizedSPropTagArray(2, tags) = {2, {PR_BODY, PROP_TAG(PT_LONG, 0x6666)}};
  ULONG count = 0;
  LPSPropValue props = nullptr;
  // This is a warning and not a failure code: the array is filled for both tags and must be freed.
  EXPECT_EQ(static_cast<IMessage*>(object)->GetProps((LPSPropTagArray)&tags, 0, &count, &props),
            MAPI_W_ERRORS_RETURNED);
  ASSERT_EQ(count, 2u);
  // For an SMS the one text given to ctl serves as both subject and body.
  EXPECT_EQ(std::u16string(props[0].Value.lpszW), u"second");
  EXPECT_EQ(props[1].ulPropTag, PROP_TAG(PT_ERROR, 0x6666));
  EXPECT_EQ(props[1].Value.err, MAPI_E_NOT_FOUND);
  MAPIFreeBuffer(props);
  object->Release();
  sms->Release();
  work->Release();
  mms->Release();
}

TEST_F(MessageStoreTest, CountersAndNotificationsFollowTheReadFlags) {
  const WCHAR kSmsCount[] = u"System\\State\\Messages\\SMS\\Unread";
  const WCHAR kMailCount[] = u"System\\State\\Messages\\TotalEmail\\Unread";
  const std::u16string kSmsNote = u"System\\State\\Shell\\Notifications\\{A877D65B-239C-47a7-9304-0D347F580408}";
  New({"sms", "new", "Ann", "one"});
  New({"sms", "new", "Bob", "two"});
  New({"mail", "new", "Work", "Carl", "a"});
  New({"mail", "new", "Home", "Dora", "b"});
  // The two SMS and the two mails are counted apart. The mails went to different accounts, one
  // each, yet share the total of 2.
  EXPECT_EQ(Counter(kSmsCount), 2u);
  EXPECT_EQ(Counter(kMailCount), 2u);  // every account counts
  WCHAR account[64] = {0};
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"System\\State\\Messages", u"Last Received Account", account, 64),
            S_OK);
  // Home took the last of the four messages.
  EXPECT_EQ(std::u16string(account), u"Home");
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kSmsNote + u"\\1"));  // one bubble for both SMS

  IMsgStore* sms = OpenStore(u"SMS");
  ASSERT_TRUE(sms);
  // Newest first: rows[0] is Bob's message, id 2, and rows[1] is Ann's, id 1. That is why the
  // event at the end names id=1.
  std::vector<Row> rows = Inbox(sms);
  ASSERT_EQ(rows.size(), 2u);
  // Another flag beside the read bit: still read, the counter drops.
  EXPECT_EQ(SetFlags(sms, rows[0], MSGFLAG_READ | MSGFLAG_HASATTACH), S_OK);
  EXPECT_EQ(Counter(kSmsCount), 1u);
  // Ann's message is still unread, so the bubble has to stay.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kSmsNote + u"\\1"));
  EXPECT_EQ(SetFlags(sms, rows[1], MSGFLAG_READ), S_OK);
  EXPECT_EQ(Counter(kSmsCount), 0u);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSmsNote + u"\\1"));  // nothing unread, no bubble
  // The extra flag is stored as written, although only the read bit moves the counter.
  EXPECT_EQ(Inbox(sms)[0].flags, (ULONG)(MSGFLAG_READ | MSGFLAG_HASATTACH));
  // Unread again: counted again.
  EXPECT_EQ(SetFlags(sms, rows[1], 0), S_OK);
  EXPECT_EQ(Counter(kSmsCount), 1u);
  EXPECT_TRUE(dev().WaitForEvent("message flags store=\"SMS\" id=1 flags=0x0"));
  sms->Release();
}

TEST_F(MessageStoreTest, ShowingAMessageStartsTheMessagingProgramOnIt) {
  ASSERT_TRUE(dev().Install());
  New({"mail", "new", "My \"Mail\"", "Eve", "Lunch?"});
  IMsgStore* store = OpenStore(u"My \"Mail\"");
  ASSERT_TRUE(store);
  std::vector<Row> rows = Inbox(store);
  ASSERT_EQ(rows.size(), 1u);
  // The call gets nothing but the entry id, so both the store's name and the message number on the
  // command line below must be found from it.
  EXPECT_EQ(MailDisplayMessage((ULONG)rows[0].entry.size(), (LPENTRYID)rows[0].entry.data()), S_OK);
  // The store's name is one quoted argument: its own quotes are left out.
  EXPECT_TRUE(dev().WaitForEvent("run \"\\\\Windows\\\\tmail.exe\" \"-service \\\"My Mail\\\" -message 1\""))
      << dev().EventsLog();
  EXPECT_TRUE(dev().WaitForEvent("tmail started -service \"My Mail\" -message 1")) << dev().EventsLog();
  ASSERT_TRUE(dev().WaitForWindow("tmail", "Messaging"));
  EXPECT_EQ(dev().Ctl({"wait-foreground", "tmail", "10"}).status, 0);
  // A message that does not exist is refused, and nothing starts.
  std::vector<BYTE> gone = rows[0].entry;
  // The length stays right and one byte differs, so this is refused for what it names. The next
  // call is refused for being cut to 3 bytes.
  gone[12] = 99;
  EXPECT_EQ(MailDisplayMessage((ULONG)gone.size(), (LPENTRYID)gone.data()), MAPI_E_INVALID_ENTRYID);
  EXPECT_EQ(MailDisplayMessage(3, (LPENTRYID)gone.data()), MAPI_E_INVALID_ENTRYID);
  store->Release();

  // The stand-in reads the message it is asked to show.
  New({"sms", "new", "Ann", "See you at 8"});
  IMsgStore* sms = OpenStore(u"SMS");
  ASSERT_TRUE(sms);
  rows = Inbox(sms);
  EXPECT_EQ(MailDisplayMessage((ULONG)rows[0].entry.size(), (LPENTRYID)rows[0].entry.data()), S_OK);
  // The id is 2 because the mail above already took 1.
  EXPECT_TRUE(dev().WaitForEvent("tmail shows store=\"SMS\" id=2 from=\"Ann\" subject=\"See you at 8\""))
      << dev().EventsLog();
  sms->Release();
}

TEST_F(MessageStoreTest, VerbsRefuseWhatTheyCannotUse) {
  // Each entry breaks one rule: an argument missing, an unknown word after the verb, an empty
  // account name, an unknown option, an option without its value, month 13, or a time with
  // seconds. All must end with status 2 and a usage text.
  const std::vector<std::vector<std::string>> bad = {
      {"sms", "new", "Ann"},           {"sms", "old", "Ann", "x"},
      {"mms", "new"},                  {"mail", "new", "", "Ann", "x"},
      {"mail", "new", "Work", "Ann"},  {"calllog", "add"},
      {"calllog", "add", "1", "--x"},  {"calllog", "add", "1", "--name"},
      {"reminder", "add"},             {"reminder", "add", "x", "--at", "2024-13-01T10:00"},
      {"reminder", "add", "x", "--at"}, {"reminder", "add", "x", "--at", "2024-01-01T10:00:00"},
  };
  for (const auto& args : bad) {
    testsupport::CtlResult r = dev().Ctl(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  }
}

// ---- the call log ----------------------------------------------------------------------

struct CallRow {
  CEOID oid = 0;
  // Keyed by the full property id, whose low 16 bits are the type: 0x6001F has type 0x1F, a wide
  // string. Properties of other types are not put here.
  std::map<CEPROPID, std::u16string> texts;
  // Tells a record without flags from one whose flags are 0, which is a meaningful value: a missed
  // call.
  bool hasFlags = false;
  LONG flags = 0;
  uint64_t time = 0;
};

// Returns the records in descending order of time. It is empty if the volume cannot be mounted, so
// callers check the size before indexing.
std::vector<CallRow> ReadCallLog() {
  std::vector<CallRow> out;
  CEGUID guid;
  if (!CeMountDBVolEx(&guid, u"pim.vol", nullptr, OPEN_EXISTING)) return out;
  SORTORDERSPECEX sort = {};
  sort.wVersion = SORTORDERSPECEX_VERSION;
  sort.wNumProps = 1;
  // The same property is read back as r.time below. Sorting on it descending is what puts the
  // newest call first.
  sort.rgPropID[0] = 0x20040;
  sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
  // An oid of 0 makes the open look for the database by its name.
  CEOID oid = 0;
  HANDLE db = CeOpenDatabaseEx2(&guid, &oid, u"clog.db", &sort, 0, nullptr);
  EXPECT_NE(db, INVALID_HANDLE_VALUE);
  LPBYTE buffer = nullptr;
  DWORD size = 0;
  WORD count = 0;
  // With a null property list each read returns what the record has. The buffer starts null and is
  // allocated or grown by the call, then reused for the next record, so one LocalFree after the
  // loop is enough.
  while (CEOID id = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr)) {
    CallRow r;
    r.oid = id;
    const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(buffer);
    for (WORD i = 0; i < count; i++) {
      // The string lies in the shared buffer, which the next read overwrites, so it is copied into
      // the map.
      if (TypeFromPropID(v[i].propid) == CEVT_LPWSTR) r.texts[v[i].propid] = v[i].val.lpwstr;
      if (v[i].propid == 0x40003) r.hasFlags = true, r.flags = v[i].val.lVal;
      if (v[i].propid == 0x20040) r.time = Ticks(v[i].val.filetime);
    }
    out.push_back(r);
  }
  // A read returns 0 both at the end and on failure, and the last error tells which. It is checked
  // before the cleanup calls, which could change it.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);
  LocalFree(buffer);
  CloseHandle(db);
  CeUnmountDBVol(&guid);
  return out;
}

TEST_F(MessageStoreTest, CallLogHoldsTheCallsNewestFirst) {
  // Added before the calls, so that 5551234 can be matched to a contact stored as 555-1234: the
  // hyphen does not count.
  ASSERT_EQ(dev().Ctl({"contact", "add", "Ann Lee", "555-1234"}).status, 0);
  New({"calllog", "add", "5551234", "--missed"});
  New({"calllog", "add", "777", "--name", "Bob"});
  // A call of the line that nobody answered is a missed call in the log.
  ASSERT_TRUE(dev().Install());
  ASSERT_EQ(dev().Ctl({"call", "incoming", "999"}).status, 0);
  ASSERT_EQ(dev().Ctl({"call", "end"}).status, 0);
  ASSERT_TRUE(dev().WaitForEvent("calllog add oid=196611 number=\"999\"")) << dev().EventsLog();

  std::vector<CallRow> rows = ReadCallLog();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].texts[0x6001F], u"999");
  EXPECT_TRUE(rows[0].hasFlags);
  // The low two bits tell how the call went: 0 for a missed call, 2 for an answered one.
  EXPECT_EQ(rows[0].flags & 3, 0);
  // Uses count because operator[] would insert an empty text and hide the difference between no
  // name and an empty one.
  EXPECT_EQ(rows[0].texts.count(0x7001F), 0u);  // no name, no empty text
  EXPECT_EQ(rows[1].texts[0x7001F], u"Bob");
  EXPECT_EQ(rows[1].flags & 3, 2);  // answered
  EXPECT_EQ(rows[2].texts[0x7001F], u"Ann Lee");  // the contact names the number
  EXPECT_EQ(rows[2].texts[0xA001F], u"Mobile");
  EXPECT_EQ(rows[2].flags, 0);
  // Equal times are allowed here, since calls may be logged within one tick.
  EXPECT_GE(rows[0].time, rows[1].time);
  EXPECT_GE(rows[1].time, rows[2].time);
}

TEST_F(MessageStoreTest, CallLogInterfaceRefusals) {
  New({"calllog", "add", "5551234", "--name", "A rather long name for a small buffer"});
  CEGUID guid;
  EXPECT_FALSE(CeMountDBVolEx(&guid, u"other.vol", nullptr, OPEN_EXISTING));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // A volume id that no mount gave out is an invalid parameter, while an unknown database on a
  // mounted volume, below, is a file not found.
  CEGUID unmounted = {1, 2, 3, 4};
  CEOID oid = 0;
  EXPECT_EQ(CeOpenDatabaseEx2(&unmounted, &oid, u"clog.db", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // A leading backslash names the same volume as the plain "pim.vol".
  ASSERT_TRUE(CeMountDBVolEx(&guid, u"\\pim.vol", nullptr, OPEN_EXISTING));
  EXPECT_EQ(CeOpenDatabaseEx2(&guid, &oid, u"other.db", nullptr, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // Database names match without regard to case.
  HANDLE db = CeOpenDatabaseEx2(&guid, &oid, u"CLOG.DB", nullptr, 0, nullptr);
  ASSERT_NE(db, INVALID_HANDLE_VALUE);
  // A buffer too small that may not grow: refused, and the record is still there.
  LPBYTE small = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, 16));
  DWORD size = 16;
  WORD count = 0;
  // 16 bytes cannot hold the long name, and without CEDB_ALLOWREALLOC the call may not grow the
  // buffer.
  EXPECT_EQ(CeReadRecordPropsEx(db, 0, &count, nullptr, &small, &size, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // Properties asked by name: one the record lacks is marked.
  CEPROPID asked[2] = {0x7001F, 0x50040};
  // With a property list, count goes in as the number of ids asked for. The answers come back in
  // that order, the missing one included, so v[1] belongs to 0x50040.
  count = 2;
  // The log holds one record, so getting it here shows that the refused read did not move past it.
  EXPECT_NE(CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, asked, &small, &size, nullptr), 0u);
  ASSERT_EQ(count, 2);
  // Taken after the read, since growing the buffer may have moved it.
  const CEPROPVAL* v = reinterpret_cast<const CEPROPVAL*>(small);
  EXPECT_EQ(std::u16string(v[0].val.lpwstr), u"A rather long name for a small buffer");
  EXPECT_EQ(v[1].wFlags & CEDB_PROPNOTFOUND, CEDB_PROPNOTFOUND);
  EXPECT_GE(size, 2 * sizeof(CEPROPVAL));
  LocalFree(small);
  CloseHandle(db);
  EXPECT_TRUE(CeUnmountDBVol(&guid));
}

// ---- shell notifications and reminders ------------------------------------------------

TEST_F(MessageStoreTest, ClassIdsBothWays) {
  CLSID c;
  // The fourth and fifth groups are stored byte by byte in the order written: 9304 begins Data4
  // with 0x93, and the final 08 is Data4[7].
  ASSERT_EQ(CLSIDFromString(u"{A877D65B-239C-47a7-9304-0D347F580408}", &c), S_OK);
  EXPECT_EQ(c.Data1, 0xA877D65Bu);
  EXPECT_EQ(c.Data2, 0x239C);
  EXPECT_EQ(c.Data3, 0x47A7);
  EXPECT_EQ(c.Data4[0], 0x93);
  EXPECT_EQ(c.Data4[7], 0x08);
  WCHAR text[39];
  // The text has 38 characters and the terminator makes 39, which is also the count returned. With
  // room for 38 the call returns 0.
  EXPECT_EQ(StringFromGUID2(c, text, 39), 39);
  // Output is in upper case even where the input was not: 47a7 comes back as 47A7.
  EXPECT_EQ(std::u16string(text), u"{A877D65B-239C-47A7-9304-0D347F580408}");
  EXPECT_EQ(StringFromGUID2(c, text, 38), 0);
  // Among the refused forms are one without braces, one a digit short, one with an underscore for
  // a hyphen and one with G, which is no hex digit.
  for (const WCHAR* bad : {u"", u"A877D65B-239C-47a7-9304-0D347F580408", u"{A877D65B-239C-47a7-9304-0D347F58040}",
                           u"{A877D65B-239C-47a7-9304_0D347F580408}", u"{G877D65B-239C-47a7-9304-0D347F580408}"})
    EXPECT_EQ(CLSIDFromString(bad, &c), CO_E_CLASSSTRING) << Utf16ToUtf8(bad);
}

TEST_F(MessageStoreTest, ANotificationRemovedOrDismissedGoesWithItsReminder) {
  const std::u16string kReminders = u"System\\State\\Shell\\Reminders";
  const std::u16string kNote = u"System\\State\\Shell\\Notifications\\{15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD}\\";
  std::string first = New({"reminder", "add", "Dentist", "--at", "2024-05-01T09:05"});
  std::string second = New({"reminder", "add", "Call Bob"});
  WCHAR active[32] = {0}, text[64] = {0};
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, kReminders.c_str(), u"Active", active, 32), S_OK);
  // Active holds the name of the current reminder's subkey. It is copied because the buffer is
  // read into again later, and this key is then checked to be gone.
  std::u16string newest = active;
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, (kReminders + u"\\" + newest).c_str(), u"Description", text, 64),
            S_OK);
  EXPECT_EQ(std::u16string(text), u"Call Bob");
  // The id that ctl printed is the name of the notification's key.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kNote + Utf8ToUtf16(first)));

  // Updating asks the shell to show it again; a notification that is not there fails.
  CLSID clsid;
  ASSERT_EQ(CLSIDFromString(u"{15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD}", &clsid), S_OK);
  SHNOTIFICATIONDATA data = {};
  data.cbStruct = SHNOTIFICATIONDATA_DEVICE_SIZE;
  data.dwID = (DWORD)std::stoul(first);
  data.clsid = clsid;
  // These flags combine to the 0x38 that the event shows; its mask 0x200 is SHNUM_FLAGS.
  data.grfFlags = SHNF_FORCEMESSAGE | SHNF_DISPLAYON | SHNF_SILENT;
  EXPECT_EQ(SHNotificationUpdate(SHNUM_FLAGS, &data), S_OK);
  EXPECT_TRUE(dev().WaitForEvent("notification update clsid={15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD} id=" + first +
                                 " mask=0x200 flags=0x38"));

  // The newest reminder's bubble dismissed: the earlier one becomes the active one.
  HWND bubble = nullptr;
  // The bubble is created outside this thread's control, so the window is looked for repeatedly.
  // The lambda keeps the handle it finds.
  ASSERT_TRUE(Eventually([&] { return (bubble = FindWindowW(u"WinCENotify", u"WinCENotify")) != nullptr; }));
  ASSERT_TRUE(PostMessageW(bubble, WM_COMMAND, 0x200B, 0xF000));
  // The command was posted, not sent, so the test waits for both events before it reads the
  // registry.
  ASSERT_TRUE(dev().WaitForEvent("notification dismissed clsid={15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD} id=" + second));
  EXPECT_TRUE(dev().WaitForEvent("reminder dismissed"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kReminders + u"\\" + newest));
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, kReminders.c_str(), u"Active", active, 32), S_OK);
  ASSERT_EQ(RegistryGetString(HKEY_CURRENT_USER, (kReminders + u"\\" + active).c_str(), u"Time", text, 64), S_OK);
  // "09:05" was given: the hour loses its leading zero and the minutes keep theirs.
  EXPECT_EQ(std::u16string(text), u"9:05");

  // Removed by its program: the last reminder goes, and nothing is active.
  EXPECT_EQ(SHNotificationRemove(&clsid, (DWORD)std::stoul(first)), S_OK);
  // The first removal took the notification away, so the same id now fails.
  EXPECT_EQ(SHNotificationRemove(&clsid, (DWORD)std::stoul(first)), E_FAIL);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kNote + Utf8ToUtf16(first)));
  // With no reminder left, the Active value can no longer be read at all.
  EXPECT_NE(RegistryGetString(HKEY_CURRENT_USER, kReminders.c_str(), u"Active", active, 32), S_OK);
  EXPECT_EQ(SHNotificationRemove(nullptr, 1), E_INVALIDARG);
}

}  // namespace
