#include "engine/handlers/offset_cache.h"

#include <cassert>
#include <utility>

namespace vek {

void OffsetCache::set(size_t k, uint32_t value) {
  assert(k < size_);
  if (k < gapAt_) {
    entries_[k] = value;
  } else {
    entries_[k + gapLength_] = value - shift_;
  }
}

void OffsetCache::clear() {
  entries_.clear();
  size_ = gapAt_ = gapLength_ = 0;
  shift_ = 0;
}

void OffsetCache::assign(std::vector<uint32_t> values) {
  entries_ = std::move(values);
  size_ = gapAt_ = entries_.size();
  gapLength_ = 0;
  shift_ = 0;
}

void OffsetCache::moveGap(size_t k) {
  assert(k <= size_);
  // Entries crossing the gap change between the stored form with and without the shift.
  if (k < gapAt_) {
    for (size_t i = gapAt_; i-- > k;) entries_[i + gapLength_] = entries_[i] - shift_;
  } else {
    for (size_t i = gapAt_; i < k; ++i) entries_[i] = entries_[i + gapLength_] + shift_;
  }
  gapAt_ = k;
  if (gapAt_ == size_) shift_ = 0;  // nothing after the gap
}

uint32_t* OffsetCache::open(size_t k, size_t count) {
  moveGap(k);
  if (gapLength_ < count) {
    // A new gap of about an eighth of the entries, so that growing one entry at a time (a scan
    // appending row starts) is amortised.
    size_t grow = count + size_ / 8 + 64;
    size_t after = size_ - gapAt_;
    entries_.resize(size_ + gapLength_ + grow);
    uint32_t* base = entries_.data();
    for (size_t i = after; i-- > 0;)
      base[gapAt_ + gapLength_ + grow + i] = base[gapAt_ + gapLength_ + i];
    gapLength_ += grow;
  }
  uint32_t* opened = entries_.data() + gapAt_;
  gapAt_ += count;
  gapLength_ -= count;
  size_ += count;
  return opened;
}

void OffsetCache::insert(size_t k, const uint32_t* values, size_t count) {
  if (count == 0) return;
  uint32_t* to = open(k, count);
  for (size_t i = 0; i < count; ++i) to[i] = values[i];
}

void OffsetCache::insertSpaced(size_t k, uint32_t first, uint32_t step, size_t count) {
  if (count == 0) return;
  uint32_t* to = open(k, count);
  for (size_t i = 0; i < count; ++i) to[i] = first + uint32_t(i) * step;
}

void OffsetCache::erase(size_t k, size_t count) {
  assert(k + count <= size_);
  if (count == 0) return;
  moveGap(k);
  // The entries now just after the gap join it.
  gapLength_ += count;
  size_ -= count;
  if (gapAt_ == size_) shift_ = 0;
}

void OffsetCache::addFrom(size_t k, uint32_t delta) {
  if (k >= size_ || delta == 0) return;
  moveGap(k);
  shift_ += delta;
}

}  // namespace vek
