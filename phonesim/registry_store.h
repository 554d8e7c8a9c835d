// The registry and state store as the daemon's areas use it.
//
// Call these from the daemon's loop thread only (op handlers, module init, loop tasks),
// like everything else in the daemon. Every write is committed when it returns and
// notifies the programs that watch the value (RegistryNotifyWindow), exactly as a
// program's own write would. The hive is opened on first use, so a module may write its
// state values in its init.
//
//   SimRegSetDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", status);
#pragma once

#include <string>
#include <vector>

#include "ceregistry.h"
#include "registry_hive.h"

namespace sim {

// The device's hive ($ROOT/registry.db), opened on first use.
RegHive& Hive();
// Opens the hive of another file (tests); closes the current one.
void HiveOpenAt(const std::string& file);

// The writes of the op handlers and of SimReg*: canonical path, then the hive, then the
// watchers. Errors are Win32 codes.
LONG RegStoreCreateKey(uint32_t root, const std::u16string& path, bool* created);
LONG RegStoreSetValue(uint32_t root, const std::u16string& path, const std::u16string& name, uint32_t type,
                      const std::vector<uint8_t>& data, bool createKey);
LONG RegStoreDeleteKey(uint32_t root, const std::u16string& path);
LONG RegStoreDeleteValue(uint32_t root, const std::u16string& path, const std::u16string& name);
LONG RegStoreGetValue(uint32_t root, const std::u16string& path, const std::u16string& name, RegValue& out);
// Checks a value name: at most REG_MAX_NAME characters, no NUL.
bool RegValidName(const std::u16string& name);

// Open handles: a program's key handle remembers RegStoreSerial() from when it was
// opened; the key it names counts as deleted for it once that key or one above it has
// been deleted since, even when a key of the same name was created again.
uint64_t RegStoreSerial();
bool RegStoreDeletedSince(uint32_t root, const std::u16string& path, uint64_t serial);

}  // namespace sim

// The state-store helpers of the daemon. The key is created when missing. Results: true
// on success.
bool SimRegSetDword(HKEY root, const WCHAR* key, const WCHAR* value, DWORD data);
bool SimRegSetString(HKEY root, const WCHAR* key, const WCHAR* value, const WCHAR* data);  // REG_SZ with its NUL
bool SimRegSetBinary(HKEY root, const WCHAR* key, const WCHAR* value, const void* data, size_t size);
bool SimRegDeleteValue(HKEY root, const WCHAR* key, const WCHAR* value);
// Up to four bytes of any type, zero-extended (the daemon's own reading, looser than a
// program's RegistryGetDWORD, which takes only a REG_DWORD); false when missing.
bool SimRegGetDword(HKEY root, const WCHAR* key, const WCHAR* value, DWORD* data);
// A REG_SZ without its terminator; false when missing.
bool SimRegGetString(HKEY root, const WCHAR* key, const WCHAR* value, std::u16string& data);
