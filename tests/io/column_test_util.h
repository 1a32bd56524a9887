// Checks shared by the Column tests: the physical layout every Column must keep between
// operations, and the GapList bound for the Columns of one file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/io/column.h"
#include "engine/io/file_io.h"
#include "engine/io/gap_list.h"

namespace vek::test {

// The layout of a loaded Column: no block above a chunk, a gap below a chunk, every chunk that
// the physical bytes reach present and long enough (full length unless it is the last), and no
// block beyond them.
inline ::testing::AssertionResult layoutIsSound(const Column& column) {
  constexpr uint64_t kChunk = Column::kChunkSize;
  if (!column.isLoaded()) {
    if (column.gapSize() != 0) return ::testing::AssertionFailure() << "gap while not loaded";
    return ::testing::AssertionSuccess();
  }
  if (column.gapSize() >= kChunk) {
    return ::testing::AssertionFailure() << "gap of " << column.gapSize() << " bytes";
  }
  if (column.gapPosition() > column.size()) {
    return ::testing::AssertionFailure()
           << "gap at " << column.gapPosition() << " past size " << column.size();
  }
  const uint64_t physical = uint64_t(column.size()) + column.gapSize();
  const size_t used = (physical + kChunk - 1) / kChunk;
  if (column.chunkSlots() < used) {
    return ::testing::AssertionFailure()
           << column.chunkSlots() << " slots for " << physical << " physical bytes";
  }
  for (size_t i = 0; i < column.chunkSlots(); ++i) {
    const uint32_t length = column.chunkLength(i);
    if (length > kChunk) return ::testing::AssertionFailure() << "block " << i << " of " << length;
    if (i >= used) {
      if (length != 0) {
        return ::testing::AssertionFailure() << "block " << i << " beyond the physical end";
      }
      continue;
    }
    const uint64_t need = i + 1 < used ? kChunk : physical - i * kChunk;
    if (length < need || (i + 1 < used && length != kChunk)) {
      return ::testing::AssertionFailure()
             << "block " << i << " has " << length << " bytes, needs " << need;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every Column of the file that holds a gap is listed in its GapList (so at most 50 plus the
// pending one hold a gap).
inline ::testing::AssertionResult gapsAreListed(FileIo& io,
                                                const std::vector<const Column*>& columns) {
  int holding = 0;
  for (const Column* column : columns) {
    if (column->gapSize() == 0) continue;
    ++holding;
    bool listed = false;
    for (int i = 0; i < GapList::kSlots; ++i) listed = listed || io.gapList().slot(i) == column;
    if (!listed) return ::testing::AssertionFailure() << "a Column with a gap is not listed";
  }
  if (holding > GapList::kSlots) {
    return ::testing::AssertionFailure() << holding << " Columns hold a gap";
  }
  return ::testing::AssertionSuccess();
}

inline std::vector<uint8_t> contentsOf(Column& column) {
  std::vector<uint8_t> bytes(column.size());
  column.readBytes(0, bytes.data(), column.size());
  return bytes;
}

}  // namespace vek::test
