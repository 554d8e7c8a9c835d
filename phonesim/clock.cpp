// The device clock: a page in the root ("clock") that every program maps, holding the
// offsets from the host's clocks. Moving it tells every program, so their timers and
// waits look at the new time at once.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ce.h"
#include "ipc/client.h"
#include "ipc/ops_core.h"
#include "kernel/clockpage.h"
#include "server_internal.h"

namespace sim {
namespace {

ce::ClockPage* g_page = nullptr;

// The range the device clock keeps. The wall clock stays where SYSTEMTIME and FILETIME can
// name it (years 1601 to 30827, with a day to spare for the time zone), and the tick count
// below a thousand years of uptime, so no program's arithmetic on either can overflow. A
// request that would leave the range is refused.
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kMinWallMs = -11644473600000LL + kDayMs;  // 1601-01-02, ms since 1970
constexpr int64_t kMaxWallMs = 910692730085477LL - kDayMs;  // FILETIME's last day, minus one
constexpr int64_t kMaxUptimeMs = 1000LL * 366 * kDayMs;
constexpr int32_t kMaxTzBiasMinutes = 24 * 60;

bool WallInRange(int64_t ms) { return ms >= kMinWallMs && ms <= kMaxWallMs; }

void Store(int64_t& field, int64_t v) { __atomic_store_n(&field, v, __ATOMIC_RELEASE); }

void Changed() {
  __atomic_add_fetch(&g_page->seq, 1, __ATOMIC_ACQ_REL);
  for (Client* c : AllClients())
    if (!c->ctl) PushToClient(c, wire::OpClockChanged, wire::Writer());
}

std::string UtcText(int64_t ms) {
  time_t t = (time_t)(ms / 1000);
  struct tm tmv;
  gmtime_r(&t, &tmv);
  char buf[64];
  strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%S", &tmv);
  return buf;
}

void OnAdvance(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  int64_t ms = q.i64();
  int64_t tickBase = 0, wallOffset = 0, wall = 0;
  if (ms < 0 || q.failed() || ms > kMaxUptimeMs || __builtin_sub_overflow(g_page->tickBase, ms, &tickBase) ||
      ce::HostMonoMs() - tickBase > kMaxUptimeMs || __builtin_add_overflow(g_page->wallOffset, ms, &wallOffset) ||
      __builtin_add_overflow(ce::HostRealMs(), wallOffset, &wall) || !WallInRange(wall)) {
    LogEvent("clock advance %lld ms refused: out of range", (long long)ms);
    reply.u8(0);
    return;
  }
  Store(g_page->tickBase, tickBase);
  Store(g_page->wallOffset, wallOffset);
  LogEvent("clock advanced %lld ms", (long long)ms);
  Changed();
  reply.u8(1);
}

// False (nothing changed) when the time, or its UTC, is outside the clock's range.
bool SetLocal(int64_t localMs) {
  int64_t utc = localMs + (int64_t)g_page->tzBias * 60000;
  if (!WallInRange(localMs) || !WallInRange(utc)) {
    LogEvent("clock set %lld refused: out of range", (long long)localMs);
    return false;
  }
  Store(g_page->wallOffset, utc - ce::HostRealMs());
  LogEvent("clock set %s", UtcText(localMs).c_str());
  Changed();
  return true;
}

void OnSetLocal(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  int64_t local = q.i64();
  reply.u8(!q.failed() && SetLocal(local));
}

void OnSetSystem(Client&, uint32_t, wire::Reader& q, wire::Writer& reply) {
  int64_t utc = q.i64();
  reply.u8(!q.failed() && WallInRange(utc) && SetLocal(utc - (int64_t)g_page->tzBias * 60000));
}

// Parses YYYY-MM-DDTHH:MM:SS (the seconds may be left out) as a local time in ms since
// 1970, without the host's time zone.
bool ParseLocal(const char* s, int64_t& ms) {
  int y, mo, d, h, mi, sec = 0;
  char t;
  int n = sscanf(s, "%d-%d-%d%c%d:%d:%d", &y, &mo, &d, &t, &h, &mi, &sec);
  if (n < 6 || (t != 'T' && t != ' ') || y < 1601 || y > 30827 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 ||
      h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
    return false;
  SYSTEMTIME st{(WORD)y, (WORD)mo, 0, (WORD)d, (WORD)h, (WORD)mi, (WORD)sec, 0};
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  uint64_t v = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  ms = (int64_t)(v / 10000) - 11644473600000LL;
  return true;
}

int CtlClock(int argc, char** argv) {
  if (argc >= 3 && !strcmp(argv[1], "advance")) {
    char* end = nullptr;
    long long ms = strtoll(argv[2], &end, 10);
    if (!end || *end || ms < 0) {
      fprintf(stderr, "clock advance: MS must be a number of milliseconds >= 0\n");
      return 2;
    }
    wire::Writer w;
    w.i64(ms);
    std::vector<uint8_t> reply;
    if (!wire::Call(wire::OpClockAdvance, w, reply)) {
      fprintf(stderr, "clock advance: no device\n");
      return 1;
    }
    if (!wire::Reader(reply).u8()) {
      fprintf(stderr, "clock advance: refused, the clock would leave its range\n");
      return 1;
    }
    return 0;
  }
  if (argc >= 3 && !strcmp(argv[1], "set")) {
    int64_t ms;
    if (!ParseLocal(argv[2], ms)) {
      fprintf(stderr, "clock set: expected YYYY-MM-DDTHH:MM:SS, got \"%s\"\n", argv[2]);
      return 2;
    }
    wire::Writer w;
    w.i64(ms);
    std::vector<uint8_t> reply;
    if (!wire::Call(wire::OpClockSetLocal, w, reply)) {
      fprintf(stderr, "clock set: no device\n");
      return 1;
    }
    if (!wire::Reader(reply).u8()) {
      fprintf(stderr, "clock set: refused, out of the clock's range\n");
      return 1;
    }
    return 0;
  }
  if (argc >= 2 && !strcmp(argv[1], "get")) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    printf("%u %04u-%02u-%02uT%02u:%02u:%02u\n", GetTickCount(), st.wYear, st.wMonth, st.wDay, st.wHour,
           st.wMinute, st.wSecond);
    return 0;
  }
  fprintf(stderr, "usage: clock advance MS | clock set YYYY-MM-DDTHH:MM:SS | clock get\n");
  return 2;
}

CtlCommand g_ctl("clock", "clock advance MS | clock set YYYY-MM-DDTHH:MM:SS | clock get", CtlClock);

struct Ops {
  Ops() {
    using enum Field;
    RegisterOp(wire::OpClockAdvance, OnAdvance, {I64});
    RegisterOp(wire::OpClockSetLocal, OnSetLocal, {I64});
    RegisterOp(wire::OpClockSetSystem, OnSetSystem, {I64});
  }
} g_ops;

}  // namespace

void InitClock(const std::string& root) {
  std::string path = root + "/clock";
  // The same file is rewritten (not replaced), so a program that still maps it from an
  // earlier run of this root sees the new boot.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || ftruncate(fd, 4096) != 0) {
    fprintf(stderr, "phonesim: cannot create %s\n", path.c_str());
    exit(1);
  }
  void* m = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (m == MAP_FAILED) exit(1);
  g_page = (ce::ClockPage*)m;
  g_page->version = 1;
  g_page->tickBase = ce::HostMonoMs();
  g_page->wallOffset = 0;
  int32_t bias = std::atoi(ConfValue("tz_bias", "0").c_str());
  if (bias < -kMaxTzBiasMinutes || bias > kMaxTzBiasMinutes) {
    fprintf(stderr, "phonesim: tz_bias %d is not a time zone; using 0\n", bias);
    bias = 0;
  }
  g_page->tzBias = bias;
  g_page->seq = 0;
  __atomic_store_n(&g_page->magic, ce::ClockMagic, __ATOMIC_RELEASE);
}

int64_t DeviceLocalMs() {
  if (!g_page) return ce::HostRealMs();
  return ce::HostRealMs() + __atomic_load_n(&g_page->wallOffset, __ATOMIC_ACQUIRE) - (int64_t)g_page->tzBias * 60000;
}

std::string TimeText(int64_t ms) { return UtcText(ms); }

uint32_t DeviceTick() {
  if (!g_page) return 0;
  return (uint32_t)(ce::HostMonoMs() - __atomic_load_n(&g_page->tickBase, __ATOMIC_ACQUIRE));
}

uint64_t DeviceUtcFileTime() {
  const int64_t kUnixEpochIn1601Ms = 11644473600000LL;
  int64_t utc = ce::HostRealMs() + (g_page ? __atomic_load_n(&g_page->wallOffset, __ATOMIC_ACQUIRE) : 0);
  return (uint64_t)(utc + kUnixEpochIn1601Ms) * 10000;
}

int32_t DeviceTzBias() { return g_page ? g_page->tzBias : 0; }

}  // namespace sim
