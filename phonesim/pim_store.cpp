// The calendar and tasks in SQLite. Runs on the daemon's loop thread; no globals.
#include "pim_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace sim {

namespace {

// Finalizes a statement when it goes out of scope.
struct Stmt {
  // Filled by sqlite3_prepare_v2 and still null if that fails. Every Stmt must be gone before
  // Close, because sqlite3_close refuses a connection that has unfinalized statements.
  sqlite3_stmt* st = nullptr;
  ~Stmt() {
    if (st) sqlite3_finalize(st);
  }
};

void BindText(sqlite3_stmt* st, int i, const std::u16string& s) {
  // The length is in bytes, two per char16_t. SQLITE_TRANSIENT makes SQLite copy the text, so the
  // string need not outlive the call.
  sqlite3_bind_text16(st, i, s.data(), (int)(s.size() * 2), SQLITE_TRANSIENT);
}

std::u16string ColumnText(sqlite3_stmt* st, int i) {
  const char16_t* p = (const char16_t*)sqlite3_column_text16(st, i);
  // Asked after the text call, which may convert the value to UTF-16; the byte count then belongs
  // to the converted text.
  int bytes = sqlite3_column_bytes16(st, i);
  return p ? std::u16string(p, (size_t)bytes / 2) : std::u16string();
}

}  // namespace

PimStore::~PimStore() { Close(); }

// Clearing the pointer makes a second Close harmless and lets the other methods see that the store
// is closed.
void PimStore::Close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool PimStore::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fprintf(stderr, "phonesim: pim: %s: %s\n", sql, err ? err : "?");
    // The message is allocated by SQLite and must be released with its own free function.
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool PimStore::OpenFile(const std::string& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    fprintf(stderr, "phonesim: pim: cannot open %s: %s\n", file.c_str(), db_ ? sqlite3_errmsg(db_) : "?");
    // SQLite usually hands back a handle even when opening fails, and that handle still has to be
    // closed.
    Close();
    return false;
  }
  // Waits up to two seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // Opening does not yet read the file, so one that is not a database first fails at these
  // statements. With WAL, synchronous=NORMAL keeps commits through a killed process, though a
  // power cut may lose the latest ones.
  bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL") &&
            Exec("CREATE TABLE IF NOT EXISTS items(oid INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "folder INTEGER NOT NULL, subject TEXT NOT NULL, location TEXT NOT NULL, "
                 "start INTEGER NOT NULL, end INTEGER NOT NULL, allday INTEGER NOT NULL, "
                 "recurrence INTEGER NOT NULL, complete INTEGER NOT NULL, due INTEGER, "
                 "importance INTEGER NOT NULL)");
  if (ok) {
    // The first object id, once per store.
    Stmt seed;
    // AUTOINCREMENT continues from the number in sqlite_sequence, so storing 0x200000 makes the
    // first item 0x200001. The NOT EXISTS test leaves the counter of a store already in use alone;
    // resetting it could hand out old ids again.
    ok = sqlite3_prepare_v2(db_,
                            "INSERT INTO sqlite_sequence(name, seq) SELECT 'items', ?1 "
                            "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'items')",
                            -1, &seed.st, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_bind_int64(seed.st, 1, (sqlite3_int64)kPimFirstOid - 1);
      ok = sqlite3_step(seed.st) == SQLITE_DONE;
    }
  }
  if (ok) {
    Stmt check;
    // quick_check yields the single row "ok" for a sound file and descriptions of the damage
    // otherwise, so any other text fails the open.
    ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.st, nullptr) == SQLITE_OK &&
         sqlite3_step(check.st) == SQLITE_ROW && std::string((const char*)sqlite3_column_text(check.st, 0)) == "ok";
  }
  if (!ok) Close();
  return ok;
}

bool PimStore::Open(const std::string& file) {
  Close();
  if (OpenFile(file)) return true;
  // A store that cannot be read must not keep the device from starting: keep the bad
  // file for inspection and begin with an empty one.
  std::string aside = file + ".corrupt";
  fprintf(stderr, "phonesim: pim: %s is unusable; moved to %s, starting an empty store\n", file.c_str(),
          aside.c_str());
  // The rename replaces an earlier .corrupt file, so only the latest bad store is kept. The -wal
  // and -shm files belong to the old database and must go too, or SQLite would find them beside
  // the new file.
  rename(file.c_str(), aside.c_str());
  unlink((file + "-wal").c_str());
  unlink((file + "-shm").c_str());
  return OpenFile(file);
}

// The oid in the item is ignored; the database assigns it. With no open transaction, the single
// INSERT commits by itself.
uint32_t PimStore::Add(const PimItem& item) {
  if (!db_) return 0;
  Stmt ins;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO items(folder, subject, location, start, end, allday, recurrence, complete, "
                         "due, importance) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                         -1, &ins.st, nullptr) != SQLITE_OK)
    return 0;
  sqlite3_bind_int(ins.st, 1, item.folder);
  BindText(ins.st, 2, item.subject);
  BindText(ins.st, 3, item.location);
  sqlite3_bind_int64(ins.st, 4, item.start);
  sqlite3_bind_int64(ins.st, 5, item.end);
  sqlite3_bind_int(ins.st, 6, item.allDay ? 1 : 0);
  sqlite3_bind_int(ins.st, 7, item.recurrence);
  sqlite3_bind_int(ins.st, 8, item.complete ? 1 : 0);
  // A missing due date is stored as NULL, because 0 is a valid date, 1970-01-01.
  if (item.hasDue)
    sqlite3_bind_int64(ins.st, 9, item.due);
  else
    sqlite3_bind_null(ins.st, 9);
  sqlite3_bind_int(ins.st, 10, item.importance);
  if (sqlite3_step(ins.st) != SQLITE_DONE) {
    fprintf(stderr, "phonesim: pim: add failed: %s\n", sqlite3_errmsg(db_));
    return 0;
  }
  return (uint32_t)sqlite3_last_insert_rowid(db_);
}

bool PimStore::Delete(uint32_t oid, int* folder) {
  if (!db_) return false;
  Stmt del;
  if (sqlite3_prepare_v2(db_, "DELETE FROM items WHERE oid = ?1 RETURNING folder", -1, &del.st, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_bind_int64(del.st, 1, oid);
  // RETURNING gives one row for the deleted item, so no row means there was no such id.
  if (sqlite3_step(del.st) != SQLITE_ROW) return false;
  if (folder) *folder = sqlite3_column_int(del.st, 0);
  // The second step runs the statement to its end, and only that result reports success.
  return sqlite3_step(del.st) == SQLITE_DONE;
}

// A false return can leave some rows in out, since an error may come partway through, so callers
// must check the result before using the items.
bool PimStore::List(int folder, std::vector<PimItem>& out) {
  out.clear();
  if (!db_) return false;
  Stmt q;
  if (sqlite3_prepare_v2(db_,
                         "SELECT oid, folder, subject, location, start, end, allday, recurrence, complete, due, "
                         "importance FROM items WHERE ?1 = 0 OR folder = ?1 ORDER BY oid",
                         -1, &q.st, nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_int(q.st, 1, folder);
  int rc;
  while ((rc = sqlite3_step(q.st)) == SQLITE_ROW) {
    PimItem it;
    it.oid = (uint32_t)sqlite3_column_int64(q.st, 0);
    it.folder = sqlite3_column_int(q.st, 1);
    it.subject = ColumnText(q.st, 2);
    it.location = ColumnText(q.st, 3);
    it.start = sqlite3_column_int64(q.st, 4);
    it.end = sqlite3_column_int64(q.st, 5);
    it.allDay = sqlite3_column_int(q.st, 6) != 0;
    it.recurrence = sqlite3_column_int(q.st, 7);
    it.complete = sqlite3_column_int(q.st, 8) != 0;
    // A NULL due reads as 0 in the next line, so only the column type tells it from a real date of
    // 0.
    it.hasDue = sqlite3_column_type(q.st, 9) != SQLITE_NULL;
    it.due = sqlite3_column_int64(q.st, 9);
    it.importance = sqlite3_column_int(q.st, 10);
    out.push_back(std::move(it));
  }
  // The loop also ends on an error; only SQLITE_DONE means that every row was read.
  return rc == SQLITE_DONE;
}

}  // namespace sim
