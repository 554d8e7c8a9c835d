// The reminder popup: the shell's active reminder (HKCU System\State\Shell\Reminders
// "Active" names its subkey) with its time, location and description, and closing the
// shell's bubble. The lock window's thread; sets ShownReminder and the popup's globals.
#include <string>

#include "lock_globals.h"
#include "popup.h"
#include "popup_box.h"

static int S(int n) { return ScaleForDisplay(n); }

// The texts of a reminder are read into 260 characters each.
constexpr size_t kReminderChars = MAX_PATH;

std::u16string ReminderFirstLine(const WCHAR* time, const WCHAR* location) {
  if (!time[0]) return location;
  if (!location[0]) return time;
  return std::u16string(time) + u"\r\n(" + location + u")";
}

bool LoadNtGfx() {
  DebugLog(u"Nt loading gfx");
  HKEY reminders = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegKey::StateReminders, 0, KEY_READ, &reminders) != ERROR_SUCCESS) return false;
  std::u16string active;
  bool named = ReadRegText(reminders, StateValue::Active, active, kReminderChars) && !active.empty();
  HKEY reminder = nullptr;
  bool found = named && RegOpenKeyExW(reminders, active.c_str(), 0, KEY_READ, &reminder) == ERROR_SUCCESS;
  RegCloseKey(reminders);
  if (!found) return false;
  // ShownReminder keeps as much of the name as it holds.
  wcsncpy_s(ShownReminder, std::size(ShownReminder), active.c_str(), std::size(ShownReminder) - 1);
  std::u16string time, location, description;
  ReadRegText(reminder, u"Time", time, kReminderChars);
  ReadRegText(reminder, RegValue::Location, location, kReminderChars);
  ReadRegText(reminder, u"Description", description, kReminderChars);
  RegCloseKey(reminder);

  OpenPopupBox();
  const int width = PopupTextWidth(), maxHeight = 10 * FontHeight;
  Surface first, body;
  RenderPopupText(first, 400, ReminderFirstLine(time.c_str(), location.c_str()).c_str(),
                  DT_CENTER | DT_WORDBREAK | DT_WORD_ELLIPSIS, width, maxHeight);
  RenderPopupText(body, 400, description.c_str(), DT_LEFT | DT_WORDBREAK | DT_WORD_ELLIPSIS, width, maxHeight);
  FitPopupBox(first.height + body.height + S(30));
  PutPopupText(first, S(8), S(10));
  PutPopupText(body, S(8), S(18) + first.height);
  ShowPopup(ScreenNotify, TargetReminder, UnreadReminder);
  return true;
}

void DismissBubble() {
  if (HWND bubble = FindWindowW(u"WinCENotify", u"WinCENotify")) PostMessageW(bubble, WM_COMMAND, 0x200B, 0xF000);
}
