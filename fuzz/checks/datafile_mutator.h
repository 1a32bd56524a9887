// A mutation the datafile fuzz targets add to libFuzzer's own: one number after the description
// (a row count, a column size) becomes a great row count (2^24, 2^30, 2^31 - 1 or a neighbour),
// so that inputs claiming far more rows than they hold are tried often, not only when random
// changes happen to make one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vek::fuzz {

// Rewrites data (size bytes, room for maxSize) in place; returns the new size, or 0 when the input
// has no number to change or no room for it. seed chooses the number and the count.
size_t mutateRowCount(uint8_t* data, size_t size, size_t maxSize, uint32_t seed);

}  // namespace vek::fuzz
