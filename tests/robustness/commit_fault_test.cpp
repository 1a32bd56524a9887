// Commits that a disk interrupts. For every write of a commit, a power cut right after it (with
// the unflushed writes lost, and with them kept) leaves a file that opens as exactly the state
// before the commit or exactly the state after it; and for every write, seek, flush or length
// change, a failure there leaves the file in one of those two states and the storage able to
// commit again, after which the file holds exactly its new state. The storage has every column
// type, nested subviews two levels deep, memos past a chunk and bytes; its file already holds the
// free ranges of earlier commits, or a datafile in the sequential layout, or nothing yet (then
// "before" is a file that does not open). Bytes the previous state uses are never written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "tests/support/fault_files.h"
#include "tests/support/fault_loop.h"
#include "tests/support/storages.h"

namespace vek {
namespace {

using test::buildRichStorage;
using test::changeRichStorage;
using test::dumpStorage;
using test::FaultyFile;
using test::FullDiskFile;
using test::PowerCutFile;

// A file and the states a commit into it goes between: the storage as the file holds it, and
// after changeRichStorage(next).
struct Scenario {
  const char* name;
  std::vector<uint8_t> file;
  int next;
  std::string before;
  std::string after;
  // A file without a datafile yet: before the commit it does not open, whatever it holds.
  bool fresh = false;

  bool isBefore(const std::string& state) const {
    return fresh ? state.rfind("does not open", 0) == 0 : state == before;
  }
};

std::string opened(const std::vector<uint8_t>& bytes) {
  MemoryFile file(bytes);
  Storage storage(&file);
  if (!storage.loadError().empty()) return "does not open: " + storage.loadError();
  return dumpStorage(storage);
}

Scenario makeScenario(const char* name, bool sequential) {
  Scenario s{name, {}, 3, "", ""};
  MemoryFile disk;
  Storage storage(&disk);
  buildRichStorage(storage);
  if (sequential) {
    // A file in the sequential layout, as a stream wrote it: the commit goes after all of it.
    s.file = test::sequentialBytes(storage);
  } else {
    // Two commits already: the file has free ranges between the ranges in use.
    storage.commit();
    changeRichStorage(storage, 1);
    storage.commit();
    changeRichStorage(storage, 2);
    storage.commit();
    s.file = disk.bytes();
  }
  s.before = opened(s.file);
  MemoryFile copy(s.file);
  Storage changed(&copy);
  changeRichStorage(changed, s.next);
  s.after = dumpStorage(changed);
  EXPECT_NE(s.before, s.after);
  // The comparison of used bytes sees a change in the structure area (which the header locates).
  std::vector<uint8_t> damaged = s.file;
  uint32_t structure = damaged[4] | damaged[5] << 8 | damaged[6] << 16 | uint32_t(damaged[7]) << 24;
  damaged[structure != 0 ? structure : 8] ^= 1;
  EXPECT_TRUE(test::usedBytesKept(s.file, s.file));
  EXPECT_FALSE(test::usedBytesKept(s.file, damaged));
  return s;
}

// The first commit into an empty file.
Scenario freshScenario() {
  Scenario s{"empty file", {}, 0, "", "", true};
  Storage storage;
  buildRichStorage(storage);
  s.after = dumpStorage(storage);
  s.before = opened(s.file);
  return s;
}

std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;
  all.push_back(makeScenario("random-access file with free ranges", false));
  all.push_back(makeScenario("sequential file", true));
  all.push_back(freshScenario());
  return all;
}

// The storage of a scenario on its file, with the change to commit made.
void prepare(Storage& storage, const Scenario& s) {
  if (s.fresh) {
    buildRichStorage(storage);
  } else {
    ASSERT_EQ(storage.loadError(), "");
    changeRichStorage(storage, s.next);
  }
}

TEST(CommitFaults, APowerCutAfterAnyWriteLeavesTheStateBeforeOrAfter) {
  int cutPoints = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    for (bool keepUnflushed : {false, true}) {
      SCOPED_TRACE(keepUnflushed ? "unflushed writes kept" : "unflushed writes lost");
      int sawAfter = 0;
      cutPoints += test::atEveryFault([&](int cut, bool& wasCut) {
        PowerCutFile file(s.file, cut, keepUnflushed);
        Storage storage(&file);
        prepare(storage, s);
        ASSERT_EQ(file.writes(), 0);
        storage.commit();
        wasCut = file.cut();
        if (!wasCut) {
          // Every write has had its cut; without one the commit gives the new state.
          EXPECT_EQ(opened(file.onDisk()), s.after);
          return;
        }
        std::string state = opened(file.onDisk());
        if (state == s.after) {
          ++sawAfter;
        } else {
          ASSERT_TRUE(s.isBefore(state)) << state;
          EXPECT_TRUE(test::usedBytesKept(s.file, file.onDisk()));
        }
      });
      // Only the header's own write can carry the new state, and only when the disk kept it.
      EXPECT_EQ(sawAfter, keepUnflushed ? 1 : 0);
    }
  }
  RecordProperty("cut_points", cutPoints);
  std::printf("power cut points covered: %d\n", cutPoints);
}

// The step of a commit that writes the header.
int headerStep(const Scenario& s) {
  FaultyFile file(s.file);
  Storage storage(&file);
  prepare(storage, s);
  file.failAtStep(-1);
  storage.commit();
  return file.headerStep();
}

TEST(CommitFaults, AFailureAtAnyStepLeavesAStateAndTheNextCommitWritesTheNewOne) {
  int failurePoints = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    const int header = headerStep(s);
    ASSERT_GT(header, 0);
    failurePoints += test::atEveryFault([&](int failAt, bool& failed) {
      FaultyFile file(s.file);
      Storage storage(&file);
      prepare(storage, s);
      file.failAtStep(failAt);
      try {
        storage.commit();
      } catch (const FileError&) {
        failed = true;
      }
      if (!failed) {
        EXPECT_EQ(opened(file.bytes()), s.after);
        return;
      }
      std::string state = opened(file.bytes());
      if (state != s.after) {
        ASSERT_TRUE(s.isBefore(state)) << state;
        EXPECT_TRUE(test::usedBytesKept(s.file, file.bytes()));
      }
      if (failAt < header) {
        // Before the header nothing of the commit stays in the file: it is cut back.
        EXPECT_TRUE(s.isBefore(state)) << state;
        EXPECT_EQ(file.bytes().size(), s.file.size());
      }
      EXPECT_EQ(dumpStorage(storage), s.after);

      // The disk is well again: the same storage commits its state, then another change.
      file.failAtStep(-1);
      storage.commit();
      ASSERT_EQ(opened(file.bytes()), s.after);
      changeRichStorage(storage, s.next + 1);
      std::string later = dumpStorage(storage);
      storage.commit();
      ASSERT_EQ(opened(file.bytes()), later);
    });
  }
  std::printf("failure points covered: %d\n", failurePoints);
}

// A disk that fills up during a commit: the commit fails, the file has the length it had before
// and its state, and once there is room the same storage commits its new state.
TEST(CommitFaults, ACommitThatRunsOutOfDiskLeavesTheFileAsLongAsItWas) {
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    FullDiskFile file(s.file, uint32_t(s.file.size()) + 100);
    Storage storage(&file);
    prepare(storage, s);
    // A memo larger than the free ranges and the room left: the file must grow past the disk.
    View tags = storage.viewRef("tags").asView();
    ASSERT_GT(tags.rowCount(), 0);
    ValueBuffer memo;
    memo.copyFrom(std::string(20000, 'm'));
    tags[0][Property('M', "note")].setBytes(memo);
    const std::string after = dumpStorage(storage);

    EXPECT_THROW(storage.commit(), FileError);
    EXPECT_EQ(file.bytes().size(), s.file.size());
    EXPECT_TRUE(s.isBefore(opened(file.bytes())));
    EXPECT_TRUE(test::usedBytesKept(s.file, file.bytes()));
    ASSERT_EQ(dumpStorage(storage), after);

    file.setCapacity(UINT32_MAX);
    storage.commit();
    ASSERT_EQ(opened(file.bytes()), after);
    changeRichStorage(storage, s.next + 1);
    const std::string later = dumpStorage(storage);
    storage.commit();
    EXPECT_EQ(opened(file.bytes()), later);
  }
}

}  // namespace
}  // namespace vek
