#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vek {
namespace {

constexpr int kTasks = 6;

// Tasks that each wait until all of them run: the pool starts a thread for every task no idle
// thread takes, and a second batch finds the threads of the first waiting for it.
TEST(WorkerPoolThreads, TasksThatWaitForOneAnotherEachGetAThreadAndTheThreadsStay) {
  auto batch = [] {
    std::mutex mutex;
    std::condition_variable all;
    int arrived = 0;
    std::atomic<int> finished{0};
    {
      TaskGroup group;
      for (int t = 0; t < kTasks; ++t) {
        group.start([&] {
          std::unique_lock<std::mutex> lock(mutex);
          if (++arrived == kTasks) all.notify_all();
          all.wait(lock, [&] { return arrived == kTasks; });
          finished.fetch_add(1);
        });
      }
      group.wait();
      EXPECT_EQ(finished.load(), kTasks);
    }
  };
  batch();
  const unsigned threads = WorkerPool::instance().threads();
  EXPECT_GE(threads, unsigned(kTasks));
  batch();
  EXPECT_EQ(WorkerPool::instance().threads(), threads);
}

// A group that goes out of scope waits for the tasks it started, so that they may use what it
// outlives.
TEST(WorkerPoolThreads, AGroupEndsOnlyAfterItsTasks) {
  std::atomic<int> done{0};
  for (int round = 0; round < 50; ++round) {
    TaskGroup group;
    for (int t = 0; t < 4; ++t) group.start([&done] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 200);
}

// Threads started ahead take the tasks that come, and a pool that ends runs what it was handed
// first.
TEST(WorkerPoolThreads, ReservedThreadsTakeTheTasksThatCome) {
  std::atomic<int> ran{0};
  {
    WorkerPool pool;
    pool.reserve(3);
    EXPECT_EQ(pool.threads(), 3u);
    for (int t = 0; t < 3; ++t) pool.run([&ran] { ran.fetch_add(1); });
    EXPECT_EQ(pool.threads(), 3u);
  }
  EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace vek
