#include "engine/store/free_space_map.h"

#include <algorithm>
#include <cassert>

#include "engine/store/datafile_format.h"

namespace vek {

FreeSpaceMap::FreeSpaceMap() {
  // Built open from 1 and then the rest of the header taken, so that offset 0 never appears as
  // a free start.
  entries_.reserve(kGrowth);
  entries_.assign({0, 0, 1, kOpenEnd});
  markUsed(1, datafile::kHeaderSize - 1);
}

size_t FreeSpaceMap::find(uint32_t value) const {
  return size_t(std::lower_bound(entries_.begin(), entries_.end(), value) - entries_.begin());
}

uint32_t FreeSpaceMap::allocate(uint32_t size) {
  for (size_t i = 2; i + 1 < entries_.size(); i += 2) {
    uint32_t start = entries_[i];
    if (uint64_t(start) + size > entries_[i + 1]) continue;
    if (start + size == entries_[i + 1]) {
      entries_.erase(entries_.begin() + ptrdiff_t(i), entries_.begin() + ptrdiff_t(i + 2));
    } else {
      entries_[i] = start + size;
    }
    return start;
  }
  return 0;
}

void FreeSpaceMap::insertPair(size_t index, uint32_t start, uint32_t end) {
  // Grown in steps, as the map is bounded by compaction and rarely grows far.
  if (entries_.size() + 2 > entries_.capacity()) entries_.reserve(entries_.capacity() + kGrowth);
  uint32_t pair[2] = {start, end};
  entries_.insert(entries_.begin() + ptrdiff_t(index), pair, pair + 2);
}

bool FreeSpaceMap::markUsed(uint32_t start, uint32_t length) {
  if (length == 0) return true;
  uint64_t end = uint64_t(start) + length;
  if (end > kOpenEnd) return false;
  size_t i = find(start);
  if (i >= entries_.size()) return false;
  if (i % 2 == 1) {
    // start lies inside the free pair (entries_[i - 1], entries_[i]) unless it is that pair's
    // end, the first used byte after it.
    if (entries_[i] == start || end > entries_[i]) return false;
    if (end == entries_[i]) {
      entries_[i] = start;
    } else {
      // Split the pair into (pair start, start) and (end, pair end).
      insertPair(i, start, uint32_t(end));
      if (entries_.size() > kCompactAbove) compact();
    }
    return true;
  }
  // An even index is the start of a free pair only when it equals start; a start above it means
  // start lies in used space between two pairs. The sentinel pair holds nothing.
  if (entries_[i] != start || i == 0 || end > entries_[i + 1]) return false;
  if (end < entries_[i + 1]) {
    entries_[i] = uint32_t(end);
  } else {
    entries_.erase(entries_.begin() + ptrdiff_t(i), entries_.begin() + ptrdiff_t(i + 2));
  }
  return true;
}

void FreeSpaceMap::compact() {
  size_t lastPair = entries_.size() - 2;
  uint32_t lastStart = entries_[lastPair];
  uint32_t lastEnd = entries_[lastPair + 1];
  std::vector<uint32_t> kept(entries_.begin(), entries_.begin() + ptrdiff_t(lastPair));
  for (int shift = 12; shift >= 6; --shift) {
    uint32_t threshold = lastStart >> shift;
    if (threshold == 0) continue;
    // Thresholds grow as the shift falls, so filtering what the last round kept is the same as
    // filtering the whole map.
    size_t out = 2;
    for (size_t i = 2; i + 1 < kept.size(); i += 2) {
      if (kept[i + 1] - kept[i] > threshold) {
        kept[out] = kept[i];
        kept[out + 1] = kept[i + 1];
        out += 2;
      }
    }
    kept.resize(out);
    if (kept.size() + 2 < kCompactTarget) break;
  }
  kept.push_back(lastStart);
  kept.push_back(lastEnd);
  kept.reserve(kept.size() + kGrowth);
  entries_ = std::move(kept);
}

}  // namespace vek
