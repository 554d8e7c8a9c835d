// The registry hive in SQLite.
//
// keys: one row per key, by root and folded full path; `parent` is the folded path of
// the parent ("" at the top), `name` the last segment as created. The root of each
// hive is implicit. vals: one row per value, by root, folded key path and folded name.
//
// A subtree is the key's own path plus every path in ["path\", "path]"): ']' follows
// '\' in byte order, so that range is exactly the paths below the key, and it is served
// by the primary key's index.
#include "registry_hive.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "cefile.h"
#include "ceregistry.h"
#include "cestring.h"

namespace sim {

namespace {

// Indexes into stmts_, one per SQL text. Prepare compiles a slot once and then ignores the text it
// is given, so two different statements must not share a slot; that is why the first-page and
// "After" forms of the listings have their own.
enum Slot {
  kKeyExists,
  kKeyInsert,
  kValGet,
  kValSet,
  kValDelete,
  kKeyDeleteTree,
  kValDeleteTree,
  kEnumKey,
  kEnumVal,
  kEnumKeyAfter,
  kEnumValAfter,
};

std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

// Parent and LastName split at the last backslash: "A\B\C" gives "A\B" and "C". A top-level "A"
// gives "" and "A", and that empty parent is what listing a root searches for.
std::u16string Parent(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

std::u16string LastName(const std::u16string& path) {
  size_t cut = path.rfind(u'\\');
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

void BindText(sqlite3_stmt* st, int i, const std::u16string& s) {
  std::string u = U8(s);
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is gone when this returns. An empty
  // string is bound as empty text, not NULL, which the NOT NULL columns and the comparisons with
  // "" depend on.
  sqlite3_bind_text(st, i, u.data(), (int)u.size(), SQLITE_TRANSIENT);
}

std::string ColumnUtf8(sqlite3_stmt* st, int i) {
  const char* p = (const char*)sqlite3_column_text(st, i);
  // The length comes from SQLite rather than from a terminator, so a NUL inside a name does not
  // cut it short. It is read after the text call, which may convert the column and change its byte
  // count.
  return p ? std::string(p, (size_t)sqlite3_column_bytes(st, i)) : std::string();
}

std::u16string ColumnText(sqlite3_stmt* st, int i) {
  const char* p = (const char*)sqlite3_column_text(st, i);
  return p ? Utf8ToUtf16(p, (size_t)sqlite3_column_bytes(st, i)) : std::u16string();
}

// Resets a statement when the scope ends, so every early return leaves it reusable.
struct Reset {
  sqlite3_stmt* st;
  ~Reset() {
    if (st) {
      sqlite3_reset(st);
      // A reset keeps the bindings. Clearing them drops the pointers that the listings bind with
      // SQLITE_STATIC to strings about to go out of scope.
      sqlite3_clear_bindings(st);
    }
  }
};

}  // namespace

bool RegValidRoot(uint32_t root) { return root >= 0x80000000u && root <= 0x80000003u; }

// Names are compared by this folded form, both when rows are written and when they are looked up.
// Changing the folding would make rows already stored under the old form unreachable.
std::u16string RegFold(const std::u16string& s) {
  std::u16string f(s);
  for (auto& c : f) c = WcharToLower(c);
  return f;
}

// Drops leading, trailing and repeated backslashes: "\A\\B\" becomes "A\B", and a path of
// backslashes alone becomes "", the root. Case is kept. The length limit applies to each segment,
// not to the whole path. On false, canon holds the segments gathered so far and must not be used.
bool RegNormalizePath(const std::u16string& path, std::u16string& canon) {
  canon.clear();
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == u'\\') i++;
    size_t start = i;
    while (i < path.size() && path[i] != u'\\') i++;
    if (i == start) break;
    if (i - start > REG_MAX_NAME) return false;
    for (size_t k = start; k < i; k++)
      if (path[k] == 0) return false;
    if (!canon.empty()) canon += u'\\';
    canon.append(path, start, i - start);
  }
  return true;
}

RegHive::~RegHive() { Close(); }

// Statements are finalized first, since sqlite3_close refuses a connection that still has some.
// Clearing the pointers lets Close run again, as it does from Open and the destructor, and makes
// Prepare compile afresh for the next database.
void RegHive::Close() {
  for (auto& s : stmts_) {
    if (s) sqlite3_finalize(s);
    s = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool RegHive::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fprintf(stderr, "phonesim: registry: %s: %s\n", sql, err ? err : "?");
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool RegHive::OpenFile(const std::string& file) {
  // SQLITE_OPEN_NOMUTEX means SQLite does not serialize calls on this connection, so two threads
  // must not use it at once.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    fprintf(stderr, "phonesim: registry: cannot open %s: %s\n", file.c_str(), db_ ? sqlite3_errmsg(db_) : "?");
    // sqlite3_open_v2 usually hands back a handle even when it fails; Close releases it, after the
    // message has been read from it.
    Close();
    return false;
  }
  // Another connection's lock is waited for up to two seconds before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  // WAL with NORMAL sync: a commit is in the journal (the OS has it) when the call
  // returns, which is what survives a killed daemon; RegFlushKey forces it to the disk.
  bool ok = Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL") &&
            Exec("CREATE TABLE IF NOT EXISTS keys(root INTEGER NOT NULL, fold TEXT NOT NULL, "
                 "parent TEXT NOT NULL, name TEXT NOT NULL, PRIMARY KEY(root, fold)) WITHOUT ROWID") &&
            Exec("CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(root, parent, fold)") &&
            Exec("CREATE TABLE IF NOT EXISTS vals(root INTEGER NOT NULL, key TEXT NOT NULL, "
                 "fold TEXT NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, "
                 "PRIMARY KEY(root, key, fold)) WITHOUT ROWID");
  if (ok) {
    sqlite3_stmt* st = nullptr;
    // quick_check returns a single row "ok" for a sound database and descriptions of the damage
    // otherwise, so damage that the table setup did not touch also makes the open fail. The &&
    // order matters: column 0 may be read only after a step that gave a row.
    ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW && std::string((const char*)sqlite3_column_text(st, 0)) == "ok";
    sqlite3_finalize(st);
  }
  if (!ok) Close();
  return ok;
}

bool RegHive::Open(const std::string& file) {
  // Drops the previous database and the statements compiled against it before db_ is replaced.
  Close();
  file_ = file;
  if (OpenFile(file)) return true;
  // A hive that cannot be read must not keep the device from starting: keep the bad file
  // for inspection and begin with an empty registry.
  std::string aside = file + ".corrupt";
  fprintf(stderr, "phonesim: registry: %s is unusable; moved to %s, starting an empty registry\n", file.c_str(),
          aside.c_str());
  rename(file.c_str(), aside.c_str());
  // SQLite pairs a journal with its database by file name. A leftover "-wal" or "-shm" would be
  // taken for the new file's own, so both must go before the second OpenFile.
  unlink((file + "-wal").c_str());
  unlink((file + "-shm").c_str());
  return OpenFile(file);
}

// Compiles on first use and keeps the statement until Close. The result is null without a database
// or when the SQL does not compile; the slot then stays empty and the next call tries again. The
// caller must reset the statement after use, which Reset does.
sqlite3_stmt* RegHive::Prepare(int slot, const char* sql) {
  if (!db_) return nullptr;
  if (!stmts_[slot] && sqlite3_prepare_v2(db_, sql, -1, &stmts_[slot], nullptr) != SQLITE_OK) {
    fprintf(stderr, "phonesim: registry: %s\n", sqlite3_errmsg(db_));
    stmts_[slot] = nullptr;
  }
  return stmts_[slot];
}

LONG RegHive::Fail(const char* what) {
  fprintf(stderr, "phonesim: registry: %s failed: %s\n", what, db_ ? sqlite3_errmsg(db_) : "no hive");
  // Autocommit is off between BEGIN and its COMMIT or ROLLBACK, so this finds a transaction the
  // caller left open. Without the rollback its partial rows would stay pending and the next BEGIN
  // IMMEDIATE would fail.
  if (db_ && !sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  return db_ && sqlite3_errcode(db_) == SQLITE_FULL ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
}

bool RegHive::KeyExists(uint32_t root, const std::u16string& path) {
  // Roots have no row in keys; they exist as long as a database is open.
  if (path.empty()) return db_ != nullptr;
  sqlite3_stmt* st = Prepare(kKeyExists, "SELECT 1 FROM keys WHERE root=?1 AND fold=?2");
  if (!st) return false;
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  BindText(st, 2, RegFold(path));
  return sqlite3_step(st) == SQLITE_ROW;
}

// Inserts the key and every missing key on the way, inside the caller's transaction;
// `created` tells whether the last one was new.
bool RegHive::InsertKeys(uint32_t root, const std::u16string& path, bool* created) {
  // OR IGNORE leaves an existing key alone, so it keeps the spelling it was created with: after
  // "Software", creating "SOFTWARE\X" adds just X.
  sqlite3_stmt* ins = Prepare(kKeyInsert, "INSERT OR IGNORE INTO keys(root, fold, parent, name) VALUES(?1,?2,?3,?4)");
  if (!ins) return false;
  bool last = false;
  // Runs one past the last character so that the final segment is handled like those ended by a
  // backslash: "A\B" inserts "A" at i=1 and "A\B" at i=3. An empty path would insert a row for the
  // root itself, so callers must exclude it.
  for (size_t i = 0; i <= path.size(); i++) {
    if (i < path.size() && path[i] != u'\\') continue;
    std::u16string sub = path.substr(0, i);
    // Scoped to one pass of the loop, because a statement that has been stepped must be reset
    // before it can be bound again.
    Reset r{ins};
    sqlite3_bind_int64(ins, 1, root);
    BindText(ins, 2, RegFold(sub));
    BindText(ins, 3, RegFold(Parent(sub)));
    BindText(ins, 4, LastName(sub));
    if (sqlite3_step(ins) != SQLITE_DONE) return false;
    last = sqlite3_changes(db_) > 0;
  }
  if (created) *created = last;
  return true;
}

LONG RegHive::CreateKey(uint32_t root, const std::u16string& path, bool* created) {
  writes_++;  // listings in progress start over
  if (created) *created = false;
  if (!db_) return Fail("create key");
  if (path.empty()) return ERROR_SUCCESS;
  // IMMEDIATE takes the write lock at the start, so contention shows up here, before any key is
  // inserted.
  if (!Exec("BEGIN IMMEDIATE")) return Fail("create key");
  if (!InsertKeys(root, path, created) || !Exec("COMMIT")) return Fail("create key");
  return ERROR_SUCCESS;
}

LONG RegHive::GetValue(uint32_t root, const std::u16string& path, const std::u16string& name, RegValue& out) {
  out = RegValue();
  sqlite3_stmt* st = Prepare(kValGet, "SELECT type, data FROM vals WHERE root=?1 AND key=?2 AND fold=?3");
  if (!st) return Fail("read value");
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  BindText(st, 2, RegFold(path));
  BindText(st, 3, RegFold(name));
  int rc = sqlite3_step(st);
  // The keys table is not consulted, so a missing key and a missing value give the same result.
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return Fail("read value");
  out.type = (uint32_t)sqlite3_column_int64(st, 0);
  const uint8_t* p = (const uint8_t*)sqlite3_column_blob(st, 1);
  int n = sqlite3_column_bytes(st, 1);
  // SQLite returns a null pointer for a zero-length blob; the data then stays empty and the call
  // still succeeds.
  if (p && n > 0) out.data.assign(p, p + n);
  return ERROR_SUCCESS;
}

LONG RegHive::SetValue(uint32_t root, const std::u16string& path, const std::u16string& name, uint32_t type,
                       const std::vector<uint8_t>& data, bool createKey) {
  writes_++;  // listings in progress start over
  if (!db_) return Fail("write value");
  // Without createKey the key must still be there, which stops a value from being stored under a
  // key that was deleted in the meantime.
  if (!createKey && !KeyExists(root, path)) return ERROR_KEY_DELETED;
  // A conflict updates the type and data but not the name: writing "Volume" and then "VOLUME"
  // leaves one value, listed as "Volume", with the second data.
  sqlite3_stmt* st = Prepare(kValSet,
                             "INSERT INTO vals(root, key, fold, name, type, data) VALUES(?1,?2,?3,?4,?5,?6) "
                             "ON CONFLICT(root, key, fold) DO UPDATE SET type=excluded.type, data=excluded.data");
  if (!st) return Fail("write value");
  // The missing keys and the value are one transaction: all of it is there, or none.
  bool makeKeys = createKey && !path.empty() && !KeyExists(root, path);
  // When the key exists no transaction is opened, since the single INSERT below commits by itself.
  if (makeKeys && (!Exec("BEGIN IMMEDIATE") || !InsertKeys(root, path, nullptr))) return Fail("write value");
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  BindText(st, 2, RegFold(path));
  BindText(st, 3, RegFold(name));
  BindText(st, 4, name);
  sqlite3_bind_int64(st, 5, type);
  // An empty value is a zero-length blob, never NULL (the column refuses NULL).
  static const uint8_t kNone = 0;
  sqlite3_bind_blob(st, 6, data.empty() ? &kNone : data.data(), (int)data.size(), SQLITE_TRANSIENT);
  if (sqlite3_step(st) != SQLITE_DONE) return Fail("write value");
  if (makeKeys && !Exec("COMMIT")) return Fail("write value");
  return ERROR_SUCCESS;
}

LONG RegHive::DeleteKey(uint32_t root, const std::u16string& path) {
  writes_++;  // listings in progress start over
  if (!db_) return Fail("delete key");
  if (path.empty()) return ERROR_ACCESS_DENIED;
  if (!KeyExists(root, path)) return ERROR_FILE_NOT_FOUND;
  // For "soft\app" this takes "soft\app" and "soft\app\x" but leaves "soft\apple", as 'l' sorts
  // after ']'. The values are deleted by the same range in the same transaction, because the
  // tables have no foreign key to do it and a key created again later would show the old values.
  sqlite3_stmt* k = Prepare(kKeyDeleteTree,
                            "DELETE FROM keys WHERE root=?1 AND (fold=?2 OR (fold>=?2||'\\' AND fold<?2||']'))");
  sqlite3_stmt* v = Prepare(kValDeleteTree,
                            "DELETE FROM vals WHERE root=?1 AND (key=?2 OR (key>=?2||'\\' AND key<?2||']'))");
  if (!k || !v) return Fail("delete key");
  if (!Exec("BEGIN IMMEDIATE")) return Fail("delete key");
  for (sqlite3_stmt* st : {k, v}) {
    Reset r{st};
    sqlite3_bind_int64(st, 1, root);
    BindText(st, 2, RegFold(path));
    if (sqlite3_step(st) != SQLITE_DONE) return Fail("delete key");
  }
  if (!Exec("COMMIT")) return Fail("delete key");
  return ERROR_SUCCESS;
}

LONG RegHive::DeleteValue(uint32_t root, const std::u16string& path, const std::u16string& name) {
  writes_++;  // listings in progress start over
  if (!db_) return Fail("delete value");
  if (!KeyExists(root, path)) return ERROR_KEY_DELETED;
  sqlite3_stmt* st = Prepare(kValDelete, "DELETE FROM vals WHERE root=?1 AND key=?2 AND fold=?3");
  if (!st) return Fail("delete value");
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  BindText(st, 2, RegFold(path));
  BindText(st, 3, RegFold(name));
  if (sqlite3_step(st) != SQLITE_DONE) return Fail("delete value");
  // Deleting no row is a success to SQLite, so the change count is what tells a deleted value from
  // a missing one.
  return sqlite3_changes(db_) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Finds where a listing left off: a cursor for the same key that delivered index - 1. A write
// since then changes writes_ and disqualifies it, because rows may have shifted; the caller then
// falls back to OFFSET, which is slower but needs no earlier position.
RegHive::Cursor* RegHive::FindCursor(bool keys, uint32_t root, const std::string& key, uint32_t index) {
  for (Cursor& c : cursors_)
    if (c.writes == writes_ && c.keys == keys && c.root == root && c.index + 1 == index && c.key == key) return &c;
  return nullptr;
}

// Moves on the cursor that served index - 1, so one listing occupies one entry however long it
// runs. A new listing takes the next entry in rotation, and one that loses its entry this way
// continues through OFFSET.
void RegHive::KeepCursor(bool keys, uint32_t root, const std::string& key, uint32_t index, const std::string& last) {
  Cursor* c = nullptr;
  for (Cursor& k : cursors_)
    if (k.writes == writes_ && k.keys == keys && k.root == root && k.key == key && k.index + 1 == index) c = &k;
  if (!c) c = &cursors_[nextCursor_++ % std::size(cursors_)];
  *c = Cursor{keys, root, key, index, last, writes_};
}

LONG RegHive::EnumKey(uint32_t root, const std::u16string& path, uint32_t index, std::u16string& name) {
  name.clear();
  if (!KeyExists(root, path)) return ERROR_KEY_DELETED;
  const std::string parent = U8(RegFold(path));
  Cursor* at = FindCursor(true, root, parent, index);
  // Walking a key from index 0 uses OFFSET once and then seeks past the last folded name. If index
  // 0 gave "alpha", index 1 asks for the first name above "alpha", so each step is an index lookup
  // instead of a recount from the start.
  sqlite3_stmt* st =
      at ? Prepare(kEnumKeyAfter,
                   "SELECT name, fold FROM keys WHERE root=?1 AND parent=?2 AND fold>?3 ORDER BY fold LIMIT 1")
         : Prepare(kEnumKey, "SELECT name, fold FROM keys WHERE root=?1 AND parent=?2 ORDER BY fold LIMIT 1 OFFSET ?3");
  if (!st) return Fail("enumerate keys");
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  // SQLITE_STATIC does not copy, so the string must outlive the binding. It does: parent is
  // declared before r, and r clears the bindings first when the function returns.
  sqlite3_bind_text(st, 2, parent.data(), (int)parent.size(), SQLITE_STATIC);
  if (at)
    sqlite3_bind_text(st, 3, at->last.data(), (int)at->last.size(), SQLITE_STATIC);
  else
    sqlite3_bind_int64(st, 3, index);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return Fail("enumerate keys");
  name = ColumnText(st, 0);
  // Has to follow the step, since it may overwrite the cursor whose last name is bound to the
  // statement. It stores the folded name, which is the one the query orders by.
  KeepCursor(true, root, parent, index, ColumnUtf8(st, 1));
  return ERROR_SUCCESS;
}

LONG RegHive::EnumValue(uint32_t root, const std::u16string& path, uint32_t index, std::u16string& name,
                        RegValue& out) {
  name.clear();
  out = RegValue();
  if (!KeyExists(root, path)) return ERROR_KEY_DELETED;
  const std::string key = U8(RegFold(path));
  // Keys and values of the same path are listed independently; the false here keeps a subkey
  // cursor from being taken for a value cursor.
  Cursor* at = FindCursor(false, root, key, index);
  sqlite3_stmt* st =
      at ? Prepare(kEnumValAfter,
                   "SELECT name, type, data, fold FROM vals WHERE root=?1 AND key=?2 AND fold>?3 ORDER BY fold LIMIT 1")
         : Prepare(kEnumVal,
                   "SELECT name, type, data, fold FROM vals WHERE root=?1 AND key=?2 ORDER BY fold LIMIT 1 OFFSET ?3");
  if (!st) return Fail("enumerate values");
  Reset r{st};
  sqlite3_bind_int64(st, 1, root);
  sqlite3_bind_text(st, 2, key.data(), (int)key.size(), SQLITE_STATIC);
  if (at)
    sqlite3_bind_text(st, 3, at->last.data(), (int)at->last.size(), SQLITE_STATIC);
  else
    sqlite3_bind_int64(st, 3, index);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return Fail("enumerate values");
  name = ColumnText(st, 0);
  out.type = (uint32_t)sqlite3_column_int64(st, 1);
  const uint8_t* p = (const uint8_t*)sqlite3_column_blob(st, 2);
  int n = sqlite3_column_bytes(st, 2);
  if (p && n > 0) out.data.assign(p, p + n);
  KeepCursor(false, root, key, index, ColumnUtf8(st, 3));
  return ERROR_SUCCESS;
}

LONG RegHive::Flush() {
  if (!db_) return Fail("flush");
  int logFrames = 0, done = 0;
  // A passive checkpoint moves what it can from the journal to the database without waiting for
  // other connections, so success does not mean that the journal is empty.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done) != SQLITE_OK)
    return Fail("flush");
  return ERROR_SUCCESS;
}

}  // namespace sim
