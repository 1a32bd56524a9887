#include "fuzz/checks/datafile_mutator.h"

#include <cstring>
#include <vector>

#include "engine/store/datafile_format.h"

namespace vek::fuzz {
namespace {

constexpr uint32_t kCounts[] = {
    uint32_t{1} << 24,       (uint32_t{1} << 24) + 1, uint32_t{1} << 30,
    (uint32_t{1} << 30) - 1, uint32_t{0x7FFFFFFF},
};
// The numbers after the description among which one is changed.
constexpr size_t kNumbers = 64;

// The end of the number starting at pos (just past its last byte), or size when it runs out.
size_t numberEnd(const uint8_t* data, size_t size, size_t pos) {
  while (pos < size && (data[pos] & 0x80) == 0) ++pos;
  return pos < size ? pos + 1 : size;
}

// The value of the number at [pos, end), without its top bits.
uint64_t numberValue(const uint8_t* data, size_t pos, size_t end) {
  uint64_t value = 0;
  for (; pos < end; ++pos) value = (value << 7) | (data[pos] & 0x7F);
  return value;
}

}  // namespace

size_t mutateRowCount(uint8_t* data, size_t size, size_t maxSize, uint32_t seed) {
  if (size < datafile::kHeaderSize + 2) return 0;
  uint32_t structure = 0;
  for (int i = 0; i < 4; ++i) structure |= uint32_t(data[4 + i]) << (8 * i);
  size_t pos = structure == 0 ? datafile::kHeaderSize : structure;
  // The continuation list ends with 0; the description's length and bytes follow.
  for (size_t listed = 0; pos < size && listed < 16; ++listed) {
    const size_t end = numberEnd(data, size, pos);
    const uint64_t value = numberValue(data, pos, end);
    pos = end;
    if (value == 0) break;
  }
  if (pos >= size) return 0;
  const size_t lengthEnd = numberEnd(data, size, pos);
  pos = lengthEnd + size_t(numberValue(data, pos, lengthEnd));

  std::vector<size_t> starts;
  for (; pos < size && starts.size() < kNumbers; pos = numberEnd(data, size, pos)) {
    starts.push_back(pos);
  }
  if (starts.empty()) return 0;
  const size_t start = starts[seed % starts.size()];
  const size_t end = numberEnd(data, size, start);
  uint8_t number[datafile::kMaxNumberBytes];
  const size_t length =
      size_t(datafile::encodeNumber(kCounts[(seed / kNumbers) % std::size(kCounts)], number));
  const size_t newSize = size - (end - start) + length;
  if (newSize > maxSize) return 0;
  std::memmove(data + start + length, data + end, size - end);
  std::memcpy(data + start, number, length);
  return newSize;
}

}  // namespace vek::fuzz
