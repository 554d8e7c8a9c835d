// Whether the PIN lock is on: read again at every unlock request, so a PIN set or cleared
// in the settings program counts at once.
#pragma once

// PasswordLock stays on only when the pad's images exist and "SavedPassword" holds a PIN.
void LoadPasswordSetting();
