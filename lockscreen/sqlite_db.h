// SqliteDb: one SQLite database of another application, opened by its device path, with the
// last query's whole result kept as a table of texts (row 0 the column names, as
// sqlite3_get_table gives it). Used on the lock window's thread by the weather code.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "lock_common.h"

struct sqlite3;

class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // True once open; on failure the error text holds why and nothing stays open. A file
  // that does not exist is not created.
  bool Open(const WCHAR* path);
  // Runs one statement; the values are bound to its parameters in order. The previous
  // result is released first; a failure leaves no rows and no columns and the error text.
  void Query(const WCHAR* sql, std::initializer_list<const WCHAR*> values = {});
  int Rows() const { return rows; }
  int Columns() const { return columns; }
  // The text of cell (column, row); row 0 holds the column names, row 1 is the first data
  // row. "" outside the table. The text stays valid until the next Cell or ErrorText.
  const WCHAR* Cell(int column, int row);
  const WCHAR* ErrorText();
  // Releases the result and closes the connection; true when the close succeeded.
  bool Close();

 private:
  void ClearResult();
  void Fail(const char* what);

  sqlite3* connection = nullptr;
  std::vector<std::string> result;  // (rows + 1) x columns cells, NULL cells as ""
  std::string errorText;            // UTF-8
  char queryText[260] = {0};        // the current query as UTF-8
  WCHAR cellText[260] = {0};
  int rows = 0;
  int columns = 0;
};
