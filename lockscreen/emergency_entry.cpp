// Routed entries of the emergency-call pad, until it is built: the emergency key of the
// password pad logs that the pad is missing and the password pad stays up.
#include "emergency_entry.h"

void Password2Emergency() {
  static bool said = false;
  if (!said) {
    said = true;
    LogPrint(u"%s not built", u"Password2Emergency");
  }
}

void DrawEmergencyPad(int, int, int) {}
