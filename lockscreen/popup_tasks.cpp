// The tasks popup: the open tasks as the agent exported them (HKCU Software\Kelo\Tovi\Tasks:
// TaskCount and the subkeys "1".."TaskCount" with Subject, DueDate, Importance),
// one line each, the important ones bold. The lock window's thread; sets the popup's
// globals.
#include <algorithm>
#include <string>

#include "lock_globals.h"
#include "popup.h"
#include "popup_box.h"

static int S(int n) { return ScaleForDisplay(n); }

// The export holds at most five tasks; a TaskCount above that is not believed.
constexpr DWORD kTaskLines = 5;
constexpr size_t kTaskSubjectChars = 130;
// DueDate of a task without a due date (4501-01-01), either word of it.
constexpr DWORD kNoDueHigh = 0x0CB34557, kNoDueLow = 0xA3DD4000;

bool IsNoDueDate(const FILETIME& due) { return due.dwHighDateTime == kNoDueHigh || due.dwLowDateTime == kNoDueLow; }

// The line of one task and whether it is important; false when its subkey is missing.
static bool ReadTaskLine(DWORD index, std::u16string& line, bool& important) {
  WCHAR path[MAX_PATH];
  swprintf(path, MAX_PATH, u"%s\\%d", RegKey::Tasks, (int)index);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::u16string subject;
  ReadRegText(key, RegValue::Subject, subject, kTaskSubjectChars);
  FILETIME due = {kNoDueLow, kNoDueHigh};
  DWORD size = sizeof due, importance = 0, isize = sizeof importance;
  if (RegQueryValueExW(key, RegValue::DueDate, nullptr, nullptr, (LPBYTE)&due, &size) != ERROR_SUCCESS ||
      size != sizeof due)
    due = {kNoDueLow, kNoDueHigh};
  if (RegQueryValueExW(key, RegValue::Importance, nullptr, nullptr, (LPBYTE)&importance, &isize) != ERROR_SUCCESS)
    importance = 0;
  RegCloseKey(key);
  important = importance == 2;
  // The due date is the local date the export wrote: no time-zone conversion.
  SYSTEMTIME date;
  if (IsNoDueDate(due) || !FileTimeToSystemTime(&due, &date))
    line = subject;
  else
    line = PopupDateText(date) + u": " + subject;
  return true;
}

bool LoadTaskGfx() {
  DebugLog(u"Task loading gfx");
  DWORD n = 0;
  if (FAILED(RegistryGetDWORD(HKEY_CURRENT_USER, RegKey::Tasks, RegValue::TaskCount, &n)) || n == 0) return false;
  if (n > kTaskLines) {
    LogPrint(u"TaskCount %u: only %u tasks are shown", (unsigned)n, (unsigned)kTaskLines);
    n = kTaskLines;
  }
  const bool more = UnreadCount[UnreadTask] > 5;
  OpenPopupBox();
  FitPopupBox(S(20) + (int)n * (FontHeight + S(5)) + (more ? FontHeight : 0));
  int y = S(10);
  for (DWORD i = 1; i <= n; i++) {
    std::u16string line;
    bool important = false;
    if (!ReadTaskLine(i, line, important)) break;
    Surface text;
    RenderPopupText(text, important ? 700 : 400, line.c_str(), DT_SINGLELINE | DT_WORD_ELLIPSIS, PopupTextWidth(),
                    2 * FontHeight);
    PutPopupText(text, S(8), y);
    y += text.height + S(5);
  }
  if (more) PutMoreLine(y - S(2));
  ShowPopup(ScreenTask, TargetTasks, UnreadTask);
  return true;
}
