#include "engine/handlers/string_column_handler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/store/column.h"

namespace vek {
namespace {

// The text of a value as an S column can hold it: up to its first zero byte.
std::string_view storableText(const ValueBuffer& value) {
  std::string_view text = value.bytes();
  return text.substr(0, text.find('\0'));
}

}  // namespace

uint32_t StringColumnHandler::scanTo(int r) {
  const size_t row = size_t(r);

  // Scan on from the last row start known (row 0 starts at 0), once up to the end of the Column;
  // every zero byte found starts the next row. Rows past the stored texts then cost nothing more
  // until the next change, however many of them are read.
  if (offsets_.empty()) offsets_.append(0);
  size_t n = offsets_.size() - 1;
  Column& col = column();
  if (scannedTo_ < col.size()) {
    uint32_t pos = std::max(offsets_[n], scannedTo_);
    for (RunIterator run(col, pos, col.size()); run.next();) {
      const uint8_t* data = run.data();
      const size_t length = size_t(run.length());
      for (size_t j = 0; j < length; ++j) {
        const void* zero = std::memchr(data + j, 0, length - j);
        if (zero == nullptr) break;
        j = size_t(static_cast<const uint8_t*>(zero) - data);
        ++n;
        offsets_.append(pos + uint32_t(j) + 1);
      }
      pos += uint32_t(length);
    }
    scannedTo_ = col.size();
  }
  if (row <= n) return offsets_[row];
  return col.size() + uint32_t(row - n);
}

void StringColumnHandler::ensureSize(uint32_t size) {
  scannedTo_ = 0;
  Column& col = column();
  if (col.size() < size) insertColumnBytes(col.size(), size - col.size(), true);
}

bool StringColumnHandler::textInPlace(int16_t row, std::string_view& text) {
  const uint32_t start = rowOffset(row);
  const uint32_t stop = rowOffset(row + 1) - 1;
  uint32_t length = stop > start ? stop - start : 0;
  length = std::min<uint32_t>(length, ValueBuffer::kMaxLength);
  Column& col = column();
  if (length == 0) {
    text = std::string_view();
    return true;
  }
  if (start >= col.size() || uint32_t(col.runLength(start)) < length) return false;
  text = std::string_view(reinterpret_cast<const char*>(col.readAddress(start)), length);
  return true;
}

void StringColumnHandler::getValue(int16_t row, ValueBuffer& out) {
  const uint32_t start = rowOffset(row);
  const uint32_t stop = rowOffset(row + 1) - 1;
  Column& col = column();
  // Only a damaged column holds a text longer than a value can be.
  uint32_t length = stop > start ? stop - start : 0;
  length = std::min<uint32_t>(length, ValueBuffer::kMaxLength);
  if (length == 0) {
    out.clear();
    return;
  }
  readColumnBytes(col, start, out.allocate(length), length);
}

void StringColumnHandler::setValue(int16_t row, const ValueBuffer& value) {
  ValueBuffer copy;
  const std::string_view text = storableText(stableValue(value, copy));
  const uint32_t length = uint32_t(text.size());
  const uint32_t start = rowOffset(row);
  const int64_t delta = int64_t(length) + 1 - (int64_t(rowOffset(row + 1)) - start);
  scannedTo_ = 0;
  Column& col = column();
  if (delta > 0) {
    ensureSize(start);
    insertColumnBytes(start, uint32_t(delta), false);
  } else if (delta < 0) {
    ensureSize(uint32_t(start - delta));
    col.removeBytes(start, uint32_t(-delta));
  } else if (length == 0) {
    return;
  }
  // The byte after the text is the row's old terminator, left in place by the size change; a row
  // past the stored texts has none and the column ends unterminated.
  writeColumnBytes(col, start, text.data(), length);
  if (delta != 0) offsets_.addFrom(size_t(row) + 1, uint32_t(delta));
}

int StringColumnHandler::compareValue(int16_t row, const ValueBuffer& value) {
  // Compared where it lies when it can be; the comparison reads nothing past the text.
  std::string_view text;
  if (textInPlace(row, text)) return compareTexts(text, value.bytes());
  ValueBuffer stored;
  getValue(row, stored);
  return compareTexts(stored.bytes(), value.bytes());
}

void StringColumnHandler::insertValues(int16_t position, const ValueBuffer& value, int16_t count) {
  ValueBuffer copy;
  const std::string_view text = storableText(stableValue(value, copy));
  const uint32_t length = uint32_t(text.size());
  const uint32_t start = rowOffset(position);
  Column& col = column();
  if (count <= 0 || (length == 0 && col.size() <= start)) return;
  scannedTo_ = 0;

  const uint32_t each = length + 1;
  const uint32_t total = each * uint32_t(count);
  ensureSize(start);
  insertColumnBytes(start, total, false);
  // The new bytes, text and zero count times, written run by run.
  uint32_t done = 0;
  for (RunIterator run(col, start, start + total); run.next();) {
    uint8_t* to = run.writableData();
    for (int16_t i = 0; i < run.length(); ++i, ++done) {
      const uint32_t at = done % each;
      to[i] = at < length ? uint8_t(text[at]) : 0;
    }
  }

  const size_t r = size_t(position);
  if (offsets_.size() >= r) {
    std::vector<uint32_t> starts(static_cast<size_t>(count));
    for (int16_t k = 0; k < count; ++k) starts[size_t(k)] = start + uint32_t(k) * each;
    offsets_.insert(r, starts.data(), starts.size());
    offsets_.addFrom(r + size_t(count), total);
  }
}

void StringColumnHandler::removeValues(int16_t position, int16_t count) {
  const uint32_t start = rowOffset(position);
  const uint32_t end = rowOffset(position + count);
  Column& col = column();
  if (col.size() <= start) return;
  scannedTo_ = 0;
  ensureSize(end);
  if (end != start) col.removeBytes(start, end - start);

  // The removed rows' starts leave the cache; when it does not reach past them it ends at r.
  const size_t r = size_t(position);
  size_t m = offsets_.size() > r ? std::min(size_t(count), offsets_.size() - r) : 0;
  offsets_.erase(r, m);
  offsets_.addFrom(r, uint32_t(0) - (end - start));
}

}  // namespace vek
