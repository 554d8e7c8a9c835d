// The CE database interface over phonesim's call log: a database handle holds the
// records as the daemon gave them when it was opened, sorted by the sort's first key,
// and a cursor. Any thread; a handle is used by one thread at a time.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ce.h"
#include "cedb.h"
#include "kernel/kobject.h"
#include "mapi/messages_wire.h"

namespace {

// Serves the call log through the CE database calls. A program mounts the volume, opens the
// database with the GUID the mount filled in, and reads one record per call until the cursor
// passes the end. The open fetches the whole log from the daemon and sorts it, so reads need no
// round trip. Mounts are counted for the whole process under a lock, while each handle has its own
// records and cursor.
constexpr DWORD kPimVolume = 0x504D0001;  // the one volume: "pim.vol"

struct Value {
  CEPROPID propid = 0;
  uint64_t number = 0;  // FILETIME or I4
  std::u16string text;
};

struct Record {
  CEOID oid = 0;
  std::vector<Value> values;
};

struct DatabaseObj : ce::KObject {
  std::vector<Record> records;
  size_t next = 0;
};

std::mutex g_mountLock;
int g_mounts = 0;  // guarded by g_mountLock

bool IsPimVolume(LPCWSTR name) {
  if (!name) return false;
  if (name[0] == u'\\') name++;
  return _wcsicmp(name, u"pim.vol") == 0;
}

// A GUID kept after the last unmount is refused, because the count must still be above zero.
bool Mounted(const CEGUID* guid) {
  std::lock_guard<std::mutex> lk(g_mountLock);
  return guid && guid->Data1 == kPimVolume && g_mounts > 0;
}

// On false, out may already hold some of the records, so the caller must drop it, as
// CeOpenDatabaseEx2 does with its new object.
bool ReadRecords(std::vector<Record>* out) {
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpCallLogRead, wire::Writer(), reply)) return false;
  wire::Reader r(reply);
  uint32_t n = r.u32();
  // Both counts come from the reply, so each loop also stops as soon as the reader fails.
  for (uint32_t i = 0; i < n && !r.failed(); i++) {
    Record rec;
    rec.oid = r.u32();
    uint32_t props = r.u32();
    for (uint32_t k = 0; k < props && !r.failed(); k++) {
      Value v;
      v.propid = r.u32();
      // The type inside the propid decides how the value is read from the reply; a wrong read here
      // would put every later field out of step.
      switch (TypeFromPropID(v.propid)) {
        case CEVT_FILETIME:
          v.number = r.u64();
          break;
        case CEVT_I4:
          v.number = r.u32();
          break;
        case CEVT_LPWSTR:
          v.text = r.text();
          break;
        default:
          return false;  // nothing else is stored
      }
      rec.values.push_back(std::move(v));
    }
    out->push_back(std::move(rec));
  }
  return !r.failed();
}

// The result points into rec.values and lasts only while that vector is unchanged. Null means the
// record lacks the property.
const Value* Find(const Record& rec, CEPROPID propid) {
  for (const Value& v : rec.values)
    if (v.propid == propid) return &v;
  return nullptr;
}

// Records without the key go last, in either direction.
void SortRecords(std::vector<Record>& records, const SORTORDERSPECEX* sort) {
  if (!sort || sort->wNumProps == 0) return;
  CEPROPID key = sort->rgPropID[0];
  bool descending = (sort->rgdwFlags[0] & CEDB_SORT_DESCENDING) != 0;
  // A stable sort keeps the daemon's order among records with equal keys, whether ascending or
  // descending.
  std::stable_sort(records.begin(), records.end(), [&](const Record& x, const Record& y) {
    const Value *a = Find(x, key), *b = Find(y, key);
    // True only if x has the key and y lacks it. Two records without it count as equal, as a
    // strict ordering requires.
    if (!a || !b) return a && !b;
    if (TypeFromPropID(key) == CEVT_LPWSTR) return descending ? a->text > b->text : a->text < b->text;
    return descending ? a->number > b->number : a->number < b->number;
  });
}

}  // namespace

BOOL CeMountDBVolEx(PCEGUID guid, LPCWSTR volume, CEVOLUMEOPTIONS*, DWORD flags) {
  if (!guid || flags != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  wire::Writer w;
  w.text(volume);
  std::vector<uint8_t> reply;
  // The name is tested first, so a wrong one never reaches the daemon. A zero byte in the reply is
  // a refusal.
  if (!IsPimVolume(volume) || !wire::Call(wire::OpCallLogMount, w, reply) || !wire::Reader(reply).u8()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Taken only after the round trip, so a slow daemon doesn't hold up other threads' mounts.
  std::lock_guard<std::mutex> lk(g_mountLock);
  g_mounts++;
  *guid = CEGUID{kPimVolume, 0, 0, 0};
  return TRUE;
}

BOOL CeUnmountDBVol(PCEGUID guid) {
  std::lock_guard<std::mutex> lk(g_mountLock);
  if (!guid || guid->Data1 != kPimVolume || g_mounts == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Databases already open stay readable, since reads use the handle's own records and never check
  // the mount.
  g_mounts--;
  return TRUE;
}

HANDLE CeOpenDatabaseEx2(PCEGUID guid, PCEOID oid, LPCWSTR name, SORTORDERSPECEX* sort, DWORD, CENOTIFYREQUEST*) {
  if (!Mounted(guid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if ((oid && *oid != 0) || !name || _wcsicmp(name, u"clog.db") != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto db = std::make_shared<DatabaseObj>();
  if (!ReadRecords(&db->records)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SortRecords(db->records, sort);
  return ce::NewHandle(db);
}

// Works in two passes: it first picks the values and adds up their size, then fills the buffer.
// The cursor moves only on success, so a call that failed for want of space can be repeated for
// the same record.
CEOID CeReadRecordPropsEx(HANDLE handle, DWORD flags, LPWORD count, CEPROPID* props, LPBYTE* buffer, LPDWORD size,
                          HANDLE) {
  auto db = ce::HandleAs<DatabaseObj>(handle);
  if (!db || !count || !buffer || !size || (props && *count == 0)) {
    SetLastError(db ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return 0;
  }
  if (db->next >= db->records.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return 0;
  }
  const Record& rec = db->records[db->next];
  // The values asked for: all of them, or those named (a missing one marked not found).
  std::vector<const Value*> chosen;
  std::vector<CEPROPID> ids;
  if (props) {
    for (WORD i = 0; i < *count; i++) {
      chosen.push_back(Find(rec, props[i]));
      ids.push_back(props[i]);
    }
  } else {
    for (const Value& v : rec.values) {
      chosen.push_back(&v);
      ids.push_back(v.propid);
    }
  }
  // The CEPROPVAL array comes first and the strings follow it. A FILETIME and a five-letter string
  // need two CEPROPVALs plus (5 + 1) * 2 = 12 bytes.
  size_t need = chosen.size() * sizeof(CEPROPVAL);
  for (const Value* v : chosen)
    if (v && TypeFromPropID(v->propid) == CEVT_LPWSTR) need += (v->text.size() + 1) * sizeof(WCHAR);
  // A record without values still leaves the caller with a buffer that isn't null.
  if (need == 0) need = 1;
  if (!*buffer || *size < need) {
    if (!(flags & CEDB_ALLOWREALLOC)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    if (*buffer) LocalFree(*buffer);
    *buffer = static_cast<LPBYTE>(LocalAlloc(LMEM_FIXED, need));
    if (!*buffer) {
      *size = 0;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *size = (DWORD)need;
  }
  CEPROPVAL* values = reinterpret_cast<CEPROPVAL*>(*buffer);
  uint8_t* text = *buffer + chosen.size() * sizeof(CEPROPVAL);
  for (size_t i = 0; i < chosen.size(); i++) {
    CEPROPVAL& out = values[i];
    std::memset(&out, 0, sizeof out);
    // Set even for a missing property, so values[i] answers props[i] whatever was found.
    out.propid = ids[i];
    const Value* v = chosen[i];
    if (!v) {
      out.wFlags = CEDB_PROPNOTFOUND;
      continue;
    }
    switch (TypeFromPropID(v->propid)) {
      case CEVT_FILETIME:
        out.val.filetime.dwLowDateTime = (DWORD)v->number;
        out.val.filetime.dwHighDateTime = (DWORD)(v->number >> 32);
        break;
      case CEVT_I4:
        // Goes through DWORD to keep the low 32 bits: 0xFFFFFFFF comes out as -1.
        out.val.lVal = (LONG)(DWORD)v->number;
        break;
      case CEVT_LPWSTR: {
        size_t bytes = (v->text.size() + 1) * sizeof(WCHAR);
        std::memcpy(text, v->text.c_str(), bytes);
        // Points into the caller's own buffer, so the string lives as long as that buffer and
        // isn't freed separately.
        out.val.lpwstr = reinterpret_cast<LPWSTR>(text);
        text += bytes;
        break;
      }
    }
  }
  *count = (WORD)chosen.size();
  db->next++;
  return rec.oid;
}
