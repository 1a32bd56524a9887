// Helpers for the row set operations that read a value from one handler and then change a handler,
// possibly the same one: the value must not depend on what the change frees or moves.
#pragma once

#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"

namespace vek {

// Keeps a row set alive for a scope, when something already counts references to it (a row set
// that nobody counts yet is not ours to delete).
class KeepAlive {
 public:
  explicit KeepAlive(RowSet* rowSet)
      : rowSet_(rowSet != nullptr && rowSet->refCount() > 0 ? rowSet : nullptr) {
    if (rowSet_ != nullptr) rowSet_->addRef();
  }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;
  ~KeepAlive() {
    if (rowSet_ != nullptr) rowSet_->release();
  }

 private:
  RowSet* rowSet_;
};

// A value read out of a handler that stays valid while handlers change: lent bytes are copied
// into the buffer's own storage, and the row set named by a subview value is kept alive by a
// reference of its own until the value goes away.
class HeldValue {
 public:
  HeldValue() = default;
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;
  ~HeldValue() {
    if (held_ != nullptr) held_->release();
  }

  ValueBuffer& buffer() { return buffer_; }
  // Call once the buffer holds a value of the property.
  void hold(int16_t propId);

 private:
  ValueBuffer buffer_;
  RowSet* held_ = nullptr;
};

}  // namespace vek
