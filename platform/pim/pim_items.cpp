// Sorting, restricting and the occurrences of recurring appointments over plain item
// records. Runs on the caller's thread; no globals.
#include "pim_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ce.h"

namespace pim {

namespace {

// Restrictions and sort fields arrive as text such as "[Start] >= 39000" and are parsed by small
// readers that share one cursor, each moving it past what it accepted. ParseRestriction yields a
// field, an operator and a number, which Matches compares with a record. RestrictItems applies
// that to a list and, when asked, replaces a recurring appointment by its occurrences:
// FirstOccurrenceAfter picks the index to begin at and OccurrenceAt computes the times from there
// on. Dates are compared as plain OLE day numbers, with the time of day as the fraction.
bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t'; }

const WCHAR* SkipSpaces(const WCHAR* p) {
  while (IsSpace(*p)) p++;
  return p;
}

// The field named between the brackets, for the folder.
bool FieldOf(const std::u16string& name, int folder, bool forSort, Field* out) {
  // Names compare without case but otherwise exactly, so "[ Start ]" with inner spaces is refused.
  // Complete can only restrict and Subject can only sort; forSort keeps the two sets apart.
  const WCHAR* n = name.c_str();
  if (folder == olFolderCalendar) {
    if (!_wcsicmp(n, u"Start")) *out = Field::Start;
    else if (!_wcsicmp(n, u"End")) *out = Field::End;
    else if (forSort && !_wcsicmp(n, u"Subject")) *out = Field::Subject;
    else return false;
    return true;
  }
  if (folder == olFolderTasks) {
    if (!_wcsicmp(n, u"DueDate")) *out = Field::DueDate;
    else if (!forSort && !_wcsicmp(n, u"Complete")) *out = Field::Complete;
    else if (forSort && !_wcsicmp(n, u"Subject")) *out = Field::Subject;
    else return false;
    return true;
  }
  return false;
}

// "[Name]" at p; the name without its brackets, p moved past it.
bool BracketName(const WCHAR*& p, std::u16string* name) {
  if (*p != u'[') return false;
  const WCHAR* close = wcschr(p, u']');
  // Refuses a missing bracket and the empty name "[]"; p stays where it was on failure.
  if (!close || close == p + 1) return false;
  name->assign(p + 1, close);
  p = close + 1;
  return true;
}

// The two-character operators are tried first; otherwise "<=" would be taken as "<" and the
// left-over "=" would make the number fail.
bool ParseOp(const WCHAR*& p, Op* op) {
  if (p[0] == u'<' && p[1] == u'>') *op = Op::Ne, p += 2;
  else if (p[0] == u'<' && p[1] == u'=') *op = Op::Le, p += 2;
  else if (p[0] == u'>' && p[1] == u'=') *op = Op::Ge, p += 2;
  else if (p[0] == u'<') *op = Op::Lt, p += 1;
  else if (p[0] == u'>') *op = Op::Gt, p += 1;
  else if (p[0] == u'=') *op = Op::Eq, p += 1;
  else return false;
  return true;
}

// A decimal number (as "%g" writes one); only ASCII digits, sign, point and exponent.
bool ParseNumber(const WCHAR*& p, double* value) {
  char ascii[64];
  int n = 0;
  // Stops at 63 characters so that the terminator still fits in the buffer.
  while (n < 63 && ((p[n] >= u'0' && p[n] <= u'9') || p[n] == u'.' || p[n] == u'-' || p[n] == u'+' ||
                    p[n] == u'e' || p[n] == u'E')) {
    ascii[n] = (char)p[n];
    n++;
  }
  ascii[n] = 0;
  // A full buffer may mean that the number goes on, so 63 characters are refused rather than cut
  // short.
  if (n == 0 || n == 63) return false;
  char* end = nullptr;
  double v = std::strtod(ascii, &end);
  // strtod must use up the whole run: "1.5.2" stops after "1.5" and is refused. An overflow such
  // as "1e999" becomes infinite and is refused too.
  if (end != ascii + n || !std::isfinite(v)) return false;
  *value = v;
  p += n;
  return true;
}

// Only the prefix is checked here; "TRUEX" is turned down by ParseRestriction's check for trailing
// text.
bool ParseBool(const WCHAR*& p, double* value) {
  if (!_wcsnicmp(p, u"TRUE", 4)) *value = 1, p += 4;
  else if (!_wcsnicmp(p, u"FALSE", 5)) *value = 0, p += 5;
  else return false;
  return true;
}

template <class T>
bool Compare(const T& a, Op op, const T& b) {
  switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
  }
  return false;
}

double DateOf(const ItemRecord& item, Field field) {
  switch (field) {
    case Field::Start: return item.start;
    case Field::End: return item.end;
    case Field::DueDate: return item.due;
    default: return 0;
  }
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

bool ParseRestriction(const WCHAR* text, int folder, Restriction* out) {
  if (!text || !out) return false;
  const WCHAR* p = SkipSpaces(text);
  std::u16string name;
  // Filled locally and copied out at the end, so a failed parse leaves the caller's restriction
  // untouched.
  Restriction r;
  if (!BracketName(p, &name) || !FieldOf(name, folder, false, &r.field)) return false;
  p = SkipSpaces(p);
  if (!ParseOp(p, &r.op)) return false;
  p = SkipSpaces(p);
  if (r.field == Field::Complete) {
    // Complete has no order, so only equality and inequality are accepted.
    if ((r.op != Op::Eq && r.op != Op::Ne) || !ParseBool(p, &r.value)) return false;
  } else {
    // A date is a number, optionally written between "<" and ">".
    bool opened = *p == u'<';
    if (opened) p++;
    if (!ParseNumber(p, &r.value)) return false;
    if (opened && *p == u'>') p++;
  }
  if (*SkipSpaces(p)) return false;
  *out = r;
  return true;
}

bool ParseSortField(const WCHAR* text, int folder, Field* out) {
  if (!text || !out) return false;
  const WCHAR* p = SkipSpaces(text);
  std::u16string name;
  if (!BracketName(p, &name) || *SkipSpaces(p)) return false;
  return FieldOf(name, folder, true, out);
}

bool Matches(const ItemRecord& item, const Restriction& r) {
  if (r.field == Field::Complete) return Compare(item.complete ? 1.0 : 0.0, r.op, r.value);
  return Compare(DateOf(item, r.field), r.op, r.value);
}

void SortItems(std::vector<ItemRecord>& items, Field field, bool descending) {
  std::stable_sort(items.begin(), items.end(), [&](const ItemRecord& a, const ItemRecord& b) {
    // Descending swaps the operands instead of reversing the result, so items with equal keys keep
    // their earlier order in both directions.
    const ItemRecord& x = descending ? b : a;
    const ItemRecord& y = descending ? a : b;
    if (field == Field::Subject) return _wcsicmp(x.subject.c_str(), y.subject.c_str()) < 0;
    return DateOf(x, field) < DateOf(y, field);
  });
}

// Copies the whole series record and then moves only start and end, so an occurrence keeps the
// series' oid, recurrence and patternStart. Because the copy comes first, out may have been
// written even when the result is false.
bool OccurrenceAt(const ItemRecord& series, int index, ItemRecord* out) {
  if (index < 0) return false;
  *out = series;
  if (index == 0) return true;
  // Taken from the series and added back to each new start, so the duration in days stays the
  // same.
  double length = series.end - series.start;
  if (series.recurrence == olRecursWeekly) {
    out->start = series.start + 7.0 * index;
  } else if (series.recurrence == olRecursYearly) {
    SYSTEMTIME st;
    if (!VariantTimeToSystemTime(series.start, &st)) return false;
    int year = st.wYear + index;
    // OLE dates end with the year 9999; the false returned here also ends the loop in
    // RestrictItems.
    if (year > 9999) return false;
    st.wYear = (WORD)year;
    // A series on 29 February falls on the 28th in the other years.
    if (st.wMonth == 2 && st.wDay == 29 && !IsLeap(year)) st.wDay = 28;
    if (!SystemTimeToVariantTime(&st, &out->start)) return false;
  } else {
    return false;
  }
  out->end = out->start + length;
  return true;
}

int FirstOccurrenceAfter(const ItemRecord& series, double from) {
  if (series.recurrence == olRecursWeekly) {
    // Skips the weeks that ended by `from`. With an end of 100.5 and `from` 120, 19.5 / 7 gives
    // index 2, which ends at 114.5; index 3 is the first to end later. The caller must therefore
    // still test the end.
    double k = std::floor((from - series.end) / 7.0);
    // The cap keeps the conversion to int in range for very distant dates; a date before the first
    // end gives index 0.
    return k > 0 ? (int)std::min(k, 1e8) : 0;
  }
  if (series.recurrence == olRecursYearly) {
    SYSTEMTIME a, b;
    if (!VariantTimeToSystemTime(series.start, &a) || !VariantTimeToSystemTime(from, &b)) return 0;
    // One year back covers a series whose occurrences last up to a year.
    int k = (int)b.wYear - (int)a.wYear - 1;
    return k > 0 ? k : 0;
  }
  return 0;
}

std::vector<ItemRecord> RestrictItems(const std::vector<ItemRecord>& source, const Restriction& r,
                                      bool includeRecurrences) {
  std::vector<ItemRecord> out;
  for (const ItemRecord& item : source) {
    bool series = includeRecurrences && item.folder == olFolderCalendar && item.recurrence != olRecursOnce;
    if (!series) {
      if (Matches(item, r)) out.push_back(item);
      continue;
    }
    // The occurrences near the restriction's date: after it for a lower bound, before it
    // for an upper bound.
    bool upper = r.op == Op::Lt || r.op == Op::Le;
    double from = upper ? r.value - kOccurrenceDays : r.value;
    double until = upper ? r.value : r.value + kOccurrenceDays;
    ItemRecord occ;
    // Starts rise with the index, so the first one past `until` ends the loop. A recurrence other
    // than weekly or yearly yields index 0 at most, because OccurrenceAt fails at index 1.
    for (int k = FirstOccurrenceAfter(item, from); OccurrenceAt(item, k, &occ) && occ.start <= until; k++)
      if (occ.end > from && Matches(occ, r)) out.push_back(occ);
  }
  return out;
}

}  // namespace pim
