/*
 * Exercises Column through its public calls: lazy loading, edits around the gap, runs, saving, and
 * the order in which the GapList pushes Columns out. resetZeroed and resetStored just record the
 * size and the source of the bytes; the first operation that needs them cuts them into chunks of
 * 4096. Edits then leave a gap, which gapSize, blockLengths and layoutIsSound inspect, while
 * contentsOf compares the bytes themselves. Many tests build a Column on a null file, which is
 * enough until stored bytes are asked for.
 */
#include "engine/io/column.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/io/file_error.h"
#include "engine/io/file_io.h"
#include "engine/io/gap_list.h"
#include "engine/io/memory_file.h"
#include "tests/io/column_test_util.h"
#include "tests/support/streams.h"

namespace vek {
namespace {

using test::contentsOf;
using test::CountingFile;
using test::layoutIsSound;

constexpr uint32_t kChunk = Column::kChunkSize;

// The i / 251 term keeps the sequence from repeating every 256 bytes, so bytes from the wrong
// chunk show: offset 0 holds 0, offset 4096 holds 28672 + 16, cut to 16.
std::vector<uint8_t> pattern(uint32_t size, uint8_t salt = 0) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 7 + i / 251 + salt);
  return bytes;
}

// A loaded Column holding bytes.
void fillColumn(Column& column, const std::vector<uint8_t>& bytes) {
  column.resetZeroed(uint32_t(bytes.size()));
  column.writeBytes(0, bytes.data(), uint32_t(bytes.size()));
}

std::vector<uint32_t> blockLengths(const Column& column) {
  std::vector<uint32_t> lengths;
  for (size_t i = 0; i < column.chunkSlots(); ++i) lengths.push_back(column.chunkLength(i));
  return lengths;
}

// In each case there are size / 4096 + 1 slots and the last takes the remainder, possibly none:
// 8192 bytes leave the third slot at 0, 8193 put one byte there.
TEST(Column, LoadCutsTheBytesIntoChunks) {
  struct Case {
    uint32_t size;
    std::vector<uint32_t> blocks;
  } cases[] = {
      {0, {0}}, {100, {100}}, {4096, {4096, 0}}, {8192, {4096, 4096, 0}}, {8193, {4096, 4096, 1}},
  };
  for (const Case& c : cases) {
    Column column(nullptr);
    column.resetZeroed(c.size);
    EXPECT_FALSE(column.isLoaded());
    column.insertBytes(0, 0);  // any operation that needs the bytes loads them
    EXPECT_EQ(blockLengths(column), c.blocks) << c.size;
  }
}

// runLength accepts an offset equal to the size and answers 0, where readAddress would fail its
// assertion.
TEST(Column, EmptyColumnYieldsNoRun) {
  Column column(nullptr);
  EXPECT_EQ(column.runLength(0), 0);
  RunIterator run(column, 0, 0);
  EXPECT_FALSE(run.next());
  EXPECT_EQ(run.length(), 0);
}

TEST(Column, ZeroedAndStoredContentsLoadLazily) {
  CountingFile disk(pattern(2000));
  FileIo io(&disk);

  Column zeroed(&io);
  zeroed.resetZeroed(100);
  EXPECT_TRUE(zeroed.isDirty());
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(*zeroed.readAddress(i), 0);
  EXPECT_EQ(disk.reads + disk.seeks, 0);

  Column stored(&io);
  stored.resetStored(100, 1000);
  EXPECT_FALSE(stored.isDirty());
  EXPECT_EQ(disk.reads + disk.seeks, 0);
  const std::vector<uint8_t> file = pattern(2000);
  EXPECT_EQ(contentsOf(stored), std::vector<uint8_t>(file.begin() + 1000, file.begin() + 1100));
  EXPECT_FALSE(stored.isDirty());
  *stored.writeAddress(5) = 1;
  EXPECT_TRUE(stored.isDirty());

  // Unloading drops the change: the next access reads the datafile again.
  stored.unload();
  // unload gives up the chunks but keeps size and position, which the reload needs: offset 5 comes
  // from file byte 1000 + 5.
  EXPECT_EQ(*stored.readAddress(5), file[1005]);
  EXPECT_EQ(stored.position(), 1000u);
}

// The first insert leaves its gap right behind the new bytes, at 110. The second starts there and
// takes its 10 bytes from that gap, so no block changes, and old byte 100 ends up at 100 + 10 +
// 10.
TEST(Column, InsertIntoTheGapLeftBehind) {
  Column column(nullptr);
  const std::vector<uint8_t> bytes = pattern(200);
  fillColumn(column, bytes);

  column.insertBytes(100, 10);
  for (uint32_t i = 0; i < 10; ++i) *column.writeAddress(100 + i) = 0xEE;
  EXPECT_EQ(column.size(), 210u);
  EXPECT_EQ(*column.readAddress(110), bytes[100]);
  EXPECT_TRUE(layoutIsSound(column));
  const std::vector<uint32_t> blocks = blockLengths(column);

  column.insertBytes(110, 10);
  EXPECT_EQ(blockLengths(column), blocks);  // no new chunk
  EXPECT_EQ(column.size(), 220u);
  EXPECT_LT(column.gapSize(), kChunk);
  EXPECT_EQ(*column.readAddress(120), bytes[100]);
  EXPECT_EQ(*column.readAddress(219), bytes[199]);
}

// Of the two new chunks, 8192 bytes, the insert uses 5000 and leaves 3192 as gap. Removing the
// same range widens the gap to 3192 + 5000 = 8192, which has to be given back because a gap stays
// below one chunk.
TEST(Column, LargeInsertAddsChunksAndRemovalFreesThem) {
  Column column(nullptr);
  const std::vector<uint8_t> bytes = pattern(200);
  fillColumn(column, bytes);
  column.squeeze();
  ASSERT_EQ(blockLengths(column), std::vector<uint32_t>{200});

  column.insertBytes(100, 5000);
  EXPECT_EQ(column.chunkSlots(), 3u);  // two whole chunks in front of the old one
  EXPECT_TRUE(layoutIsSound(column));
  std::vector<uint8_t> fill(5000, 0x5A);
  column.writeBytes(100, fill.data(), 5000);

  column.removeBytes(100, 5000);
  EXPECT_EQ(contentsOf(column), bytes);
  EXPECT_LT(column.gapSize(), kChunk);
  EXPECT_TRUE(layoutIsSound(column));
  size_t held = 0;
  for (uint32_t length : blockLengths(column)) held += length;
  EXPECT_LE(held, 2 * kChunk);
}

// The 196 removed bytes become gap at the end. The 100 in the second chunk are freed with it; the
// other 96 stay, so 4000 + 96 fill one chunk.
TEST(Column, RemovalAtTheEndFreesAChunkOfGapOnly) {
  Column column(nullptr);
  fillColumn(column, pattern(4196));
  ASSERT_EQ(blockLengths(column), (std::vector<uint32_t>{4096, 100}));
  column.removeBytes(4000, 196);
  EXPECT_EQ(column.chunkLength(1), 0u);
  EXPECT_EQ(column.size() + column.gapSize(), kChunk);
  EXPECT_TRUE(layoutIsSound(column));
}

// Once all bytes are gone the Column lets go of its stored place: unload leaves it empty at
// position 0 instead of bringing back the 3000 bytes at 1000.
TEST(Column, RemovingEverythingLeavesAnUnstoredEmptyColumn) {
  MemoryFile disk(pattern(5000));
  FileIo io(&disk);
  Column column(&io);
  column.resetStored(3000, 1000);
  column.removeBytes(0, 3000);
  EXPECT_EQ(column.size(), 0u);
  EXPECT_TRUE(column.isDirty());
  EXPECT_TRUE(layoutIsSound(column));
  column.unload();
  EXPECT_EQ(column.position(), 0u);
  EXPECT_FALSE(column.isDirty());
}

// Each width divides 4096, so while the gap starts at and spans a multiple of the width, an
// element begins and ends in one chunk. Reading a value through a single address depends on this;
// an edit by part of an element would break it.
TEST(Column, FixedWidthValuesNeverStraddle) {
  Column column(nullptr);
  fillColumn(column, pattern(8192));
  // Values of 4 bytes at 4092 and at 4096 each lie in one chunk; a run from 4090 ends at 4096.
  EXPECT_GE(column.runLength(4092), 4);
  EXPECT_GE(column.runLength(4096), 4);
  EXPECT_EQ(column.runLength(4090), 6);

  // The rule holds through edits in whole elements, for every width.
  for (uint32_t width : {1u, 2u, 4u, 8u, 16u}) {
    Column values(nullptr);
    values.resetZeroed(width * 3000);
    uint32_t seed = width;
    for (int step = 0; step < 400; ++step) {
      seed = seed * 1103515245 + 12345;
      const uint32_t elements = values.size() / width;
      const uint32_t at = (seed >> 8) % (elements + 1);
      const uint32_t count = 1 + (seed >> 20) % (2 * kChunk / width);
      // With fewer elements than count a removal would run past the end, so the step inserts
      // instead.
      if ((seed >> 4) % 2 == 0 || elements < count) {
        values.insertBytes(at * width, count * width);
      } else {
        // Pulls the start back until the range fits: with 10 elements, at 9 and count 3, the
        // removal starts at 7.
        values.removeBytes(std::min(at, elements - count) * width, count * width);
      }
      ASSERT_EQ(values.gapPosition() % width, 0u);
      ASSERT_EQ(values.gapSize() % width, 0u);
      for (uint32_t offset = 0; offset < values.size(); offset += width) {
        ASSERT_GE(uint32_t(values.runLength(offset)), width) << width << " at " << offset;
      }
    }
  }
}

TEST(Column, RunsStopAtChunkEndsTheGapAndTheRangeEnd) {
  Column column(nullptr);
  fillColumn(column, pattern(10000));
  column.insertBytes(5000, 3);  // gap now after offset 5003
  std::vector<std::pair<uint32_t, int>> runs;
  RunIterator run(column, 10, 9000);
  while (run.next(3000)) runs.emplace_back(run.offset(), run.length());
  // The insert put two chunks' worth of gap in a new chunk: 5003 lies at physical 9096, 904
  // bytes into its chunk.
  ASSERT_EQ(column.gapPosition() + column.gapSize(), 9096u);
  // Offsets are logical but chunk ends are physical. Behind the gap the two differ by 4093, a new
  // chunk less the 3 inserted bytes, so 8195 lies at 12288, where the fourth chunk starts.
  std::vector<std::pair<uint32_t, int>> expected = {
      {10, 3000},           // clipped to the maximum
      {3010, 4096 - 3010},  // chunk end
      {4096, 5003 - 4096},  // the gap
      {5003, 3000},         // clipped again (3192 bytes to the chunk end)
      {8003, 192},          // chunk end
      {8195, 805},          // the end of the range
  };
  EXPECT_EQ(runs, expected);
}

TEST(GapList, TheFiftyFirstColumnPushesOutTheLeastRecentlyChanged) {
  // Declared before the Columns so that it outlives them: a destroyed Column still takes itself
  // out of this GapList.
  FileIo io(nullptr);
  std::vector<std::unique_ptr<Column>> columns;
  for (int i = 0; i < 52; ++i) {
    columns.push_back(std::make_unique<Column>(&io));
    columns.back()->resetZeroed(100);
  }
  for (int i = 0; i < 50; ++i) columns[i]->insertBytes(0, 1);
  EXPECT_EQ(io.gapList().slot(0), columns[49].get());
  EXPECT_EQ(io.gapList().slot(49), columns[0].get());

  // Changing a listed Column brings it to the front without pushing anything out.
  columns[10]->insertBytes(0, 1);
  EXPECT_EQ(io.gapList().slot(0), columns[10].get());
  EXPECT_EQ(io.gapList().slot(GapList::kPending), nullptr);

  // Column 10 went to the front, but 0 is still in the last slot and is the one displaced. It
  // keeps its gap until the next change.
  columns[50]->insertBytes(0, 1);
  EXPECT_EQ(io.gapList().slot(GapList::kPending), columns[0].get());
  EXPECT_GT(columns[0]->gapSize(), 0u);  // still pending

  columns[51]->insertBytes(0, 1);  // any change of the file closes the pending gap
  EXPECT_EQ(columns[0]->gapSize(), 0u);
  EXPECT_EQ(columns[0]->size(), 101u);
  EXPECT_EQ(io.gapList().slot(GapList::kPending), columns[1].get());

  // A destroyed Column leaves the list.
  Column* front = columns[51].get();
  columns[51].reset();
  for (int i = 0; i < GapList::kSlots; ++i) EXPECT_NE(io.gapList().slot(i), front);
}

// Bytes 2000 to 6999 are wanted from a file of 6000. The second attempt must raise the same error
// again, not serve the part that the first one read.
TEST(Column, ShortReadWhileLoadingRaisesEndOfFileAndLeavesItUnloaded) {
  MemoryFile disk(pattern(6000));
  FileIo io(&disk);
  Column column(&io);
  column.resetStored(5000, 2000);  // the file ends 1000 bytes early
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      column.readAddress(0);
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.cause(), FileError::endOfFile);
      EXPECT_EQ(e.systemError(), -1);
    }
    EXPECT_FALSE(column.isLoaded());
  }
  // 2000 + 4000 ends exactly at the end of the file, which is still a full read.
  column.resetStored(4000, 2000);
  EXPECT_EQ(*column.readAddress(3999), pattern(6000)[5999]);
}

TEST(Column, SaveWritesTheBytesAtThePositionAndCleans) {
  MemoryFile disk(std::vector<uint8_t>(8, 0xFF));
  FileIo io(&disk);
  Column column(&io);
  const std::vector<uint8_t> bytes = pattern(9000, 3);
  fillColumn(column, bytes);
  column.insertBytes(4500, 2);  // a gap in the middle must not reach the file
  column.removeBytes(4500, 2);
  column.saveTo(8);
  EXPECT_FALSE(column.isDirty());
  EXPECT_EQ(column.position(), 8u);
  // 8 + 9000: a gap written along with the bytes would make the file longer.
  ASSERT_EQ(disk.bytes().size(), 9008u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), disk.bytes().begin() + 8));

  column.unload();
  EXPECT_EQ(contentsOf(column), bytes);
}

// aux creates its Column on the first call and returns the same one afterwards; existingAux does
// not create one. The file's flag decides about swapping and takes effect on a Column that already
// exists; without a file the answer is false.
TEST(Column, AuxAndByteOrder) {
  FileIo io(nullptr);
  Column column(&io);
  EXPECT_EQ(column.existingAux(), nullptr);
  Column& aux = column.aux();
  EXPECT_EQ(&column.aux(), &aux);
  EXPECT_EQ(column.existingAux(), &aux);
  EXPECT_EQ(aux.file(), &io);
  EXPECT_FALSE(aux.isDirty());
  EXPECT_EQ(aux.size(), 0u);

  EXPECT_FALSE(column.needsByteSwap());
  io.setByteOrderFlag(1);
  EXPECT_TRUE(column.needsByteSwap());
  EXPECT_FALSE(Column(nullptr).needsByteSwap());
}

// resetStored accepts a position without a file; the error comes with the first access that has to
// read.
TEST(Column, StoredBytesWithoutAFileRaise) {
  Column column(nullptr);
  column.resetStored(10, 100);
  EXPECT_THROW(column.readAddress(0), FileError);
  EXPECT_FALSE(column.isLoaded());
}

using ColumnDeathTest = ::testing::Test;

// The bounds differ by call: an address needs offset < size, so 10 already fails, while an insert
// or a gap move may sit at the size and fails from 11 on. removeBytes(8, 3) asks for 3 bytes where
// 10 - 8 = 2 remain.
TEST(ColumnDeathTest, OffsetsPastTheSizeFailAnAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Column column(nullptr);
  column.resetZeroed(10);
  EXPECT_DEATH(column.readAddress(10), "offset < size_");
  EXPECT_DEATH(column.writeAddress(11), "offset < size_");
  EXPECT_DEATH(column.insertBytes(11, 1), "p <= size_");
  EXPECT_DEATH(column.removeBytes(8, 3), "count <= size_ - p");
  EXPECT_DEATH(column.moveGap(11), "p <= size_");
  EXPECT_DEATH(RunIterator(column, 0, 11), "end <= column.size()");
}

}  // namespace
}  // namespace vek
