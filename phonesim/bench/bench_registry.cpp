// Registry latency from a program through the daemon, beside its floors: SQLite alone on
// the hive's own schema and file (a prepared point read) and a bare Unix socket round
// trip of a registry read's size (the floor of any call to the daemon). Keys of 10,
// 1,000 and 100,000 values show how point reads and listings (RegEnumValueW, index by
// index) grow. Starts its own simulated phone, with the keys laid into its hive first.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/bench_ratio.h"
#include "ce.h"
#include "registry_hive.h"

namespace {

std::string root;
const int kCounts[] = {10, 1000, 100000};
constexpr uint32_t kHkcu = 0x80000001u;

int RunPhonesim(const std::vector<std::string>& args) {
  std::string cmd = std::string(TOVI_BIN_DIR) + "/phonesim";
  for (const std::string& a : args) cmd += " '" + a + "'";
  return system(cmd.c_str());
}

std::string KeyOf(int n) { return "Software\\Bench\\N" + std::to_string(n); }
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string Fold(std::string s) {
  for (char& c : s) c = (char)tolower((unsigned char)c);
  return s;
}
std::string ValueName(int i) {
  char b[16];
  snprintf(b, sizeof b, "v%06d", i);
  return b;
}

// The keys of kCounts values each, written into the hive's file in one transaction (the
// device would take minutes for 100,000 committed writes). The hive makes its schema.
bool LayKeys(const std::string& file) {
  {
    sim::RegHive hive;
    if (!hive.Open(file) || hive.CreateKey(kHkcu, u"Software\\Bench", nullptr) != ERROR_SUCCESS) return false;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt *key = nullptr, *val = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO keys(root, fold, parent, name) VALUES(?1, ?2, 'software\\bench', ?3)", -1, &key,
                     nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO vals(root, key, fold, name, type, data) VALUES(?1, ?2, ?3, ?3, 4, ?4)", -1, &val,
                     nullptr);
  bool ok = key && val;
  for (int n : kCounts) {
    const std::string k = KeyOf(n), fold = Fold(k), last = "N" + std::to_string(n);
    sqlite3_bind_int64(key, 1, kHkcu);
    sqlite3_bind_text(key, 2, fold.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(key, 3, last.c_str(), -1, SQLITE_TRANSIENT);
    ok = ok && sqlite3_step(key) == SQLITE_DONE;
    sqlite3_reset(key);
    for (int i = 0; i < n && ok; i++) {
      const std::string name = ValueName(i);
      const uint32_t v = (uint32_t)i;
      sqlite3_bind_int64(val, 1, kHkcu);
      sqlite3_bind_text(val, 2, fold.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(val, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(val, 4, &v, 4, SQLITE_TRANSIENT);
      ok = sqlite3_step(val) == SQLITE_DONE;
      sqlite3_reset(val);
    }
  }
  sqlite3_finalize(key);
  sqlite3_finalize(val);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// A value in the middle of the key.
std::string Probe(int n) { return ValueName(n / 2); }

void BM_RegistryGetDWORD(benchmark::State& state) {
  const int n = (int)state.range(0);
  const std::u16string key = Wide(KeyOf(n)), name = Wide(Probe(n));
  DWORD v = 0;
  for (auto _ : state) {
    if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, key.c_str(), name.c_str(), &v)) || v != (DWORD)(n / 2)) {
      state.SkipWithError("RegistryGetDWORD failed");
      break;
    }
    benchmark::DoNotOptimize(v);
  }
}

// The floor: SQLite alone, a prepared point read on the same schema and file.
void BM_RawSqliteGet(benchmark::State& state) {
  const int n = (int)state.range(0);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((root + "/registry.db").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("no hive");
    return;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT type, data FROM vals WHERE root=?1 AND key=?2 AND fold=?3", -1, &st, nullptr);
  const std::string key = Fold(KeyOf(n)), name = Probe(n);
  uint32_t v = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, kHkcu);
    sqlite3_bind_text(st, 2, key.c_str(), (int)key.size(), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, name.c_str(), (int)name.size(), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) {
      state.SkipWithError("no row");
      break;
    }
    memcpy(&v, sqlite3_column_blob(st, 1), 4);
    benchmark::DoNotOptimize(v);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A listing index after index, as a program lists a key: the time per value returned.
// It runs from near the key's end and goes on where the previous run stopped, so that
// the indexes measured are the high ones.
void BM_RegEnumValue(benchmark::State& state) {
  const int n = (int)state.range(0);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(KeyOf(n)).c_str(), 0, 0, &key) != ERROR_SUCCESS) {
    state.SkipWithError("no key");
    return;
  }
  static DWORD next[3] = {0, 0, 100000 - 4096};
  DWORD& i = next[n == 10 ? 0 : n == 1000 ? 1 : 2];
  for (auto _ : state) {
    WCHAR name[32];
    DWORD cch = 32, type = 0, data = 0, cb = 4;
    if (RegEnumValueW(key, i, name, &cch, nullptr, &type, (BYTE*)&data, &cb) != ERROR_SUCCESS || data != i) {
      state.SkipWithError("RegEnumValueW failed");
      break;
    }
    i = (i + 1) % (DWORD)n;
  }
  RegCloseKey(key);
}

// Each write is one committed transaction in the hive before the call returns.
void BM_RegistrySetDWORD(benchmark::State& state) {
  DWORD v = 0;
  for (auto _ : state) {
    if (FAILED(RegistrySetDWORD(HKEY_CURRENT_USER, u"Software\\Kelo\\Tovi", u"TaskCount", ++v))) {
      state.SkipWithError("RegistrySetDWORD failed");
      break;
    }
  }
}

// The floor: a request and a reply of a registry read's size over a Unix socket to
// another thread.
void BM_UnixSocketRoundTrip(benchmark::State& state) {
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  std::thread echo([fd = sv[1]] {
    char buf[128];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      if (write(fd, buf, (size_t)n) != n) break;
    }
  });
  char req[96] = {}, reply[96];
  for (auto _ : state) {
    if (write(sv[0], req, sizeof req) != (ssize_t)sizeof req) break;
    size_t got = 0;
    while (got < sizeof reply) {
      ssize_t n = read(sv[0], reply + got, sizeof reply - got);
      if (n <= 0) break;
      got += (size_t)n;
    }
  }
  shutdown(sv[0], SHUT_RDWR);
  close(sv[0]);
  echo.join();
  close(sv[1]);
}

void Counts(benchmark::internal::Benchmark* b) {
  for (int n : kCounts) b->Arg(n);
}

BENCHMARK(BM_UnixSocketRoundTrip);
BENCHMARK(BM_RawSqliteGet)->Apply(Counts);
BENCHMARK(BM_RegistryGetDWORD)->Apply(Counts);
BENCHMARK(BM_RegEnumValue)->Apply(Counts);
BENCHMARK(BM_RegistrySetDWORD);

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/bench-registry-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  root = tmpl;
  if (!LayKeys(root + "/registry.db")) {
    fprintf(stderr, "bench: the keys could not be laid out\n");
    return 1;
  }
  if (RunPhonesim({"start", "--root", root}) != 0) {
    fprintf(stderr, "bench: phonesim start failed\n");
    return 1;
  }
  setenv("PHONESIM_ROOT", root.c_str(), 1);
  using benchratio::Figure;
  const std::vector<Figure> figures = {
      {"RegistryGetDWORD through the device", "BM_RegistryGetDWORD/10",
       {{2, "BM_RawSqliteGet/10"}, {1, "BM_UnixSocketRoundTrip"}},
       "2 x raw SQLite on the same schema + one bare round trip", 1.0},
      {"RegEnumValueW in a key of 100,000 values, per value", "BM_RegEnumValue/100000",
       {{1, "BM_RegistryGetDWORD/100000"}}, "a point read in the same key", 2.0},
      {"growth: point read in a key of 1,000 values", "BM_RegistryGetDWORD/1000",
       {{2, "BM_RawSqliteGet/1000"}, {1, "BM_UnixSocketRoundTrip"}}, "2 x raw SQLite + one bare round trip", 1.0},
      {"growth: point read in a key of 100,000 values", "BM_RegistryGetDWORD/100000",
       {{2, "BM_RawSqliteGet/100000"}, {1, "BM_UnixSocketRoundTrip"}}, "2 x raw SQLite + one bare round trip",
       1.0},
      {"growth: RegEnumValueW per value, 10 values", "BM_RegEnumValue/10", {{1, "BM_RegistryGetDWORD/10"}},
       "a point read in the same key", 2.0},
      {"growth: RegEnumValueW per value, 1,000 values", "BM_RegEnumValue/1000", {{1, "BM_RegistryGetDWORD/1000"}},
       "a point read in the same key", 2.0},
      {"growth: RegEnumValueW per value, 100,000 beside 10 values", "BM_RegEnumValue/100000",
       {{1, "BM_RegEnumValue/10"}}, "the same listing of a key of 10 values", 1.5},
  };
  int rc = benchratio::Main(argc, argv, figures);
  RunPhonesim({"stop", "--root", root});
  std::string rm = "rm -rf '" + root + "'";
  if (system(rm.c_str()) != 0) return 1;
  return rc;
}
