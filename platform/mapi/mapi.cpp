// The messaging interface over phonesim's message stores: every table is a snapshot the
// daemon sends when the table is made; a message's properties are read afresh on each
// GetProps, and its read flag is written through at once. Any thread.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "cemapi.h"
#include "mapi/messages_wire.h"

namespace {

// One property of a row or a message, as the daemon gave it.
struct Prop {
  // The type part of the tag decides which of the members below holds the value: l for PT_LONG,
  // time for PT_SYSTIME, text for PT_UNICODE, bin for PT_BINARY. The others keep their defaults.
  ULONG tag = 0;
  LONG l = 0;
  uint64_t time = 0;
  std::u16string text;
  std::vector<uint8_t> bin;
};
typedef std::vector<Prop> Row;

// Reference counting shared by the interface classes here. An object starts with one reference,
// which belongs to whoever receives the pointer from the method that created it.
template <class I>
class Counted : public I {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IUnknown can be asked for. A request for the object's own interface gives
    // E_NOINTERFACE, so callers must keep the typed pointer they were first given.
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    this->AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because refs_ is gone once the object has deleted itself.
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

Prop TextProp(ULONG tag, std::u16string text) {
  Prop p;
  p.tag = tag;
  p.text = std::move(text);
  return p;
}

// Packs the entry into the same bytes NewEntryId hands out, so an id taken from a table row can be
// passed straight to OpenEntry or OpenMsgStore.
Prop EntryProp(const msgwire::Entry& e) {
  Prop p;
  p.tag = PR_ENTRYID;
  p.bin.resize(msgwire::kEntryBytes);
  msgwire::PutEntry(p.bin.data(), e);
  return p;
}

// Reads one message record (without its body) into a row.
Row ReadMessage(wire::Reader& r, uint32_t store) {
  // The reads follow the record's order on the wire: id, sender, subject, time, flags. Each is a
  // statement of its own, so that order is certain. The order of the pushes also becomes a new
  // table's default column order.
  Row row;
  uint32_t id = r.u32();
  row.push_back(EntryProp({msgwire::EntryMessage, store, id}));
  row.push_back(TextProp(PR_SENDER_NAME, r.text()));
  row.push_back(TextProp(PR_SUBJECT, r.text()));
  Prop time;
  time.tag = PR_MESSAGE_DELIVERY_TIME;
  time.time = r.u64();
  row.push_back(time);
  Prop flags;
  flags.tag = PR_MESSAGE_FLAGS;
  flags.l = (LONG)r.u32();
  row.push_back(flags);
  return row;
}

// Compares the whole tag, type included, so a property asked for under another type counts as
// missing. A linear search is enough for rows of a few properties.
const Prop* FindProp(const Row& row, ULONG tag) {
  for (const Prop& p : row)
    if (p.tag == tag) return &p;
  return nullptr;
}

// One block: the values, then their texts and binaries. A tag the row lacks comes as
// PT_ERROR with MAPI_E_NOT_FOUND.
LPSPropValue PackProps(const Row& row, const ULONG* tags, ULONG n) {
  // First pass: adds up the space for texts and binaries. The 8 spare bytes for each property
  // cover the rounding in the second pass. "Hi" takes 6 bytes with its terminator and moves data
  // on by 8, within the 14 reserved. A tag asked for twice is counted and copied twice.
  size_t extra = 0;
  for (ULONG i = 0; i < n; i++)
    if (const Prop* p = FindProp(row, tags[i])) extra += (p->text.size() + 1) * sizeof(WCHAR) + p->bin.size() + 8;
  // Room for at least one value, so that a request for no tags still returns a block and null
  // means only that memory ran out.
  size_t head = sizeof(SPropValue) * (n ? n : 1);
  uint8_t* block = static_cast<uint8_t*>(calloc(1, head + extra));
  // Everything the values point to lies in this one block, so a single free releases it all and no
  // pointer may outlive it.
  if (!block) return nullptr;
  LPSPropValue values = reinterpret_cast<LPSPropValue>(block);
  uint8_t* data = block + head;
  for (ULONG i = 0; i < n; i++) {
    SPropValue& v = values[i];
    const Prop* p = FindProp(row, tags[i]);
    if (!p) {
      v.ulPropTag = CHANGE_PROP_TYPE(tags[i], PT_ERROR);
      v.Value.err = MAPI_E_NOT_FOUND;
      continue;
    }
    v.ulPropTag = p->tag;
    switch (PROP_TYPE(p->tag)) {
      case PT_LONG:
        v.Value.l = p->l;
        break;
      case PT_SYSTIME:
        // The 64-bit time is split into halves: 0x100000002 gives low 2 and high 1.
        v.Value.ft.dwLowDateTime = (DWORD)p->time;
        v.Value.ft.dwHighDateTime = (DWORD)(p->time >> 32);
        break;
      case PT_UNICODE: {
        size_t bytes = (p->text.size() + 1) * sizeof(WCHAR);
        std::memcpy(data, p->text.c_str(), bytes);
        v.Value.lpszW = reinterpret_cast<LPWSTR>(data);
        // Rounds up to a multiple of 8, so the next text or binary starts on an 8-byte step: 6
        // becomes 8, and 8 stays 8.
        data += (bytes + 7) & ~(size_t)7;
        break;
      }
      case PT_BINARY:
        std::memcpy(data, p->bin.data(), p->bin.size());
        v.Value.bin.cb = (ULONG)p->bin.size();
        v.Value.bin.lpb = data;
        data += (p->bin.size() + 7) & ~(size_t)7;
        break;
    }
  }
  return values;
}

// Orders two values of one property, negative when a comes first. Texts compare by code unit, so
// case matters and no language rules apply. Types without a case here count as equal, which leaves
// such rows in their old order under the stable sort.
int CompareProps(const Prop* a, const Prop* b) {
  // Only a missing gives 1 - 0 = 1, only b missing gives 0 - 1 = -1, and both missing gives 0.
  if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);  // a row without the key sorts last
  switch (PROP_TYPE(a->tag)) {
    case PT_LONG:
      return (a->l > b->l) - (a->l < b->l);
    case PT_SYSTIME:
      return (a->time > b->time) - (a->time < b->time);
    case PT_UNICODE:
      return a->text.compare(b->text);
    default:
      return 0;
  }
}

// A table over rows it owns. They are fixed at construction, so sorting and reading never ask the
// daemon, and new messages show up only in a newly made table.
class TableImpl : public Counted<IMAPITable> {
 public:
  explicit TableImpl(std::vector<Row> rows) : rows_(std::move(rows)) {
    // Until SetColumns is called, the columns are the properties of the first row. A table made
    // without rows starts with no columns.
    if (!rows_.empty())
      for (const Prop& p : rows_[0]) columns_.push_back(p.tag);
  }
  HRESULT SetColumns(LPSPropTagArray columns, ULONG) override {
    if (!columns) return E_INVALIDARG;
    // The tags are not checked against the rows: one that a row lacks comes back from QueryRows as
    // a PT_ERROR value. The cursor stays where it is.
    columns_.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
    return S_OK;
  }
  HRESULT SortTable(LPSSortOrderSet sort, ULONG) override {
    if (!sort || sort->cSorts == 0) return E_INVALIDARG;
    // Only the first sort key is used. The sort is stable, so rows equal under it keep their
    // earlier order, and sorting by a minor key first and a major key second gives a two-level
    // order.
    ULONG tag = sort->aSort[0].ulPropTag;
    bool descend = sort->aSort[0].ulOrder == TABLE_SORT_DESCEND;
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& x, const Row& y) {
      const Prop *a = FindProp(x, tag), *b = FindProp(y, tag);
      // Decided before the direction is applied, so rows without the key come last in a descending
      // sort too.
      if (!a || !b) return CompareProps(a, b) < 0;
      int c = CompareProps(a, b);
      return descend ? c > 0 : c < 0;
    });
    // The old position means nothing in the new order, so reading starts again at the top.
    cursor_ = 0;
    return S_OK;
  }
  // Copies up to rowCount rows from the cursor on and moves past them. At the end of the table it
  // returns S_OK with no rows, which is how a reading loop knows to stop. The caller frees the
  // result with FreeProws, since each row has a block of its own.
  HRESULT QueryRows(LONG rowCount, ULONG, LPSRowSet* out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (rowCount < 0) return MAPI_E_NO_SUPPORT;
    // The cursor never passes the number of rows, so the subtraction cannot wrap. With 5 rows and
    // the cursor at 3, a request for 10 gives 2.
    size_t n = std::min((size_t)rowCount, rows_.size() - cursor_);
    LPSRowSet set = static_cast<LPSRowSet>(calloc(1, sizeof(SRowSet) + sizeof(SRow) * (n ? n : 1)));
    if (!set) return E_OUTOFMEMORY;
    for (size_t i = 0; i < n; i++) {
      SRow& r = set->aRow[i];
      r.cValues = (ULONG)columns_.size();
      r.lpProps = PackProps(rows_[cursor_ + i], columns_.data(), (ULONG)columns_.size());
      if (!r.lpProps) {
        // Tells FreeProws how many rows were filled. The cursor has not moved yet, so a later call
        // can read the same rows again.
        set->cRows = (ULONG)i;
        FreeProws(set);
        return E_OUTOFMEMORY;
      }
    }
    set->cRows = (ULONG)n;
    cursor_ += n;
    *out = set;
    return S_OK;
  }

 private:
  std::vector<Row> rows_;
  std::vector<ULONG> columns_;
  size_t cursor_ = 0;
};

// The message's current record and body from the daemon; false when it is gone.
bool FetchMessage(uint32_t store, uint32_t id, Row* row) {
  wire::Writer w;
  w.u32(store).u32(id);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpMsgGet, w, reply)) return false;
  wire::Reader r(reply);
  // The reply's first byte tells whether the message exists; the record and the body follow only
  // then.
  if (!r.u8()) return false;
  *row = ReadMessage(r, store);
  row->push_back(TextProp(PR_BODY, r.text()));
  return !r.failed();
}

// Holds just the two numbers that name the message. Nothing is cached, so a message deleted after
// it was opened makes the next GetProps or SetProps return MAPI_E_NOT_FOUND.
class MessageImpl : public Counted<IMessage> {
 public:
  MessageImpl(uint32_t store, uint32_t id) : store_(store), id_(id) {}
  HRESULT GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* props) override {
    if (!tags || !count || !props) return E_INVALIDARG;
    *props = nullptr;
    *count = 0;
    Row row;
    if (!FetchMessage(store_, id_, &row)) return MAPI_E_NOT_FOUND;
    *props = PackProps(row, tags->aulPropTag, tags->cValues);
    if (!*props) return E_OUTOFMEMORY;
    *count = tags->cValues;
    // The warning is a success code: the values are valid apart from those marked PT_ERROR, and
    // the caller must still free the block.
    for (ULONG i = 0; i < tags->cValues; i++)
      if (PROP_TYPE((*props)[i].ulPropTag) == PT_ERROR) return MAPI_W_ERRORS_RETURNED;
    return S_OK;
  }
  HRESULT SetProps(ULONG count, LPSPropValue props, LPSPropProblemArray* problems) override {
    if (problems) *problems = nullptr;
    if (!props && count) return E_INVALIDARG;
    // All tags are checked before anything is sent, so a request with an unsupported property
    // changes nothing. A failure in the second loop can still leave earlier values written.
    for (ULONG i = 0; i < count; i++)
      if (props[i].ulPropTag != PR_MESSAGE_FLAGS) return MAPI_E_NO_SUPPORT;
    for (ULONG i = 0; i < count; i++) {
      wire::Writer w;
      w.u32(store_).u32(id_).u32(props[i].Value.ul);
      std::vector<uint8_t> reply;
      if (!wire::Call(wire::OpMsgSetFlags, w, reply)) return E_FAIL;
      wire::Reader r(reply);
      if (!r.u8()) return MAPI_E_NOT_FOUND;
    }
    return S_OK;
  }

 private:
  uint32_t store_, id_;
};

// The rows of the daemon's contents table of a store; false when the store is gone.
bool FetchContents(uint32_t store, std::vector<Row>* rows) {
  wire::Writer w;
  w.u32(store);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpMsgContents, w, reply)) return false;
  wire::Reader r(reply);
  if (!r.u8()) return false;
  uint32_t n = r.u32();
  for (uint32_t i = 0; i < n && !r.failed(); i++) rows->push_back(ReadMessage(r, store));
  return !r.failed();
}

class FolderImpl : public Counted<IMAPIFolder> {
 public:
  explicit FolderImpl(uint32_t store) : store_(store) {}
  HRESULT GetContentsTable(ULONG, IMAPITable** table) override {
    if (!table) return E_INVALIDARG;
    *table = nullptr;
    // Fetched here and given to the table, so two tables from one folder are independent snapshots
    // with cursors of their own.
    std::vector<Row> rows;
    if (!FetchContents(store_, &rows)) return MAPI_E_NOT_FOUND;
    *table = new TableImpl(std::move(rows));
    return S_OK;
  }

 private:
  uint32_t store_;
};

// An entry id in a block of its own, for the caller to free with MAPIFreeBuffer.
LPENTRYID NewEntryId(const msgwire::Entry& e) {
  uint8_t* block = static_cast<uint8_t*>(malloc(msgwire::kEntryBytes));
  if (block) msgwire::PutEntry(block, e);
  return reinterpret_cast<LPENTRYID>(block);
}

class StoreImpl : public Counted<IMsgStore> {
 public:
  explicit StoreImpl(uint32_t store) : store_(store) {}
  // The message class is ignored: every class is received in the store's inbox, whose entry
  // carries message number 0. The id is only built here; whether the store still exists is found
  // out in OpenEntry.
  HRESULT GetReceiveFolder(LPCWSTR, ULONG, ULONG* cb, LPENTRYID* eid, LPWSTR* explicitClass) override {
    if (!cb || !eid) return E_INVALIDARG;
    if (explicitClass) *explicitClass = nullptr;
    *eid = NewEntryId({msgwire::EntryInbox, store_, 0});
    if (!*eid) return E_OUTOFMEMORY;
    *cb = msgwire::kEntryBytes;
    return S_OK;
  }
  HRESULT OpenEntry(ULONG cb, LPENTRYID eid, const IID*, ULONG, ULONG* objType, IUnknown** object) override {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    msgwire::Entry e;
    // An id from another store is refused even if it is well formed, because the objects made
    // below use this store's number.
    if (!msgwire::GetEntry(eid, cb, &e) || e.store != store_) return MAPI_E_INVALID_ENTRYID;
    if (e.kind == msgwire::EntryInbox) {
      // The rows are thrown away; the fetch only proves that the store still exists before a
      // folder is handed out. The message branch below fetches for the same reason.
      std::vector<Row> rows;
      if (!FetchContents(store_, &rows)) return MAPI_E_NOT_FOUND;
      if (objType) *objType = MAPI_FOLDER;
      *object = new FolderImpl(store_);
      return S_OK;
    }
    Row row;
    if (e.kind != msgwire::EntryMessage || !FetchMessage(store_, e.message, &row)) return MAPI_E_NOT_FOUND;
    if (objType) *objType = MAPI_MESSAGE;
    *object = new MessageImpl(store_, e.message);
    return S_OK;
  }

 private:
  uint32_t store_;
};

// Unlike the other replies, this one starts with the count, without a found byte. The store's
// number is read before its name, although the name is the first property of the row.
bool FetchStores(std::vector<Row>* rows) {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpMsgStores, wire::Writer(), reply)) return false;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    uint32_t id = r.u32();
    Row row;
    row.push_back(TextProp(PR_DISPLAY_NAME, r.text()));
    row.push_back(EntryProp({msgwire::EntryStore, id, 0}));
    rows->push_back(std::move(row));
  }
  return !r.failed();
}

class SessionImpl : public Counted<IMAPISession> {
 public:
  HRESULT GetMsgStoresTable(ULONG, IMAPITable** table) override {
    if (!table) return E_INVALIDARG;
    *table = nullptr;
    std::vector<Row> rows;
    if (!FetchStores(&rows)) return E_FAIL;
    *table = new TableImpl(std::move(rows));
    return S_OK;
  }
  HRESULT OpenMsgStore(ULONG, ULONG cb, LPENTRYID eid, const IID*, ULONG, IMsgStore** store) override {
    if (!store) return E_INVALIDARG;
    *store = nullptr;
    msgwire::Entry e;
    if (!msgwire::GetEntry(eid, cb, &e) || e.kind != msgwire::EntryStore) return MAPI_E_INVALID_ENTRYID;
    std::vector<Row> rows;
    if (!FetchStores(&rows)) return E_FAIL;
    // Looks the store up in a fresh list, so an id kept from an earlier run opens only while the
    // daemon still lists that store.
    for (const Row& row : rows) {
      msgwire::Entry known;
      const Prop* id = FindProp(row, PR_ENTRYID);
      if (id && msgwire::GetEntry(id->bin.data(), (uint32_t)id->bin.size(), &known) && known.store == e.store) {
        *store = new StoreImpl(e.store);
        return S_OK;
      }
    }
    return MAPI_E_NOT_FOUND;
  }
  // Nothing to undo: the session keeps no state, and stores or tables opened from it stay usable
  // until they are released.
  HRESULT Logoff(ULONG, ULONG, ULONG) override { return S_OK; }
};

}  // namespace

// Fits both kinds of block given out here, entry ids from malloc and property arrays from calloc.
// A null pointer does nothing.
void MAPIFreeBuffer(void* buffer) { free(buffer); }

void FreeProws(LPSRowSet rows) {
  if (!rows) return;
  // Each row's properties are one block, so one free per row releases the texts and binaries as
  // well.
  for (ULONG i = 0; i < rows->cRows; i++) free(rows->aRow[i].lpProps);
  free(rows);
}

// The profile, password and flags are ignored; a connection to the daemon is all a session needs.
// The caller owns the one reference it gets.
HRESULT MAPILogonEx(ULONG, LPWSTR, LPWSTR, ULONG, IMAPISession** session) {
  if (!session) return E_INVALIDARG;
  *session = nullptr;
  if (!wire::Connected()) return MAPI_E_LOGON_FAILED;
  *session = new SessionImpl();
  return S_OK;
}

// Needs no session, since the entry id names both store and message. E_FAIL means the daemon could
// not be asked, while a message it does not accept gives MAPI_E_INVALID_ENTRYID.
HRESULT MailDisplayMessage(ULONG cbEntryID, LPENTRYID entryID) {
  msgwire::Entry e;
  if (!msgwire::GetEntry(entryID, cbEntryID, &e) || e.kind != msgwire::EntryMessage) return MAPI_E_INVALID_ENTRYID;
  wire::Writer w;
  w.u32(e.store).u32(e.message);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpMsgDisplay, w, reply)) return E_FAIL;
  wire::Reader r(reply);
  return r.u8() ? S_OK : MAPI_E_INVALID_ENTRYID;
}
