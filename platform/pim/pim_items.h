// The PIM store's appointments and tasks as plain records, and what an item collection
// does with them: sort, parse a restriction, match it and expand recurring appointments
// into their occurrences. No device is needed; the COM-shaped objects (pim_folders.cpp)
// are built on these. Runs on the caller's thread; no globals.
#pragma once

#include <string>
#include <vector>

#include "cepim.h"

namespace pim {

struct ItemRecord {
  CEOID oid = 0;
  int folder = 0;  // olFolderCalendar or olFolderTasks
  std::u16string subject, location;
  // Appointments: local wall-clock OLE dates; recurrence olRecursOnce, Weekly or Yearly.
  DATE start = 0, end = 0;
  bool allDay = false;
  LONG recurrence = olRecursOnce;
  DATE patternStart = 0;  // the series' first day at 00:00 (occurrences keep it)
  // Tasks: due is PIM_DATE_NONE without a due date.
  bool complete = false;
  DATE due = PIM_DATE_NONE;
  LONG importance = olImportanceNormal;
};

enum class Field { Start, End, DueDate, Complete, Subject };
enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Restriction {
  Field field = Field::Start;
  Op op = Op::Eq;
  double value = 0;  // an OLE date, or 0 / 1 for FALSE / TRUE
};

// Parses "[Field] op value" for the folder; false for anything else (the caller answers
// E_INVALIDARG).
bool ParseRestriction(const WCHAR* text, int folder, Restriction* out);
// "[Start]", "[End]", "[DueDate]" or "[Subject]" (without case); false otherwise.
bool ParseSortField(const WCHAR* text, int folder, Field* out);
bool Matches(const ItemRecord& item, const Restriction& r);
void SortItems(std::vector<ItemRecord>& items, Field field, bool descending);

// How far after the restriction's date the occurrences of a series are listed.
constexpr double kOccurrenceDays = 731.0;

// The items of `source` that match; with recurrences, every matching occurrence of a
// recurring appointment within kOccurrenceDays of the restriction's date (after it for a
// lower bound, before it for an upper bound) in place of the series.
std::vector<ItemRecord> RestrictItems(const std::vector<ItemRecord>& source, const Restriction& r,
                                      bool includeRecurrences);

// Occurrence `index` of a series; index 0 is the series' own first time. A yearly series
// on 29 February falls on the 28th in other years. False past index 0 of an item that
// does not recur.
bool OccurrenceAt(const ItemRecord& series, int index, ItemRecord* out);
// The first occurrence index whose end is after `from` (a lower bound; 0 when unsure).
int FirstOccurrenceAfter(const ItemRecord& series, double from);

}  // namespace pim
