// The device's libraries: only those a program of the suite looks up by name exist here,
// each a fixed table of entry points. ddraw.dll and GX.dll, and coredll.dll's hook
// entries, come and go with the device configuration, so the suite's fallbacks (raw frame
// buffer, AllKeys, no keyboard hook) can be exercised.
#include <cstring>

#include "ce.h"
#include "cehtc.h"
#include "display/device_config.h"

namespace {

struct Entry {
  const char16_t* name;  // null: an entry known by its ordinal only
  FARPROC proc;
  uint16_t ordinal = 0;
};

struct Library {
  const char16_t* name;
  bool (*present)();
  Entry entries[8];
};

template <class F>
FARPROC Proc(F f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

bool Always() { return true; }
bool HasDdraw() { return platform::Config().ddraw; }
bool HasGx() { return platform::Config().gx; }
bool HasNavWheel() { return platform::Config().navWheel; }
bool HookEntry(const Entry& e) {
  std::u16string_view n = e.name ? e.name : u"";
  return n == u"SetWindowsHookExW" || n == u"UnhookWindowsHookEx" || n == u"CallNextHookEx";
}

// Built at first use.
Library* Libraries(int& count) {
  static Library libs[] = {
      {u"ddraw.dll", HasDdraw, {{u"DirectDrawCreate", Proc(&DirectDrawCreate)}}},
      {u"gx.dll", HasGx,
       {{u"?GXOpenInput@@YAHXZ", Proc(&GXOpenInput)}, {u"?GXCloseInput@@YAHXZ", Proc(&GXCloseInput)}}},
      {u"coredll.dll", Always,
       {{u"SetWindowsHookExW", Proc(SetWindowsHookExW)},
        {u"UnhookWindowsHookEx", Proc(UnhookWindowsHookEx)},
        {u"CallNextHookEx", Proc(CallNextHookEx)},
        {u"AllKeys", Proc(&AllKeys)},
        {u"keybd_event", Proc(&keybd_event)},
        {u"SystemIdleTimerReset", Proc(&SystemIdleTimerReset)}}},
      {u"ossvcs.dll", Always,
       {{nullptr, Proc(&GetWirelessDevices), OSSVCS_GET_WIRELESS_DEVICES},
        {nullptr, Proc(&ChangeRadioState), OSSVCS_CHANGE_RADIO_STATE},
        {nullptr, Proc(&FreeDeviceList), OSSVCS_FREE_DEVICE_LIST}}},
      {u"toolhelp.dll", Always,
       {{u"CreateToolhelp32Snapshot", Proc(&CreateToolhelp32Snapshot)},
        {u"Process32First", Proc(&Process32First)},
        {u"Process32Next", Proc(&Process32Next)},
        {u"CloseToolhelp32Snapshot", Proc(&CloseToolhelp32Snapshot)}}},
      {u"HTCAPI.dll", HasNavWheel,
       {{u"HTCNavOpen", Proc(&HTCNavOpen)},
        {u"HTCNavSetMode", Proc(&HTCNavSetMode)},
        {u"HTCNavClose", Proc(&HTCNavClose)}}},
  };
  count = (int)(sizeof libs / sizeof libs[0]);
  return libs;
}

bool SameNoCase(const char16_t* a, const char16_t* b) {
  for (;; a++, b++) {
    char16_t x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (char16_t)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (char16_t)(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

// The library's handle is the address of its table row; a handle that is not one of
// those is refused.
Library* FromHandle(HMODULE h) {
  int n;
  Library* libs = Libraries(n);
  for (int i = 0; i < n; i++)
    if (h == static_cast<HMODULE>(&libs[i])) return &libs[i];
  return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // "\Windows\ddraw.dll" names the same library as "ddraw.dll".
  const WCHAR* base = name;
  for (const WCHAR* p = name; *p; p++)
    if (*p == u'\\' || *p == u'/') base = p + 1;
  int n;
  Library* libs = Libraries(n);
  for (int i = 0; i < n; i++) {
    if (SameNoCase(base, libs[i].name) && libs[i].present()) return static_cast<HMODULE>(&libs[i]);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
  Library* lib = FromHandle(module);
  if (!lib) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A value below 0x10000 is an ordinal.
  if ((uintptr_t)procName < 0x10000) {
    for (const Entry& e : lib->entries)
      if (e.proc && e.ordinal && e.ordinal == (uintptr_t)procName) return e.proc;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  for (const Entry& e : lib->entries) {
    if (!e.proc) break;
    if (!e.name) continue;
    // Entry names are case-sensitive, as on the device.
    if (std::u16string_view(e.name) == std::u16string_view(procName)) {
      if (HookEntry(e) && !platform::Config().keyHook) break;  // a phone without the hook
      return e.proc;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (!FromHandle(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
