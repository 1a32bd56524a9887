#include "engine/handlers/subview_column_handler.h"

#include "engine/core/held_value.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "engine/handlers/column_owner.h"
#include "engine/io/column.h"

namespace vek {

RowSet* SubviewColumnHandler::nestedRowSet(RowIndex row) {
  return node()->existingNestedTable(columnIndex(), row);
}

RowIndex SubviewColumnHandler::cellCount() {
  return RowIndex(column().size() / ColumnOwner::kCellSize);
}

void SubviewColumnHandler::toNativeOrder() {
  node()->nestedToNativeOrder(columnIndex());
}

void SubviewColumnHandler::defaultValue(ValueBuffer& out) const {
  setRowSetValue(out, nullptr);
}

void SubviewColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
  setRowSetValue(out, node()->nestedTable(columnIndex(), row));
}

void SubviewColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  RowSet* source = rowSetFromValue(value);
  // Also covers no view given to a row without a nested table, as both sides are then null.
  if (source == nestedRowSet(row)) return;
  node()->assignChild(columnIndex(), row, source);
}

int SubviewColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareRowSets(nestedRowSet(row), rowSetFromValue(value));
}

void SubviewColumnHandler::checkRoom(RowIndex, const ValueBuffer&, RowIndex count) {
  checkColumnSize(ColumnOwner::cellBytes(int64_t{rowCount()} + count));
}

void SubviewColumnHandler::insertValues(RowIndex position, const ValueBuffer& value,
                                        RowIndex count) {
  RowSet* source = rowSetFromValue(value);
  KeepAlive keepSource(source);
  // The row set counts the new rows already.
  checkColumnSize(ColumnOwner::cellBytes(rowCount()));
  node()->ensureCells(columnIndex(), rowCount() - count);
  insertColumnBytes(uint32_t(position) * ColumnOwner::kCellSize,
                    uint32_t(count) * ColumnOwner::kCellSize, true);
  node()->renumberChildren(columnIndex(), cellCount());
  if (source == nullptr) return;
  for (RowIndex i = 0; i < count; ++i) setValue(position + i, value);
}

void SubviewColumnHandler::removeValues(RowIndex position, RowIndex count) {
  if (count <= 0) return;
  node()->ensureCells(columnIndex(), rowCount() + count);
  ValueBuffer none;
  defaultValue(none);
  for (RowIndex i = 0; i < count; ++i) setValue(position + i, none);
  column().removeBytes(uint32_t(position) * ColumnOwner::kCellSize,
                       uint32_t(count) * ColumnOwner::kCellSize);
  node()->renumberChildren(columnIndex(), cellCount());
}

}  // namespace vek
