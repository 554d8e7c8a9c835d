// System information: the device's identity, the OS version, the system's error texts.
#pragma once

#include <cstdarg>

#include "cetypes.h"

#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif

// SystemParametersInfoW. uiParam is the buffer's size in bytes; a text that does not fit
// fails with ERROR_INSUFFICIENT_BUFFER. The OEM text comes from the device configuration
// ("oem" in device.conf), "PhoneSim" when it names none.
#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, LPVOID pvParam, UINT fWinIni);

#define VER_PLATFORM_WIN32_CE 3
struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;
typedef OSVERSIONINFOW OSVERSIONINFO;
// The device runs version 5.2. Fails (ERROR_INSUFFICIENT_BUFFER) when
// dwOSVersionInfoSize is smaller than the structure.
BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

// FormatMessageW knows the system's texts for the error codes the suite can meet
// (FORMAT_MESSAGE_FROM_SYSTEM); with FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is taken as
// a LPWSTR* that receives a block to be freed with LocalFree. Each text ends with CR LF,
// as on the device. An unknown code fails with ERROR_MR_MID_NOT_FOUND; inserts are never
// expanded, so the flag FORMAT_MESSAGE_IGNORE_INSERTS changes nothing.
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF
#ifndef MAKELANGID
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#endif
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
// Returns the number of characters written, the NUL not counted; 0 on failure.
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments);
