// The status-row indicators from the state store and the sound profile (status_icons.h).
// Window thread; changes StatusIcons and CellDataType.
#include "status_icons.h"

#include "ce.h"
#include "log_file.h"
#include "tovi_protocol.h"

// Turns registry state into icon numbers, one StatusIcons slot per indicator. ReadStatusIcons
// refreshes the whole row and CellDataType, and calls ReadRingerMode for slot 0, which can also be
// refreshed alone. ReadActiveCallCount touches neither variable and just returns its number.
BYTE StatusIcons[kStatusIconCount];
BYTE CellDataType;

namespace {

// A missing key or value reads as 0.
DWORD ReadStateDword(HKEY root, const WCHAR* subKey, const WCHAR* name) {
  DWORD value = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  DWORD size = sizeof value;
  // A failed query, such as one for a value longer than four bytes, may leave the buffer
  // undefined, hence the reset.
  if (RegQueryValueExW(key, name, nullptr, nullptr, (LPBYTE)&value, &size) != ERROR_SUCCESS) value = 0;
  RegCloseKey(key);
  return value;
}

}  // namespace

// Scans downwards so the highest bit wins: 0x14 has bits 4 and 2 set and gives 5. Bits above 6 are
// ignored.
int HighestBitNumber(DWORD bits) {
  for (int b = 6; b >= 0; b--)
    if (bits & (1u << b)) return b + 1;
  return 0;
}

void ReadRingerMode() {
  // An absent "Mode" reads as 0, the ring icon (devices normally have the value).
  DWORD mode = ReadStateDword(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode");
  // Any mode other than 0 or 1 shows as silent.
  StatusIcons[0] = mode == 0 ? 2 : mode == 1 ? 3 : 1;
}

void ReadStatusIcons() {
  ReadRingerMode();
  const WCHAR* hardware = u"System\\State\\Hardware";
  DWORD bt = ReadStateDword(HKEY_LOCAL_MACHINE, hardware, u"Bluetooth");
  StatusIcons[1] = (bt & 1) ? 4 : 0;
  StatusIcons[2] = (ReadStateDword(HKEY_LOCAL_MACHINE, hardware, u"Wifi") & 2) ? 5 : 0;
  HKEY widcomm = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\WIDCOMM\\BTConfig\\Platform\\PowerMode", 0, KEY_ALL_ACCESS,
                    &widcomm) == ERROR_SUCCESS) {
    // Once this key opens, its mask alone decides the slot; the hardware bits and the headset
    // value are not consulted, even when the mask is 0.
    DWORD mask = 0, size = sizeof mask;
    if (RegQueryValueExW(widcomm, u"ActiveProfileMask", nullptr, nullptr, (LPBYTE)&mask, &size) != ERROR_SUCCESS)
      mask = 0;
    RegCloseKey(widcomm);
    StatusIcons[3] = mask ? 6 : 0;
  } else if (bt & 0x14) {
    // Bit 2 takes precedence: 0x14 and 0x04 give 9, 0x10 alone gives 8.
    StatusIcons[3] = (bt & 0x04) ? 9 : 8;
  } else {
    StatusIcons[3] = ReadStateDword(HKEY_LOCAL_MACHINE, hardware, u"Headset") ? 6 : 0;
  }
  StatusIcons[4] = ReadStateDword(HKEY_LOCAL_MACHINE, u"System\\State\\Connections", u"Count") ? 7 : 0;
  CellDataType = (BYTE)HighestBitNumber(
      ReadStateDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Cellular System Connected"));
}

DWORD ReadActiveCallCount() {
  DWORD count = 0;
  if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, RegKey::StatePhone, StateValue::ActiveCallCount, &count)))
    return 0;
  if (count > kMaxActiveCalls) {
    LogPrint(u"Active Call Count %u is no number of calls; taken as 0", (unsigned)count);
    return 0;
  }
  return count;
}
