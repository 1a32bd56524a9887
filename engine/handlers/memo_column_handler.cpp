#include "engine/handlers/memo_column_handler.h"

#include <algorithm>
#include <iterator>

namespace vek {

void MemoColumnHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  ColumnHandler::attach(owner, column, prop);
  sizes_.attach(owner, column, prop);
  positions_.attach(owner, column, prop);
  positions_.useAuxColumn();
}

void MemoColumnHandler::columnsLoaded() {
  sizes_.columnsLoaded();
  positions_.columnsLoaded();
  memos_.resize(size_t(rowCount()));
}

void MemoColumnHandler::toNativeOrder() {
  sizes_.toNativeOrder();
  positions_.toNativeOrder();
}

int32_t MemoColumnHandler::memoSize(int16_t row) {
  const int32_t size = sizes_.getInt(row);
  return size < 0 || size > int32_t(ValueBuffer::kMaxLength) ? 0 : size;
}

Column* MemoColumnHandler::memoColumn(int16_t row, bool create) {
  const size_t r = size_t(row);
  if (r >= memos_.size()) memos_.resize(r + 1);
  if (memos_[r]) return memos_[r].get();
  const int32_t size = memoSize(row);
  if (!create && size == 0) return nullptr;
  auto memo = std::make_unique<Column>(column().file());
  memo->resetStored(uint32_t(size), memoPosition(row));
  memos_[r] = std::move(memo);
  return memos_[r].get();
}

void MemoColumnHandler::setMemoPosition(int16_t row, uint32_t position) {
  positions_.setInt(row, static_cast<int32_t>(position));
}

void MemoColumnHandler::getValue(int16_t row, ValueBuffer& out) {
  const uint32_t size = uint32_t(memoSize(row));
  Column* memo = size == 0 ? nullptr : memoColumn(row, false);
  const uint32_t length = memo != nullptr ? std::min(size, memo->size()) : 0;
  if (length == 0) {
    out.clear();
    return;
  }
  RunIterator run(*memo, 0, length);
  if (run.next() && uint32_t(run.length()) >= length) {
    out.borrow(run.data(), length);
    return;
  }
  readColumnBytes(*memo, 0, out.allocate(length), length);
}

void MemoColumnHandler::setValue(int16_t row, const ValueBuffer& value) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  const int32_t old = sizes_.getInt(row);
  const int32_t length = stored.length();
  if (length == 0 && old == 0) return;
  Column* memo = memoColumn(row, true);
  memo->resetUnstored(uint32_t(length));
  writeColumnBytes(*memo, 0, stored.data(), uint32_t(length));
  if (length != old) {
    sizes_.setInt(row, length);
    positions_.setInt(row, 0);
  }
}

int MemoColumnHandler::compareValue(int16_t row, const ValueBuffer& value) {
  ValueBuffer stored;
  getValue(row, stored);
  return compareBytes(stored.bytes(), value.bytes());
}

void MemoColumnHandler::insertValues(int16_t position, const ValueBuffer& value, int16_t count) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  sizes_.insertInts(position, 0, count);
  positions_.insertInts(position, 0, count);
  const size_t r = size_t(position);
  if (memos_.size() < r) memos_.resize(r);
  std::vector<std::unique_ptr<Column>> fresh(static_cast<size_t>(count));
  memos_.insert(memos_.begin() + std::ptrdiff_t(r), std::make_move_iterator(fresh.begin()),
                std::make_move_iterator(fresh.end()));
  for (int16_t i = 0; i < count; ++i) setValue(int16_t(position + i), stored);
}

void MemoColumnHandler::removeValues(int16_t position, int16_t count) {
  sizes_.removeValues(position, count);
  positions_.removeValues(position, count);
  const size_t r = size_t(position);
  if (r >= memos_.size()) return;
  const size_t end = std::min(memos_.size(), r + size_t(count));
  memos_.erase(memos_.begin() + std::ptrdiff_t(r), memos_.begin() + std::ptrdiff_t(end));
}

}  // namespace vek
