#include "engine/core/value_buffer.h"

#include <string>

#include "engine/core/error.h"

namespace vek {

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
    // copyFrom frees our own block only after the new bytes are in place, so this is safe even
    // when other's bytes are not ours.
    copyFrom(other.data_, static_cast<size_t>(other.length_));
  } else {
    freeHeap();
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
  freeHeap();
  length_ = other.length_;
  heapOwned_ = other.heapOwned_;
  capacity_ = other.capacity_;
  if (other.data_ == other.inline_) {
    if (length_ != 0) std::memcpy(inline_, other.inline_, static_cast<size_t>(length_));
    data_ = inline_;
  } else {
    data_ = other.data_;
  }
  other.data_ = nullptr;
  other.length_ = 0;
  other.heapOwned_ = false;
  other.capacity_ = 0;
  return *this;
}

void ValueBuffer::checkLength(size_t length) {
  if (length > kMaxLength) {
    throw EngineError("a value of " + std::to_string(length) +
                      " bytes is longer than the 32767 bytes a cell can hold");
  }
}

void ValueBuffer::freeHeap() {
  if (heapOwned_) delete[] data_;
  heapOwned_ = false;
  capacity_ = 0;
}

uint8_t* ValueBuffer::reusableBlock(size_t length) const {
  return heapOwned_ && length <= capacity_ ? const_cast<uint8_t*>(data_) : nullptr;
}

uint8_t* ValueBuffer::newBlock(size_t length) {
  // Rounded up, so that a buffer read into again and again with values of similar lengths keeps
  // its block.
  size_t capacity = (length + 63) & ~size_t{63};
  if (capacity > kMaxLength + 1) capacity = kMaxLength + 1;
  uint8_t* block = new uint8_t[capacity];
  capacity_ = static_cast<uint16_t>(capacity);
  return block;
}

void ValueBuffer::clear() {
  freeHeap();
  data_ = nullptr;
  length_ = 0;
}

void ValueBuffer::borrow(const void* data, size_t length) {
  checkLength(length);
  freeHeap();
  data_ = static_cast<const uint8_t*>(data);
  length_ = static_cast<int16_t>(length);
}

void ValueBuffer::copyFrom(const void* data, size_t length) {
  checkLength(length);
  if (length <= kInlineSize) {
    // The source may be our own heap block: copy before freeing it.
    uint8_t temp[kInlineSize];
    if (length != 0) std::memcpy(temp, data, length);
    freeHeap();
    if (length != 0) std::memcpy(inline_, temp, length);
    data_ = inline_;
  } else if (uint8_t* own = reusableBlock(length)) {
    // The source may lie inside this very block.
    std::memmove(own, data, length);
  } else {
    uint8_t* block = new uint8_t[length];
    std::memcpy(block, data, length);
    freeHeap();
    data_ = block;
    heapOwned_ = true;
    capacity_ = static_cast<uint16_t>(length);
  }
  length_ = static_cast<int16_t>(length);
}

uint8_t* ValueBuffer::allocate(size_t length) {
  checkLength(length);
  if (length > kInlineSize) {
    if (uint8_t* own = reusableBlock(length)) {
      length_ = static_cast<int16_t>(length);
      return own;
    }
  }
  freeHeap();
  length_ = static_cast<int16_t>(length);
  if (length <= kInlineSize) {
    data_ = inline_;
    return inline_;
  }
  uint8_t* block = newBlock(length);
  data_ = block;
  heapOwned_ = true;
  return block;
}

uint8_t* ValueBuffer::allocateZeroed(size_t length) {
  uint8_t* bytes = allocate(length);
  if (length != 0) std::memset(bytes, 0, length);
  return bytes;
}

void ValueBuffer::makeOwned() {
  if (borrowed()) copyFrom(data_, static_cast<size_t>(length_));
}

}  // namespace vek
