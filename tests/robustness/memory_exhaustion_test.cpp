// Memory that runs out in the middle of a load, a lazy read or a commit. For every allocation n
// of the operation, failing it (std::bad_alloc) ends the operation with that error, leaves the
// file as it was (a commit may have written into the file's free ranges, never into a byte its
// state uses), and leaves the storage usable: loading again, reading again and committing again
// give exactly the right values. Every allocation of this test program goes through the replacement
// of tests/support/allocations.cpp, which can be told to fail the n-th one from now.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "tests/support/allocations.h"
#include "tests/support/fault_files.h"
#include "tests/support/fault_loop.h"
#include "tests/support/storages.h"

namespace vek {
namespace {

using test::buildRichStorage;
using test::changeRichStorage;
using test::dumpStorage;
using test::ForwardStream;
using test::withAllocationFailing;

// The rich storage committed twice, so that its file has free ranges, and what it reads.
struct Start {
  std::vector<uint8_t> file;
  std::vector<uint8_t> stream;
  std::string state;
};

Start richStart() {
  Start start;
  MemoryFile disk;
  Storage storage(&disk);
  buildRichStorage(storage);
  storage.commit();
  changeRichStorage(storage, 1);
  storage.commit();
  start.file = disk.bytes();
  start.stream = test::sequentialBytes(storage);
  start.state = dumpStorage(storage);
  return start;
}

std::string opened(const std::vector<uint8_t>& bytes) {
  MemoryFile file(bytes);
  Storage storage(&file);
  if (!storage.loadError().empty()) return "does not open: " + storage.loadError();
  return dumpStorage(storage);
}

// Runs step with the n-th allocation failing, for n from 0 until step needs fewer; checks after
// each failure. Returns the number of allocations failed.
template <typename Step, typename After>
int everyAllocation(Step step, After after) {
  return test::atEveryFault([&](int n, bool& failed) {
    const test::AllocationRun run = withAllocationFailing(n, step);
    failed = run.failed;
    if (!failed) {
      EXPECT_FALSE(run.threw);
      return;
    }
    EXPECT_TRUE(run.threw) << "the failure did not end the operation";
    after();
  });
}

TEST(MemoryExhaustion, OpeningAFileEndsWithTheErrorAndTheStorageLoadsAgain) {
  const Start start = richStart();
  MemoryFile file(start.file);
  Storage storage(&file);
  ASSERT_EQ(dumpStorage(storage), start.state);
  int failures = everyAllocation([&] { storage.core().load(nullptr); },
                                 [&] {
                                   EXPECT_EQ(storage.viewCount(), 0);
                                   EXPECT_EQ(file.bytes(), start.file);
                                   ASSERT_TRUE(storage.core().load(nullptr));
                                   EXPECT_EQ(dumpStorage(storage), start.state);
                                 });
  EXPECT_GT(failures, 10);
}

TEST(MemoryExhaustion, LoadingFromAStreamEndsWithTheErrorAndLeavesAnEmptyStorage) {
  const Start start = richStart();
  Storage storage;
  int failures = everyAllocation(
      [&] {
        ForwardStream in(start.stream);
        storage.loadFrom(in);
      },
      [&] {
        EXPECT_EQ(storage.viewCount(), 0);
        ForwardStream again(start.stream);
        ASSERT_TRUE(storage.loadFrom(again));
        EXPECT_EQ(dumpStorage(storage), start.state);
      });
  EXPECT_GT(failures, 10);
}

// The random-access layout reads each Column when it is first needed: a read that runs out of
// memory fails, and reading again later gives the values.
TEST(MemoryExhaustion, ALazyReadEndsWithTheErrorAndReadingAgainGivesTheValues) {
  const Start start = richStart();
  const int failures = test::atEveryFault([&](int n, bool& failed) {
    MemoryFile file(start.file);
    Storage storage(&file);
    const test::AllocationRun run = withAllocationFailing(n, [&] { dumpStorage(storage); });
    failed = run.failed;
    if (!failed) return;
    ASSERT_TRUE(run.threw);
    ASSERT_EQ(dumpStorage(storage), start.state);
    EXPECT_EQ(file.bytes(), start.file);
  });
  EXPECT_GT(failures, 10);
}

TEST(MemoryExhaustion, ACommitEndsWithTheErrorKeepsTheFileAndCommitsAgain) {
  const Start start = richStart();
  std::string changed;
  {
    MemoryFile file(start.file);
    Storage storage(&file);
    changeRichStorage(storage, 2);
    changed = dumpStorage(storage);
  }
  int bytesUntouched = 0;
  const int failures = test::atEveryFault([&](int n, bool& failed) {
    MemoryFile file(start.file);
    Storage storage(&file);
    changeRichStorage(storage, 2);
    const test::AllocationRun run = withAllocationFailing(n, [&] { storage.commit(); });
    failed = run.failed;
    if (!failed) {
      EXPECT_EQ(opened(file.bytes()), changed);
      return;
    }
    ASSERT_TRUE(run.threw);
    if (file.bytes() == start.file) ++bytesUntouched;
    ASSERT_EQ(opened(file.bytes()), start.state);
    EXPECT_TRUE(test::usedBytesKept(start.file, file.bytes()));
    ASSERT_EQ(dumpStorage(storage), changed);
    storage.commit();
    ASSERT_EQ(opened(file.bytes()), changed);
  });
  EXPECT_GT(failures, 10);
  std::printf("commit allocations failed: %d, file bytes untouched in %d\n", failures,
              bytesUntouched);
}

}  // namespace
}  // namespace vek
