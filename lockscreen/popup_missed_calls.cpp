// The missed-calls popup: the latest missed calls of the phone's call log ("clog.db" in
// the PIM volume, newest first), each with its caller and when it came (the time today,
// "Yesterday", else the date). The lock window's thread; the volume is mounted once per
// process (CallLogVolume), and the popup's globals are set.
#include <cmath>
#include <string>

#include "lock_globals.h"
#include "look_globals.h"
#include "popup.h"
#include "popup_box.h"

// Builds the missed-calls popup from the call log. LoadMissedCallGfx opens the database sorted by
// descending time, sizes the box for at most five lines, and turns each record it reads into a
// CallEntry. For a missed call it draws the time at the right and the caller in the space left
// over, then hands the box to ShowPopup. If the log can't be opened, it returns false before
// touching the box.
static int S(int n) { return ScaleForDisplay(n); }

constexpr DWORD kMissedCallLines = 5;
constexpr CEPROPID kPropTime = 0x20040, kPropFlags = 0x40003, kPropNumber = 0x6001F, kPropName = 0x7001F,
                   kPropLabel = 0xA001F;

// The PIM volume, mounted by the first popup that reads the call log.
static CEGUID CallLogVolume;
static bool CallLogMounted = false;

// Null and empty strings are treated alike, and a label counts only beside a name: "Ann" with
// "mobile" gives "Ann mobile", while "mobile" without a name gives the number. The unknown text
// must not be null.
std::u16string MissedCallCaller(const WCHAR* name, const WCHAR* label, const WCHAR* number, const WCHAR* unknown) {
  if (name && name[0]) return label && label[0] ? std::u16string(name) + u" " + label : std::u16string(name);
  if (number && number[0]) return number;
  return unknown;
}

int CallDayOf(double callDate, double today) {
  // The whole part of an OLE date is the day and the fraction the time of day. With today = 45000,
  // a call at 45000.75 gives 0 and one at 44999.9 gives 1; a date in the future gives 2. As the
  // comparison is exact, today must be a whole number.
  double day = std::floor(callDate);
  if (day == today) return 0;
  if (day == today - 1.0) return 1;
  return 2;
}

namespace {

// One record's values that the popup uses.
struct CallEntry {
  bool missed = true;  // a record without flags counts
  bool hasTime = false;
  FILETIME time{};
  // These point into the record buffer, so they hold only until the next read or until the buffer
  // is freed.
  const WCHAR *number = nullptr, *name = nullptr, *label = nullptr;
};

CallEntry ReadEntry(const CEPROPVAL* values, WORD count) {
  CallEntry e;
  for (WORD i = 0; i < count; i++) {
    const CEPROPVAL& v = values[i];
    // A property the record lacks keeps its default from CallEntry.
    if (v.wFlags & CEDB_PROPNOTFOUND) continue;
    switch (v.propid) {
      case kPropTime:
        e.time = v.val.filetime;
        e.hasTime = true;
        break;
      case kPropFlags:
        // Missed means that both low bits are clear: flags of 4 count as missed, flags of 1, 2 or
        // 3 don't.
        e.missed = (v.val.lVal & 3) == 0;
        break;
      case kPropNumber:
        e.number = v.val.lpwstr;
        break;
      case kPropName:
        e.name = v.val.lpwstr;
        break;
      case kPropLabel:
        e.label = v.val.lpwstr;
        break;
    }
  }
  return e;
}

// When the call came: its time today (AppointmentTimeFormat, lower case), s_Yesterday,
// or its date.
std::u16string WhenText(const CallEntry& e, double today) {
  FILETIME local;
  SYSTEMTIME st;
  DATE date = 0;
  // A missing or unconvertible time gives an empty text, and the line then shows the caller alone.
  // The conversion to local time matters because today is a local date too.
  if (!e.hasTime || !FileTimeToLocalFileTime(&e.time, &local) || !FileTimeToSystemTime(&local, &st) ||
      !SystemTimeToVariantTime(&st, &date))
    return u"";
  switch (CallDayOf(date, today)) {
    case 0: {
      WCHAR time[20] = {0};
      GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, AppointmentTimeFormat, time, 20);
      return _wcslwr(time);
    }
    case 1:
      return Texts.s_Yesterday[0] ? Texts.s_Yesterday : u"Yesterday";
    default:
      return PopupDateText(st);
  }
}

HANDLE OpenCallLog() {
  // A successful mount is kept for later popups; a failed one is tried again next time.
  if (!CallLogMounted) CallLogMounted = CeMountDBVolEx(&CallLogVolume, u"pim.vol", nullptr, OPEN_EXISTING) != FALSE;
  if (!CallLogMounted) return INVALID_HANDLE_VALUE;
  SORTORDERSPECEX sort = {};
  sort.wVersion = SORTORDERSPECEX_VERSION;
  sort.wNumProps = 1;
  sort.rgPropID[0] = kPropTime;
  sort.rgdwFlags[0] = CEDB_SORT_DESCENDING;
  // An object id of zero makes the call find the database by its name.
  CEOID oid = 0;
  return CeOpenDatabaseEx2(&CallLogVolume, &oid, u"clog.db", &sort, 0, nullptr);
}

}  // namespace

bool LoadMissedCallGfx(DWORD count) {
  DebugLog(u"MissedCall loading gfx %d", (int)count);
  const DWORD k = count < kMissedCallLines ? count : kMissedCallLines;
  HANDLE db = OpenCallLog();
  if (db == INVALID_HANDLE_VALUE) {
    LogPrint(u"MissedCall loading %d", (int)GetLastError());
    return false;
  }
  OpenPopupBox();
  // Reserves the margins, k lines with their gaps, and one more line for "..." when count exceeds
  // five. Unscaled, with FontHeight 20 and count 7, that is 20 + 5 * 25 + 20 = 165. It must happen
  // before the first text is drawn.
  FitPopupBox(S(20) + (int)k * (FontHeight + S(5)) + (count > kMissedCallLines ? FontHeight : 0));
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The third field is the day of the week, which the conversion ignores. The zero time makes
  // today the whole number CallDayOf needs.
  SYSTEMTIME midnight = {now.wYear, now.wMonth, 0, now.wDay, 0, 0, 0, 0};
  DATE today = 0;
  SystemTimeToVariantTime(&midnight, &today);
  DebugLog(u"MissedCall loading gfx 1");
  LPBYTE buffer = nullptr;
  DWORD size = 0;
  DWORD drawn = 0;
  int y = S(10);
  DebugLog(u"MissedCall loading gfx 2");
  for (;;) {
    if (drawn >= k) break;
    WORD props = 0;
    // The call allocates the buffer and enlarges it when needed, so one buffer serves every read
    // and is freed once at the end. A failed read ends the list, and the popup still opens with
    // the lines drawn so far.
    if (!CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &props, nullptr, &buffer, &size, nullptr)) break;
    DebugLog(u"MissedCall loading gfx 3");
    CallEntry e = ReadEntry(reinterpret_cast<const CEPROPVAL*>(buffer), props);
    if (!e.missed) continue;
    Surface when, caller;
    std::u16string whenText = WhenText(e, today);
    // The time is rendered first because its width decides what the caller may use. In a box 220
    // wide, unscaled, a time 50 wide starts at 162; the caller starts at 8 and gets 204 - 50 =
    // 154, so it ends at 162 too.
    RenderPopupText(when, 400, whenText.c_str(), DT_SINGLELINE, 0, 2 * FontHeight);
    PutPopupText(when, BoxImg.width - S(8) - when.width, y);
    std::u16string who = MissedCallCaller(e.name, e.label, e.number, Texts.s_Unknown[0] ? Texts.s_Unknown : u"Unknown");
    RenderPopupText(caller, 400, who.c_str(), DT_SINGLELINE | DT_WORD_ELLIPSIS, PopupTextWidth() - when.width,
                    2 * FontHeight);
    PutPopupText(caller, S(8), y);
    y += caller.height + S(5);
    drawn++;
  }
  // The caller's count decides here, not the number of lines drawn. Moving up S(2) takes back part
  // of the gap left after the last line.
  if (count > kMissedCallLines) PutMoreLine(y - S(2));
  ShowPopup(ScreenMissedCall, TargetMissedCalls, UnreadMissedCall);
  DebugLog(u"MissedCall loading gfx End %d", (int)drawn);
  if (buffer) LocalFree(buffer);
  CloseHandle(db);
  return true;
}
