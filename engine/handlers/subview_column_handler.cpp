#include "engine/handlers/subview_column_handler.h"

#include "engine/core/held_value.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "engine/io/column.h"
#include "engine/store/table_node.h"

namespace vek {

RowSet* SubviewColumnHandler::nestedRowSet(RowIndex row) {
  TableNode* child = node()->cellNode(columnIndex(), row);
  return child != nullptr ? child->rowSet() : nullptr;
}

RowIndex SubviewColumnHandler::cellCount() {
  return RowIndex(column().size() / TableNode::kCellSize);
}

void SubviewColumnHandler::toNativeOrder() {
  const RowIndex cells = cellCount();
  for (RowIndex r = 0; r < cells; ++r) {
    TableNode* child = node()->cellNode(columnIndex(), r);
    // The root's own cell refers to the root, which is being converted already.
    if (child != nullptr && child != node()) child->fixByteOrder();
  }
}

void SubviewColumnHandler::defaultValue(ValueBuffer& out) const {
  setRowSetValue(out, nullptr);
}

void SubviewColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
  setRowSetValue(out, node()->childAt(columnIndex(), row)->rowSet());
}

void SubviewColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  RowSet* source = rowSetFromValue(value);
  if (source == nestedRowSet(row)) return;
  node()->assignChild(columnIndex(), row, source);
}

int SubviewColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareRowSets(nestedRowSet(row), rowSetFromValue(value));
}

void SubviewColumnHandler::checkRoom(RowIndex, const ValueBuffer&, RowIndex count) {
  checkColumnSize(TableNode::cellBytes(int64_t{rowCount()} + count));
}

void SubviewColumnHandler::insertValues(RowIndex position, const ValueBuffer& value,
                                        RowIndex count) {
  RowSet* source = rowSetFromValue(value);
  KeepAlive keepSource(source);
  // The row set counts the new rows already.
  checkColumnSize(TableNode::cellBytes(rowCount()));
  node()->ensureCells(columnIndex(), rowCount() - count);
  insertColumnBytes(uint32_t(position) * TableNode::kCellSize,
                    uint32_t(count) * TableNode::kCellSize, true);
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
  column().removeBytes(uint32_t(position) * TableNode::kCellSize,
                       uint32_t(count) * TableNode::kCellSize);
  node()->renumberChildren(columnIndex(), cellCount());
}

}  // namespace vek
