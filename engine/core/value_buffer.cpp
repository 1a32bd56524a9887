/*
 * Keeps the bytes of one value in the inline array, in the heap block or in memory owned by
 * another object. data_ points at the bytes in use and heapOwned_ is true just when they lie in
 * block_, so data_, heapOwned_ and length_ have to change together. block_ and capacity_ stand
 * apart from the current value: clear, borrow and short values leave the block in place for a
 * later long one.
 */
#include "engine/core/value_buffer.h"

#include <string>

#include "engine/core/error.h"

namespace vek {

// An empty source takes the second branch, which hands over its null pointer and length 0.
ValueBuffer::ValueBuffer(const ValueBuffer& other) {
  if (other.heapOwned_ || other.data_ == other.inline_) {
    copyFrom(other.data_, static_cast<size_t>(other.length_));
  } else {
    data_ = other.data_;
    length_ = other.length_;
  }
}

ValueBuffer& ValueBuffer::operator=(const ValueBuffer& other) {
  if (this == &other) return *this;
  if (other.heapOwned_ || other.data_ == other.inline_) {
    copyFrom(other.data_, static_cast<size_t>(other.length_));
  } else {
    heapOwned_ = false;
    data_ = other.data_;
    length_ = other.length_;
  }
  return *this;
}

ValueBuffer::ValueBuffer(ValueBuffer&& other) noexcept {
  *this = std::move(other);
}

ValueBuffer& ValueBuffer::operator=(ValueBuffer&& other) noexcept {
  if (this == &other) return *this;
  delete[] block_;
  block_ = other.block_;
  capacity_ = other.capacity_;
  length_ = other.length_;
  heapOwned_ = other.heapOwned_;
  // Inline bytes live inside the other object, so they are copied and data_ is aimed at this
  // object's own array; a heap or borrowed pointer can be taken over as it is.
  if (other.data_ == other.inline_) {
    if (length_ != 0) std::memcpy(inline_, other.inline_, static_cast<size_t>(length_));
    data_ = inline_;
  } else {
    data_ = other.data_;
  }
  // Both buffers now name the same block, so the source gives it up; otherwise both destructors
  // would delete it.
  other.data_ = nullptr;
  other.block_ = nullptr;
  other.capacity_ = 0;
  other.length_ = 0;
  other.heapOwned_ = false;
  return *this;
}

void ValueBuffer::checkLength(size_t length) {
  if (length > kMaxLength) {
    throw EngineError("a value of " + std::to_string(length) + " bytes is longer than the " +
                      std::to_string(kMaxLength) + " bytes a cell can hold");
  }
}

// A request for 100 bytes gets a block of 128 (163 with its low six bits cleared), which then
// serves values of up to 128 bytes without a new allocation.
uint8_t* ValueBuffer::blockFor(size_t length) {
  if (block_ != nullptr && length <= capacity_) return block_;
  // Rounded up, so that values of similar lengths keep finding room.
  size_t capacity = (length + 63) & ~size_t{63};
  if (capacity > kMaxLength + 1) capacity = kMaxLength + 1;
  // Allocated before any member changes, so that a failed allocation leaves the old value in
  // place.
  uint8_t* block = new uint8_t[capacity];
  if (heapOwned_) {
    // The value in the old block goes with it; callers replace it.
    heapOwned_ = false;
    data_ = nullptr;
    length_ = 0;
  }
  delete[] block_;
  block_ = block;
  capacity_ = static_cast<uint32_t>(capacity);
  return block_;
}

void ValueBuffer::clear() {
  heapOwned_ = false;
  data_ = nullptr;
  length_ = 0;
}

void ValueBuffer::borrow(const void* data, size_t length) {
  checkLength(length);
  heapOwned_ = false;
  data_ = static_cast<const uint8_t*>(data);
  length_ = static_cast<int32_t>(length);
}

void ValueBuffer::copyFrom(const void* data, size_t length) {
  checkLength(length);
  if (length <= kInlineSize) {
    // The source may lie in the buffer itself.
    if (length != 0) std::memmove(inline_, data, length);
    data_ = inline_;
    heapOwned_ = false;
  } else if (block_ != nullptr && length <= capacity_) {
    // The source may lie inside this very block.
    std::memmove(block_, data, length);
    data_ = block_;
    heapOwned_ = true;
  } else {
    // A new block, filled before the old one (which may hold the source) goes.
    size_t capacity = (length + 63) & ~size_t{63};
    if (capacity > kMaxLength + 1) capacity = kMaxLength + 1;
    uint8_t* block = new uint8_t[capacity];
    std::memcpy(block, data, length);
    delete[] block_;
    block_ = block;
    capacity_ = static_cast<uint32_t>(capacity);
    data_ = block_;
    heapOwned_ = true;
  }
  length_ = static_cast<int32_t>(length);
}

uint8_t* ValueBuffer::allocateBlock(size_t length) {
  checkLength(length);
  uint8_t* block = blockFor(length);
  data_ = block;
  heapOwned_ = true;
  length_ = static_cast<int32_t>(length);
  return block;
}

uint8_t* ValueBuffer::allocateZeroed(size_t length) {
  uint8_t* bytes = allocate(length);
  // A reused block or the inline array may still hold bytes of an earlier value.
  if (length != 0) std::memset(bytes, 0, length);
  return bytes;
}

void ValueBuffer::makeOwned() {
  if (borrowed()) copyFrom(data_, static_cast<size_t>(length_));
}

}  // namespace vek
