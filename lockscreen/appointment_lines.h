// Up to six upcoming appointments under the alarm line, each a bold subject over a time
// line with its location, read from the agent's appointment export.
#pragma once

#include "lock_common.h"

// Reloads every appointment line (start-up, after each export, on a rotation).
void GetAP();
// The two lines of appointment n: the time line (which tells whether the appointment is
// all-day and tomorrow) and the subject.
void LoadApptTime(int n, HFONT font, DATE today, DATE tomorrow, DATE dayAfter, BYTE* allDay, bool* isTomorrow);
void LoadApptSubject(int n, HFONT font, BYTE allDay, bool isTomorrow);
// The date of an appointment: AppointmentDateFormat, or the user's short date.
void FormatApptDate(const FILETIME* time, WCHAR* buffer);

// The texts of the two lines, without drawing. today, tomorrow and dayAfter are OLE dates
// of those days at 00:00; location may be empty.
void ApptTimeText(DATE start, DATE end, bool allDay, DATE today, DATE tomorrow, DATE dayAfter,
                  const WCHAR* location, WCHAR* out, int size);
// Which day an appointment is on, for its subject line: tomorrow's get the "Tomorrow"
// prefix, all-day ones the number of times they occurred.
struct ApptDay {
  bool isTomorrow = false;
  bool allDay = false;
};
void ApptSubjectText(const WCHAR* subject, ApptDay day, DWORD occurredTimes, WCHAR* out, int size);
