// Read-only file mappings. A mapping holds its own descriptor of the file, and a view
// is a private mmap, so a view outlives the handles it came from, as on the device.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "cefile.h"
#include "cekernel.h"
#include "file/cepath.h"
#include "file/file_object.h"

#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

namespace {

struct MappingObject : ce::KObject {
  int fd = -1;
  uint64_t size = 0;
  ~MappingObject() override {
    if (fd >= 0) close(fd);
  }
};

std::mutex g_viewLock;
// Base address -> mapped length; made on first use (a program may map before main).
std::map<const void*, size_t>& Views() {
  static auto* views = new std::map<const void*, size_t>;
  return *views;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  if (lpName) {
    // Named (shared) mappings are not needed by the suite.
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
  }
  if ((flProtect & 0xFF) != PAGE_READONLY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return NULL;
  }
  auto f = ce::HandleAs<cefs::FileObject>(hFile);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
  }
  if (!f->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return NULL;
  }
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    SetLastError(cefs::ErrnoToError(errno));
    return NULL;
  }
  uint64_t want = ((uint64_t)dwMaximumSizeHigh << 32) | dwMaximumSizeLow;
  uint64_t size = want ? want : (uint64_t)st.st_size;
  // A read-only mapping cannot grow the file, and an empty one maps nothing.
  if (size == 0 || size > (uint64_t)st.st_size) {
    SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_NOT_ENOUGH_MEMORY);
    return NULL;
  }
  int fd = dup(f->fd);
  if (fd < 0) {
    SetLastError(cefs::ErrnoToError(errno));
    return NULL;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  auto m = std::make_shared<MappingObject>();
  m->fd = fd;
  m->size = size;
  SetLastError(ERROR_SUCCESS);
  return ce::NewHandle(m);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap) {
  auto m = ce::HandleAs<MappingObject>(hFileMappingObject);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
  }
  if (dwDesiredAccess & FILE_MAP_WRITE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return NULL;
  }
  uint64_t offset = ((uint64_t)dwFileOffsetHigh << 32) | dwFileOffsetLow;
  if (offset % (uint64_t)sysconf(_SC_PAGESIZE) != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return NULL;
  }
  if (offset >= m->size || (dwNumberOfBytesToMap && dwNumberOfBytesToMap > m->size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return NULL;
  }
  size_t len = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : (size_t)(m->size - offset);
  void* p = mmap(nullptr, len, PROT_READ, MAP_PRIVATE, m->fd, (off_t)offset);
  if (p == MAP_FAILED) {
    SetLastError(cefs::ErrnoToError(errno));
    return NULL;
  }
  std::lock_guard<std::mutex> lk(g_viewLock);
  Views()[p] = len;
  return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  size_t len;
  {
    std::lock_guard<std::mutex> lk(g_viewLock);
    auto it = Views().find(lpBaseAddress);
    if (it == Views().end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    len = it->second;
    Views().erase(it);
  }
  munmap(const_cast<void*>(lpBaseAddress), len);
  return TRUE;
}
