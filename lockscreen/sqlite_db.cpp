// SqliteDb over SQLite 3: the device path mapped to its host file, the statements run
// with bound values, every result kept as texts. Runs on the lock window's thread; no
// globals.
#include "sqlite_db.h"

#include <sqlite3.h>

// Another application holding its database locked costs the lock screen at most this
// long per statement; the weather is then simply not shown.
constexpr int kBusyTimeoutMs = 300;

// UTF-8 into a 260-unit buffer: at most 259 units, never half a surrogate pair.
static const WCHAR* ToCellText(WCHAR (&out)[260], const std::string& utf8) {
  std::u16string text = Utf8ToUtf16(utf8);
  size_t n = text.size() < 259 ? text.size() : 259;
  if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) n--;
  text.copy(out, n);
  out[n] = 0;
  return out;
}

SqliteDb::~SqliteDb() {
  if (connection) Close();
}

void SqliteDb::ClearResult() {
  result.clear();
  rows = columns = 0;
}

void SqliteDb::Fail(const char* what) {
  ClearResult();
  errorText = what ? what : "unknown error";
}

bool SqliteDb::Open(const WCHAR* path) {
  if (connection) Close();
  std::string host;
  bool exists = false;
  if (!path || CeHostFilePath(path, &host, &exists) != ERROR_SUCCESS) {
    Fail("unable to open database file: not a path of the device");
    return false;
  }
  if (!exists) {
    // Opening would create an empty database in the other application's folder.
    Fail("unable to open database file: no such file");
    return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open16(Utf8ToUtf16(host).c_str(), &db) != SQLITE_OK) {
    Fail(db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  connection = db;
  errorText.clear();
  return true;
}

void SqliteDb::Query(const WCHAR* sql, std::initializer_list<const WCHAR*> values) {
  ClearResult();
  errorText.clear();
  if (!connection) return Fail("no database open");
  std::string text = Utf16ToUtf8(sql ? sql : u"");
  // A statement cut short could mean something else: one that does not fit is not run.
  if (text.size() > sizeof(queryText) - 1) return Fail("query too long");
  text.copy(queryText, text.size());
  queryText[text.size()] = 0;

  if (values.size() == 0) {
    char** table = nullptr;
    char* err = nullptr;
    int r = 0, c = 0;
    if (sqlite3_get_table(connection, queryText, &table, &r, &c, &err) != SQLITE_OK) {
      Fail(err ? err : sqlite3_errmsg(connection));
      sqlite3_free(err);
      sqlite3_free_table(table);
      return;
    }
    for (int i = 0; i < (r + 1) * c; i++) result.push_back(table[i] ? table[i] : "");
    sqlite3_free_table(table);
    rows = r;
    columns = c;
    return;
  }

  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, queryText, -1, &statement, nullptr) != SQLITE_OK) {
    Fail(sqlite3_errmsg(connection));
    sqlite3_finalize(statement);
    return;
  }
  int index = 1;
  for (const WCHAR* value : values) {
    if (value)
      sqlite3_bind_text(statement, index, Utf16ToUtf8(value).c_str(), -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(statement, index);
    index++;
  }
  // The same layout as the table above: no name row while there is no data row.
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    int n = sqlite3_column_count(statement);
    if (rows == 0) {
      columns = n;
      for (int i = 0; i < n; i++) {
        const char* name = sqlite3_column_name(statement, i);
        result.push_back(name ? name : "");
      }
    }
    for (int i = 0; i < columns; i++) {
      const unsigned char* cell = i < n ? sqlite3_column_text(statement, i) : nullptr;
      result.push_back(cell ? (const char*)cell : "");
    }
    rows++;
  }
  if (step != SQLITE_DONE) Fail(sqlite3_errmsg(connection));
  sqlite3_finalize(statement);
}

const WCHAR* SqliteDb::Cell(int column, int row) {
  if (column < 0 || row < 0 || column >= columns || row > rows) {
    cellText[0] = 0;
    return cellText;
  }
  return ToCellText(cellText, result[(size_t)row * (size_t)columns + (size_t)column]);
}

const WCHAR* SqliteDb::ErrorText() { return ToCellText(cellText, errorText); }

bool SqliteDb::Close() {
  ClearResult();
  if (!connection) return true;
  bool closed = sqlite3_close(connection) == SQLITE_OK;
  if (!closed) sqlite3_close_v2(connection);  // released once its last statement ends
  connection = nullptr;
  return closed;
}
