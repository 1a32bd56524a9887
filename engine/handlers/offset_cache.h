// The row start offsets a variable-size column caches, kept exact through edits at little cost:
// an array with one movable gap, like a Column's bytes, whose entries after the gap are stored
// without the byte shift that edits before them have made. A run of edits at one place then
// neither moves the entries after it nor rewrites them; moving the gap costs the entries it
// passes. Offsets are 32-bit and shift by 32-bit amounts (modulo 2^32, as the column's own
// arithmetic is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

class OffsetCache {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t operator[](size_t k) const {
    return k < gapAt_ ? entries_[k] : entries_[k + gapLength_] + shift_;
  }
  void set(size_t k, uint32_t value);

  void clear();
  // The entries values, in order.
  void assign(std::vector<uint32_t> values);
  void append(uint32_t value) {
    if (gapAt_ == size_ && gapLength_ > 0) {
      // The common case of a scan: the gap is at the end and has room.
      entries_[gapAt_++] = value;
      --gapLength_;
      ++size_;
      return;
    }
    insert(size_, &value, 1);
  }
  // Inserts count entries holding values[0..count) before entry k (k <= size).
  void insert(size_t k, const uint32_t* values, size_t count);
  // Inserts count entries holding first, first + step, first + 2 * step, ... before entry k.
  void insertSpaced(size_t k, uint32_t first, uint32_t step, size_t count);
  // Removes count entries from k on (k + count <= size).
  void erase(size_t k, size_t count);
  // Adds delta to every entry from k on; nothing when k >= size.
  void addFrom(size_t k, uint32_t delta);

 private:
  void moveGap(size_t k);
  // Makes count entries before entry k (count > 0) and returns the first, for the caller to fill.
  uint32_t* open(size_t k, size_t count);

  // size_ + gapLength_ slots: entries [0, gapAt_), the gap, then entries [gapAt_, size_) stored
  // minus shift_.
  std::vector<uint32_t> entries_;
  size_t size_ = 0;
  size_t gapAt_ = 0;
  size_t gapLength_ = 0;
  uint32_t shift_ = 0;
};

}  // namespace vek
