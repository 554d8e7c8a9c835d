// The device's shared pages, made by the daemon: new files at every start (the old ones
// are unlinked, so that a program still mapping one sees stale values, never a cut file).
#include "state_page.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "server.h"

namespace sim {
namespace {

wire::DevicePage* g_page = nullptr;
std::string g_pageRoot;

// The frames page, which the programs write: made beside the state page.
void MakeFramesPage() {
  const std::string path = DeviceRoot() + "/frames";
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  wire::FramesPage empty{};
  empty.magic = wire::kFramesPageMagic;
  if (fd < 0 || ::write(fd, &empty, sizeof empty) != (ssize_t)sizeof empty)
    LogEvent("frames page could not be made: %s", strerror(errno));
  if (fd >= 0) ::close(fd);
}

}  // namespace

wire::DevicePage* StatePage() {
  if (g_page && g_pageRoot == DeviceRoot()) return g_page;
  const std::string path = DeviceRoot() + "/state";
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || ::ftruncate(fd, sizeof(wire::DevicePage)) != 0) {
    LogEvent("state page could not be made: %s", strerror(errno));
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  void* m = ::mmap(nullptr, sizeof(wire::DevicePage), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (m == MAP_FAILED) {
    LogEvent("state page could not be mapped: %s", strerror(errno));
    return nullptr;
  }
  g_page = static_cast<wire::DevicePage*>(m);
  g_pageRoot = DeviceRoot();
  g_page->version = 1;
  StoreToPage(g_page->magic, wire::kDevicePageMagic);
  MakeFramesPage();
  return g_page;
}

void MarkWindow(uint64_t hwnd, bool exists) {
  wire::DevicePage* p = StatePage();
  if (!p || hwnd < wire::kFirstWindow || (hwnd - wire::kFirstWindow) % 4 != 0) return;
  const uint64_t bit = (hwnd - wire::kFirstWindow) / 4;
  if (bit >= wire::kWindowBits) return;
  const uint8_t m = (uint8_t)(1u << (bit % 8));
  if (exists)
    __atomic_fetch_or(&p->windows[bit / 8], m, __ATOMIC_RELEASE);
  else
    __atomic_fetch_and(&p->windows[bit / 8], (uint8_t)~m, __ATOMIC_RELEASE);
}

}  // namespace sim
