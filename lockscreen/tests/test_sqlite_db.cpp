// SqliteDb against database files on a device: opening by device path, results shaped as
// sqlite3_get_table gives them with and without bound values, one object used for two
// databases in turn, and databases that are missing, damaged or held locked by another
// connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>

#include "device_fixture.h"
#include "sqlite_db.h"

namespace {

class SqliteDbTest : public testsupport::DeviceTest {
 protected:
  // A database at a path below the device's root, filled by the statements.
  std::string Make(const std::string& name, const char* sql) {
    std::string host = dev().HostPath("\\" + name);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(host.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return host;
  }
  static std::u16string Text(const WCHAR* s) { return s; }
};

const char kCities[] =
    "CREATE TABLE cities (id TEXT, accuweatherCode TEXT);"
    "INSERT INTO cities VALUES ('7', 'EUR|NO|OSLO'), ('99', 'x'' OR ''1''=''1'), ('12', 'EUR|DE|BERLIN');";

TEST_F(SqliteDbTest, ResultsHaveTheNameRowAndBoundValuesMatchOnlyThemselves) {
  Make("cities.db", kCities);
  SqliteDb db;
  ASSERT_TRUE(db.Open(u"cities.db"));

  db.Query(u"PRAGMA locking_mode;");
  EXPECT_EQ(db.Columns(), 1);
  EXPECT_EQ(db.Rows(), 1);
  EXPECT_EQ(Text(db.Cell(0, 0)), u"locking_mode");
  EXPECT_EQ(Text(db.Cell(0, 1)), u"normal");

  db.Query(u"SELECT id, accuweatherCode FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  ASSERT_EQ(db.Rows(), 1);
  ASSERT_EQ(db.Columns(), 2);
  EXPECT_EQ(Text(db.Cell(0, 0)), u"id");
  EXPECT_EQ(Text(db.Cell(1, 0)), u"accuweatherCode");
  EXPECT_EQ(Text(db.Cell(0, 1)), u"12");

  // A value that would widen the query if it were pasted into the text finds its own row
  // and nothing else.
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"x' OR '1'='1"});
  ASSERT_EQ(db.Rows(), 1);
  EXPECT_EQ(Text(db.Cell(0, 1)), u"99");

  // Nothing found: no rows and, as the table form has it, no columns.
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"nowhere"});
  EXPECT_EQ(db.Rows(), 0);
  EXPECT_EQ(db.Columns(), 0);
  EXPECT_EQ(Text(db.ErrorText()), u"");
}

TEST_F(SqliteDbTest, CellsOutsideTheTableAreEmpty) {
  Make("cities.db", kCities);
  SqliteDb db;
  ASSERT_TRUE(db.Open(u"\\cities.db"));
  db.Query(u"SELECT id FROM cities ORDER BY id");
  ASSERT_EQ(db.Rows(), 3);
  const int outside[][2] = {{-1, 1}, {1, 1}, {0, -1}, {0, 4}, {0, 1000000}};
  for (const auto& c : outside) EXPECT_EQ(Text(db.Cell(c[0], c[1])), u"") << c[0] << "," << c[1];
  EXPECT_EQ(Text(db.Cell(0, 3)), u"99");
}

TEST_F(SqliteDbTest, OneObjectReadsTwoDatabasesInTurn) {
  Make("cities.db", kCities);
  Make("forecast.db",
       "CREATE TABLE forecastPoints (cityId TEXT, dayOfWeek TEXT, conditionIcon TEXT);"
       "INSERT INTO forecastPoints VALUES ('12', 'Monday', '7');");
  auto* db = new SqliteDb;
  ASSERT_TRUE(db->Open(u"cities.db"));
  db->Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  std::u16string id = db->Cell(0, 1);
  EXPECT_TRUE(db->Close());
  // Closing leaves no result behind.
  EXPECT_EQ(db->Rows(), 0);
  EXPECT_EQ(db->Columns(), 0);
  EXPECT_EQ(Text(db->Cell(0, 1)), u"");
  ASSERT_TRUE(db->Open(u"forecast.db"));
  db->Query(u"PRAGMA locking_mode = NORMAL;");
  db->Query(u"SELECT conditionIcon FROM forecastPoints WHERE cityId = ? AND dayOfWeek = ?", {id.c_str(), u"Monday"});
  ASSERT_EQ(db->Rows(), 1);
  EXPECT_EQ(Text(db->Cell(0, 1)), u"7");
  EXPECT_TRUE(db->Close());
  EXPECT_TRUE(db->Close());  // a second close has nothing to release
  delete db;                 // nor has the destructor
}

TEST_F(SqliteDbTest, MissingDamagedAndForeignDatabasesGiveNoRowsAndAReason) {
  SqliteDb db;
  // Missing: not created behind the caller's back.
  EXPECT_FALSE(db.Open(u"\\Application Data\\none.db"));
  EXPECT_NE(Text(db.ErrorText()), u"");
  EXPECT_FALSE(db.Open(u"none.db"));
  EXPECT_FALSE(std::ifstream(dev().HostPath("\\none.db")).good());
  // Outside the device's file system.
  EXPECT_FALSE(db.Open(u"..\\..\\etc\\passwd"));
  EXPECT_NE(Text(db.ErrorText()), u"");

  // Damaged: the file opens, its first statement fails.
  std::ofstream(dev().HostPath("\\damaged.db")) << std::string(4096, 'x');
  ASSERT_TRUE(db.Open(u"damaged.db"));
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  EXPECT_EQ(db.Rows(), 0);
  EXPECT_EQ(db.Columns(), 0);
  EXPECT_NE(Text(db.ErrorText()).find(u"not a database"), std::u16string::npos) << Utf16ToUtf8(db.ErrorText());
  db.Close();

  // Another schema: the statement fails, nothing is read.
  Make("other.db", "CREATE TABLE cities (code TEXT);");
  ASSERT_TRUE(db.Open(u"other.db"));
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  EXPECT_EQ(db.Rows(), 0);
  EXPECT_NE(Text(db.ErrorText()), u"");
  // A statement too long to pass whole is not run cut short.
  db.Query((u"SELECT code FROM cities WHERE code = ? " + std::u16string(300, u' ')).c_str(), {u"x"});
  EXPECT_EQ(Text(db.ErrorText()), u"query too long");
}

TEST_F(SqliteDbTest, ADatabaseHeldLockedCostsABoundedWait) {
  std::string host = Make("cities.db", kCities);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(host.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  SqliteDb db;
  ASSERT_TRUE(db.Open(u"cities.db"));
  auto start = std::chrono::steady_clock::now();
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(db.Rows(), 0);
  EXPECT_NE(Text(db.ErrorText()).find(u"locked"), std::u16string::npos) << Utf16ToUtf8(db.ErrorText());
  EXPECT_LT(seconds, 5.0);  // generous: the wait is a fraction of a second
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  db.Query(u"SELECT id FROM cities WHERE accuweatherCode = ?", {u"EUR|DE|BERLIN"});
  EXPECT_EQ(db.Rows(), 1);
}

}  // namespace
