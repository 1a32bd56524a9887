/*
 * Expands each row of a view into the rows of the subview it holds. The constructor settles the
 * columns and a list of row pairs. getItem then looks up the pair and reads the cell from the
 * outer row or its subview, so values are fetched on each read.
 */
#include "engine/views/flatten_source.h"

namespace vek {
namespace {

constexpr uint8_t kOuter = 0;
constexpr uint8_t kInner = 1;

}  // namespace

FlattenSource::FlattenSource(const View& a, const Property& prop, bool keepEmpty)
    : a_(a), prop_(prop) {
  RowSet* first = a.rowCount() > 0 ? subviewAt(0) : nullptr;
  int16_t columns = a.propertyCount();
  for (int16_t i = 0; i < columns; ++i) {
    Property own(a.propertyAt(i));
    if (own.id() != prop.id()) {
      add(own, kOuter, own.id());
    } else if (first != nullptr) {
      addAll(View(first), kInner);
    }
  }

  RowIndex rows = a.rowCount();
  // Counting first lets checkedSourceRows refuse an oversized result before pairs_ takes memory:
  // subviews of 3, 0 and 2 rows give 5, or 6 with keepEmpty.
  long long total = 0;
  for (RowIndex i = 0; i < rows; ++i) {
    RowSet* sub = subviewAt(i);
    RowIndex count = sub != nullptr ? sub->rowCount() : 0;
    total += count > 0 ? count : (keepEmpty ? 1 : 0);
  }
  rows_ = checkedSourceRows(total, "a flattening");
  pairs_.reserve(static_cast<size_t>(rows_));
  for (RowIndex i = 0; i < rows; ++i) {
    RowSet* sub = subviewAt(i);
    RowIndex count = sub != nullptr ? sub->rowCount() : 0;
    if (count == 0 && keepEmpty) pairs_.push_back(Pair{i, -1});
    for (RowIndex j = 0; j < count; ++j) pairs_.push_back(Pair{i, j});
  }
}

RowSet* FlattenSource::subviewAt(int row) {
  if (prop_.type() != 'V') return nullptr;
  ValueBuffer value;
  if (!readSourceCell(a_.rowSet(), row, prop_.id(), value)) return nullptr;
  return rowSetFromValue(value);
}

bool FlattenSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  const Pair& pair = pairs_[row];
  if (inputOf(column) == kOuter)
    return readSourceCell(a_.rowSet(), pair.row, readIdOf(column), out);
  if (pair.subRow < 0) return false;
  RowSet* sub = subviewAt(pair.row);
  // The subview may have shrunk or gone since construction; either way the result is false.
  return sub != nullptr && readSourceCell(sub, pair.subRow, readIdOf(column), out);
}

}  // namespace vek
