// What an item collection of the PIM store does with its records, without a device: the
// restriction texts it takes and refuses, sorting, and recurring appointments expanded
// into occurrences (yearly over a year's end and on 29 February, weekly).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce.h"
#include "pim/pim_items.h"

namespace {

using pim::ItemRecord;

DATE Date(int y, int mo, int d, int h = 0, int mi = 0) {
  SYSTEMTIME st{(WORD)y, (WORD)mo, 0, (WORD)d, (WORD)h, (WORD)mi, 0, 0};
  DATE v = 0;
  EXPECT_TRUE(SystemTimeToVariantTime(&st, &v));
  return v;
}

std::string Ymd(DATE v) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(v, &st)) return "?";
  char buf[32];
  snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return buf;
}

ItemRecord Appointment(const char16_t* subject, DATE start, DATE end, LONG recurrence = olRecursOnce) {
  ItemRecord r;
  r.folder = olFolderCalendar;
  r.subject = subject;
  r.start = start;
  r.end = end;
  r.recurrence = recurrence;
  SYSTEMTIME st;
  VariantTimeToSystemTime(start, &st);
  r.patternStart = Date(st.wYear, st.wMonth, st.wDay);
  return r;
}

TEST(PimRestriction, TheFormsTheCollectionsTake) {
  const struct {
    const char16_t* text;
    int folder;
    bool ok;
    pim::Field field;
    pim::Op op;
    double value;
  } cases[] = {
      {u"[End] > <45000 ", olFolderCalendar, true, pim::Field::End, pim::Op::Gt, 45000},
      {u"[End] > <45000.5>", olFolderCalendar, true, pim::Field::End, pim::Op::Gt, 45000.5},
      {u"[Start] <= 45001", olFolderCalendar, true, pim::Field::Start, pim::Op::Le, 45001},
      {u"  [start]>=4.5e+04", olFolderCalendar, true, pim::Field::Start, pim::Op::Ge, 45000},
      {u"[Complete] = FALSE", olFolderTasks, true, pim::Field::Complete, pim::Op::Eq, 0},
      {u"[Complete] <> true", olFolderTasks, true, pim::Field::Complete, pim::Op::Ne, 1},
      {u"[DueDate] < <949998 ", olFolderTasks, true, pim::Field::DueDate, pim::Op::Lt, 949998},
      // Refused: item texts, fields of the other folder, trailing words, bad numbers.
      {u"[Subject] = \"x\"", olFolderCalendar, false, {}, {}, 0},
      {u"[Subject] = x", olFolderTasks, false, {}, {}, 0},
      {u"[Complete] = FALSE", olFolderCalendar, false, {}, {}, 0},
      {u"[End] > <45000 OR [Start] > 0", olFolderCalendar, false, {}, {}, 0},
      {u"[End] > <", olFolderCalendar, false, {}, {}, 0},
      {u"[End] > 4x", olFolderCalendar, false, {}, {}, 0},
      {u"[Complete] > FALSE", olFolderTasks, false, {}, {}, 0},
      {u"[End] 45000", olFolderCalendar, false, {}, {}, 0},
      {u"End > 45000", olFolderCalendar, false, {}, {}, 0},
      {u"[End > 45000", olFolderCalendar, false, {}, {}, 0},
      {u"", olFolderCalendar, false, {}, {}, 0},
      {u"[DueDate] > 1", olFolderContacts, false, {}, {}, 0},
  };
  for (const auto& c : cases) {
    pim::Restriction r;
    bool ok = pim::ParseRestriction(c.text, c.folder, &r);
    ASSERT_EQ(ok, c.ok) << Utf16ToUtf8(c.text);
    if (!ok) continue;
    EXPECT_EQ(r.field, c.field) << Utf16ToUtf8(c.text);
    EXPECT_EQ(r.op, c.op) << Utf16ToUtf8(c.text);
    EXPECT_DOUBLE_EQ(r.value, c.value) << Utf16ToUtf8(c.text);
  }
  EXPECT_FALSE(pim::ParseRestriction(nullptr, olFolderCalendar, nullptr));
}

TEST(PimSort, ByDateStableAndTasksWithoutADueDateLast) {
  std::vector<ItemRecord> tasks(4);
  const char16_t* names[] = {u"none-1", u"late", u"none-2", u"early"};
  DATE dues[] = {PIM_DATE_NONE, Date(2024, 5, 2), PIM_DATE_NONE, Date(2024, 5, 1)};
  for (int i = 0; i < 4; i++) {
    tasks[i].folder = olFolderTasks;
    tasks[i].subject = names[i];
    tasks[i].due = dues[i];
  }
  pim::Field f;
  ASSERT_TRUE(pim::ParseSortField(u"[DueDate]", olFolderTasks, &f));
  pim::SortItems(tasks, f, false);
  std::vector<std::u16string> got;
  for (auto& t : tasks) got.push_back(t.subject);
  EXPECT_EQ(got, (std::vector<std::u16string>{u"early", u"late", u"none-1", u"none-2"}));
  pim::SortItems(tasks, f, true);
  EXPECT_EQ(tasks[0].subject, u"none-1");  // equal keys keep their order descending too
  EXPECT_EQ(tasks[3].subject, u"early");
  EXPECT_FALSE(pim::ParseSortField(u"[Complete]", olFolderTasks, &f));
  EXPECT_FALSE(pim::ParseSortField(u"[Start]", olFolderTasks, &f));
  EXPECT_FALSE(pim::ParseSortField(u"Start", olFolderCalendar, &f));
}

// The occurrences a restriction "[End] > day before today" lists, in start order.
std::vector<std::string> Occurrences(const std::vector<ItemRecord>& items, DATE today) {
  pim::Restriction r;
  r.field = pim::Field::End;
  r.op = pim::Op::Gt;
  r.value = today - 1.0;
  std::vector<ItemRecord> got = pim::RestrictItems(items, r, true);
  pim::SortItems(got, pim::Field::Start, false);
  std::vector<std::string> out;
  for (const ItemRecord& o : got) out.push_back(Utf16ToUtf8(o.subject) + " " + Ymd(o.start) + " " + Ymd(o.end));
  return out;
}

TEST(PimRecurrence, YearlyOccurrencesAcrossTheYearsEnd) {
  // A birthday on 1 January since 1980 and one on 30 December, seen on 31 December 2009.
  std::vector<ItemRecord> items = {
      Appointment(u"jan", Date(1980, 1, 1), Date(1980, 1, 2), olRecursYearly),
      Appointment(u"dec", Date(1975, 12, 30), Date(1975, 12, 31), olRecursYearly),
  };
  items[0].allDay = items[1].allDay = true;
  std::vector<std::string> got = Occurrences(items, Date(2009, 12, 31));
  ASSERT_GE(got.size(), 4u);
  // The one of yesterday ended at today's midnight, which is after the restriction's
  // date: still listed (the export skips what has ended).
  EXPECT_EQ(got[0], "dec 2009-12-30T00:00 2009-12-31T00:00");
  EXPECT_EQ(got[1], "jan 2010-01-01T00:00 2010-01-02T00:00");
  EXPECT_EQ(got[2], "dec 2010-12-30T00:00 2010-12-31T00:00");
  EXPECT_EQ(got[3], "jan 2011-01-01T00:00 2011-01-02T00:00");
  // Two years from the restriction's date (30 December 2009), no more.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[4], "dec 2011-12-30T00:00 2011-12-31T00:00");
  for (const ItemRecord& o : pim::RestrictItems(items, pim::Restriction{pim::Field::End, pim::Op::Gt, 40177}, true)) {
    EXPECT_EQ(o.recurrence, olRecursYearly);
    EXPECT_EQ(Ymd(o.patternStart).substr(0, 4), o.subject == u"jan" ? "1980" : "1975");
  }
}

TEST(PimRecurrence, TwentyNinthOfFebruaryAndWeekly) {
  ItemRecord leap = Appointment(u"leap", Date(2008, 2, 29, 9, 0), Date(2008, 2, 29, 10, 0), olRecursYearly);
  ItemRecord o;
  ASSERT_TRUE(pim::OccurrenceAt(leap, 1, &o));
  EXPECT_EQ(Ymd(o.start), "2009-02-28T09:00");
  EXPECT_EQ(Ymd(o.end), "2009-02-28T10:00");
  ASSERT_TRUE(pim::OccurrenceAt(leap, 4, &o));
  EXPECT_EQ(Ymd(o.start), "2012-02-29T09:00");

  ItemRecord weekly = Appointment(u"gym", Date(2020, 1, 6, 18, 0), Date(2020, 1, 6, 19, 30), olRecursWeekly);
  std::vector<std::string> got = Occurrences({weekly}, Date(2024, 3, 13));  // a Wednesday
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "gym 2024-03-18T18:00 2024-03-18T19:30");  // the Monday after
  EXPECT_GE(got.size(), 104u);
  EXPECT_LE(got.size(), 106u);

  // Without IncludeRecurrences the series is one item, matched by its own first times.
  pim::Restriction r{pim::Field::End, pim::Op::Gt, Date(2024, 3, 12)};
  EXPECT_TRUE(pim::RestrictItems({weekly}, r, false).empty());
  ItemRecord once = Appointment(u"once", Date(2024, 3, 13), Date(2024, 3, 14));
  EXPECT_FALSE(pim::OccurrenceAt(once, 1, &o));
  EXPECT_EQ(pim::RestrictItems({once}, r, true).size(), 1u);
}

}  // namespace
