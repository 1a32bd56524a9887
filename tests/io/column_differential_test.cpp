// Column against a plain byte vector: random inserts, removals and writes of random sizes at
// offsets chosen around chunk boundaries and the gap, over many Columns of one file so that the
// GapList pushes Columns out, with saves, reloads and direct gap moves mixed in. After every step
// the touched Columns hold the same bytes as their models and keep a sound layout, and every
// Column of the file that holds a gap is in the GapList.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/column.h"
#include "engine/io/file_io.h"
#include "engine/io/gap_list.h"
#include "engine/io/memory_file.h"
#include "tests/io/column_test_util.h"

namespace vek {
namespace {

using test::contentsOf;
using test::gapsAreListed;
using test::layoutIsSound;

constexpr uint32_t kChunk = Column::kChunkSize;

struct Config {
  uint32_t seed;
  int columns;
  int steps;
  uint32_t maxSize;
  // Bytes every Column starts with; offsets are then also picked around 32767 and 65535, where an
  // offset or size cut to 16 bits would show.
  uint32_t startSize = 0;
};

class Differential {
 public:
  explicit Differential(const Config& config) : config_(config), rng_(config.seed), io_(&disk_) {
    // The file's first bytes stand for a header: no Column is ever saved at 0 or 1.
    disk_.write("header..", 8);
    for (int i = 0; i < config.columns; ++i) {
      columns_.push_back(std::make_unique<Column>(&io_));
      models_.emplace_back();
      if (config.startSize == 0) continue;
      columns_.back()->insertBytes(0, config.startSize);
      models_.back().resize(config.startSize);
      fill(size_t(i), 0, config.startSize);
    }
  }

  void run() {
    for (step_ = 0; step_ < config_.steps; ++step_) {
      const size_t target = pickColumn();
      const GapHolder* pending = io_.gapList().slot(GapList::kPending);
      operate(target);
      ASSERT_NO_FATAL_FAILURE(check(target));
      // The pending Column may just have had its gap closed by the GapList.
      if (pending != nullptr && pending != columns_[target].get()) {
        ASSERT_NO_FATAL_FAILURE(check(indexOf(pending)));
      }
      ASSERT_TRUE(gapsAreListed(io_, all())) << where();
      if (step_ % 64 == 63) {
        for (size_t i = 0; i < columns_.size(); ++i) ASSERT_NO_FATAL_FAILURE(check(i));
      }
    }
  }

 private:
  uint32_t below(uint32_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_);
  }
  bool chance(int percent) { return below(100) < uint32_t(percent); }

  size_t pickColumn() {
    // Mostly a few hot Columns, sometimes any: both keep the GapList busy.
    if (chance(60)) return below(std::min<uint32_t>(4, uint32_t(columns_.size())));
    return below(uint32_t(columns_.size()));
  }

  // An offset in [0, size], often where the physical layout has an edge: chunk boundaries on
  // either side of the gap, the gap itself, the ends.
  uint32_t pickOffset(const Column& column) {
    const uint32_t size = column.size();
    int64_t base;
    switch (below(config_.startSize > 0 ? 8 : 6)) {
      case 0:
        base = below(size + 1);
        break;
      case 1:
        base = int64_t(below(size / kChunk + 2)) * kChunk;
        break;
      case 2:
        base = int64_t(below(size / kChunk + 2)) * kChunk - column.gapSize();
        break;
      case 3:
        base = column.gapPosition();
        break;
      case 4:
        base = size;
        break;
      case 5:
        base = 0;
        break;
      default:
        base = below(2) == 0 ? 32767 : 65535;
        break;
    }
    const int64_t jitter = int64_t(below(17)) - 8;
    return uint32_t(std::clamp<int64_t>(base + jitter, 0, size));
  }

  uint32_t pickCount() {
    switch (below(8)) {
      case 0:
      case 1:
      case 2:
        return 1 + below(16);
      case 3:
      case 4:
        return 1 + below(5000);
      case 5:
        return (1 + below(3)) * kChunk + below(5) - 2;
      case 6:
        return below(20000);
      default:
        return kChunk - 1 - below(8);
    }
  }

  void fill(size_t c, uint32_t offset, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) b = uint8_t(rng_());
    std::copy(bytes.begin(), bytes.end(), models_[c].begin() + offset);
    // Half through writeBytes, half byte by byte through writeAddress.
    if (chance(50) || count > 64) {
      columns_[c]->writeBytes(offset, bytes.data(), count);
    } else {
      for (uint32_t i = 0; i < count; ++i) *columns_[c]->writeAddress(offset + i) = bytes[i];
    }
  }

  void operate(size_t c) {
    Column& column = *columns_[c];
    std::vector<uint8_t>& model = models_[c];
    const uint32_t size = column.size();
    const int roll = int(below(100));
    std::ostringstream op;
    if (roll < 40 && size < config_.maxSize) {
      const uint32_t offset = pickOffset(column);
      const uint32_t count = std::min(pickCount(), config_.maxSize - size);
      op << "insert " << offset << " " << count;
      log(c, op.str());
      column.insertBytes(offset, count);
      model.insert(model.begin() + offset, count, 0);
      fill(c, offset, count);
    } else if (roll < 75) {
      const uint32_t offset = pickOffset(column);
      const uint32_t count = std::min(pickCount(), size - offset);
      op << "remove " << offset << " " << count;
      log(c, op.str());
      column.removeBytes(offset, count);
      model.erase(model.begin() + offset, model.begin() + offset + count);
    } else if (roll < 88) {
      if (size == 0) return;
      const uint32_t offset = std::min(pickOffset(column), size - 1);
      const uint32_t count = std::min(pickCount(), size - offset);
      op << "write " << offset << " " << count;
      log(c, op.str());
      fill(c, offset, count);
    } else if (roll < 92) {
      const uint32_t offset = pickOffset(column);
      op << "moveGap " << offset;
      log(c, op.str());
      column.moveGap(offset);
    } else if (roll < 94) {
      log(c, "squeeze");
      column.squeeze();
    } else if (roll < 97) {
      // Save at the end of the file, then drop the chunks: the next access reads them back.
      const uint32_t at = disk_.length();
      const bool unload = chance(50);
      op << "save " << at << (unload ? " unload" : " resetStored");
      log(c, op.str());
      column.saveTo(at);
      ASSERT_FALSE(column.isDirty());
      if (unload) {
        column.unload();
      } else {
        column.resetStored(size, at);
      }
    } else {
      // A Column that started large stays at least that large.
      const uint32_t n = config_.startSize + below(std::min<uint32_t>(config_.maxSize, 3 * kChunk));
      op << "resetZeroed " << n;
      log(c, op.str());
      column.resetZeroed(n);
      model.assign(n, 0);
    }
  }

  void check(size_t c) {
    Column& column = *columns_[c];
    ASSERT_EQ(column.size(), models_[c].size()) << where(c);
    ASSERT_TRUE(layoutIsSound(column)) << where(c);
    ASSERT_TRUE(contentsOf(column) == models_[c]) << where(c);
    // Runs never cross a chunk boundary or the gap and together cover the Column.
    uint32_t covered = 0;
    for (RunIterator run(column, 0, column.size()); run.next();) {
      ASSERT_EQ(run.offset(), covered);
      ASSERT_LE(run.length(), int(kChunk - (run.offset() < column.gapPosition()
                                                ? run.offset()
                                                : run.offset() + column.gapSize()) %
                                               kChunk));
      if (run.offset() < column.gapPosition()) {
        ASSERT_LE(run.offset() + uint32_t(run.length()), column.gapPosition());
      }
      covered += uint32_t(run.length());
    }
    ASSERT_EQ(covered, column.size());
    ASSERT_TRUE(layoutIsSound(column)) << where(c);
  }

  void log(size_t c, const std::string& op) {
    history_.push_back("step " + std::to_string(step_) + " column " + std::to_string(c) + ": " +
                       op);
    if (history_.size() > 12) history_.erase(history_.begin());
  }

  std::string where(size_t c = SIZE_MAX) const {
    std::string text = "seed " + std::to_string(config_.seed);
    if (c != SIZE_MAX) text += ", column " + std::to_string(c);
    for (const auto& line : history_) text += "\n  " + line;
    return text;
  }

  size_t indexOf(const GapHolder* column) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (columns_[i].get() == column) return i;
    }
    ADD_FAILURE() << "a GapList slot names an unknown Column";
    return 0;
  }

  std::vector<const Column*> all() const {
    std::vector<const Column*> list;
    for (const auto& column : columns_) list.push_back(column.get());
    return list;
  }

  Config config_;
  std::mt19937 rng_;
  MemoryFile disk_;
  FileIo io_;
  std::vector<std::unique_ptr<Column>> columns_;
  std::vector<std::vector<uint8_t>> models_;
  std::vector<std::string> history_;
  int step_ = 0;
};

class ColumnDifferential : public ::testing::TestWithParam<Config> {};

TEST_P(ColumnDifferential, MatchesAByteVector) {
  Differential run(GetParam());
  run.run();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ColumnDifferential,
                         ::testing::Values(
                             // One Column with room to grow over several chunks.
                             Config{1, 1, 6000, 60000}, Config{2, 1, 6000, 60000},
                             // More Columns than the GapList holds.
                             Config{3, 60, 8000, 20000}, Config{4, 53, 8000, 12000},
                             Config{5, 8, 6000, 30000},
                             // Past 64 KiB, from 32760 bytes on.
                             Config{6, 2, 3000, 140000, 32760}));

}  // namespace
}  // namespace vek
