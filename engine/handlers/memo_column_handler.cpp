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
  // Only ever shortened: entries past the last row go, while a shorter list is valid because a
  // missing entry just means no memo Column was made yet.
  if (memos_.size() > size_t(rowCount())) memos_.resize(size_t(rowCount()));
}

void MemoColumnHandler::toNativeOrder() {
  sizes_.toNativeOrder();
  positions_.toNativeOrder();
}

int32_t MemoColumnHandler::memoSize(RowIndex row) {
  const int32_t size = sizes_.getInt(row);
  return size < 0 ? 0 : size;
}

Column* MemoColumnHandler::memoColumn(RowIndex row, bool create) {
  const size_t r = size_t(row);
  if (r < memos_.size() && memos_[r]) return memos_[r].get();
  const int32_t size = memoSize(row);
  if (!create && size == 0) return nullptr;
  if (r >= memos_.size()) memos_.resize(r + 1);
  auto memo = std::make_unique<Column>(column().file());
  memo->resetStored(uint32_t(size), memoPosition(row));
  memos_[r] = std::move(memo);
  return memos_[r].get();
}

void MemoColumnHandler::setMemoPosition(RowIndex row, uint32_t position) {
  positions_.setInt(row, static_cast<int32_t>(position));
}

void MemoColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
  const uint32_t size = uint32_t(memoSize(row));
  Column* memo = size == 0 ? nullptr : memoColumn(row, false);
  // The smaller of the recorded count and the Column's own size, so that the read cannot run past
  // the bytes the Column has.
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

void MemoColumnHandler::checkRoom(RowIndex, const ValueBuffer& value, RowIndex count) {
  sizes_.checkRoomForInt(value.length(), count);
  positions_.checkRoomForInt(0, count);
}

void MemoColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  // Read raw, not through memoSize: with a damaged count of -5, storing an empty value must not
  // return early, so that the count is rewritten as 0.
  const int32_t old = sizes_.getInt(row);
  const int32_t length = stored.length();
  if (length == 0 && old == 0) return;
  sizes_.checkRoomForInt(length, 0);
  Column* memo = memoColumn(row, true);
  memo->resetUnstored(uint32_t(length));
  writeColumnBytes(*memo, 0, stored.data(), uint32_t(length));
  if (length != old) {
    sizes_.setInt(row, length);
    positions_.setInt(row, 0);
  }
}

void MemoColumnHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  ValueBuffer copy;
  const ValueBuffer& stored = stableValue(value, copy);
  // The row set counts the new rows already; both counts are checked before either changes.
  checkRoom(position, stored, 0);
  // New rows start with count 0 and position 0, so an empty value needs nothing more and setValue
  // below finds no old bytes to load.
  sizes_.insertInts(position, 0, count);
  positions_.insertInts(position, 0, count);
  const size_t r = size_t(position);
  // With 3 entries, inserting 2 rows at 1 moves entries 1 and 2 to 3 and 4; inserting at 3 or
  // later moves none.
  if (r < memos_.size()) {
    std::vector<std::unique_ptr<Column>> fresh(static_cast<size_t>(count));
    memos_.insert(memos_.begin() + std::ptrdiff_t(r), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
  }
  if (stored.empty()) return;
  for (RowIndex i = 0; i < count; ++i) setValue(position + i, stored);
}

void MemoColumnHandler::removeValues(RowIndex position, RowIndex count) {
  sizes_.removeValues(position, count);
  positions_.removeValues(position, count);
  const size_t r = size_t(position);
  if (r >= memos_.size()) return;
  // Cut to the entries that exist: with 5 entries, removing 4 rows from 3 erases entries 3 and 4
  // only.
  const size_t end = std::min(memos_.size(), r + size_t(count));
  memos_.erase(memos_.begin() + std::ptrdiff_t(r), memos_.begin() + std::ptrdiff_t(end));
}

bool hasNoMemos(PropHandler& handler) {
  // A handler of another type gives false, so false does not prove that there are memos.
  auto* memos = dynamic_cast<MemoColumnHandler*>(&handler);
  return memos != nullptr && memos->allEmpty();
}

}  // namespace vek
