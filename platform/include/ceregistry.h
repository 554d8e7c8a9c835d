// The registry and the state store of the device.
//
// One registry per device, kept by phonesim in registry.db: every program sees every
// other program's writes at once. Key and value names are compared without case; each
// key and value keeps the case it was created with. Values hold raw bytes whatever their
// type: a read copies the bytes, and a read into a smaller buffer fails with
// ERROR_MORE_DATA, leaving the buffer as it was.
//
// RegDeleteKeyW deletes the key with all its subkeys, as the device does (the desktop
// system would refuse a key that has subkeys).
//
// A handle whose key another handle (of any program) deleted fails every later call but
// RegCloseKey with ERROR_KEY_DELETED, even once a key of that name exists again. A sub-key
// that starts with a backslash fails with ERROR_BAD_PATHNAME.
#pragma once

#include "cetypes.h"

// Predefined roots. HKEY_CLASSES_ROOT and HKEY_USERS exist but are unused by the suite.
#define HKEY_CLASSES_ROOT ((HKEY)(uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(uintptr_t)0x80000003u)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// Access rights. The device does not enforce them; they are kept for the callers' sake.
typedef DWORD REGSAM;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

// RegCreateKeyExW options and dispositions.
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Registry-specific error codes (the common ones are in cetypes.h).
#ifndef ERROR_KEY_DELETED
#define ERROR_KEY_DELETED 1018L
#endif

// Longest key or value name, in characters, without the terminator.
#define REG_MAX_NAME 255

// The security attributes are ignored; only the pointer type is needed here.
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef FILETIME* PFILETIME;

// The raw registry. Results are ERROR_SUCCESS or an error code; the functions leave
// GetLastError as it was, so read the result. A null or empty value name is the key's
// default value.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);
// *phkResult is NULL after a failure.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// lpData NULL with lpcbData given: *lpcbData := the value's size. lpData given: the value
// must fit in *lpcbData bytes, else ERROR_MORE_DATA with *lpcbData := the size needed.
// The size is written after the type, so one variable may serve for both.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);
// lpSubKey names the key to delete below hKey; NULL or "" is ERROR_INVALID_PARAMETER.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// Subkeys and values are enumerated in the order of their names, ignoring case.
// *lpcName is in characters: in, the buffer's capacity; out, the name's length. On
// ERROR_MORE_DATA only the sizes are written (RegEnumValueW: neither name nor type).
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
                   LPWSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
// Every write is already committed when it returns; a flush also forces it to the disk.
LONG RegFlushKey(HKEY hKey);
LONG RegCloseKey(HKEY hKey);

#define RegEnumKeyEx RegEnumKeyExW

// The state store helpers. Results are S_OK or HRESULT_FROM_WIN32 of the error.
#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000)))
#endif

// A value of at most four bytes, whatever its type, is read zero-extended (a one-byte
// REG_BINARY gives that byte). A larger value fails.
HRESULT RegistryGetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD* pdwData);
// Copies at most cchData - 1 characters and always terminates; a text that does not fit
// fails with HRESULT_FROM_WIN32(ERROR_MORE_DATA) and leaves the buffer as it was.
HRESULT RegistryGetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPWSTR pszData, UINT cchData);
// These create the key when it is missing.
HRESULT RegistrySetDWORD(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, DWORD dwData);
HRESULT RegistrySetString(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, LPCWSTR pszData);

// Change notifications.
enum REG_COMPARISONTYPE {
  REG_CT_ANYCHANGE = 0,
  REG_CT_EQUAL,
  REG_CT_NOT_EQUAL,
  REG_CT_GREATER,
  REG_CT_GREATER_OR_EQUAL,
  REG_CT_LESS,
  REG_CT_LESS_OR_EQUAL,
  REG_CT_CONTAINS,
  REG_CT_STARTS_WITH,
  REG_CT_ENDS_WITH,
};

struct NOTIFICATIONCONDITION {
  REG_COMPARISONTYPE ctComparisonType;
  DWORD dwMask;  // ANYCHANGE: only a change of these bits of a DWORD value notifies
  union {
    LPCWSTR psz;
    DWORD dw;
  } TargetValue;
};

// Posts msg to hWnd whenever the value changes, whoever changes it, with the new value
// (as RegistryGetDWORD reads it; 0 for a text value and once it is deleted) in wParam
// and dwUserData in lParam. pCondition NULL: any change notifies; {REG_CT_ANYCHANGE, mask}: only a change
// of the masked bits. Fails with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the key
// does not exist (the value may be missing). The comparisons other than ANYCHANGE are
// not supported (E_INVALIDARG).
HRESULT RegistryNotifyWindow(HKEY hKey, LPCWSTR pszSubKey, LPCWSTR pszValueName, HWND hWnd, UINT msg,
                             DWORD dwUserData, NOTIFICATIONCONDITION* pCondition, HREGNOTIFY* phNotify);
// Coalesces the notifications of hNotify: one is posted once the value has been quiet
// for dwMillisecondsIdle, or at the latest dwMillisecondsMax after the first change.
HRESULT RegistryBatchNotification(HREGNOTIFY hNotify, DWORD dwMillisecondsIdle, DWORD dwMillisecondsMax);
HRESULT RegistryCloseNotification(HREGNOTIFY hNotify);
