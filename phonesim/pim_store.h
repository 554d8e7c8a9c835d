// The device's calendar and tasks: items in SQLite ($ROOT/pim.db, WAL journal), every
// change one committed transaction before the call returns, so a daemon killed right
// after a change loses nothing. Every statement binds its values as parameters.
//
// Not thread-safe: the daemon calls it from its loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace sim {

// Object ids of the store start above the contacts' (which count from 0x10001).
constexpr uint32_t kPimFirstOid = 0x200001;

struct PimItem {
  uint32_t oid = 0;
  int folder = 0;  // 9 calendar, 13 tasks
  std::u16string subject, location;
  // Appointments: local wall-clock seconds since 1970; recurrence -1 none, 1 weekly,
  // 5 yearly.
  int64_t start = 0, end = 0;
  bool allDay = false;
  int recurrence = -1;
  // Tasks: due is a local date (seconds since 1970 of its midnight) when hasDue.
  bool complete = false;
  bool hasDue = false;
  int64_t due = 0;
  int importance = 1;
};

class PimStore {
 public:
  PimStore() = default;
  ~PimStore();
  PimStore(const PimStore&) = delete;
  PimStore& operator=(const PimStore&) = delete;

  // Opens (creating when missing) the store file. A file SQLite cannot use is moved
  // aside to "<file>.corrupt" with a log line, and an empty store is started.
  bool Open(const std::string& file);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  // The new item's object id; 0 on failure.
  uint32_t Add(const PimItem& item);
  // False when there is no such item; *folder is the deleted item's folder.
  bool Delete(uint32_t oid, int* folder);
  // The items of a folder (0: every folder), in object-id order.
  bool List(int folder, std::vector<PimItem>& out);

 private:
  bool OpenFile(const std::string& file);
  bool Exec(const char* sql);

  sqlite3* db_ = nullptr;
};

}  // namespace sim
