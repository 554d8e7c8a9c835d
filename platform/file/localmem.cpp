// Local and global memory blocks. The device has one heap behind both families. Every
// block is recorded, so freeing or locking something that is not a live block fails
// instead of corrupting the heap.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "cefile.h"
#include "cekernel.h"

namespace {

struct Block {
  void* data;
  size_t size;
  bool moveable;
  unsigned locks;
};

std::mutex g_memLock;
// Keyed by the handle: the data address for a fixed block, the Block's own address for
// a movable one. Made on first use: blocks may be allocated before main.
std::unordered_map<void*, Block*>& Blocks() {
  static auto* blocks = new std::unordered_map<void*, Block*>;
  return *blocks;
}

Block* Find(HLOCAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second;
}

}  // namespace

HLOCAL LocalAlloc(UINT uFlags, size_t uBytes) {
  if (uFlags & ~(UINT)(LMEM_MOVEABLE | LMEM_ZEROINIT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
  }
  // Every block gets at least one byte, so a zero-sized one still has a unique address.
  void* data = (uFlags & LMEM_ZEROINIT) ? calloc(1, uBytes ? uBytes : 1) : malloc(uBytes ? uBytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return NULL;
  }
  Block* b = new Block{data, uBytes, (uFlags & LMEM_MOVEABLE) != 0, 0};
  HLOCAL h = b->moveable ? (HLOCAL)b : (HLOCAL)data;
  std::lock_guard<std::mutex> lk(g_memLock);
  Blocks()[h] = b;
  return h;
}

HLOCAL LocalFree(HLOCAL hMem) {
  if (!hMem) return NULL;
  Block* b;
  {
    std::lock_guard<std::mutex> lk(g_memLock);
    b = Find(hMem);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return hMem;
    }
    Blocks().erase(hMem);
  }
  free(b->data);
  delete b;
  return NULL;
}

LPVOID LocalLock(HLOCAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  Block* b = Find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return NULL;
  }
  if (b->moveable) b->locks++;
  return b->data;
}

BOOL LocalUnlock(HLOCAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  Block* b = Find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The result says whether the block is still locked.
  if (b->moveable && b->locks > 0) b->locks--;
  SetLastError(ERROR_SUCCESS);
  return b->locks > 0;
}

size_t LocalSize(HLOCAL hMem) {
  std::lock_guard<std::mutex> lk(g_memLock);
  Block* b = Find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes) { return LocalAlloc(uFlags, dwBytes); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return LocalFree(hMem); }
LPVOID GlobalLock(HGLOBAL hMem) { return LocalLock(hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return LocalUnlock(hMem); }
size_t GlobalSize(HGLOBAL hMem) { return LocalSize(hMem); }
