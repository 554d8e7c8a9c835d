// The first-run licence and disclaimer boxes (first_run_notice.h). Caller's window thread;
// no globals.
#include "first_run_notice.h"

#include "ce.h"
#include "tovi_protocol.h"

// Shows two boxes one after the other on the caller's thread. MessageBoxW returns only when its
// box is closed, so the licence comes before the disclaimer, and the results are dropped because
// OK is the only answer.
const WCHAR kLicenceText[] =
    u"Tovi is freeware. You may use it and pass it on free of charge, unchanged and "
    u"complete; it may not be sold or bundled for sale.";
const WCHAR kDisclaimerText[] =
    u"Tovi comes without any warranty. You use it at your own risk; the author is not "
    u"liable for any damage or loss of data it may cause.";

void ShowFirstRunNotice() {
  MessageBoxW(nullptr, kLicenceText, kToviByline, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  MessageBoxW(nullptr, kDisclaimerText, u"Disclaimer", MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
}
