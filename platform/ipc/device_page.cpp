// The device's shared page (ipc/device_page.h) as programs see it: mapped read-only,
// again when PHONESIM_ROOT names another device (an old mapping stays, as something may
// still read it).
#include "ipc/device_page.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace wire {
namespace {

// Answers queries from files under the device root mapped into memory, with no request over the
// socket. DevicePageOfDevice maps the state file and keeps it until the root changes; WindowExists
// tests one bit of it. CountFrame keeps a separate writable mapping of the frames file, under its
// own mutex, and adds to a slot claimed by process id.
std::mutex g_pageMu;
std::atomic<const DevicePage*> g_page{nullptr};
std::string g_pageRoot;  // guarded by g_pageMu

}  // namespace

const DevicePage* DevicePageOfDevice() {
  const char* root = std::getenv("PHONESIM_ROOT");
  if (!root || !*root) return nullptr;
  std::lock_guard<std::mutex> lk(g_pageMu);
  const DevicePage* p = g_page.load(std::memory_order_acquire);
  if (p && g_pageRoot == root) return p;
  int fd = ::open((std::string(root) + "/state").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  void* m = ::mmap(nullptr, sizeof(DevicePage), PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) return nullptr;
  const DevicePage* np = static_cast<const DevicePage*>(m);
  // A page without the magic is not cached, so the next call opens the file again.
  if (PageLoad(np->magic) != kDevicePageMagic) {
    ::munmap(m, sizeof(DevicePage));
    return nullptr;
  }
  g_pageRoot = root;
  g_page.store(np, std::memory_order_release);
  return np;
}

int WindowExists(uint64_t hwnd) {
  // Returns -1 when the page cannot tell, else the window's bit. Handles step by 4: kFirstWindow +
  // 40 is bit 10, so byte 1, bit 2.
  if (hwnd < kFirstWindow || (hwnd - kFirstWindow) % 4 != 0) return -1;
  const uint64_t bit = (hwnd - kFirstWindow) / 4;
  if (bit >= kWindowBits) return -1;
  const DevicePage* p = DevicePageOfDevice();
  if (!p) return -1;
  return (__atomic_load_n(&p->windows[bit / 8], __ATOMIC_ACQUIRE) >> (bit % 8)) & 1;
}

bool CountFrame() {
  static std::mutex mu;
  static std::string mappedRoot;
  static FramesPage* page = nullptr;
  static FrameSlot* slot = nullptr;
  const char* root = std::getenv("PHONESIM_ROOT");
  if (!root || !*root) return false;
  std::lock_guard<std::mutex> lk(mu);
  if (!page || mappedRoot != root) {
    page = nullptr;
    slot = nullptr;
    mappedRoot = root;
    int fd = ::open((std::string(root) + "/frames").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    void* m = ::mmap(nullptr, sizeof(FramesPage), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED) return false;
    page = static_cast<FramesPage*>(m);
    if (PageLoad(page->magic) != kFramesPageMagic) return false;
  }
  if (!slot) {
    // This program's slot: the one with its pid, else the first free one, claimed.
    const uint32_t me = (uint32_t)getpid();
    for (FrameSlot& s : page->slots) {
      uint32_t pid = PageLoad(s.pid);
      // Another process may claim the slot first; the failed exchange then loads its pid into
      // `pid`, and the scan moves on.
      if (pid == 0 && __atomic_compare_exchange_n(&s.pid, &pid, me, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        pid = me;
      if (pid == me) {
        slot = &s;
        break;
      }
    }
    // With every slot taken the frame goes uncounted, and the next call scans again.
    if (!slot) return false;
  }
  __atomic_fetch_add(&slot->frames, 1, __ATOMIC_RELAXED);
  return true;
}

}  // namespace wire
