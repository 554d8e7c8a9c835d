// Power of the CE-shaped API: point-to-point message queues, the power manager's
// notifications, the system power state, the unattended mode, the battery and the idle
// timer.
//
// The device's power state machine lives in phonesim: `phonesim ctl power ...`, the power
// key and the calls below move it, and each transition is sent to every queue that asked
// for it and written to events.log.
#pragma once

#include "cetypes.h"

// ---- message queues ----
#define MSGQUEUE_NOPRECOMMIT 0x00000001
#define MSGQUEUE_ALLOW_BROKEN 0x00000002
#define MSGQUEUE_MSGALERT 0x00000001  // ReadMsgQueue's flags out

struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // 20
  DWORD dwFlags;
  DWORD dwMaxMessages;  // 0 = no limit
  DWORD cbMaxMessage;   // largest message in bytes
  BOOL bReadAccess;     // TRUE: this handle reads the queue
};
typedef MSGQUEUEOPTIONS* LPMSGQUEUEOPTIONS;
static_assert(sizeof(MSGQUEUEOPTIONS) == 20, "MSGQUEUEOPTIONS is 20 bytes on the device");

// A queue of this program (name must be NULL: the suite's queues are unnamed). The handle
// is waitable (WaitForSingleObject / WaitForMultipleObjects): signalled while the queue
// holds a message. Close it with CloseMsgQueue.
HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options);
// Takes the oldest message. Waits up to `timeout` ms (0: not at all) when the queue is
// empty, then fails with ERROR_TIMEOUT. A buffer smaller than the message fails with
// ERROR_INSUFFICIENT_BUFFER and leaves the message in the queue.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeout,
                  DWORD* flags);
// Adds a message; a message larger than cbMaxMessage fails with ERROR_INSUFFICIENT_BUFFER,
// a full queue with ERROR_OUTOFMEMORY.
BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, DWORD timeout, DWORD flags);
BOOL CloseMsgQueue(HANDLE queue);

// ---- power notifications ----
#define PBT_TRANSITION 0x00000001
#define PBT_RESUME 0x00000002
#define PBT_POWERSTATUSCHANGE 0x00000004
#define PBT_POWERINFOCHANGE 0x00000008
#define POWER_NOTIFY_ALL 0xFFFFFFFF

// System power state flags (SetSystemPowerState, PBT_TRANSITION's Flags).
#define POWER_STATE_ON 0x00010000
#define POWER_STATE_OFF 0x00020000
#define POWER_STATE_CRITICAL 0x00040000
#define POWER_STATE_BOOT 0x00080000
#define POWER_STATE_IDLE 0x00100000
#define POWER_STATE_SUSPEND 0x00200000
#define POWER_STATE_UNATTENDED 0x00400000
#define POWER_STATE_RESET 0x00800000
#define POWER_STATE_USERIDLE 0x01000000
#define POWER_STATE_BACKLIGHTON 0x02000000
#define POWER_STATE_PASSWORD 0x10000000
#define POWER_FORCE 0x00001000

// One notification. For PBT_TRANSITION, Flags is the new state's flags and
// SystemPowerState its name ("on", "backlightoff", "screenoff", "suspend", "resuming",
// "unattended"), Length its size in bytes with the NUL. For PBT_POWERINFOCHANGE a
// POWER_BROADCAST_POWER_INFO follows the three DWORDs and Length is its size.
struct POWER_BROADCAST {
  DWORD Message;
  DWORD Flags;
  DWORD Length;
  WCHAR SystemPowerState[1];
};
typedef POWER_BROADCAST* PPOWER_BROADCAST;
#define POWER_BROADCAST_HEADER_SIZE 12

#define AC_LINE_OFFLINE 0x00
#define AC_LINE_ONLINE 0x01
#define AC_LINE_BACKUP_POWER 0x02
#define AC_LINE_UNKNOWN 0xFF
#define BATTERY_FLAG_HIGH 0x01
#define BATTERY_FLAG_LOW 0x02
#define BATTERY_FLAG_CRITICAL 0x04
#define BATTERY_FLAG_CHARGING 0x08
#define BATTERY_FLAG_NO_BATTERY 0x80
#define BATTERY_FLAG_UNKNOWN 0xFF
#define BATTERY_PERCENTAGE_UNKNOWN 0xFF
#define BATTERY_LIFE_UNKNOWN 0xFFFFFFFF

struct POWER_BROADCAST_POWER_INFO {
  DWORD dwNumLevels;
  DWORD dwBatteryLifeTime;
  DWORD dwBatteryFullLifeTime;
  DWORD dwBackupBatteryLifeTime;
  DWORD dwBackupBatteryFullLifeTime;
  BYTE bACLineStatus;
  BYTE bBatteryFlag;
  BYTE bBatteryLifePercent;
  BYTE bBackupBatteryFlag;
  BYTE bBackupBatteryLifePercent;
};
typedef POWER_BROADCAST_POWER_INFO* PPOWER_BROADCAST_POWER_INFO;

// Sends the notifications named by `flags` to `queue` (a queue of this program) until
// StopPowerNotifications. Returns the registration, or NULL (ERROR_INVALID_HANDLE).
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
BOOL StopPowerNotifications(HANDLE notification);

// ---- system power state ----
// By name ("on", "backlightoff", "screenoff", "suspend", "unattended", without case) or,
// with a NULL name, by flags (POWER_STATE_ON, _IDLE, _SUSPEND, _UNATTENDED,
// POWER_STATE_PASSWORD | POWER_STATE_ON for the backlight-off state). A suspend while a
// program holds the unattended mode becomes the unattended state. ERROR_SUCCESS or an
// error code.
DWORD SetSystemPowerState(LPCWSTR name, DWORD stateFlags, DWORD options);
DWORD GetSystemPowerState(LPWSTR buffer, DWORD length, LPDWORD flags);

#define PPN_REEVALUATESTATE 0x0001
#define PPN_POWERCHANGE 0x0002
#define PPN_UNATTENDEDMODE 0x0003
#define PPN_SUSPENDKEYPRESSED 0x0004
#define PPN_POWERBUTTONPRESSED 0x0004
#define PPN_SUSPENDKEYRELEASED 0x0005
#define PPN_APPBUTTONPRESSED 0x0006
// PPN_UNATTENDEDMODE with TRUE / FALSE holds / releases the unattended mode (counted per
// device; a program's holds end with it). While held, the power key and a suspend request
// put the device into the unattended state (display off, programs running) instead of
// suspending it; when the last hold ends in that state the device suspends.
// PPN_POWERBUTTONPRESSED acts as a press of the power key.
BOOL PowerPolicyNotify(DWORD message, DWORD data);

// ---- battery ----
struct SYSTEM_POWER_STATUS_EX {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
};
typedef SYSTEM_POWER_STATUS_EX* PSYSTEM_POWER_STATUS_EX;

struct SYSTEM_POWER_STATUS_EX2 {
  BYTE ACLineStatus;
  BYTE BatteryFlag;
  BYTE BatteryLifePercent;
  BYTE Reserved1;
  DWORD BatteryLifeTime;
  DWORD BatteryFullLifeTime;
  BYTE Reserved2;
  BYTE BackupBatteryFlag;
  BYTE BackupBatteryLifePercent;
  BYTE Reserved3;
  DWORD BackupBatteryLifeTime;
  DWORD BackupBatteryFullLifeTime;
  DWORD BatteryVoltage;
  DWORD BatteryCurrent;
  DWORD BatteryAverageCurrent;
  DWORD BatteryAverageInterval;
  DWORD BatterymAHourConsumed;
  DWORD BatteryTemperature;
  DWORD BackupBatteryVoltage;
  BYTE BatteryChemistry;
};
typedef SYSTEM_POWER_STATUS_EX2* PSYSTEM_POWER_STATUS_EX2;

// `update` is accepted (the status is always current). FALSE without a device.
BOOL GetSystemPowerStatusEx(PSYSTEM_POWER_STATUS_EX status, BOOL update);
// Returns the bytes written (0 on failure).
DWORD GetSystemPowerStatusEx2(PSYSTEM_POWER_STATUS_EX2 status, DWORD length, BOOL update);

// ---- idle timer ----
// Restarts the device's idle time-out (as any stylus or key input does).
void SystemIdleTimerReset();
