// The system-error box of a failed start; runs on the caller's thread.
#include "system_error_box.h"

#include "ce.h"
#include "log_file.h"

void ShowSystemErrorBox(DWORD error, const WCHAR* title) {
  WCHAR* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, (LPWSTR)&text, 0, nullptr);
  const WCHAR* shown = text ? text : u"The display cannot be opened.";
  LogPrint(u"%s", shown);
  MessageBoxW(nullptr, shown, title, MB_OK);
  if (text) LocalFree(text);
}
