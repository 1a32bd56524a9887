// The width of row numbers: one named type for every row index and row count, so that a reader
// sees what a number is. Property ids and column indices stay int16_t.
#pragma once

#include <cstdint>

namespace vek {

using RowIndex = int32_t;

// No row set holds more rows than this (2^31 - 1).
constexpr RowIndex kMaxRowCount = INT32_MAX;

// Returns count as a row count, or throws EngineError when it is negative or past kMaxRowCount.
// Takes 64 bits so that a total computed from two row counts is refused, never wrapped.
RowIndex checkedRowCount(int64_t count);

}  // namespace vek
