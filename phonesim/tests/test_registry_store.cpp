// The daemon's registry: hive, store and notifications, without a running daemon. The
// few calls the store makes into the server are stood in for here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ceregistry.h"
#include "registry_hive.h"
#include "registry_notify.h"
#include "registry_store.h"
#include "server.h"

// ---- stand-ins for the server ----
namespace {
// Runs the registry code inside the test process against a database file in a temporary directory.
// Writes go through the store functions or the SimReg helpers into the one global hive, and a
// change that matches a watch ends in PostToWindow, which here only appends to g_posted. Time
// comes from g_tick, so batched watches move on only when a test advances it and calls the pump.
// The fixture opens a new hive for every test and drops all watches before closing it, since hive,
// watches and these globals outlive a single test.
struct Posted {
  uint64_t hwnd;
  uint32_t msg;
  uint64_t wparam;
  int64_t lparam;
};
// Posts in the order they were made; the tests check both the count and the content.
std::vector<Posted> g_posted;
// The clock in milliseconds. It stands still unless a test adds to it, which makes the batching
// limits exact.
uint32_t g_tick = 1000;
std::string g_root;
// When false, every post fails as it would for a window that is gone.
bool g_windowAlive = true;
}  // namespace

namespace sim {
bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wparam, int64_t lparam, uint32_t) {
  // The false result is what tells the notification code to drop the watch.
  if (!g_windowAlive) return false;
  g_posted.push_back({hwnd, msg, wparam, lparam});
  return true;
}
uint32_t DeviceTick() { return g_tick; }
const std::string& DeviceRoot() { return g_root; }
}  // namespace sim

namespace {

using sim::RegValue;

// The same values as HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, so data written through the SimReg
// helpers can be read back through the store with these.
constexpr uint32_t kHKCU = 0x80000001u;
constexpr uint32_t kHKLM = 0x80000002u;

std::vector<uint8_t> Bytes(const void* p, size_t n) { return std::vector<uint8_t>((const uint8_t*)p, (const uint8_t*)p + n); }
std::vector<uint8_t> Dword(uint32_t v) { return Bytes(&v, 4); }

// Two owners that are told apart by address alone. No object lives there, so they must never be
// dereferenced.
sim::Client* const kProgA = reinterpret_cast<sim::Client*>(0x1000);
sim::Client* const kProgB = reinterpret_cast<sim::Client*>(0x2000);

class RegistryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name into it.
    char tmpl[] = "/tmp/tovi-reg-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    g_root = tmpl;
    file_ = g_root + "/registry.db";
    sim::HiveOpenAt(file_);
    ASSERT_TRUE(sim::Hive().IsOpen());
    // A failed or finished test may have left posts, a dead window or an advanced clock behind.
    g_posted.clear();
    g_windowAlive = true;
    g_tick = 1000;
  }
  void TearDown() override {
    // Watches belong to the process, not to the hive, and would otherwise fire in the next test.
    // The hive is closed before its directory is removed.
    sim::RegNotifyClientGone(kProgA);
    sim::RegNotifyClientGone(kProgB);
    sim::RegNotifyClientGone(nullptr);
    sim::Hive().Close();
    ASSERT_EQ(system(("rm -rf '" + g_root + "'").c_str()), 0);
  }
  LONG Set(uint32_t root, const char16_t* key, const char16_t* name, uint32_t type, const std::vector<uint8_t>& data,
           bool create = true) {
    // With create false, a missing key makes the write fail instead of being made.
    return sim::RegStoreSetValue(root, key, name, type, data, create);
  }
  RegValue Get(uint32_t root, const char16_t* key, const char16_t* name, LONG* err = nullptr) {
    // On failure the value keeps its default content, so a test that expects an error passes err
    // and looks at that.
    RegValue v;
    LONG e = sim::RegStoreGetValue(root, key, name, v);
    if (err) *err = e;
    return v;
  }
  uint32_t Watch(const char16_t* key, const char16_t* name, uint32_t msg, bool masked = false, uint32_t mask = 0,
                 sim::Client* owner = kProgA, HRESULT* hr = nullptr) {
    sim::RegWatchSpec s;
    // Watches made here are always under HKLM and carry window 0x77 and user data 42, which must
    // come back in the post as hwnd and lparam.
    s.root = kHKLM;
    s.path = key;
    s.name = name;
    s.hwnd = 0x77;
    s.msg = msg;
    s.userData = 42;
    s.hasCondition = masked;
    s.comparison = REG_CT_ANYCHANGE;
    s.mask = mask;
    // Stays 0 when the add fails without setting it, so a nonzero id marks a real watch.
    uint32_t id = 0;
    HRESULT r = sim::RegNotifyAdd(owner, s, &id);
    if (hr) *hr = r;
    return id;
  }
  std::string file_;
};

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndRawBytes) {
  const char16_t withNul[] = u"Tovi";
  uint8_t flag = 1;
  uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Six characters with the terminator the compiler adds: a, 0, b, c, 0, 0. The inner zero would
  // cut the data short if it were handled as a plain string.
  const char16_t multi[] = u"a\0bc\0";
  struct Case {
    const char16_t* name;
    uint32_t type;
    std::vector<uint8_t> data;
  } cases[] = {
      {u"Dword", REG_DWORD, Dword(0xDEADBEEF)},
      {u"SzWithNul", REG_SZ, Bytes(withNul, sizeof withNul)},
      {u"SzWithoutNul", REG_SZ, Bytes(withNul, 8)},
      {u"Flag", REG_BINARY, Bytes(&flag, 1)},
      {u"LastLockTime", REG_BINARY, Bytes(eight, 8)},
      {u"Multi", REG_MULTI_SZ, Bytes(multi, sizeof multi)},
      {u"Empty", REG_BINARY, {}},
      {u"", REG_SZ, Bytes(withNul, sizeof withNul)},  // the default value
  };
  // All values are written before any is read, so a value that overwrote a neighbour would show
  // up.
  for (const auto& c : cases) ASSERT_EQ(Set(kHKCU, u"Software\\Kelo\\Tovi", c.name, c.type, c.data), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    LONG err;
    RegValue v = Get(kHKCU, u"Software\\Kelo\\Tovi", c.name, &err);
    EXPECT_EQ(err, ERROR_SUCCESS);
    EXPECT_EQ(v.type, c.type);
    // Compared byte for byte: the eight-byte text must not gain a terminator, and the empty value
    // must stay empty yet present.
    EXPECT_EQ(v.data, c.data);
  }
  // Rewriting changes type and size.
  ASSERT_EQ(Set(kHKCU, u"Software\\Kelo\\Tovi", u"Dword", REG_BINARY, Bytes(&flag, 1)), ERROR_SUCCESS);
  RegValue v = Get(kHKCU, u"Software\\Kelo\\Tovi", u"Dword");
  EXPECT_EQ(v.type, (uint32_t)REG_BINARY);
  EXPECT_EQ(v.data.size(), 1u);
  // The roots are separate hives.
  LONG err;
  // The same path and name exist under HKCU only, so this lookup must find nothing.
  Get(kHKLM, u"Software\\Kelo\\Tovi", u"Flag", &err);
  EXPECT_EQ(err, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, NamesCompareWithoutCaseAndKeepTheirCase) {
  ASSERT_EQ(Set(kHKCU, u"Software\\Kelo\\Tovi", u"DebugOn", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  EXPECT_EQ(Get(kHKCU, u"SOFTWARE\\kelo\\TOVI", u"debugon").data, Dword(1));
  // Another spelling of the key and the name must reach the existing value instead of adding a
  // second one.
  ASSERT_EQ(Set(kHKCU, u"software\\KELO\\tovi", u"DEBUGON", REG_DWORD, Dword(2)), ERROR_SUCCESS);
  EXPECT_EQ(Get(kHKCU, u"Software\\Kelo\\Tovi", u"DebugOn").data, Dword(2));
  // Stray backslashes do not make another key.
  EXPECT_EQ(Get(kHKCU, u"\\Software\\\\Kelo\\Tovi\\", u"DebugOn").data, Dword(2));
  // Enumeration: one value, still under the name it was created with; keys likewise.
  std::u16string name;
  RegValue v;
  ASSERT_EQ(sim::Hive().EnumValue(kHKCU, u"Software\\Kelo\\Tovi", 0, name, v), ERROR_SUCCESS);
  EXPECT_EQ(name, u"DebugOn");
  // Index 1 being past the end proves that the two spellings made a single value.
  EXPECT_EQ(sim::Hive().EnumValue(kHKCU, u"Software\\Kelo\\Tovi", 1, name, v), ERROR_NO_MORE_ITEMS);
  // Starts true, so the false checked below must have come from the call.
  bool created = true;
  ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, u"SOFTWARE\\Kelo", &created), ERROR_SUCCESS);
  EXPECT_FALSE(created);
  ASSERT_EQ(sim::Hive().EnumKey(kHKCU, u"Software", 0, name), ERROR_SUCCESS);
  EXPECT_EQ(name, u"Kelo");
  // Subkeys come in name order, ignoring case.
  for (const char16_t* k : {u"Software\\Kelo\\Tovi\\b", u"Software\\Kelo\\Tovi\\A", u"Software\\Kelo\\Tovi\\C"})
    ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, k, nullptr), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  // The first index that does not succeed ends the listing.
  for (uint32_t i = 0; sim::Hive().EnumKey(kHKCU, u"Software\\Kelo\\Tovi", i, name) == ERROR_SUCCESS; i++)
    names.push_back(name);
  // Plain character order would give A, C, b; folded order puts b in the middle.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"C"}));
}

// Listings give index i the i-th name in folded order whatever the order of the calls:
// straight through, the same index twice, jumps, two listings interleaved, and after a
// name is added or removed in front of where a listing stands.
TEST_F(RegistryStoreTest, ListingsFollowTheNameOrderAtEveryIndex) {
  const char16_t* key = u"Software\\List";
  std::vector<std::u16string> names;
  for (int i = 0; i < 40; i++) {
    // Mixes case and adds names out of order: 0 gives "Va0", 26 gives "va1" and 27 gives "Vb1".
    // All 40 stay distinct after folding.
    std::u16string n = (i % 3 ? u"v" : u"V") + std::u16string(1, char16_t(u'a' + i % 26)) + char16_t(u'0' + i / 26);
    ASSERT_EQ(Set(kHKCU, key, n.c_str(), REG_DWORD, Dword((uint32_t)i)), ERROR_SUCCESS);
    // A subkey with the same name as each value lets one expected order serve for both kinds of
    // listing.
    ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, (std::u16string(key) + u"\\" + n).c_str(), nullptr), ERROR_SUCCESS);
    names.push_back(n);
  }
  // Rebuilt from names on each call, so names has to follow every add and delete made in the
  // store. It uses the store's own folding, which keeps both sides on one rule.
  auto sorted = [&] {
    std::vector<std::u16string> v = names;
    std::sort(v.begin(), v.end(), [](const std::u16string& a, const std::u16string& b) {
      return sim::RegFold(a) < sim::RegFold(b);
    });
    return v;
  };
  // Checks the value and the subkey at one index together; an index past the last name must end
  // both listings.
  auto expectAt = [&](uint32_t i, const char* what) {
    const std::vector<std::u16string> order = sorted();
    std::u16string name, sub;
    RegValue v;
    LONG e = sim::Hive().EnumValue(kHKCU, key, i, name, v), k = sim::Hive().EnumKey(kHKCU, key, i, sub);
    if (i >= order.size()) {
      EXPECT_EQ(e, ERROR_NO_MORE_ITEMS) << what << " " << i;
      EXPECT_EQ(k, ERROR_NO_MORE_ITEMS) << what << " " << i;
      return;
    }
    EXPECT_EQ(e, ERROR_SUCCESS) << what << " " << i;
    EXPECT_EQ(name, order[i]) << what << " " << i;
    EXPECT_EQ(sub, order[i]) << what << " " << i;
  };
  // Runs one step too far on purpose: with 40 names, index 40 is the first without an entry.
  for (uint32_t i = 0; i <= 40; i++) expectAt(i, "straight");
  // Covers a repeat, a step forward, steps back, the last index and the first.
  for (uint32_t i : {5u, 5u, 6u, 2u, 3u, 39u, 0u, 1u}) expectAt(i, "jumps");
  // Two listings of the same key, one index apart, and one of another key in between.
  ASSERT_EQ(Set(kHKCU, u"Software\\Other", u"x", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  // The second listing runs 15 ahead of the first, pairing 10 with 25 up to 19 with 34, so a
  // position remembered from the previous call is wrong for the next one.
  for (uint32_t i = 10; i < 20; i++) {
    expectAt(i, "first");
    expectAt(i + 15, "second");
    std::u16string other;
    RegValue v;
    EXPECT_EQ(sim::Hive().EnumValue(kHKCU, u"Software\\Other", 0, other, v), ERROR_SUCCESS);
  }
  // A name added in front of a listing at index 19 moves what index 20 means.
  expectAt(19, "before the write");
  // Sorts before all the names that start with v, so the entry that was at 19 is now at 20.
  names.push_back(u"a-first");
  ASSERT_EQ(Set(kHKCU, key, u"a-first", REG_DWORD, Dword(99)), ERROR_SUCCESS);
  ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, u"Software\\List\\a-first", nullptr), ERROR_SUCCESS);
  expectAt(20, "after an insert");
  // The first name pushed was "Va0", the one deleted from the store just below; the two must stay
  // the same. Everything after it moves down by one.
  names.erase(names.begin());
  ASSERT_EQ(sim::RegStoreDeleteValue(kHKCU, key, u"Va0"), ERROR_SUCCESS);
  ASSERT_EQ(sim::RegStoreDeleteKey(kHKCU, u"Software\\List\\Va0"), ERROR_SUCCESS);
  expectAt(21, "after a delete");
  expectAt(22, "after a delete");
}

TEST_F(RegistryStoreTest, CreateKeyReportsNewAndMakesParents) {
  bool created = false;
  ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, u"Software\\Kelo\\Tovi", &created), ERROR_SUCCESS);
  EXPECT_TRUE(created);
  EXPECT_TRUE(sim::Hive().KeyExists(kHKCU, u"Software"));
  EXPECT_TRUE(sim::Hive().KeyExists(kHKCU, u"Software\\Kelo"));
  ASSERT_EQ(sim::RegStoreCreateKey(kHKCU, u"Software\\Kelo\\Tovi", &created), ERROR_SUCCESS);
  EXPECT_FALSE(created);
  // A plain write needs its key; the state-store helpers create it.
  EXPECT_EQ(Set(kHKCU, u"Software\\Kelo\\Tovi\\Tasks", u"TaskCount", REG_DWORD, Dword(3), false), ERROR_KEY_DELETED);
  EXPECT_TRUE(SimRegSetDword(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi\\Tasks", u"TaskCount", 3));
  DWORD d = 0;
  // Reads in another case what the helper wrote, so the helpers follow the same name rules as the
  // store.
  EXPECT_TRUE(SimRegGetDword(HKEY_CURRENT_USER, u"software\\kelo\\tovi\\tasks", u"taskcount", &d));
  EXPECT_EQ(d, 3u);
  // Bad names and roots are refused.
  EXPECT_EQ(sim::RegStoreCreateKey(0x80000009u, u"X", nullptr), ERROR_INVALID_HANDLE);
  // A single path part of 256 characters is too long, and so is a value name of that length.
  EXPECT_EQ(sim::RegStoreCreateKey(kHKCU, std::u16string(256, u'k'), nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Set(kHKCU, u"X", std::u16string(256, u'v').c_str(), REG_DWORD, Dword(1)), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryStoreTest, DeleteKeyTakesTheWholeSubtreeAndNothingElse) {
  const char16_t* inside[] = {u"Software\\Kelo\\Tovi\\App", u"Software\\Kelo\\Tovi\\App\\Sub",
                              u"Software\\Kelo\\Tovi\\App\\Sub\\Deeper"};
  // Near misses for a match by prefix. "Appointments" begins with App, and since [ and ] stand
  // directly before and after the backslash in character order, the last two names sit right
  // beside the subtree's range.
  const char16_t* outside[] = {u"Software\\Kelo\\Tovi\\Appointments", u"Software\\Kelo\\Tovi\\App]",
                               u"Software\\Kelo\\Tovi\\App[", u"Software\\Kelo\\Tovi\\Ap"};
  for (auto k : inside) ASSERT_EQ(Set(kHKCU, k, u"V", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  for (auto k : outside) ASSERT_EQ(Set(kHKCU, k, u"V", REG_DWORD, Dword(2)), ERROR_SUCCESS);
  // The same path under the other root must survive too.
  ASSERT_EQ(Set(kHKLM, u"Software\\Kelo\\Tovi\\App", u"V", REG_DWORD, Dword(3)), ERROR_SUCCESS);
  // Given in another case than the one stored, so the whole subtree has to be matched without
  // case.
  ASSERT_EQ(sim::RegStoreDeleteKey(kHKCU, u"SOFTWARE\\kelo\\tovi\\APP"), ERROR_SUCCESS);
  for (auto k : inside) {
    EXPECT_FALSE(sim::Hive().KeyExists(kHKCU, k));
    LONG err;
    Get(kHKCU, k, u"V", &err);
    EXPECT_EQ(err, ERROR_FILE_NOT_FOUND);
  }
  for (auto k : outside) EXPECT_EQ(Get(kHKCU, k, u"V").data, Dword(2));
  EXPECT_EQ(Get(kHKLM, u"Software\\Kelo\\Tovi\\App", u"V").data, Dword(3));
  // The key is already gone, so a second delete reports that and does not succeed quietly.
  EXPECT_EQ(sim::RegStoreDeleteKey(kHKCU, u"Software\\Kelo\\Tovi\\App"), ERROR_FILE_NOT_FOUND);
  EXPECT_NE(sim::RegStoreDeleteKey(kHKCU, u""), ERROR_SUCCESS);  // a root stays
  // Values one by one.
  EXPECT_EQ(sim::RegStoreDeleteValue(kHKCU, u"Software\\Kelo\\Tovi\\Ap", u"v"), ERROR_SUCCESS);
  EXPECT_EQ(sim::RegStoreDeleteValue(kHKCU, u"Software\\Kelo\\Tovi\\Ap", u"V"), ERROR_FILE_NOT_FOUND);
  // Removing the last value leaves the empty key in place.
  EXPECT_TRUE(sim::Hive().KeyExists(kHKCU, u"Software\\Kelo\\Tovi\\Ap"));
}

TEST_F(RegistryStoreTest, StateStoreHelpersReadAsTheDeviceDoes) {
  // Has its top bit set, so a sign-extended read would give 0xFFFFFFC3 instead of 0xC3.
  uint8_t flag = 0xC3;
  ASSERT_TRUE(SimRegSetBinary(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"Flag", &flag, 1));
  // All ones beforehand, so a read that filled in only the low byte would be noticed.
  DWORD d = 0xFFFFFFFF;
  ASSERT_TRUE(SimRegGetDword(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"Flag", &d));
  EXPECT_EQ(d, 0xC3u);  // the byte, zero-extended
  uint8_t eight[8] = {};
  ASSERT_TRUE(SimRegSetBinary(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"Time", eight, 8));
  // Eight bytes do not fit a DWORD, and the helper refuses instead of cutting them down.
  EXPECT_FALSE(SimRegGetDword(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"Time", &d));
  EXPECT_FALSE(SimRegGetDword(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"Missing", &d));
  ASSERT_TRUE(SimRegSetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Incoming Caller Name", u"Ann"));
  RegValue v = Get(kHKLM, u"System\\State\\Phone", u"Incoming Caller Name");
  EXPECT_EQ(v.type, (uint32_t)REG_SZ);
  // Three letters and the terminator at two bytes each.
  EXPECT_EQ(v.data.size(), 8u);  // stored with its terminator
  std::u16string s;
  ASSERT_TRUE(SimRegGetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"incoming caller name", s));
  EXPECT_EQ(s, u"Ann");
  ASSERT_TRUE(SimRegDeleteValue(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Incoming Caller Name"));
  EXPECT_FALSE(SimRegGetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Incoming Caller Name", s));
}

TEST_F(RegistryStoreTest, AWriteSurvivesAKilledWriter) {
  // An open SQLite connection must not be carried across a fork, so the global hive is closed
  // first and the child opens its own.
  sim::Hive().Close();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child writes and is killed the moment the write returned: no close, no exit.
    sim::RegHive hive;
    // Each exit code names the step that failed, and _exit keeps the child from running the
    // parent's test clean-up.
    if (!hive.Open(file_)) _exit(3);
    uint32_t v = 0x5A5A;
    // Any result other than ERROR_SUCCESS, which is 0, counts as a failure.
    if (hive.SetValue(kHKCU, u"Software\\Kelo\\Tovi", u"LastLockTime", REG_BINARY, Bytes(&v, 4), true)) _exit(4);
    // This signal cannot be caught, so no destructor or flush can help the write reach the file.
    raise(SIGKILL);
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // An ordinary exit with 3, 4 or 5 fails here and prints the status.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  sim::RegHive reopened;
  ASSERT_TRUE(reopened.Open(file_));
  RegValue v;
  ASSERT_EQ(reopened.GetValue(kHKCU, u"Software\\Kelo\\Tovi", u"LastLockTime", v), ERROR_SUCCESS);
  uint32_t want = 0x5A5A;
  EXPECT_EQ(v.data, Bytes(&want, 4));
  // The hive file is WAL-journalled (what makes each commit cheap and safe).
  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file itself, so a separate plain connection sees it.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ((const char*)sqlite3_column_text(st, 0), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
  reopened.Close();
  // Opens the global hive again, so TearDown finds it as it does after the other tests.
  sim::HiveOpenAt(file_);
}

TEST_F(RegistryStoreTest, AnUnreadableHiveIsSetAsideAndANewOneStarts) {
  sim::Hive().Close();
  // 8192 letters have no SQLite header, so the file cannot be opened as a database.
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
  sim::HiveOpenAt(file_);
  ASSERT_TRUE(sim::Hive().IsOpen());
  EXPECT_EQ(Set(kHKCU, u"Software", u"V", REG_DWORD, Dword(1)), ERROR_SUCCESS);
  // The damaged file is kept under a new name beside the fresh one and not deleted.
  EXPECT_EQ(access((file_ + ".corrupt").c_str(), F_OK), 0);
}

TEST_F(RegistryStoreTest, NotifyPostsTheNewValueOnEveryChange) {
  HRESULT hr;
  Watch(u"System\\State\\Phone\\Missing", u"Status", 0x8001, false, 0, kProgA, &hr);
  // Status is missing as well, but it is the key that counts: the next watch succeeds with the
  // value still absent.
  EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));  // the key must exist
  ASSERT_EQ(sim::RegStoreCreateKey(kHKLM, u"System\\State\\Phone", nullptr), ERROR_SUCCESS);
  uint32_t id = Watch(u"SYSTEM\\State\\Phone", u"status", 0x8001, false, 0, kProgA, &hr);
  ASSERT_EQ(hr, S_OK);  // the value itself may be missing
  ASSERT_NE(id, 0u);

  // Creating the value already counts as a change for the watch.
  EXPECT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x20));
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].hwnd, 0x77u);
  EXPECT_EQ(g_posted[0].msg, 0x8001u);
  EXPECT_EQ(g_posted[0].wparam, 0x20u);
  EXPECT_EQ(g_posted[0].lparam, 42);
  // The same value again is no change.
  EXPECT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x20));
  // The count still stands at one, so the comparison is on content and not on the act of writing.
  EXPECT_EQ(g_posted.size(), 1u);
  // Another value of the key is not watched.
  EXPECT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Other", 5));
  EXPECT_EQ(g_posted.size(), 1u);
  // Deleting the value, then its key, each tell the watcher (the value reads as 0).
  EXPECT_TRUE(SimRegDeleteValue(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status"));
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[1].wparam, 0u);
  EXPECT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 7));
  // Deletes the parent of the watched key. The watch must hear of it all the same, which makes two
  // posts in this step: 7 from the write, then 0 from the delete.
  ASSERT_EQ(sim::RegStoreDeleteKey(kHKLM, u"System\\State"), ERROR_SUCCESS);
  ASSERT_EQ(g_posted.size(), 4u);
  EXPECT_EQ(g_posted[2].wparam, 7u);
  EXPECT_EQ(g_posted[3].wparam, 0u);
  // Closed: no more posts; closing is the owner's alone.
  EXPECT_EQ(sim::RegNotifyClose(kProgB, id), E_INVALIDARG);
  EXPECT_EQ(sim::RegNotifyClose(kProgA, id), S_OK);
  EXPECT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 8));
  EXPECT_EQ(g_posted.size(), 4u);
  // An id is used up once closed.
  EXPECT_EQ(sim::RegNotifyClose(kProgA, id), E_INVALIDARG);
}

TEST_F(RegistryStoreTest, ATextWatchPostsOnEveryNewTextWithNoNumber) {
  ASSERT_TRUE(SimRegSetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"Op"));
  Watch(u"System\\State\\Phone", u"Current Operator Name", 0x8005);
  // "A" with its terminator is four bytes: still a text, so wParam carries no number.
  ASSERT_TRUE(SimRegSetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"A"));
  ASSERT_TRUE(SimRegSetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"A"));
  ASSERT_TRUE(SimRegSetString(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Current Operator Name", u"Op2"));
  // Three writes but two posts, as the second "A" repeats the text already stored.
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[0].wparam, 0u);
  EXPECT_EQ(g_posted[1].wparam, 0u);
}

TEST_F(RegistryStoreTest, AMaskedWatchFiresOnlyWhenItsBitsChange) {
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x0000));
  // Only bit 0x20 is compared. 0x0001 and 0x1001 both mask to 0 and stay silent, while 0x1021
  // masks to 0x20 and posts.
  Watch(u"System\\State\\Phone", u"Status", 0x8002, true, 0x20);
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x0001));  // other bits
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x1001));
  EXPECT_TRUE(g_posted.empty());
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x1021));  // the bit comes
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].wparam, 0x1021u);  // the whole new value
  // The other bits drop from 0x1021 to 0x0020, but the masked result is still 0x20.
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x0020));  // still set
  EXPECT_EQ(g_posted.size(), 1u);
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0x0000));  // it goes
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[1].wparam, 0u);
  // A one-byte binary flag counts as that byte.
  uint8_t b = 0x20;
  // The type changes from DWORD to binary, yet the masked value goes from 0 to 0x20 and fires as
  // before.
  ASSERT_TRUE(SimRegSetBinary(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", &b, 1));
  ASSERT_EQ(g_posted.size(), 3u);
  EXPECT_EQ(g_posted[2].wparam, 0x20u);
  // Only "any change" comparisons exist here.
  sim::RegWatchSpec s;
  s.root = kHKLM;
  s.path = u"System\\State\\Phone";
  s.name = u"Status";
  s.hwnd = 1;
  s.hasCondition = true;
  // The key and the value exist, so a missing path cannot be the reason for the refusal.
  s.comparison = REG_CT_EQUAL;
  uint32_t id;
  EXPECT_EQ(sim::RegNotifyAdd(kProgA, s, &id), E_INVALIDARG);
}

TEST_F(RegistryStoreTest, BatchedWatchCoalescesUntilIdleOrMax) {
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", 50));
  uint32_t id = Watch(u"System\\State\\Battery", u"Percent", 0x8003);
  // Idle time 500 ms, longest delay 5000 ms; from now on posts come from the pump and not from the
  // write.
  ASSERT_EQ(sim::RegNotifyBatch(kProgA, id, 500, 5000), S_OK);
  // A burst: nothing until the value has been quiet for the idle time.
  for (int v = 51; v <= 53; v++) {
    ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", v));
    g_tick += 100;
    sim::RegNotifyPump();
  }
  EXPECT_TRUE(g_posted.empty());
  g_tick += 399;  // 499 ms since the last change
  sim::RegNotifyPump();
  EXPECT_TRUE(g_posted.empty());
  // Tick 1700 is exactly 500 ms after the write at 1200, and reaching the limit is enough to post.
  g_tick += 1;
  sim::RegNotifyPump();
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].wparam, 53u);  // the latest value, once
  // Nothing is pending after the post, so another pump stays silent.
  sim::RegNotifyPump();
  EXPECT_EQ(g_posted.size(), 1u);
  // Changes that never pause are still told at the maximum time after the first one.
  ASSERT_EQ(sim::RegNotifyBatch(kProgA, id, 500, 500), S_OK);
  g_posted.clear();
  for (int i = 0; i < 8; i++) {
    ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Battery", u"Percent", 60 + i));
    g_tick += 100;
    sim::RegNotifyPump();
  }
  // The fifth write, 64, comes 400 ms after the first, and the pump at 500 ms posts it. The write
  // of 65 starts a new wait that would end at 1000 ms, after the last pump at 800 ms, so there is
  // one post.
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].wparam, 64u);  // the value 500 ms after the first change
  // Only the owner may change how a watch is batched.
  EXPECT_EQ(sim::RegNotifyBatch(kProgB, id, 1, 1), E_INVALIDARG);
}

TEST_F(RegistryStoreTest, WatchesEndWithTheirProgramOrWindow) {
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", 0));
  // The two watches differ in message number, which shows later whose watch is left.
  Watch(u"System\\State", u"Lock", 1, false, 0, kProgA);
  Watch(u"System\\State", u"Lock", 2, false, 0, kProgB);
  EXPECT_EQ(sim::RegNotifyCount(), 2u);
  sim::RegNotifyClientGone(kProgA);
  EXPECT_EQ(sim::RegNotifyCount(), 1u);
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", 1));
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].msg, 2u);
  // One program cannot pile up watches without end; others are not held back by it.
  HRESULT hr = S_OK;
  // Stops at the first failure, so S_OK afterwards means that all 1024 were accepted. The one
  // after them is refused, and the count is kept for each owner, as the other program can still
  // add.
  for (int i = 0; i < 1024 && hr == S_OK; i++) Watch(u"System\\State", u"Lock", 3, false, 0, kProgA, &hr);
  EXPECT_EQ(hr, S_OK);
  Watch(u"System\\State", u"Lock", 3, false, 0, kProgA, &hr);
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  Watch(u"System\\State", u"Lock", 4, false, 0, kProgB, &hr);
  EXPECT_EQ(hr, S_OK);
  // Leaves just the other program's two watches, so the count of zero below covers both of them.
  sim::RegNotifyClientGone(kProgA);
  g_posted.clear();
  // A window that no longer exists ends its watch at the next change.
  g_windowAlive = false;
  // The write itself still succeeds; only the failed posts remove the watches.
  ASSERT_TRUE(SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State", u"Lock", 2));
  EXPECT_EQ(sim::RegNotifyCount(), 0u);
  EXPECT_TRUE(g_posted.empty());
}

}  // namespace
