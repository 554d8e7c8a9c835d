#include "first_run_notice.h"

#include "ce.h"
#include "tovi_protocol.h"

void ShowFirstRunNotice() {
  MessageBoxW(nullptr,
              u"Tovi is freeware. You may use it and pass it on free of charge, unchanged and "
              u"complete; it may not be sold or bundled for sale.",
              kToviByline, MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
  MessageBoxW(nullptr,
              u"Tovi comes without any warranty. You use it at your own risk; the author is not "
              u"liable for any damage or loss of data it may cause.",
              u"Disclaimer", MB_OK | MB_SETFOREGROUND | MB_TOPMOST);
}
