// Op numbers of the registry and the state store (0x02xx), shared by the API and the
// daemon. "->" is the reply. A key is always sent as root (u32, the HKEY_* number), path
// (text, relative to the root), baseLen (u32, how much of path is the caller's open key)
// and serial (u64, the deletion count when that key was opened; 0 for a root): a request
// on a key deleted since fails with ERROR_KEY_DELETED. A null value name is the default
// value "".
// Errors are Win32 codes (i32), HRESULTs where the API returns one.
#pragma once

#include "ipc/wire.h"

namespace wire {

constexpr Op OpRegCreateKey = Op(0x0201);    // key -> err disposition serial(u64)
constexpr Op OpRegOpenKey = Op(0x0202);      // key -> err serial(u64)
constexpr Op OpRegQueryValue = Op(0x0203);   // key name -> err type blob
constexpr Op OpRegSetValue = Op(0x0204);     // key name type blob createKey(u8) -> err
constexpr Op OpRegDeleteKey = Op(0x0205);    // key -> err
constexpr Op OpRegDeleteValue = Op(0x0206);  // key name -> err
constexpr Op OpRegEnumKey = Op(0x0207);      // key index -> err name
constexpr Op OpRegEnumValue = Op(0x0208);    // key index -> err name type blob
constexpr Op OpRegFlush = Op(0x0209);        // key -> err
// hwnd(u64) msg userData hasCond(u8) comparison mask target -> hresult notifyId
constexpr Op OpRegNotify = Op(0x020A);       // key name hwnd msg ... (see above)
constexpr Op OpRegBatch = Op(0x020B);        // notifyId idleMs maxMs -> hresult
constexpr Op OpRegCloseNotify = Op(0x020C);  // notifyId -> hresult

// Values larger than this are refused (ERROR_INVALID_PARAMETER): the hive is for
// settings, and a record must stay small.
constexpr uint32_t kRegMaxValueBytes = 1u << 20;

}  // namespace wire
