// The system's texts for error codes (FormatMessageW with FORMAT_MESSAGE_FROM_SYSTEM):
// the codes this platform can leave in GetLastError.
#include <cstring>
#include <string>

#include "cefile.h"
#include "cekernel.h"
#include "cestring.h"
#include "cesys.h"

namespace {

// FormatMessageW looks an error code up in a fixed table, adds a line break and hands the text
// over in the caller's buffer or in a block it allocates. The table is constant and nothing else
// is shared, apart from the last error set on failure. A return of 0 means failure; otherwise it
// is the length without the NUL.
struct SystemText {
  DWORD code;
  const WCHAR* text;
};

// TextOf searches from the top and compares codes, so the rows need not be sorted, but a second
// row for the same code would never be reached. The texts carry no line break, since
// FormatMessageW appends it.
const SystemText kTexts[] = {
    {0, u"The operation completed successfully."},
    {2, u"The system cannot find the file specified."},
    {3, u"The system cannot find the path specified."},
    {4, u"The system cannot open the file."},
    {5, u"Access is denied."},
    {6, u"The handle is invalid."},
    {8, u"Not enough storage is available to process this command."},
    {11, u"An attempt was made to load a program with an incorrect format."},
    {13, u"The data is invalid."},
    {14, u"Not enough storage is available to complete this operation."},
    {18, u"There are no more files."},
    {32, u"The process cannot access the file because it is being used by another process."},
    {38, u"Reached the end of the file."},
    {50, u"The request is not supported."},
    {80, u"The file exists."},
    {87, u"The parameter is incorrect."},
    {112, u"There is not enough space on the disk."},
    {122, u"The data area passed to a system call is too small."},
    {123, u"The filename, directory name, or volume label syntax is incorrect."},
    {126, u"The specified module could not be found."},
    {127, u"The specified procedure could not be found."},
    {131, u"An attempt was made to move the file pointer before the beginning of the file."},
    {145, u"The directory is not empty."},
    {183, u"Cannot create a file when that file already exists."},
    {206, u"The filename or extension is too long."},
    {234, u"More data is available."},
    {259, u"No more data is available."},
    {267, u"The directory name is invalid."},
    {317, u"The system cannot find message text for the message number."},
    {1006, u"The volume for a file has been externally altered so that the opened file is no longer valid."},
    {1010, u"The configuration registry key is invalid."},
    {1018, u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {1132, u"The base address or the file offset specified does not have the proper alignment."},
    {1167, u"The device is not connected."},
    {1400, u"Invalid window handle."},
    {1407, u"Cannot find window class."},
    {1410, u"Class already exists."},
    {1460, u"This operation returned because the timeout period expired."},
};

const WCHAR* TextOf(DWORD code) {
  for (const auto& t : kTexts)
    if (t.code == code) return t.text;
  // Null is the sign for an unknown code; 0 can't be, as it has a row of its own.
  return nullptr;
}

}  // namespace

DWORD FormatMessageW(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPWSTR lpBuffer, DWORD nSize, va_list*) {
  if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
    // Only the system's own table is kept on this device.
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  // The pointer is needed in both modes: with FORMAT_MESSAGE_ALLOCATE_BUFFER it is where the new
  // block's address is stored.
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An HRESULT made from a Win32 code carries the same text.
  DWORD code = dwMessageId;
  // 0x80070005 becomes 5 and finds "Access is denied." An HRESULT of another facility, such as
  // 0x80004005, stays whole and finds no row.
  if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFF;
  const WCHAR* text = TextOf(code);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  std::u16string full = std::u16string(text) + u"\r\n";
  DWORD len = (DWORD)full.size();
  WCHAR* out;
  // In this mode lpBuffer is really the address of a pointer, so the text must not be copied to it
  // directly.
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Here nSize is a minimum, not a limit. "Access is denied." has 17 characters, 19 with the
    // line break and 20 with the NUL, so nSize 0 allocates 20 units and nSize 64 allocates 64.
    size_t units = len + 1 > nSize ? len + 1 : nSize;
    // The block passes to the caller, who releases it with LocalFree.
    out = (WCHAR*)LocalAlloc(LMEM_FIXED, units * sizeof(WCHAR));
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *reinterpret_cast<LPWSTR*>(lpBuffer) = out;
  } else {
    // A text that does not fit is refused, not cut: the same message fails with nSize 19 and fits
    // with 20.
    if (nSize < len + 1) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    out = lpBuffer;
  }
  std::memcpy(out, full.data(), len * sizeof(WCHAR));
  // The copy above leaves out the NUL, so it is set here; both branches have made room for it.
  out[len] = 0;
  return len;
}
