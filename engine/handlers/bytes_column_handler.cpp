#include "engine/handlers/bytes_column_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/store/column.h"

namespace vek {

void BytesColumnHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  ColumnHandler::attach(owner, column, prop);
  sizes_.attach(owner, column, prop);
  offsets_.assign(1, 0);
}

Column& BytesColumnHandler::data() {
  return column().aux();
}

uint32_t BytesColumnHandler::offsetOf(int r) const {
  return offsets_[std::min(size_t(r), lastIndex())];
}

void BytesColumnHandler::columnsLoaded() {
  sizes_.columnsLoaded();
  const int rows = rowCount();
  const uint32_t present = data().size();
  offsets_.assign(size_t(rows) + 1, 0);
  uint32_t sum = 0;
  size_t last = 0;
  bool damaged = false;
  for (int i = 0; i < rows; ++i) {
    // A count is the low 16 bits as a signed number; a negative one is damage and counts as 0.
    const int32_t stored = sizes_.getInt(int16_t(i));
    const int16_t size = static_cast<int16_t>(stored);
    if (size > 0) {
      sum = std::min<uint32_t>(sum + uint32_t(size), present);
      last = size_t(i) + 1;
    }
    offsets_[size_t(i) + 1] = sum;
    damaged = damaged || stored != int32_t(offsets_[size_t(i) + 1] - offsets_[size_t(i)]);
  }
  offsets_.resize(last + 1);
  // Damaged counts are replaced by the lengths the rows are read with, so that the counts agree
  // with the bytes whatever changes later and a commit writes what this handler shows; otherwise
  // a row added after a count cut short would, once loaded again, lend its bytes to that row.
  if (!damaged) return;
  for (int i = 0; i < rows; ++i) {
    const int32_t length = int32_t(offsetOf(i + 1) - offsetOf(i));
    if (sizes_.getInt(int16_t(i)) != length) sizes_.setInt(int16_t(i), length);
  }
}

void BytesColumnHandler::getValue(int16_t row, ValueBuffer& out) {
  const uint32_t start = offsetOf(row);
  const uint32_t length = offsetOf(row + 1) - start;
  if (length == 0) {
    out.clear();
    return;
  }
  Column& bytes = data();
  RunIterator run(bytes, start, start + length);
  if (run.next() && uint32_t(run.length()) >= length) {
    out.borrow(run.data(), length);
    return;
  }
  readColumnBytes(bytes, start, out.allocate(length), length);
}

void BytesColumnHandler::setValue(int16_t row, const ValueBuffer& value) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  const uint32_t length = uint32_t(stored.length());
  const uint32_t start = offsetOf(row);
  const uint32_t next = offsetOf(row + 1);
  const int64_t delta = int64_t(start) + length - next;
  Column& bytes = data();
  if (delta > 0) {
    bytes.insertBytes(start, uint32_t(delta));
  } else if (delta < 0) {
    bytes.removeBytes(start, uint32_t(-delta));
  } else if (length == 0) {
    return;
  }
  writeColumnBytes(bytes, start, stored.data(), length);
  if (delta == 0) return;

  sizes_.setInt(row, int32_t(length));
  const size_t r = size_t(row);
  size_t upper = lastIndex();
  if (length > 0 && r >= lastIndex()) {
    offsets_.resize(r + 2, offsets_.back());
    upper = r + 1;
  }
  for (size_t k = r + 1; k <= upper; ++k) offsets_[k] = uint32_t(int64_t(offsets_[k]) + delta);
}

int BytesColumnHandler::compareValue(int16_t row, const ValueBuffer& value) {
  ValueBuffer stored;
  getValue(row, stored);
  return compareBytes(stored.bytes(), value.bytes());
}

void BytesColumnHandler::insertValues(int16_t position, const ValueBuffer& value, int16_t count) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  const uint32_t length = uint32_t(stored.length());
  const uint32_t start = offsetOf(position);
  const uint32_t total = length * uint32_t(count);
  if (total > 0) {
    Column& bytes = data();
    bytes.insertBytes(start, total);
    for (int16_t i = 0; i < count; ++i) {
      writeColumnBytes(bytes, start + uint32_t(i) * length, stored.data(), length);
    }
  }
  sizes_.insertInts(position, int32_t(length), count);

  const size_t r = size_t(position);
  if (length == 0 && r >= lastIndex()) return;
  if (r >= offsets_.size()) offsets_.resize(r + 1, offsets_.back());
  std::vector<uint32_t> starts(static_cast<size_t>(count));
  for (int16_t k = 0; k < count; ++k) starts[size_t(k)] = start + uint32_t(k) * length;
  offsets_.insert(offsets_.begin() + std::ptrdiff_t(r), starts.begin(), starts.end());
  for (size_t k = r + size_t(count); k < offsets_.size(); ++k) offsets_[k] += total;
}

void BytesColumnHandler::removeValues(int16_t position, int16_t count) {
  const uint32_t start = offsetOf(position);
  const uint32_t end = offsetOf(position + count);
  if (end > start) data().removeBytes(start, end - start);
  sizes_.removeValues(position, count);

  // The last entry, the end of the bytes, always stays.
  const size_t r = size_t(position);
  size_t m = size_t(count);
  if (r + m > lastIndex()) m = lastIndex() > r ? lastIndex() - r : 0;
  if (m > 0) {
    offsets_.erase(offsets_.begin() + std::ptrdiff_t(r), offsets_.begin() + std::ptrdiff_t(r + m));
  }
  for (size_t k = r; k < offsets_.size(); ++k) offsets_[k] -= end - start;
}

}  // namespace vek
