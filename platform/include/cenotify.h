// Timed user notifications (implemented by platform/kernel/notify.cpp against the device):
// at a moment of the device's local time the device sets a named event (application
// "\\.\Notifications\NamedEvents\NAME") or starts a program with its arguments, then
// forgets the notification. Notifications belong to the device, not to the program that
// set them: they outlive it until they fire or are cleared. Only CNT_TIME triggers without
// a user notification (dialog, sound) are offered; the others fail with
// ERROR_NOT_SUPPORTED. Handles are the device's and are not closed.
#pragma once

#include "cekernel.h"

#define CNT_EVENT 1
#define CNT_TIME 2
#define CNT_PERIOD 3
#define CNT_CLASSICTIME 4

struct CE_NOTIFICATION_TRIGGER {
  DWORD dwSize;
  DWORD dwType;
  DWORD dwEvent;
  LPWSTR lpszApplication;
  LPWSTR lpszArguments;
  SYSTEMTIME stStartTime;
  SYSTEMTIME stEndTime;
};
typedef CE_NOTIFICATION_TRIGGER* PCE_NOTIFICATION_TRIGGER;
// dwSize as the device's 32-bit programs give it; sizeof is accepted too.
#define CE_NOTIFICATION_TRIGGER_DEVICE_SIZE 52

struct CE_USER_NOTIFICATION {
  DWORD ActionFlags;
  LPWSTR pwszDialogTitle;
  LPWSTR pwszDialogText;
  LPWSTR pwszSound;
  DWORD nMaxSound;
  DWORD dwReserved;
};
typedef CE_USER_NOTIFICATION* PCE_USER_NOTIFICATION;

// What CeGetUserNotification fills in: this header, then the trigger and its texts, all
// inside the caller's buffer (the pointers point into it).
struct CE_NOTIFICATION_INFO_HEADER {
  HANDLE hNotification;
  DWORD dwStatus;
  CE_NOTIFICATION_TRIGGER* pcent;
  CE_USER_NOTIFICATION* pceun;
};
typedef CE_NOTIFICATION_INFO_HEADER* PCE_NOTIFICATION_INFO_HEADER;

// A new notification (hNotification null) or a changed one; null on failure.
HANDLE CeSetUserNotificationEx(HANDLE hNotification, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* notification);
// Every notification of the device: *needed gets the count, and up to `count` handles are
// copied when `handles` is given.
BOOL CeGetUserNotificationHandles(HANDLE* handles, DWORD count, LPDWORD needed);
// One notification's record; FALSE with ERROR_INSUFFICIENT_BUFFER and *needed set when the
// buffer is too small (a size query passes 0 and null).
BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, LPDWORD needed, LPBYTE buffer);
BOOL CeClearUserNotification(HANDLE notification);
