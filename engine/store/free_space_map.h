// The free byte ranges of a datafile: what a commit may write into without touching anything the
// file's current state uses. Pairs (start, end) of free ranges, end exclusive, sorted and disjoint,
// after a sentinel pair (0, 0); the last pair is open-ended (it ends at kOpenEnd), so everything
// from its start on is free. A fresh map has only the 8-byte header in use.
//
// Past kCompactAbove entries the map forgets its smallest free ranges (compact); their space is
// then simply never handed out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

class FreeSpaceMap {
 public:
  static constexpr uint32_t kOpenEnd = 0xFFFFFFFF;
  static constexpr size_t kCompactAbove = 7500;
  static constexpr size_t kCompactTarget = 5000;
  static constexpr size_t kGrowth = 1000;

  // (0, 0), (8, kOpenEnd).
  FreeSpaceMap();

  // Binary search over every entry, starts and ends alike: the index of an entry equal to value,
  // else of the first entry above it (entries().size() when there is none).
  size_t find(uint32_t value) const;

  // First fit: the start of the first free range that holds size bytes, which become used; 0 when
  // none does (only when the request would pass the 32-bit end of the open range).
  uint32_t allocate(uint32_t size);

  // Marks start to start + length as used. The range must lie inside one free range; anything
  // else (part of it already used, as with overlapping ranges in a damaged datafile) leaves the
  // map as it was and returns false. A length of 0 changes nothing and returns true.
  bool markUsed(uint32_t start, uint32_t length);

  // Drops small free ranges so that fewer than kCompactTarget entries remain where possible.
  void compact();

  // The start of the open-ended range: one past the last used byte.
  uint32_t endOfUse() const { return entries_[entries_.size() - 2]; }
  // The raw pairs, sentinel first; for checks and tests.
  const std::vector<uint32_t>& entries() const { return entries_; }

 private:
  void insertPair(size_t index, uint32_t start, uint32_t end);

  std::vector<uint32_t> entries_;
};

}  // namespace vek
