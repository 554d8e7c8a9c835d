// The agent's PIM session and what it exports for the lock screen: the upcoming
// appointments (on the appointment thread, after every change of the calendar) and the
// open tasks (on the main thread, when the count of active tasks changes), each rebuilt
// from scratch under its registry key.
#pragma once

#include "ce.h"

// The PIM session of the agent window (WM_CREATE; LookupCallerName tries again when the
// first logon failed): 0 when the application object already exists.
HRESULT PoomLogon(HWND wnd);
void PoomLogoff();
// Asks a folder (olFolderCalendar, olFolderTasks) to report other programs' changes to
// the logon window (flag PIMFOLDERNOTIFICATION_REMOTE).
HRESULT SubNotify(int folder, int flag);

// The appointment thread (GetAptEvent) and its requests. A request made while an export
// runs is kept and served after it.
void StartAptThread();
void SetAptTrigger();
void AbortAptExport();
bool IsAptExportBusy();
DWORD WINAPI GetAptEvent(LPVOID);

// Rebuilds the Appointments key: at most count appointments that have not ended and
// start before today + days, all-day ones only with allDay.
void ExportAppointments(int count, int days, int allDay);
// The occurrence's year minus the year its yearly series began; 0 for other patterns.
DWORD GetOccurredTimes(IAppointment* appointment, DATE start);
// Rebuilds the Tasks key: at most count open tasks by due date, then TaskCount.
void ExportTasks(int count);

// The local time in minutes since 1601.
DWORD GetLocalMinutes();
