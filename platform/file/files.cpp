// Files of the device: open, read, write, seek, and the operations on names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "cefile.h"
#include "cekernel.h"
#include "cestring.h"
#include "file/cepath.h"
#include "file/file_object.h"

using cefs::FileObject;

namespace {

// The error for a name that was not found: the device tells a missing file from a
// missing folder on the way to it.
DWORD MissingError(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  std::string parent = host.substr(0, slash);
  // A parent that is a plain file counts as a missing folder too.
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

// Takes errno as a value because MissingError calls stat, which may change it.
DWORD HostError(int err, const std::string& host) {
  if (err == ENOENT) return MissingError(host);
  return cefs::ErrnoToError(err);
}

// Resolves lpFileName or sets the last error and returns false.
bool Resolve(LPCWSTR path, std::string& host, bool* exists = nullptr) {
  // An empty name must stop here: CePathToHost would split it into no parts and return the root
  // folder itself.
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  DWORD err = cefs::CePathToHost(path, host, exists);
  if (err) {
    SetLastError(err);
    return false;
  }
  return true;
}

// The caller holds the returned shared_ptr for the whole call, so the object, and the descriptor
// its destructor closes, outlives a handle closed meanwhile on another thread.
std::shared_ptr<FileObject> FileOf(HANDLE h) {
  auto f = ce::HandleAs<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// Copies from the current position of `from` to its end. On false, errno still holds the error of
// the failed read or write, which CopyFileW picks up.
bool CopyBytes(int from, int to) {
  char buf[65536];
  for (;;) {
    ssize_t n = read(from, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take only part of the buffer, so off advances until all n bytes are out.
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(to, buf + off, (size_t)(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return false;
      off += w;
    }
  }
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  (void)dwShareMode;
  std::string host;
  if (!Resolve(lpFileName, host)) return INVALID_HANDLE_VALUE;
  bool rd = (dwDesiredAccess & GENERIC_READ) != 0;
  bool wr = (dwDesiredAccess & GENERIC_WRITE) != 0;
  int flags = O_CLOEXEC;
  // With neither access right the file is opened read-only on the host, but canRead and canWrite
  // stay false: such a handle serves GetFileSize, while ReadFile and WriteFile refuse it.
  flags |= wr ? (rd ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!wr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // Taken before open, because afterwards a file that O_CREAT has just made looks like one that
  // was there. The last error set at the end depends on it.
  bool existed = stat(host.c_str(), &st) == 0;
  // The host would open a folder for reading without complaint, so folders are refused by hand.
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (existed && dwCreationDisposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // The mode matters only when open creates the file, and it does not limit this descriptor: a new
  // read-only file can still be filled through the handle that made it.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(host.c_str(), flags, mode);
  if (fd < 0) {
    // EEXIST comes from O_EXCL when the file appeared after the stat above; it gets the same error
    // as the earlier check.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : HostError(errno, host));
    return INVALID_HANDLE_VALUE;
  }
  auto f = std::make_shared<FileObject>();
  // From here the FileObject owns fd and closes it when the last reference goes.
  f->fd = fd;
  f->canRead = rd;
  f->canWrite = wr;
  f->host = host;
  HANDLE h = ce::NewHandle(f);
  // The device reports that an "always" disposition met an existing file.
  bool always = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(existed && always ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED) {
  // Cleared before the checks, so a refused call reports zero bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  if (!f->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!lpBuffer && nNumberOfBytesToRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  // Repeats until the request is filled or the file ends. Asking for 16 bytes of a 10-byte file
  // reads 10, then 0, and returns TRUE with a count of 10.
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(f->fd, (char*)lpBuffer + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The bytes already read have moved the file position, so their count is reported even
      // though the call fails.
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
      SetLastError(cefs::ErrnoToError(errno));
      return FALSE;
    }
    if (n == 0) break;  // the end of the file: success with fewer bytes
    done += (DWORD)n;
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A null buffer is accepted only with a zero count, where the loop never runs.
  if (!lpBuffer && nNumberOfBytesToWrite) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(f->fd, (const char*)lpBuffer + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as a full disk; going on would loop forever without
    // progress.
    if (n <= 0) {
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      SetLastError(n < 0 ? cefs::ErrnoToError(errno) : ERROR_DISK_FULL);
      return FALSE;
    }
    done += (DWORD)n;
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto f = FileOf(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // Without the high part the distance is a signed 32-bit value; with it, the two make
  // one signed 64-bit distance.
  int64_t dist = lpDistanceToMoveHigh
                     ? (int64_t)(((uint64_t)(uint32_t)*lpDistanceToMoveHigh << 32) | (uint32_t)lDistanceToMove)
                     : (int64_t)lDistanceToMove;
  int whence;
  switch (dwMoveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
  }
  off_t base = 0;
  if (whence == SEEK_CUR) base = lseek(f->fd, 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    if (fstat(f->fd, &st) != 0) {
      SetLastError(cefs::ErrnoToError(errno));
      return INVALID_SET_FILE_POINTER;
    }
    // The end is taken from fstat, so the file position has not moved if the call fails below.
    base = st.st_size;
  }
  // The target is worked out first so that a negative one gets its own error: FILE_END with -120
  // on a 100-byte file gives -20 and leaves the position alone.
  if ((int64_t)base + dist < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  off_t pos = lseek(f->fd, (off_t)((int64_t)base + dist), SEEK_SET);
  if (pos < 0) {
    SetLastError(cefs::ErrnoToError(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // Written only on success. A position of 0x100000005 gives 1 here and returns 5.
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = (LONG)((uint64_t)pos >> 32);
  // A position whose low part looks like the failure value is told apart by the error.
  SetLastError(ERROR_SUCCESS);
  return (DWORD)(uint64_t)pos;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto f = FileOf(hFile);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(cefs::ErrnoToError(errno));
    return INVALID_FILE_SIZE;
  }
  if (lpFileSizeHigh) *lpFileSizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
  // A low part of 0xFFFFFFFF equals INVALID_FILE_SIZE, so the cleared error marks success. A size
  // of 5368709120 bytes gives a high part of 1 and a low part of 1073741824.
  SetLastError(ERROR_SUCCESS);
  return (DWORD)(uint64_t)st.st_size;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  // fsync gives EINVAL for a descriptor that cannot be synchronized; that counts as nothing to
  // flush.
  if (fsync(f->fd) != 0 && errno != EINVAL) {
    SetLastError(cefs::ErrnoToError(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string host;
  if (!Resolve(lpFileName, host)) return FALSE;
  struct stat st;
  // lstat, like unlink, works on the name itself, so a host link is deleted as a link, even one
  // that dangles or leads to a folder.
  if (lstat(host.c_str(), &st) != 0) {
    SetLastError(HostError(errno, host));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(host.c_str()) != 0) {
    SetLastError(HostError(errno, host));
    return FALSE;
  }
  return TRUE;
}

// Both names are resolved and checked before the target is opened, because opening it truncates
// it.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!Resolve(lpExistingFileName, from) || !Resolve(lpNewFileName, to)) return FALSE;
  struct stat st;
  if (stat(from.c_str(), &st) != 0) {
    SetLastError(HostError(errno, from));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat dst;
  if (stat(to.c_str(), &dst) == 0) {
    if (bFailIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(dst.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Without this return, O_TRUNC below would empty the source before it is read. Device and
    // inode also catch a hard link or a name that differs only in case.
    if (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) return TRUE;  // onto itself: nothing to do
  }
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(HostError(errno, from));
    return FALSE;
  }
  // O_EXCL keeps the bFailIfExists promise when the target appears after the stat above.
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (bFailIfExists ? O_EXCL : 0), 0666);
  if (out < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : HostError(errno, to));
    close(in);
    return FALSE;
  }
  bool ok = CopyBytes(in, out);
  // Saved at once, since futimens and close may overwrite errno. It means something only when ok
  // is false.
  int err = errno;
  if (ok) {
    // The copy keeps the original's last-write time, as on the device.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Set after the last write, which would otherwise renew the time. Its result is not checked:
    // the copy succeeds without the times.
    futimens(out, times);
  }
  close(in);
  // Some write errors surface only at close, so a failure here fails the copy, unless an earlier
  // error is already kept in err.
  if (close(out) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    SetLastError(cefs::ErrnoToError(err));
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  std::string from, to;
  if (!Resolve(lpExistingFileName, from)) return FALSE;
  bool toExists = false;
  if (!Resolve(lpNewFileName, to, &toExists)) return FALSE;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) {
    SetLastError(HostError(errno, from));
    return FALSE;
  }
  // rename would silently replace an existing target, so one is allowed only when it is the source
  // itself.
  if (toExists) {
    struct stat dst;
    bool same = stat(to.c_str(), &dst) == 0 && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino;
    if (!same) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // Only the case of the name changes: the new name is the one the caller gave.
    std::vector<std::u16string> parts;
    cefs::SplitCePath(lpNewFileName, parts);
    // No parts means both names are the root folder, which has no name to change.
    if (parts.empty()) return TRUE;
    std::string given = Utf16ToUtf8(parts.back());
    // For "\a.txt" to "\A.TXT" the lookup ignores case and returns ".../a.txt". The last name is
    // put back as "A.TXT"; otherwise rename would get the same path twice and change nothing.
    to = to.substr(0, to.rfind('/') + 1) + given;
  }
  if (rename(from.c_str(), to.c_str()) != 0) {
    // The source was seen above, so ENOENT most likely concerns the target's folder; HostError
    // checks that folder.
    SetLastError(HostError(errno, to));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  bool exists = false;
  if (!Resolve(lpPathName, host, &exists)) return FALSE;
  // The lookup ignores case, so "\TEMP" is refused when "Temp" exists; mkdir alone would make a
  // second folder beside it.
  if (exists) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (mkdir(host.c_str(), 0777) != 0) {
    // mkdir makes one level only, so ENOENT means a folder on the way is missing.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : HostError(errno, host));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string host;
  if (!Resolve(lpPathName, host)) return FALSE;
  // "\" and paths such as "\a\.." resolve to the root, which must stay even when it is empty.
  if (host == cefs::FsRoot()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct stat st;
  // lstat does not follow links, so a host link to a folder is refused below as not a folder.
  if (lstat(host.c_str(), &st) != 0) {
    SetLastError(HostError(errno, host));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(267L);  // ERROR_DIRECTORY: the name is not a folder
    return FALSE;
  }
  if (rmdir(host.c_str()) != 0) {
    // A host may report a folder that is not empty as EEXIST or ENOTEMPTY. ErrnoToError would turn
    // the first into ERROR_ALREADY_EXISTS, so it is handled here.
    SetLastError(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : HostError(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string host;
  if (!Resolve(lpFileName, host)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(HostError(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  // Only the owner's write bit counts, so a file created with mode 0444 by CreateFileW reads back
  // as read-only.
  return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
