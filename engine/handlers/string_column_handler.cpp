#include "engine/handlers/string_column_handler.h"

#include <algorithm>
#include <cstring>

#include "engine/io/column.h"

namespace vek {
namespace {

// The text of a value as an S column can hold it: up to its first zero byte.
std::string_view storableText(const ValueBuffer& value) {
  std::string_view text = value.bytes();
  return text.substr(0, text.find('\0'));
}

}  // namespace

uint64_t StringColumnHandler::scanTo(RowIndex r) {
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
  return uint64_t{col.size()} + (row - n);
}

RowIndex StringColumnHandler::rowsWithValues(RowIndex rows) {
  const uint32_t size = column().size();
  if (size == 0 || rows <= 0) return 0;
  scanTo(rows);
  // Every zero byte ends a text; bytes after the last one are one more, unterminated.
  const size_t ended = offsets_.size() - 1;
  const uint64_t stored = ended + (offsets_[ended] < size ? 1 : 0);
  return RowIndex(std::min<uint64_t>(stored, uint64_t(rows)));
}

void StringColumnHandler::ensureSize(uint32_t size) {
  scannedTo_ = 0;
  Column& col = column();
  if (col.size() < size) insertColumnBytes(col.size(), size - col.size(), true);
}

uint32_t StringColumnHandler::textOf(RowIndex row, uint32_t& length) {
  // A row with text starts inside the Column: only rows past the stored texts lie beyond it, and
  // they are empty.
  const uint64_t start = rowOffset(row);
  const uint64_t stop = rowOffset(row + 1) - 1;
  // Only a damaged column holds a text longer than a value can be.
  length = uint32_t(std::min<uint64_t>(stop > start ? stop - start : 0, ValueBuffer::kMaxLength));
  return length == 0 ? 0 : uint32_t(start);
}

bool StringColumnHandler::textInPlace(RowIndex row, std::string_view& text) {
  uint32_t length = 0;
  const uint32_t start = textOf(row, length);
  Column& col = column();
  if (length == 0) {
    text = std::string_view();
    return true;
  }
  if (start >= col.size() || uint32_t(col.runLength(start)) < length) return false;
  text = std::string_view(reinterpret_cast<const char*>(col.readAddress(start)), length);
  return true;
}

void StringColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
  uint32_t length = 0;
  const uint32_t start = textOf(row, length);
  if (length == 0) {
    out.clear();
    return;
  }
  readColumnBytes(column(), start, out.allocate(length), length);
}

uint64_t StringColumnHandler::sizeAfterSet(RowIndex row, std::string_view text) {
  const uint64_t start = rowOffset(row);
  const int64_t delta = int64_t(text.size()) + 1 - int64_t(rowOffset(row + 1) - start);
  const uint64_t size = column().size();
  // Growing, the Column first reaches the row's start; shrinking, the end of its old text.
  if (delta > 0) return std::max(size, start) + uint64_t(delta);
  return std::max(size, uint64_t(int64_t(start) - delta));
}

uint64_t StringColumnHandler::sizeAfterInsert(RowIndex row, std::string_view text, RowIndex count) {
  const uint64_t start = rowOffset(row);
  const uint64_t size = column().size();
  if (count <= 0 || (text.empty() && size <= start)) return size;
  return std::max(size, start) + (uint64_t(text.size()) + 1) * uint64_t(count);
}

void StringColumnHandler::checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) {
  const std::string_view text = storableText(value);
  checkColumnSize(count == 0 ? sizeAfterSet(row, text) : sizeAfterInsert(row, text, count));
}

void StringColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  ValueBuffer copy;
  const std::string_view text = storableText(stableValue(value, copy));
  checkColumnSize(sizeAfterSet(row, text));
  // Within the Column's limit from here on: every offset below fits 32 bits.
  const uint32_t length = uint32_t(text.size());
  const uint32_t start = uint32_t(rowOffset(row));
  const int64_t delta = int64_t(length) + 1 - int64_t(rowOffset(row + 1) - start);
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

int StringColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  // Compared where it lies when it can be; the comparison reads nothing past the text.
  std::string_view text;
  if (textInPlace(row, text)) return compareTexts(text, value.bytes());
  ValueBuffer stored;
  getValue(row, stored);
  return compareTexts(stored.bytes(), value.bytes());
}

void StringColumnHandler::insertValues(RowIndex position, const ValueBuffer& value,
                                       RowIndex count) {
  ValueBuffer copy;
  const std::string_view text = storableText(stableValue(value, copy));
  const uint64_t first = rowOffset(position);
  Column& col = column();
  if (count <= 0 || (text.empty() && col.size() <= first)) return;
  checkColumnSize(sizeAfterInsert(position, text, count));
  const uint32_t length = uint32_t(text.size());
  const uint32_t start = uint32_t(first);
  scannedTo_ = 0;

  const uint32_t each = length + 1;
  const uint32_t total = each * uint32_t(count);
  ensureSize(start);
  insertColumnBytes(start, total, false);
  // The new bytes, text and zero count times, written run by run in pieces that end at a run's
  // end or after a zero. at: the place in the text (or its zero) where the next piece starts.
  uint32_t at = 0;
  for (RunIterator run(col, start, start + total); run.next();) {
    uint8_t* to = run.writableData();
    for (uint32_t left = uint32_t(run.length()); left > 0;) {
      const uint32_t piece = std::min(left, each - at);
      const uint32_t fromText = at < length ? std::min(piece, length - at) : 0;
      if (fromText > 0) std::memcpy(to, text.data() + at, fromText);
      if (fromText < piece) to[fromText] = 0;
      to += piece;
      left -= piece;
      at = at + piece == each ? 0 : at + piece;
    }
  }

  const size_t r = size_t(position);
  if (offsets_.size() >= r) {
    offsets_.insertSpaced(r, start, each, size_t(count));
    offsets_.addFrom(r + size_t(count), total);
  }
}

void StringColumnHandler::removeValues(RowIndex position, RowIndex count) {
  const uint64_t first = rowOffset(position);
  Column& col = column();
  if (col.size() <= first) return;
  const uint32_t start = uint32_t(first);
  // Rows past the stored texts hold no bytes: an end beyond the Column removes up to its end, as
  // the zero bytes that stand for them would be removed again at once.
  const uint32_t end = uint32_t(std::min<uint64_t>(rowOffset(position + count), col.size()));
  scannedTo_ = 0;
  if (end != start) col.removeBytes(start, end - start);

  // The removed rows' starts leave the cache; when it does not reach past them it ends at r.
  const size_t r = size_t(position);
  size_t m = offsets_.size() > r ? std::min(size_t(count), offsets_.size() - r) : 0;
  offsets_.erase(r, m);
  offsets_.addFrom(r, uint32_t(0) - (end - start));
}

StringColumnHandler::TextReader::TextReader(StringColumnHandler& handler)
    : handler_(handler), column_(handler.column()) {
  // An empty Column has nothing to read and stays as it is.
  if (column_.size() > 0) column_.ensureLoaded();
}

std::string_view StringColumnHandler::TextReader::next() {
  const uint32_t size = column_.size();
  const auto row = size_t(row_++);
  if (position_ >= size) return {};
  const OffsetCache& starts = handler_.offsets_;
  if (row + 1 < starts.size() && handler_.cachedAll()) {
    // The next row's start follows this text's zero byte.
    const uint32_t end = starts[row + 1] - 1;
    if (end - position_ < uint32_t(column_.runLength(position_))) {
      const auto* text = reinterpret_cast<const char*>(column_.readAddress(position_));
      const uint32_t length = end - position_;
      position_ = end + 1;
      return std::string_view(text, std::min<size_t>(length, ValueBuffer::kMaxLength));
    }
  }
  // Most texts end in the run they start in; one that crosses into the next run (a chunk
  // boundary or the gap) is gathered run by run.
  copy_.clear();
  bool copied = false;
  while (position_ < size) {
    const auto* run = reinterpret_cast<const char*>(column_.readAddress(position_));
    const auto length = uint32_t(column_.runLength(position_));
    const void* zero = std::memchr(run, 0, length);
    const uint32_t taken =
        zero != nullptr ? uint32_t(static_cast<const char*>(zero) - run) : length;
    position_ += taken + (zero != nullptr ? 1 : 0);
    if (zero != nullptr && !copied) {
      return std::string_view(run, std::min<size_t>(taken, ValueBuffer::kMaxLength));
    }
    copy_.append(run, taken);
    copied = true;
    if (zero != nullptr) break;
  }
  return std::string_view(copy_).substr(0, ValueBuffer::kMaxLength);
}

void StringColumnHandler::TextReader::skip(RowIndex rows) {
  const uint32_t size = column_.size();
  auto remaining = static_cast<uint64_t>(std::max<RowIndex>(rows, 0));
  const OffsetCache& starts = handler_.offsets_;
  if (remaining > 0 && handler_.cachedAll()) {
    // Rows past the last start the cache holds lie past the stored texts.
    const uint64_t to = uint64_t(row_) + remaining;
    position_ = to < starts.size() ? starts[size_t(to)] : size;
    row_ = RowIndex(to);
    return;
  }
  row_ += RowIndex(remaining);
  // Many rows: each run's zero bytes counted at once, until the run where the last row passed over
  // ends; a few rows: their ends found one by one.
  constexpr uint64_t kCountFrom = 16;
  while (remaining > 0 && position_ < size) {
    const uint8_t* run = column_.readAddress(position_);
    const auto length = uint32_t(column_.runLength(position_));
    if (remaining > kCountFrom) {
      const auto zeros = uint64_t(std::count(run, run + length, uint8_t{0}));
      if (zeros < remaining) {
        remaining -= zeros;
        position_ += length;
        continue;
      }
    }
    uint32_t passed = length;
    for (const uint8_t* at = run; remaining > 0;) {
      const void* zero = std::memchr(at, 0, size_t(run + length - at));
      if (zero == nullptr) {
        passed = length;
        break;
      }
      at = static_cast<const uint8_t*>(zero) + 1;
      --remaining;
      passed = uint32_t(at - run);
    }
    position_ += passed;
  }
}

namespace {

// The bytes of one piece of the row start finder: a few hundred kilobytes, so that a column of
// many megabytes gives every thread several.
constexpr uint32_t kPieceBytes = uint32_t{1} << 18;

}  // namespace

StringColumnHandler::RowStartFinder::RowStartFinder(StringColumnHandler& handler)
    : handler_(handler), column_(handler.column()) {
  const uint32_t size = column_.size();
  if (size > 0) column_.ensureLoaded();
  pieceCount_ = (uint64_t{size} + kPieceBytes - 1) / kPieceBytes;
  found_.resize(pieceCount_);
}

void StringColumnHandler::RowStartFinder::find(size_t piece) {
  const auto begin = uint32_t(piece * kPieceBytes);
  const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t{begin} + kPieceBytes, column_.size()));
  std::vector<uint32_t>& starts = found_[piece];
  for (RunIterator run(column_, begin, end); run.next();) {
    const uint8_t* data = run.data();
    const auto length = size_t(run.length());
    for (const uint8_t* at = data;;) {
      const void* zero = std::memchr(at, 0, size_t(data + length - at));
      if (zero == nullptr) break;
      at = static_cast<const uint8_t*>(zero) + 1;
      starts.push_back(run.offset() + uint32_t(at - data));
    }
  }
}

void StringColumnHandler::RowStartFinder::finish() {
  size_t total = 1;
  for (const std::vector<uint32_t>& starts : found_) total += starts.size();
  std::vector<uint32_t> all;
  all.reserve(total);
  all.push_back(0);
  for (std::vector<uint32_t>& starts : found_) {
    all.insert(all.end(), starts.begin(), starts.end());
    starts = {};
  }
  handler_.offsets_.assign(std::move(all));
  handler_.scannedTo_ = column_.size();
}

}  // namespace vek
