// The raw value of one cell, passed between row sets and handlers. Values up to 16 bytes live in
// the buffer itself; longer ones in a heap block it owns; or the buffer borrows bytes that another
// object (usually a handler) holds, which stay valid only until that object changes. A heap block
// outlives the value it was made for and serves the next long value that fits, so that a buffer
// read into again and again (a sort key, a scan) allocates only for its longest values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vek {

class ValueBuffer {
 public:
  static constexpr size_t kInlineSize = 16;
  // The length is signed 32-bit: longer values are refused with EngineError, buffer unchanged.
  static constexpr size_t kMaxLength = INT32_MAX;

  ValueBuffer() = default;
  // A copy of a buffer that owns its bytes (inline or on the heap) copies them; a copy of a
  // borrowing buffer borrows the same bytes.
  ValueBuffer(const ValueBuffer& other);
  ValueBuffer& operator=(const ValueBuffer& other);
  ValueBuffer(ValueBuffer&& other) noexcept;
  ValueBuffer& operator=(ValueBuffer&& other) noexcept;
  ~ValueBuffer() { delete[] block_; }

  const uint8_t* data() const { return data_; }
  int32_t length() const { return length_; }
  bool heapOwned() const { return heapOwned_; }
  bool empty() const { return length_ == 0; }
  // True when the bytes belong to someone else.
  bool borrowed() const { return data_ != nullptr && !heapOwned_ && data_ != inline_; }
  std::string_view bytes() const {
    return std::string_view(reinterpret_cast<const char*>(data_), static_cast<size_t>(length_));
  }

  // Empty: no data, length 0.
  void clear();
  // Refers to length bytes at data without copying them.
  void borrow(const void* data, size_t length);
  // Copies length bytes: inline up to 16 bytes, else into the buffer's heap block.
  void copyFrom(const void* data, size_t length);
  void copyFrom(std::string_view bytes) { copyFrom(bytes.data(), bytes.size()); }
  // Room for length bytes, inline or on the heap as copyFrom; the contents are undefined.
  uint8_t* allocate(size_t length) {
    if (length <= kInlineSize) {
      heapOwned_ = false;
      data_ = inline_;
      length_ = static_cast<int32_t>(length);
      return inline_;
    }
    if (block_ != nullptr && length <= capacity_ && length <= kMaxLength) {
      heapOwned_ = true;
      data_ = block_;
      length_ = static_cast<int32_t>(length);
      return block_;
    }
    return allocateBlock(length);
  }
  uint8_t* allocateZeroed(size_t length);
  // Copies borrowed bytes into the buffer's own storage; a buffer that owns its bytes stays as it
  // is.
  void makeOwned();

  // The first sizeof(T) bytes as a T. A shorter value is zero-extended: nothing past length is
  // read.
  template <typename T>
  T get() const {
    uint8_t raw[sizeof(T)] = {};
    size_t n = static_cast<size_t>(length_) < sizeof(T) ? static_cast<size_t>(length_) : sizeof(T);
    if (n != 0) std::memcpy(raw, data_, n);
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
  // Makes the buffer hold exactly the bytes of value.
  template <typename T>
  void set(const T& value) {
    static_assert(sizeof(T) <= kInlineSize);
    heapOwned_ = false;
    std::memcpy(inline_, &value, sizeof(T));
    data_ = inline_;
    length_ = static_cast<int32_t>(sizeof(T));
  }

 private:
  static void checkLength(size_t length);
  // Makes the heap block hold at least length bytes; its old contents are lost.
  uint8_t* blockFor(size_t length);
  // allocate for a value that needs a new heap block (or is too long: EngineError).
  uint8_t* allocateBlock(size_t length);

  const uint8_t* data_ = nullptr;
  // The heap block, in use for the value when heapOwned_, else kept for the next long value.
  uint8_t* block_ = nullptr;
  int32_t length_ = 0;
  uint32_t capacity_ = 0;
  bool heapOwned_ = false;
  alignas(8) uint8_t inline_[kInlineSize];
};

}  // namespace vek
