#include "engine/handlers/bytes_column_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/io/column.h"

namespace vek {

void BytesColumnHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  ColumnHandler::attach(owner, column, prop);
  sizes_.attach(owner, column, prop);
  offsets_.assign(1, 0);
}

Column& BytesColumnHandler::data() {
  return column().aux();
}

uint32_t BytesColumnHandler::offsetOf(RowIndex r) const {
  return offsets_[std::min(size_t(r), lastIndex())];
}

RowIndex BytesColumnHandler::rowsWithValues(RowIndex rows) {
  if (sizes_.widthBits() == 0) return 0;
  return RowIndex(std::min(lastIndex(), size_t(std::max<RowIndex>(rows, 0))));
}

void BytesColumnHandler::columnsLoaded() {
  sizes_.columnsLoaded();
  offsets_.assign(1, 0);
  // All counts zero: every row is empty, however many there are.
  if (sizes_.widthBits() == 0) return;
  const RowIndex rows = rowCount();
  const uint64_t present = data().size();
  uint32_t sum = 0;
  bool damaged = false;
  for (RowIndex i = 0; i < rows; ++i) {
    const int32_t stored = sizes_.getInt(i);
    if (stored > 0) {
      // The entries go up to the row after the last non-empty one, so that trailing empty rows
      // cost nothing.
      offsets_.resize(size_t(i) + 1, sum);
      sum = uint32_t(std::min(uint64_t{sum} + uint64_t(stored), present));
      offsets_.push_back(sum);
    }
    damaged = damaged || stored != int32_t(offsetOf(i + 1) - offsetOf(i));
  }
  // Damaged counts are replaced by the lengths the rows are read with, so that the counts agree
  // with the bytes whatever changes later and a commit writes what this handler shows; otherwise
  // a row added after a count cut short would, once loaded again, lend its bytes to that row.
  if (!damaged) return;
  for (RowIndex i = 0; i < rows; ++i) {
    const int32_t length = int32_t(offsetOf(i + 1) - offsetOf(i));
    if (sizes_.getInt(i) != length) sizes_.setInt(i, length);
  }
}

void BytesColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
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

void BytesColumnHandler::checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) {
  const uint64_t length = uint64_t(value.length());
  const uint64_t replaced = count == 0 ? offsetOf(row + 1) - offsetOf(row) : 0;
  const uint64_t copies = count == 0 ? 1 : uint64_t(count);
  checkColumnSize(uint64_t{data().size()} - replaced + length * copies);
  sizes_.checkRoomForInt(value.length(), count);
}

void BytesColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  checkRoom(row, stored, 0);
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

void BytesColumnHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  // The row set counts the new rows already: the counts need room at the present row count.
  checkColumnSize(uint64_t{data().size()} + uint64_t(stored.length()) * uint64_t(count));
  sizes_.checkRoomForInt(stored.length(), 0);
  const uint32_t length = uint32_t(stored.length());
  const uint32_t start = offsetOf(position);
  const uint32_t total = length * uint32_t(count);
  if (total > 0) {
    Column& bytes = data();
    bytes.insertBytes(start, total);
    for (RowIndex i = 0; i < count; ++i) {
      writeColumnBytes(bytes, start + uint32_t(i) * length, stored.data(), length);
    }
  }
  sizes_.insertInts(position, int32_t(length), count);

  const size_t r = size_t(position);
  if (length == 0 && r >= lastIndex()) return;
  if (r >= offsets_.size()) offsets_.resize(r + 1, offsets_.back());
  std::vector<uint32_t> starts(static_cast<size_t>(count));
  for (RowIndex k = 0; k < count; ++k) starts[size_t(k)] = start + uint32_t(k) * length;
  offsets_.insert(offsets_.begin() + std::ptrdiff_t(r), starts.begin(), starts.end());
  for (size_t k = r + size_t(count); k < offsets_.size(); ++k) offsets_[k] += total;
}

void BytesColumnHandler::removeValues(RowIndex position, RowIndex count) {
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
