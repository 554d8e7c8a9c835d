// The calendar and tasks folders over phonesim's PIM store: a folder's items are read in
// one request and then sorted, restricted and expanded here (pim_items.cpp); SetProps of
// PIMPR_FOLDERNOTIFICATIONS registers the logon window for the folder's changes. Runs on
// the caller's thread; no globals.
#include <vector>

#include "pim/pim_items.h"
#include "pim/pim_objects.h"
#include "pim/pim_wire.h"

// Serves the calendar and tasks folders: get_Items fetches a folder's records in one request,
// ReadRecord decodes them and a collection then sorts and restricts its own copy. Item wraps a
// record in a dispatch object, whose QueryInterface gives the appointment or task interface to
// match the folder. These objects hold copies, so later changes in the store do not reach them and
// a fresh get_Items is needed. Notification requests go the other way, from a folder's item
// interface to the device with the logon window.
const CLSID CLSID_Application = {0x05058F23, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_IPOutlookApp2 = {0xAF7D0DC7, 0x3D35, 0x424B, {0xAA, 0x60, 0x27, 0xA3, 0x8B, 0x8B, 0x62, 0x9E}};
const IID IID_IFolder = {0x05058F24, 0x20BE, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_IAppointment = {0x5B43F691, 0x202C, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_ITask = {0x37C78CE0, 0x202C, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_IRecurrencePattern = {0x38F47300, 0x270F, 0x11D2, {0x8F, 0x18, 0x00, 0x00, 0xF8, 0x7A, 0x43, 0x35}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace pim {

namespace {

// Seconds of local time since 1970 as an OLE date (1970-01-01 is day 25569).
DATE DateOfSeconds(int64_t seconds) { return 25569.0 + (double)seconds / 86400.0; }

// Copies the two values it serves, so it stays usable after the appointment that made it is
// released.
class RecurrenceImpl : public RefCounted<IRecurrencePattern> {
 public:
  explicit RecurrenceImpl(const ItemRecord& r) : type_(r.recurrence), start_(r.patternStart) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return Own(iid, IID_IRecurrencePattern, out); }
  HRESULT get_RecurrenceType(LONG* type) override {
    if (!type) return E_POINTER;
    *type = type_;
    return S_OK;
  }
  HRESULT get_PatternStartDate(DATE* date) override {
    if (!date) return E_POINTER;
    *date = start_;
    return S_OK;
  }

 private:
  LONG type_;
  DATE start_;
};

// T is deduced from both arguments, so the value must have exactly the output's type. That is why
// callers cast, as with (LONG)r_.oid for a LONG pointer.
template <class T>
HRESULT Give(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Read-only view of one record copy. The recurring flag is derived from the recurrence type: every
// value but olRecursOnce counts as recurring.
class AppointmentImpl : public RefCounted<IAppointment> {
 public:
  explicit AppointmentImpl(const ItemRecord& r) : r_(r) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return Own(iid, IID_IAppointment, out); }
  HRESULT get_Oid(LONG* oid) override { return Give((LONG)r_.oid, oid); }
  HRESULT get_Start(DATE* d) override { return Give(r_.start, d); }
  HRESULT get_End(DATE* d) override { return Give(r_.end, d); }
  HRESULT get_AllDayEvent(VARIANT_BOOL* b) override { return Give(r_.allDay ? VARIANT_TRUE : VARIANT_FALSE, b); }
  HRESULT get_IsRecurring(VARIANT_BOOL* b) override {
    return Give(r_.recurrence != olRecursOnce ? VARIANT_TRUE : VARIANT_FALSE, b);
  }
  HRESULT get_Subject(BSTR* t) override { return Hand(r_.subject, t); }
  HRESULT get_Location(BSTR* t) override { return Hand(r_.location, t); }
  HRESULT GetRecurrencePattern(IRecurrencePattern** p) override {
    if (!p) return E_POINTER;
    *p = new RecurrenceImpl(r_);
    return S_OK;
  }

 private:
  ItemRecord r_;
};

class TaskImpl : public RefCounted<ITask> {
 public:
  explicit TaskImpl(const ItemRecord& r) : r_(r) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return Own(iid, IID_ITask, out); }
  HRESULT get_Oid(LONG* oid) override { return Give((LONG)r_.oid, oid); }
  HRESULT get_DueDate(DATE* d) override { return Give(r_.due, d); }
  HRESULT get_Complete(VARIANT_BOOL* b) override { return Give(r_.complete ? VARIANT_TRUE : VARIANT_FALSE, b); }
  HRESULT get_Importance(LONG* i) override { return Give(r_.importance, i); }
  HRESULT get_Subject(BSTR* t) override { return Hand(r_.subject, t); }

 private:
  ItemRecord r_;
};

// What Item() hands out: QueryInterface gives the appointment or task interface.
class DispatchImpl : public RefCounted<IDispatch> {
 public:
  explicit DispatchImpl(const ItemRecord& r) : r_(r) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The folder is tested with the iid, so a task never answers as an appointment. A mismatch
    // falls through to Own, which is given only the dispatch id.
    if (iid == IID_IAppointment && r_.folder == olFolderCalendar) {
      *out = static_cast<IAppointment*>(new AppointmentImpl(r_));
      return S_OK;
    }
    if (iid == IID_ITask && r_.folder == olFolderTasks) {
      *out = static_cast<ITask*>(new TaskImpl(r_));
      return S_OK;
    }
    return Own(iid, IID_IDispatch, out);
  }

 private:
  ItemRecord r_;
};

// Holds the records and the current sort and recurrence settings. Restrict passes both settings on
// to the collection it creates, while the source keeps its records unchanged.
class CollectionImpl : public RefCounted<IPOutlookItemCollection> {
 public:
  CollectionImpl(int folder, std::vector<ItemRecord> items) : folder_(folder), items_(std::move(items)) {}
  HRESULT QueryInterface(REFIID iid, void** out) override { return Own(iid, IID_IUnknown, out); }
  HRESULT get_Count(int* count) override { return Give((int)items_.size(), count); }
  HRESULT Item(int index, IDispatch** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Indexes start at 1: with three items, 1 to 3 are valid and 1 reads items_[0].
    if (index < 1 || index > (int)items_.size()) return E_INVALIDARG;
    *item = new DispatchImpl(items_[(size_t)index - 1]);
    return S_OK;
  }
  HRESULT Sort(LPCWSTR property, VARIANT_BOOL descending) override {
    Field field;
    // An unknown property is refused before anything changes, so the earlier order remains.
    if (!ParseSortField(property, folder_, &field)) return E_INVALIDARG;
    SortBy(field, descending != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT Restrict(LPCWSTR restriction, IPOutlookItemCollection** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    pim::Restriction r;
    if (!ParseRestriction(restriction, folder_, &r)) return E_INVALIDARG;
    // The recurrence setting is read at this moment, so it must be put before Restrict is called
    // for it to affect the result.
    auto* result = new CollectionImpl(folder_, RestrictItems(items_, r, includeRecurrences_));
    result->includeRecurrences_ = includeRecurrences_;
    // The new collection is sorted by the same field and direction, so a Sort made before Restrict
    // still holds for the result.
    if (sorted_) result->SortBy(sortField_, descending_);
    *out = result;
    return S_OK;
  }
  HRESULT get_IncludeRecurrences(VARIANT_BOOL* on) override {
    return Give(includeRecurrences_ ? VARIANT_TRUE : VARIANT_FALSE, on);
  }
  HRESULT put_IncludeRecurrences(VARIANT_BOOL on) override {
    // Only stores the setting; the items already held and their count do not change.
    includeRecurrences_ = on != VARIANT_FALSE;
    return S_OK;
  }

 private:
  // Remembers the order as well as applying it, because Restrict repeats it on its result.
  void SortBy(Field field, bool descending) {
    sorted_ = true;
    sortField_ = field;
    descending_ = descending;
    SortItems(items_, field, descending);
  }

  int folder_;
  std::vector<ItemRecord> items_;
  bool includeRecurrences_ = false;
  bool sorted_ = false;
  Field sortField_ = Field::Start;
  bool descending_ = false;
};

// Reads must follow the order of the reply, as the fields carry no names here. The folder decides
// which of the two record layouts is read, and a short reply shows up in the final failed check.
bool ReadRecord(wire::Reader& r, int folder, ItemRecord* item) {
  item->folder = folder;
  item->oid = r.u32();
  if (folder == olFolderCalendar) {
    item->start = DateOfSeconds(r.i64());
    item->end = DateOfSeconds(r.i64());
    item->allDay = r.u8() != 0;
    item->recurrence = r.i32();
    item->subject = r.text();
    item->location = r.text();
    SYSTEMTIME st;
    // The pattern starts at midnight of the item's first day. A start of 129600 seconds is date
    // 25570.5, noon on 2 January 1970, and gives patternStart 25570.0.
    if (VariantTimeToSystemTime(item->start, &st)) {
      st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
      SystemTimeToVariantTime(&st, &item->patternStart);
    }
  } else {
    item->complete = r.u8() != 0;
    bool hasDue = r.u8() != 0;
    // The due time is read even when hasDue is 0, since skipping it would shift the importance and
    // subject that follow.
    int64_t due = r.i64();
    item->due = hasDue ? DateOfSeconds(due) : PIM_DATE_NONE;
    item->importance = r.i32();
    item->subject = r.text();
  }
  return !r.failed();
}

class FolderImpl : public RefCounted<IFolder> {
 public:
  FolderImpl(int folder, intptr_t window) : folder_(folder), window_(window) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The item interface is a separate object, used to set the folder's notification property.
    if (iid == IID_IItem) {
      *out = static_cast<IItem*>(new FolderItem(folder_, window_));
      return S_OK;
    }
    return Own(iid, IID_IFolder, out);
  }
  HRESULT get_Items(IPOutlookItemCollection** items) override {
    if (!items) return E_POINTER;
    *items = nullptr;
    wire::Writer w;
    w.u32((uint32_t)folder_);
    std::vector<uint8_t> reply;
    if (!wire::Call(wire::OpPimList, w, reply)) return E_FAIL;
    wire::Reader r(reply);
    HRESULT hr = r.i32();
    uint32_t n = r.u32();
    // An error code from the device is passed on as it is; a reply too short to hold the code and
    // count becomes E_FAIL.
    if (r.failed() || FAILED(hr)) return FAILED(hr) ? hr : E_FAIL;
    std::vector<ItemRecord> list;
    // The count comes from the reply, so the memory reserved ahead is capped. A longer list is
    // still read in full, as push_back grows the vector.
    list.reserve(n < 100000 ? n : 100000);
    for (uint32_t i = 0; i < n; i++) {
      ItemRecord item;
      // One unreadable record fails the whole call: the partial list is dropped and items stays
      // null.
      if (!ReadRecord(r, folder_, &item)) return E_FAIL;
      list.push_back(std::move(item));
    }
    *items = new CollectionImpl(folder_, std::move(list));
    return S_OK;
  }
  HRESULT get_DefaultItemType(int* folder) override { return Give(folder_, folder); }

 private:
  // The folder as an item: its notification property.
  class FolderItem : public RefCounted<IItem> {
   public:
    FolderItem(int folder, intptr_t window) : folder_(folder), window_(window) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return Own(iid, IID_IItem, out); }
    HRESULT get_Oid(CEOID* oid) override { return Give((CEOID)0, oid); }
    HRESULT OpenProperty(CEPROPID, DWORD, IStream** stream) override {
      if (stream) *stream = nullptr;
      return E_NOTIMPL;
    }
    // Sends one request for each property, in order, and stops at the first failure. Requests
    // already sent are not undone, so an error can leave the earlier properties applied.
    HRESULT SetProps(ULONG, WORD count, CEPROPVAL* props) override {
      if (!props && count) return E_POINTER;
      for (WORD i = 0; i < count; i++) {
        if (props[i].propid != PIMPR_FOLDERNOTIFICATIONS) return E_INVALIDARG;
        wire::Writer w;
        // The window goes as 64 bits whatever the width of intptr_t, and the mask drops bits
        // outside the known notification flags.
        w.u64((uint64_t)window_).u32((uint32_t)folder_).u32(props[i].val.ulVal & PIMFOLDERNOTIFICATION_ALL);
        std::vector<uint8_t> reply;
        if (!wire::Call(wire::OpPimNotify, w, reply)) return E_FAIL;
        wire::Reader r(reply);
        HRESULT hr = r.i32();
        if (r.failed()) return E_FAIL;
        if (FAILED(hr)) return hr;
      }
      return S_OK;
    }

   private:
    int folder_;
    intptr_t window_;
  };

  int folder_;
  intptr_t window_;
};

}  // namespace

HRESULT NewFolder(int folder, intptr_t logonWindow, IFolder** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Other folder numbers are refused here, which lets ReadRecord treat whatever is not the
  // calendar as tasks.
  if (folder != olFolderCalendar && folder != olFolderTasks) return E_INVALIDARG;
  *out = new FolderImpl(folder, logonWindow);
  return S_OK;
}

// Sends the same request as SetProps, with folder 0 and an empty mask. The reply is ignored
// because Logoff succeeds either way, and without a window or connection nothing is sent.
void EndFolderNotifications(intptr_t logonWindow) {
  if (!logonWindow || !wire::Connected()) return;
  wire::Writer w;
  w.u64((uint64_t)logonWindow).u32(0).u32(0);
  std::vector<uint8_t> reply;
  wire::Call(wire::OpPimNotify, w, reply);
}

}  // namespace pim
