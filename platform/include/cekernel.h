// Kernel side of the CE-shaped API: handles, threads, events, waits, processes, the
// device clock and time conversions, last error, memory status.
//
// Kernel handles are per process. Named events are device-wide (phonesim keeps them), so
// a program can set an event that another program waits on. Every time-out is measured
// on the device clock: `phonesim ctl clock advance` ends pending waits and sleeps whose
// time has come.
#pragma once

#include "cetypes.h"

// ---- errors ----
DWORD GetLastError();
void SetLastError(DWORD err);

// ---- handles and waits ----
BOOL CloseHandle(HANDLE h);

#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 0x00000103u

DWORD WaitForSingleObject(HANDLE h, DWORD ms);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);
// Sleep(0) yields; every other value is measured on the device clock.
void Sleep(DWORD ms);

// ---- events ----
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

// A name makes the event device-wide; opening an existing name gives that event and sets
// the last error to ERROR_ALREADY_EXISTS (its reset mode and state stay as they were).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL EventModify(HANDLE h, DWORD func);
BOOL SetEvent(HANDLE h);
BOOL ResetEvent(HANDLE h);
// Releases the threads waiting at this moment (one for an auto-reset event) and leaves
// the event reset; with no waiter the pulse is lost.
BOOL PulseEvent(HANDLE h);

// ---- threads ----
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID param);
#define CREATE_SUSPENDED 0x00000004u
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_IDLE (-15)

HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, DWORD stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID param, DWORD flags, LPDWORD threadId);
DWORD ResumeThread(HANDLE h);
// A last resort, as on the device. Here it is a cooperative cancel: the thread ends at
// its next wait, sleep or message call (its destructors run), and TerminateThread waits
// up to a second for that. A thread that never reaches such a call keeps running; its
// handle is signalled only once it really ends.
BOOL TerminateThread(HANDLE h, DWORD exitCode);
void ExitThread(DWORD exitCode);
BOOL GetExitCodeThread(HANDLE h, LPDWORD code);
BOOL SetThreadPriority(HANDLE h, int priority);
int GetThreadPriority(HANDLE h);
BOOL CeSetThreadPriority(HANDLE h, int priority);
int CeGetThreadPriority(HANDLE h);
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();

// ---- critical sections ----
struct CRITICAL_SECTION {
  void* impl;  // a recursive mutex, made by InitializeCriticalSection
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);

LONG InterlockedIncrement(LONG volatile* p);
LONG InterlockedDecrement(LONG volatile* p);
LONG InterlockedExchange(LONG volatile* p, LONG v);

// ---- processes ----
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts a device program by its CE path ("\Program Files\Tovi\tovi.exe"); phonesim runs
// it from fs/. hThread in the result is a handle to the process as well (the device's
// primary thread is not separately observable here).
BOOL CreateProcessW(LPCWSTR app, LPWSTR cmdLine, LPSECURITY_ATTRIBUTES pa, LPSECURITY_ATTRIBUTES ta,
                    BOOL inherit, DWORD flags, LPVOID env, LPCWSTR curDir, LPSTARTUPINFOW si,
                    LPPROCESS_INFORMATION pi);
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD pid);
BOOL TerminateProcess(HANDLE h, DWORD exitCode);
BOOL GetExitCodeProcess(HANDLE h, LPDWORD code);
[[noreturn]] void ExitProcess(UINT exitCode);
#define PROCESS_ALL_ACCESS 0x001F0FFFu
#define PROCESS_TERMINATE 0x0001u
#define SYNCHRONIZE 0x00100000u

// The command line this program was started with (without the program's own name).
LPWSTR GetCommandLineW();
// The CE path of the running program for a NULL module ("\Program Files\Tovi\tovi.exe").
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buf, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR name);

// Tool help: the programs phonesim started that are still running.
#define TH32CS_SNAPHEAPLIST 0x00000001u
#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPTHREAD 0x00000004u
#define TH32CS_SNAPMODULE 0x00000008u
#define TH32CS_SNAPNOHEAPS 0x40000000u

struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];  // the executable's name, "tovi.exe"
  DWORD th32MemoryBase;
  DWORD th32AccessKey;
};
typedef PROCESSENTRY32* LPPROCESSENTRY32;
typedef PROCESSENTRY32 PROCESSENTRY32W;

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD pid);
BOOL Process32First(HANDLE snap, LPPROCESSENTRY32 pe);
BOOL Process32Next(HANDLE snap, LPPROCESSENTRY32 pe);
BOOL CloseToolhelp32Snapshot(HANDLE snap);

// ---- the device clock ----
// Milliseconds since the device booted (`phonesim start`); wraps as on the device.
DWORD GetTickCount();
void GetSystemTime(LPSYSTEMTIME st);
void GetLocalTime(LPSYSTEMTIME st);
// Move the device's wall clock (as the phone's settings would); the tick count stays.
BOOL SetSystemTime(const SYSTEMTIME* st);
BOOL SetLocalTime(const SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
void GetSystemTimeAsFileTime(LPFILETIME ft);

// OLE dates: days since 1899-12-30 with the time of day as the fraction.
typedef double DATE;
INT SystemTimeToVariantTime(LPSYSTEMTIME st, DATE* vt);
INT VariantTimeToSystemTime(DATE vt, LPSYSTEMTIME st);

struct TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes: UTC = local + Bias
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;
#define TIME_ZONE_ID_UNKNOWN 0u
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION tzi);

// ---- memory ----
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS ms);

INT MulDiv(INT number, INT numerator, INT denominator);
