/*
 * Keeps table columns in vectors with one entry per row, so reading a row is a plain index, while
 * inserting or removing rows shifts the entries behind them. Float columns reuse the integer
 * storage, and text and memo columns the byte storage, differing at most in how they compare.
 * Positions are used unchecked, so callers must stay within the column. Bytes are copied in and
 * lent out; subview entries are counted references, which inserting, overwriting, removing and
 * destroying must keep balanced.
 */
#include "engine/core/array_handlers.h"

#include <cstring>
#include <iterator>

#include "engine/core/row_set.h"
#include "engine/core/view.h"

namespace vek {

std::unique_ptr<PropHandler> makeArrayHandler(char type) {
  switch (type) {
    case 'I':
      return std::make_unique<IntArrayHandler>();
    case 'F':
      return std::make_unique<FloatArrayHandler>();
    case 'D':
      return std::make_unique<DoubleArrayHandler>();
    case 'S':
      return std::make_unique<StringArrayHandler>();
    case 'B':
      return std::make_unique<BytesArrayHandler>();
    case 'M':
      return std::make_unique<MemoArrayHandler>();
    case 'V':
      return std::make_unique<SubviewArrayHandler>();
    default:
      return nullptr;
  }
}

// I and F

void IntArrayHandler::defaultValue(ValueBuffer& out) const {
  out.allocateZeroed(4);
}

void IntArrayHandler::getValue(RowIndex row, ValueBuffer& out) {
  out.set(values_[row]);
}

void IntArrayHandler::setValue(RowIndex row, const ValueBuffer& value) {
  values_[row] = value.get<int32_t>();
}

int IntArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareInts(values_[row], value.get<int32_t>());
}

void IntArrayHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  // A position equal to the current size appends.
  values_.insert(values_.begin() + position, static_cast<size_t>(count), value.get<int32_t>());
}

void IntArrayHandler::removeValues(RowIndex position, RowIndex count) {
  // position + count must not pass the end; a count of 0 removes nothing.
  values_.erase(values_.begin() + position, values_.begin() + position + count);
}

void FloatArrayHandler::defaultValue(ValueBuffer& out) const {
  out.allocateZeroed(4);
}

int FloatArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  float stored;
  // The stored integer is only a bit pattern, so it is copied into a float before comparing.
  // Integer order would be wrong for negatives: -2.0 (0xC0000000) would come after -1.0
  // (0xBF800000).
  std::memcpy(&stored, &values_[row], sizeof stored);
  return compareFloats(stored, value.get<float>());
}

// D

void DoubleArrayHandler::defaultValue(ValueBuffer& out) const {
  out.allocateZeroed(8);
}

void DoubleArrayHandler::getValue(RowIndex row, ValueBuffer& out) {
  out.set(values_[row]);
}

void DoubleArrayHandler::setValue(RowIndex row, const ValueBuffer& value) {
  values_[row] = value.get<double>();
}

int DoubleArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareDoubles(values_[row], value.get<double>());
}

void DoubleArrayHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  values_.insert(values_.begin() + position, static_cast<size_t>(count), value.get<double>());
}

void DoubleArrayHandler::removeValues(RowIndex position, RowIndex count) {
  values_.erase(values_.begin() + position, values_.begin() + position + count);
}

// B, M and S

void ByteBlocks::get(RowIndex row, ValueBuffer& out) const {
  const Block& block = blocks_[row];
  // An empty row owns no block, so there is nothing to lend and the buffer is cleared instead.
  if (block.length == 0) {
    out.clear();
  } else {
    out.borrow(block.data.get(), static_cast<size_t>(block.length));
  }
}

void ByteBlocks::set(RowIndex row, const ValueBuffer& value) {
  std::unique_ptr<uint8_t[]> data;
  if (!value.empty()) {
    // The copy is made before the row is touched, so running out of memory here leaves the old
    // value in place.
    data.reset(new uint8_t[static_cast<size_t>(value.length())]);
    std::memcpy(data.get(), value.data(), static_cast<size_t>(value.length()));
  }
  Block& block = blocks_[row];
  block.data = std::move(data);
  block.length = value.length();
}

void ByteBlocks::insert(RowIndex position, const ValueBuffer& value, RowIndex count) {
  // Moving the entries moves no bytes, so a value lent by one of these rows stays valid.
  std::vector<Block> fresh(static_cast<size_t>(count));
  // A Block owns its bytes and cannot be copied, so the usual insertion of count copies is not
  // possible; empty blocks are moved in and filled afterwards.
  blocks_.insert(blocks_.begin() + position, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  // Every new row gets a block of its own: inserting "abc" with count 3 makes three separate
  // 3-byte copies, so later changes to one row leave the others alone.
  for (RowIndex i = 0; i < count; ++i) set(position + i, value);
}

void ByteBlocks::remove(RowIndex position, RowIndex count) {
  blocks_.erase(blocks_.begin() + position, blocks_.begin() + position + count);
}

std::string_view ByteBlocks::bytes(RowIndex row) const {
  // An empty row gives a view with a null pointer and size 0, so readers must go by the size.
  const Block& block = blocks_[row];
  return std::string_view(reinterpret_cast<const char*>(block.data.get()),
                          static_cast<size_t>(block.length));
}

void BytesArrayHandler::defaultValue(ValueBuffer& out) const {
  out.clear();
}

void BytesArrayHandler::getValue(RowIndex row, ValueBuffer& out) {
  blocks_.get(row, out);
}

void BytesArrayHandler::setValue(RowIndex row, const ValueBuffer& value) {
  blocks_.set(row, value);
}

int BytesArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareBytes(blocks_.bytes(row), value.bytes());
}

void BytesArrayHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  blocks_.insert(position, value, count);
}

void BytesArrayHandler::removeValues(RowIndex position, RowIndex count) {
  blocks_.remove(position, count);
}

int StringArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  // Unlike the byte comparison, this one stops at a zero byte and ignores case: a stored "ab",
  // zero byte, "x" equals "AB", although all four bytes are stored and read back.
  return compareTexts(blocks_.bytes(row), value.bytes());
}

// V

SubviewArrayHandler::~SubviewArrayHandler() {
  // The entries are taken out before the first release, because a release may tear down a row set
  // and run further code, which must find nothing here to release again.
  std::vector<RowSet*> rowSets = std::move(rowSets_);
  rowSets_.clear();
  for (RowSet* rowSet : rowSets) {
    if (rowSet != nullptr) rowSet->release();
  }
}

void SubviewArrayHandler::defaultValue(ValueBuffer& out) const {
  setRowSetValue(out, nullptr);
}

void SubviewArrayHandler::getValue(RowIndex row, ValueBuffer& out) {
  setRowSetValue(out, rowSets_[row]);
}

void SubviewArrayHandler::setValue(RowIndex row, const ValueBuffer& value) {
  RowSet* old = rowSets_[row];
  RowSet* now = rowSetFromValue(value);
  // The row already names the new row set when the old one is released, so whatever that release
  // sets off does not find the old pointer here.
  rowSets_[row] = now;
  if (now != nullptr) now->addRef();
  if (old != nullptr) old->release();
}

int SubviewArrayHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareRowSets(rowSets_[row], rowSetFromValue(value));
}

void SubviewArrayHandler::insertValues(RowIndex position, const ValueBuffer& value,
                                       RowIndex count) {
  RowSet* rowSet = rowSetFromValue(value);
  // Inserting may fail for want of memory, so the references are added only afterwards; a failed
  // insert then leaves no count too high.
  rowSets_.insert(rowSets_.begin() + position, static_cast<size_t>(count), rowSet);
  if (rowSet != nullptr) {
    // One reference per new row, since each row later gives back its own: count 3 adds three.
    for (RowIndex i = 0; i < count; ++i) rowSet->addRef();
  }
}

void SubviewArrayHandler::removeValues(RowIndex position, RowIndex count) {
  // The entries leave first: a released row set may be torn down right away.
  std::vector<RowSet*> removed(rowSets_.begin() + position, rowSets_.begin() + position + count);
  // Erasing drops only the pointers; their references are given back in the loop below. Removing 2
  // rows at 1 from A, B, C, D leaves A, D and then releases B and C once each.
  rowSets_.erase(rowSets_.begin() + position, rowSets_.begin() + position + count);
  for (RowSet* rowSet : removed) {
    if (rowSet != nullptr) rowSet->release();
  }
}

}  // namespace vek
