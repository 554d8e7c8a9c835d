// The shell's notifications, kept by the daemon: what the message stores and the
// reminders show as bubbles, each under HKLM System\State\Shell\Notifications\{class}\<id>.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The class ids of the notifications the device raises, as the shell names them.
inline constexpr char16_t kSmsNotifyClass[] = u"{A877D65B-239C-47a7-9304-0D347F580408}";
inline constexpr char16_t kMmsNotifyClass[] = u"{C3465585-39EF-4c9b-B2A3-5558BF27BFB0}";
inline constexpr char16_t kMailNotifyClass[] = u"{A877D65A-239C-47a7-9304-0D347F580408}";
inline constexpr char16_t kReminderNotifyClass[] = u"{15F11F90-8A5F-454C-89FC-BA9B7AAB0CAD}";

// Shows a notification of that class unless one is up already; returns its id.
uint32_t ShowNotification(const std::u16string& clsid);
// Takes every notification of that class away (the store that raised it has nothing new).
void RemoveNotifications(const std::u16string& clsid);

}  // namespace sim
