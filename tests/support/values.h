// Cell values for tests: a ValueBuffer holding given bytes, or the bytes of one scalar.
#pragma once

#include <string>

#include "engine/core/value_buffer.h"

namespace vek::test {

inline ValueBuffer bytesValue(const std::string& bytes) {
  ValueBuffer value;
  value.copyFrom(bytes);
  return value;
}

template <typename T>
ValueBuffer scalarValue(T v) {
  ValueBuffer value;
  value.set(v);
  return value;
}

}  // namespace vek::test
