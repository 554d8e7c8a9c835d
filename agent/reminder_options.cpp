// The five notification classes' "Options" under HKCU ControlPanel\Notifications, saved,
// disabled and restored on the main thread at lock, unlock and shut-down. Changes
// SavedReminderOptions, ReminderOptionKnown, OptionsSaved and OptionsDisabled.
#include "reminder_options.h"

#include "agent_log.h"

namespace {

constexpr DWORD kShownFlag = 0x8;

// In the order of the log line: R, S, C, M, E.
const WCHAR* const kClassKeys[5] = {
    u"ControlPanel\\Notifications\\{15F11F90-8A5F-454c-89FC-BA9B7AAB0CAD}",
    u"ControlPanel\\Notifications\\{A877D65B-239C-47a7-9304-0D347F580408}",
    u"ControlPanel\\Notifications\\{C3465585-39EF-4c9b-B2A3-5558BF27BFB0}",
    u"ControlPanel\\Notifications\\{A877D65A-239C-47a7-9304-0D347F580408}",
    u"ControlPanel\\Notifications\\{A877D660-239C-47a7-9304-0D347F580408}",
};
const WCHAR kOptions[] = u"Options";

// Writes one value per class that had one: a class the phone does not have is not made.
void WriteAll(DWORD mask) {
  for (int i = 0; i < 5; i++)
    if (ReminderOptionKnown[i]) RegistrySetDWORD(HKEY_CURRENT_USER, kClassKeys[i], kOptions, SavedReminderOptions[i] & mask);
}

}  // namespace

void SaveReminderOption() {
  if (!agent::LockNotification || OptionsSaved) return;
  for (int i = 0; i < 5; i++) {
    DWORD v = 0;
    ReminderOptionKnown[i] = SUCCEEDED(RegistryGetDWORD(HKEY_CURRENT_USER, kClassKeys[i], kOptions, &v));
    SavedReminderOptions[i] = v;
  }
  SavedReminderOptions[0] |= kShownFlag;
  OptionsSaved = 1;
  AGENT_DEBUG(u"SaveReminderOption R=%0X S=%0X C=%0X M=%0X E=%0X", SavedReminderOptions[0], SavedReminderOptions[1],
              SavedReminderOptions[2], SavedReminderOptions[3], SavedReminderOptions[4]);
}

void DisableReminderOption() {
  if (!OptionsSaved || OptionsDisabled) return;
  WriteAll(~kShownFlag);
  OptionsDisabled = 1;
  AGENT_DEBUG(u"DisableReminderOption");
}

void RestoreReminderOption() {
  // What was saved is put back even when LockNotification went off meanwhile.
  if (!OptionsSaved) return;
  AGENT_DEBUG(u"RestoreReminderOption");
  WriteAll(0xFFFFFFFF);
  for (int i = 0; i < 5; i++) SavedReminderOptions[i] = ReminderOptionKnown[i] = 0;
  OptionsSaved = OptionsDisabled = 0;
}
