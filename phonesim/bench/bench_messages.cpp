// Cost of the window messages between programs of the simulated phone, next to the
// floor: the same exchange over a bare Unix socket. Built in CI, not run there.
//   bench_messages [--benchmark_filter=...]
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../bench/bench_ratio.h"
#include "../apps/probe/probe.h"
#include "ce.h"
#include "ipc/wire.h"

// Starts a temporary simulated device with one probe window, then times messages posted and sent
// to that window beside plain socket exchanges of the same record size. main runs Setup first
// because the cross-process benchmarks need g_probe, and it runs Teardown whether or not Setup
// succeeds. Both drive the device through the phonesim binary and share g_root, the directory that
// identifies it. The figures table in main refers to benchmarks by name, so renaming one of those
// functions means changing the table too.
extern char** environ;

namespace {

std::string g_root;
HWND g_probe = nullptr;

// Returns the exit status of phonesim, or -1 when it could not be spawned or did not exit
// normally. A TOVI_BIN_DIR in the environment overrides the directory compiled in.
int RunPhonesim(std::vector<std::string> args) {
  std::string bin = std::getenv("TOVI_BIN_DIR") ? std::getenv("TOVI_BIN_DIR") : TOVI_BIN_DIR;
  args.insert(args.begin(), bin + "/phonesim");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here on; the
  // binary's path is inserted before for that reason.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// One device with one probe for the whole run.
bool Setup() {
  char tmpl[] = "/tmp/tovi-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_root = tmpl;
  if (RunPhonesim({"start", "--root", g_root}) != 0) return false;
  RunPhonesim({"install", "--root", g_root});
  setenv("PHONESIM_ROOT", g_root.c_str(), 1);
  if (RunPhonesim({"ctl", "--root", g_root, "run", "\\Windows\\probe.exe", "-window", "BenchProbe", "B", "-hide"}) != 0)
    return false;
  // The program's window may appear some time after the run command has returned, so this looks
  // for it up to 500 times, 10 ms apart: about 5 seconds before giving up.
  for (int i = 0; i < 500 && !(g_probe = FindWindowW(u"BenchProbe", nullptr)); i++) usleep(10000);
  return g_probe != nullptr;
}

void Teardown() {
  wire::Reset();
  RunPhonesim({"stop", "--root", g_root});
  std::string rm = "rm -rf '" + g_root + "'";
  if (std::system(rm.c_str()) != 0) fprintf(stderr, "could not remove %s\n", g_root.c_str());
}

void BM_PostMessageCrossProcess(benchmark::State& state) {
  // Only the posting is timed. The timer stops when the loop ends, so the send below adds nothing
  // to the figure, and it keeps leftover posts from burdening the next benchmark.
  for (auto _ : state) PostMessageW(g_probe, PROBE_SEQ, 1, 0);
  SendMessageW(g_probe, WM_NULL, 0, 0);  // the probe has taken them all
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostMessageCrossProcess);

void BM_SendMessageCrossProcess(benchmark::State& state) {
  // A send returns only with the window procedure's result, so each iteration covers the way there
  // and back.
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(g_probe, PROBE_ECHO, 1, 2));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageCrossProcess);

// A window of this program on another thread: no daemon involved.
void BM_SendMessageOtherThread(benchmark::State& state) {
  // Static, so that the lambda can use it without a capture, and atomic, because the window's
  // thread stores it while this one polls it.
  static std::atomic<HWND> hwnd{nullptr};
  std::thread t([] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == WM_DESTROY) PostQuitMessage(0);
      return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"BenchLocal";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, u"BenchLocal", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  });
  while (!hwnd) usleep(1000);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(hwnd, WM_NULL, 0, 0));
  // WM_CLOSE makes DefWindowProcW destroy the window; WM_DESTROY then posts the quit message,
  // GetMessageW returns 0 and the thread ends. Without this the join would wait forever.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  t.join();
  // The library may call this function several times with growing iteration counts. A handle left
  // over from the last call would end the wait above before the new window exists.
  hwnd = nullptr;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendMessageOtherThread);

void BM_GetTickCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GetTickCount());
}
BENCHMARK(BM_GetTickCount);

// The floor: a record of the same size (34 bytes) over a Unix socket to an echo thread.
void BM_UnixSocketRoundTrip(benchmark::State& state) {
  int sv[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
  std::thread echo([&] {
    char buf[34];
    while (read(sv[1], buf, sizeof(buf)) == (ssize_t)sizeof(buf))
      if (write(sv[1], buf, sizeof(buf)) != (ssize_t)sizeof(buf)) break;
  });
  char buf[34] = {0};
  for (auto _ : state) {
    if (write(sv[0], buf, sizeof(buf)) != (ssize_t)sizeof(buf)) break;
    size_t got = 0;
    // A stream socket may deliver a record in pieces: if 20 bytes come first, the next read asks
    // for the other 14.
    while (got < sizeof(buf)) {
      ssize_t r = read(sv[0], buf + got, sizeof(buf) - got);
      if (r <= 0) break;
      got += (size_t)r;
    }
  }
  // Ends the echo thread's blocking read, so the join can finish. The descriptors are closed only
  // after the join, when the thread no longer uses them.
  shutdown(sv[0], SHUT_RDWR);
  echo.join();
  close(sv[0]);
  close(sv[1]);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnixSocketRoundTrip);

// The floor for posting: two hops (program -> daemon -> program) of one-way records.
void BM_UnixSocketTwoHopOneWay(benchmark::State& state) {
  int a[2], b[2];
  socketpair(AF_UNIX, SOCK_STREAM, 0, a);
  socketpair(AF_UNIX, SOCK_STREAM, 0, b);
  std::thread relay([&] {
    // Room for 120 whole records (4080 bytes) and part of another, so one read can pass on many
    // records at once. Record boundaries don't matter here, only the bytes.
    char buf[4096];
    ssize_t r;
    while ((r = read(a[1], buf, sizeof(buf))) > 0)
      if (write(b[0], buf, (size_t)r) != r) break;
    // Passes the end of the stream on: shutting a[0] ends the relay's loop, and this in turn ends
    // the sink's.
    shutdown(b[0], SHUT_WR);
  });
  std::thread sink([&] {
    char buf[4096];
    while (read(b[1], buf, sizeof(buf)) > 0) {
    }
  });
  char rec[34] = {0};
  for (auto _ : state)
    if (write(a[0], rec, sizeof(rec)) != (ssize_t)sizeof(rec)) break;
  shutdown(a[0], SHUT_WR);
  relay.join();
  sink.join();
  for (int fd : {a[0], a[1], b[0], b[1]}) close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnixSocketTwoHopOneWay);

}  // namespace

int main(int argc, char** argv) {
  if (!Setup()) {
    fprintf(stderr, "bench_messages: could not start a device\n");
    Teardown();
    return 1;
  }
  using benchratio::Figure;
  // The number before a benchmark's name is its weight in the floor: with a round trip of 10 us,
  // SendMessage is set against 20 us and PostMessage against 10.
  const std::vector<Figure> figures = {
      {"cross-process PostMessage", "BM_PostMessageCrossProcess", {{1, "BM_UnixSocketRoundTrip"}},
       "a bare Unix-socket round trip", 1.5},
      {"cross-process SendMessage", "BM_SendMessageCrossProcess", {{2, "BM_UnixSocketRoundTrip"}},
       "two bare Unix-socket round trips", 1.2},
  };
  int rc = benchratio::Main(argc, argv, figures);
  Teardown();
  return rc;
}
