// The device clock as programs see it, and the time conversions.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "cekernel.h"
#include "ipc/ops_core.h"
#include "kernel/clockpage.h"
#include "kernel/device.h"
#include "kernel/kobject.h"

namespace {

constexpr int64_t kFileTimeUnixEpochMs = 11644473600000LL;  // 1601-01-01 to 1970-01-01

std::mutex g_mapMu;
std::atomic<const ce::ClockPage*> g_page{nullptr};
// Never destroyed: the clock is read by programs' own static objects as they are torn
// down (a log writing its last line), after this file's statics would be gone.
std::string& PageRoot() {
  static std::string* root = new std::string;
  return *root;
}
// Without a device the tick count runs from the program's first look at it.
int64_t NoDeviceBase() {
  static int64_t base = ce::HostMonoMs();
  return base;
}

// Maps the clock page of the current root (again when PHONESIM_ROOT changed, as in a
// test program that starts a fresh device per test).
const ce::ClockPage* Page() {
  const char* env = std::getenv("PHONESIM_ROOT");
  if (!env || !*env) return nullptr;
  const ce::ClockPage* p = g_page.load(std::memory_order_acquire);
  {
    // The common case, without allocating: the page of this root is mapped already.
    std::lock_guard<std::mutex> lk(g_mapMu);
    if (p && PageRoot() == env) return p;
  }
  std::string root = env;
  std::lock_guard<std::mutex> lk(g_mapMu);
  if (root.empty()) return nullptr;
  if (g_page.load() && root == PageRoot()) return g_page.load();
  int fd = ::open((root + "/clock").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  void* m = ::mmap(nullptr, sizeof(ce::ClockPage), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return nullptr;
  const ce::ClockPage* np = (const ce::ClockPage*)m;
  if (np->magic != ce::ClockMagic) {
    ::munmap(m, sizeof(ce::ClockPage));
    return nullptr;
  }
  // An old mapping is left in place: another thread may be reading it.
  PageRoot() = root;
  g_page.store(np, std::memory_order_release);
  return np;
}

int64_t Load(const int64_t& v) { return __atomic_load_n(&v, __ATOMIC_ACQUIRE); }

int64_t UtcMs() {
  const ce::ClockPage* p = Page();
  return ce::HostRealMs() + (p ? Load(p->wallOffset) : 0);
}

int64_t TzBiasMs() {
  const ce::ClockPage* p = Page();
  return p ? (int64_t)__atomic_load_n(&p->tzBias, __ATOMIC_ACQUIRE) * 60000 : 0;
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = (int64_t)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

bool ValidSystemTime(const SYSTEMTIME* st) {
  static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (!st || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12) return false;
  if (st->wDay < 1 || st->wDay > mdays[st->wMonth - 1]) return false;
  bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
  if (st->wMonth == 2 && st->wDay == 29 && !leap) return false;
  return st->wHour < 24 && st->wMinute < 60 && st->wSecond < 60 && st->wMilliseconds < 1000;
}

// Milliseconds since 1970 of a SYSTEMTIME (taken as is, no zone).
int64_t MsFromSystemTime(const SYSTEMTIME* st) {
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  return ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000LL + st->wSecond * 1000LL + st->wMilliseconds;
}

void SystemTimeFromMs(int64_t ms, SYSTEMTIME* st) {
  int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  int64_t rem = ms - days * 86400000;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  st->wYear = (WORD)y;
  st->wMonth = (WORD)m;
  st->wDay = (WORD)d;
  st->wDayOfWeek = (WORD)(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
  st->wHour = (WORD)(rem / 3600000);
  st->wMinute = (WORD)(rem / 60000 % 60);
  st->wSecond = (WORD)(rem / 1000 % 60);
  st->wMilliseconds = (WORD)(rem % 1000);
}

uint64_t FtValue(const FILETIME* ft) { return ((uint64_t)ft->dwHighDateTime << 32) | ft->dwLowDateTime; }
void SetFt(FILETIME* ft, uint64_t v) {
  ft->dwLowDateTime = (DWORD)v;
  ft->dwHighDateTime = (DWORD)(v >> 32);
}

BOOL SetWall(int64_t utcMs) {
  wire::Writer w;
  w.i64(utcMs);
  std::vector<uint8_t> reply;
  if (!wire::Call(wire::OpClockSetSystem, w, reply)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

namespace ce {

uint64_t DeviceTick64() {
  const ClockPage* p = Page();
  int64_t t = HostMonoMs() - (p ? Load(p->tickBase) : NoDeviceBase());
  return t < 0 ? 0 : (uint64_t)t;
}

}  // namespace ce

DWORD GetTickCount() { return (DWORD)ce::DeviceTick64(); }

void GetSystemTime(LPSYSTEMTIME st) {
  if (st) SystemTimeFromMs(UtcMs(), st);
}

void GetLocalTime(LPSYSTEMTIME st) {
  if (st) SystemTimeFromMs(UtcMs() - TzBiasMs(), st);
}

BOOL SetSystemTime(const SYSTEMTIME* st) {
  if (!ValidSystemTime(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetWall(MsFromSystemTime(st));
}

BOOL SetLocalTime(const SYSTEMTIME* st) {
  if (!ValidSystemTime(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetWall(MsFromSystemTime(st) + TzBiasMs());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!ValidSystemTime(st) || !ft) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetFt(ft, (uint64_t)(MsFromSystemTime(st) + kFileTimeUnixEpochMs) * 10000);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = FtValue(ft);
  if (v >= 0x8000000000000000ULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SystemTimeFromMs((int64_t)(v / 10000) - kFileTimeUnixEpochMs, st);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetFt(local, FtValue(ft) - (uint64_t)(TzBiasMs() * 10000));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetFt(ft, FtValue(local) + (uint64_t)(TzBiasMs() * 10000));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = FtValue(a), y = FtValue(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (ft) SetFt(ft, (uint64_t)(UtcMs() + kFileTimeUnixEpochMs) * 10000);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION tzi) {
  if (!tzi) return 0xFFFFFFFFu;
  *tzi = TIME_ZONE_INFORMATION{};
  tzi->Bias = (LONG)(TzBiasMs() / 60000);
  return TIME_ZONE_ID_UNKNOWN;
}

// The OLE date conversions return FALSE for a bad date and, as OLE's own, set no code.
// OLE dates count days from 1899-12-30; before it, the fraction still counts forward
// from the (negative) day, as OLE defines.
INT SystemTimeToVariantTime(LPSYSTEMTIME st, DATE* vt) {
  if (!st || !vt || st->wYear < 100 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 ||
      st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
    return FALSE;
  int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1899, 12, 30);
  double frac = (st->wHour * 3600.0 + st->wMinute * 60.0 + st->wSecond) / 86400.0;
  *vt = days >= 0 ? (double)days + frac : (double)days - frac;
  return TRUE;
}

INT VariantTimeToSystemTime(DATE vt, LPSYSTEMTIME st) {
  if (!st || !(vt > -657435.0 && vt < 2958466.0)) return FALSE;
  double whole = std::trunc(vt);
  double frac = std::fabs(vt - whole);
  int64_t secs = (int64_t)std::llround(frac * 86400.0);
  int64_t days = (int64_t)whole;
  if (secs >= 86400) {  // rounding reached midnight
    secs -= 86400;
    days += vt >= 0 ? 1 : -1;
  }
  int64_t ms = (days + DaysFromCivil(1899, 12, 30)) * 86400000LL + secs * 1000;
  SystemTimeFromMs(ms, st);
  st->wMilliseconds = 0;
  return TRUE;
}
