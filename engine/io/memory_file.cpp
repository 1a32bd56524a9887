/*
 * Reads and writes at a shared position that seek may put past the end: a read there returns 0.
 */
#include "engine/io/memory_file.h"

#include <algorithm>
#include <cstring>

namespace vek {

uint32_t MemoryFile::read(void* buffer, uint32_t count) {
  if (position_ >= bytes_.size()) return 0;
  uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(bytes_.size() - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemoryFile::write(const void* buffer, uint32_t count) {
  if (count == 0) return;
  size_t end = size_t(position_) + count;
  // Growth fills with zeros: 4 bytes written at position 20 of a 10-byte file leave bytes 10 to 19
  // zero.
  if (end > bytes_.size()) bytes_.resize(end);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ = static_cast<uint32_t>(end);
}

}  // namespace vek
