// Where the device's paths meet the host's: a CE path names a file below
// $PHONESIM_ROOT/fs, looked up without case. Shared by the file functions, the process
// functions (CreateProcessW, GetModuleFileNameW) and the daemon.
#pragma once

#include <string>
#include <vector>

#include "cetypes.h"

namespace cefs {

// The host folder of the device's file system ("$PHONESIM_ROOT/fs"); empty when the
// process has no device root.
std::string FsRoot();

// Splits a CE path into its folder and file names, with "." dropped and ".." applied.
// Fails with ERROR_ACCESS_DENIED for a path that leaves the root (".." above it, a drive
// letter "C:", a host path starting with '/') and ERROR_INVALID_NAME for a name holding a
// character the device refuses (wildcards are refused unless allowWild).
DWORD SplitCePath(const std::u16string& ce, std::vector<std::u16string>& parts, bool allowWild = false);

// Maps a CE path to the host path below fsRoot, matching each existing folder and file
// without case; names that do not exist yet are used as given. `exists` (optional) says
// whether the whole path was found. Returns ERROR_SUCCESS or the error of SplitCePath
// (ERROR_PATH_NOT_FOUND when there is no device root).
DWORD CePathToHost(const std::string& fsRoot, const std::u16string& ce, std::string& host, bool* exists = nullptr);
DWORD CePathToHost(const std::u16string& ce, std::string& host, bool* exists = nullptr);
DWORD CePathToHost(const WCHAR* ce, std::string& host, bool* exists = nullptr);

// The CE path of a host path below fsRoot ("\" for fsRoot itself); false for a host
// path outside it.
bool HostToCePath(const std::string& fsRoot, const std::string& host, std::u16string& ce);
bool HostToCePath(const std::string& host, std::u16string& ce);

// Names compared as the device's file system compares them.
bool SameName(const std::u16string& a, const std::u16string& b);
std::u16string FoldName(const std::u16string& s);

// The Win32 error for an errno of a failed host file call.
DWORD ErrnoToError(int err);

}  // namespace cefs
