// The thumbnail worker's life: a start asked while a pass runs gives one more pass, a
// stop waits for the running pass and a start that has not begun never runs after it,
// and the end at exit stops a pass at its next check and joins the thread, also when a
// decode outlasts the 500 ms wait. The pass is a stand-in that can be held inside its
// "decode".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ce.h"
#include "chooser_globals.h"
#include "device_fixture.h"
#include "thumbnail_worker.h"

namespace {

using testsupport::Eventually;

std::atomic<int> g_passes{0};
std::atomic<int> g_checks{0};
std::atomic<bool> g_hold{false};     // the pass waits inside its decode while set
std::atomic<bool> g_inside{false};   // the pass is inside its decode
std::atomic<bool> g_stopped{false};  // the pass saw PassShouldStop

// A pass of 50 "pictures": each holds while g_hold is set, then checks for a stop.
void FakePass() {
  g_passes++;
  for (int i = 0; i < 50; i++) {
    g_inside = true;
    while (g_hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    g_inside = false;
    g_checks++;
    if (PassShouldStop()) {
      g_stopped = true;
      return;
    }
  }
}

class ThumbnailWorker : public testsupport::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    g_passes = g_checks = 0;
    g_hold = g_inside = g_stopped = false;
    ThumbnailPassProc = FakePass;
    ASSERT_TRUE(StartThumbnailWorker());
  }
  void TearDown() override {
    g_hold = false;
    EndThumbnailWorker();
    DeviceTest::TearDown();
  }
};

TEST_F(ThumbnailWorker, AStartDuringAPassIsNotLost) {
  g_hold = true;
  StartThumbnailPass();
  ASSERT_TRUE(Eventually([] { return g_inside.load(); }));
  StartThumbnailPass();  // the worker is busy: a pulse would be lost here
  g_hold = false;
  EXPECT_TRUE(Eventually([] { return g_passes.load() == 2 && !PassRunning.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(g_passes.load(), 2);  // and only one more
}

TEST_F(ThumbnailWorker, StopWaitsForTheRunningPass) {
  g_hold = true;
  StartThumbnailPass();
  ASSERT_TRUE(Eventually([] { return g_inside.load(); }));
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_hold = false;
  });
  StopDrawThumbnail();
  // The stop returned only once the pass had left: the list is the window thread's now.
  EXPECT_FALSE(PassRunning.load());
  EXPECT_TRUE(g_stopped.load());
  EXPECT_EQ(g_checks.load(), 1);  // aborted at its first check
  release.join();
}

// A stop between the request and the worker's start of the pass: the pass never runs.
TEST_F(ThumbnailWorker, AStopBeforeThePassBeginsCancelsIt) {
  g_hold = true;
  StartThumbnailPass();
  ASSERT_TRUE(Eventually([] { return g_inside.load(); }));
  StartThumbnailPass();  // a second pass is now due
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_hold = false;
  });
  StopDrawThumbnail();
  release.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(g_passes.load(), 1);
  EXPECT_FALSE(PassRunning.load());
  // A later request runs again.
  StartThumbnailPass();
  EXPECT_TRUE(Eventually([] { return g_passes.load() == 2 && !PassRunning.load(); }));
}

TEST_F(ThumbnailWorker, EndStopsAPassAtItsNextCheckAndJoins) {
  g_hold = true;
  StartThumbnailPass();
  ASSERT_TRUE(Eventually([] { return g_inside.load(); }));
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_hold = false;
  });
  EndThumbnailWorker();
  release.join();
  EXPECT_TRUE(g_stopped.load());
  EXPECT_EQ(g_checks.load(), 1);
  EXPECT_EQ(ThumbThread, nullptr);
}

// A decode that outlasts the 500 ms wait is waited for, never cut off in the middle.
TEST_F(ThumbnailWorker, EndWaitsForADecodeLongerThanItsWait) {
  g_hold = true;
  StartThumbnailPass();
  ASSERT_TRUE(Eventually([] { return g_inside.load(); }));
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    g_hold = false;
  });
  EndThumbnailWorker();
  EXPECT_FALSE(g_hold.load());  // it returned only after the decode ended
  EXPECT_TRUE(g_stopped.load());
  EXPECT_EQ(g_checks.load(), 1);
  release.join();
}

TEST_F(ThumbnailWorker, EndOfAnIdleWorkerIsAtOnce) {
  EndThumbnailWorker();
  EXPECT_EQ(ThumbThread, nullptr);
  EXPECT_EQ(ThumbEvents[0], nullptr);
  EXPECT_EQ(g_passes.load(), 0);
  EndThumbnailWorker();  // twice is harmless
}

}  // namespace
