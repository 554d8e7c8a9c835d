// The device's registry hive: keys and values in SQLite (registry.db, WAL journal).
//
// Every write is one committed transaction before the call returns, so a daemon killed
// right after a write loses nothing. Keys are stored by their full path folded to lower
// case (names compare without case) and keep the case they were created with for
// enumeration. Values are raw bytes with a type number; the hive never interprets them.
//
// Not thread-safe: the daemon calls it from its loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cetypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sim {

struct RegValue {
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

// A key path made canonical: the segments between backslashes, empty ones dropped.
// Fails (ERROR_INVALID_PARAMETER) for a segment longer than REG_MAX_NAME or holding NUL.
bool RegNormalizePath(const std::u16string& path, std::u16string& canon);
std::u16string RegFold(const std::u16string& s);
// The four roots are HKEY_CLASSES_ROOT..HKEY_USERS as numbers.
bool RegValidRoot(uint32_t root);

class RegHive {
 public:
  RegHive() = default;
  ~RegHive();
  RegHive(const RegHive&) = delete;
  RegHive& operator=(const RegHive&) = delete;

  // Opens (creating when missing) the hive file. A file SQLite cannot use is moved aside
  // to "<file>.corrupt" with a log line, and a new empty hive is started.
  bool Open(const std::string& file);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // Paths below are canonical (RegNormalizePath); "" is the root itself.
  LONG CreateKey(uint32_t root, const std::u16string& path, bool* created);
  bool KeyExists(uint32_t root, const std::u16string& path);
  LONG GetValue(uint32_t root, const std::u16string& path, const std::u16string& name, RegValue& out);
  // Without createKey, a missing key fails with ERROR_KEY_DELETED.
  LONG SetValue(uint32_t root, const std::u16string& path, const std::u16string& name, uint32_t type,
                const std::vector<uint8_t>& data, bool createKey);
  // Deletes the key with all its subkeys and values (the root cannot be deleted).
  LONG DeleteKey(uint32_t root, const std::u16string& path);
  LONG DeleteValue(uint32_t root, const std::u16string& path, const std::u16string& name);
  // In the order of the folded names; ERROR_NO_MORE_ITEMS past the end.
  LONG EnumKey(uint32_t root, const std::u16string& path, uint32_t index, std::u16string& name);
  LONG EnumValue(uint32_t root, const std::u16string& path, uint32_t index, std::u16string& name, RegValue& out);
  // Checkpoints the journal into the hive file, forcing everything to the disk.
  LONG Flush();

 private:
  bool OpenFile(const std::string& file);
  bool InsertKeys(uint32_t root, const std::u16string& path, bool* created);
  sqlite3_stmt* Prepare(int slot, const char* sql);
  bool Exec(const char* sql);
  LONG Fail(const char* what);

  // Where the last listings stopped: listing index i + 1 right after i (as every program
  // lists a key) continues after the name returned last instead of counting i + 1 rows
  // from the start. Any write forgets them all.
  struct Cursor {
    bool keys = false;  // a listing of subkeys, else of values
    uint32_t root = 0;
    std::string key;    // folded path, UTF-8
    uint32_t index = 0;
    std::string last;   // folded name returned at index
    uint64_t writes = UINT64_MAX;  // writes_ when it was made
  };
  Cursor* FindCursor(bool keys, uint32_t root, const std::string& key, uint32_t index);
  void KeepCursor(bool keys, uint32_t root, const std::string& key, uint32_t index, const std::string& last);

  sqlite3* db_ = nullptr;
  std::string file_;
  sqlite3_stmt* stmts_[16] = {};
  uint64_t writes_ = 0;
  Cursor cursors_[8];
  unsigned nextCursor_ = 0;
};

}  // namespace sim
