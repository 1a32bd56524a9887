#include "engine/handlers/subview_column_handler.h"

#include "engine/core/held_value.h"
#include "engine/core/row_set.h"
#include "engine/core/view.h"
#include "engine/store/column.h"
#include "engine/store/table_node.h"

namespace vek {

RowSet* SubviewColumnHandler::nestedRowSet(int16_t row) {
  TableNode* child = node()->cellNode(columnIndex(), row);
  return child != nullptr ? child->rowSet() : nullptr;
}

int16_t SubviewColumnHandler::cellCount() {
  return int16_t(column().size() / TableNode::kCellSize);
}

void SubviewColumnHandler::toNativeOrder() {
  const int16_t cells = cellCount();
  for (int16_t r = 0; r < cells; ++r) {
    TableNode* child = node()->cellNode(columnIndex(), r);
    // The root's own cell refers to the root, which is being converted already.
    if (child != nullptr && child != node()) child->fixByteOrder();
  }
}

void SubviewColumnHandler::defaultValue(ValueBuffer& out) const {
  setRowSetValue(out, nullptr);
}

void SubviewColumnHandler::getValue(int16_t row, ValueBuffer& out) {
  setRowSetValue(out, node()->childAt(columnIndex(), row)->rowSet());
}

void SubviewColumnHandler::setValue(int16_t row, const ValueBuffer& value) {
  RowSet* source = rowSetFromValue(value);
  if (source == nestedRowSet(row)) return;
  node()->assignChild(columnIndex(), row, source);
}

int SubviewColumnHandler::compareValue(int16_t row, const ValueBuffer& value) {
  return compareRowSets(nestedRowSet(row), rowSetFromValue(value));
}

void SubviewColumnHandler::insertValues(int16_t position, const ValueBuffer& value, int16_t count) {
  RowSet* source = rowSetFromValue(value);
  KeepAlive keepSource(source);
  node()->ensureCells(columnIndex(), int16_t(rowCount() - count));
  insertColumnBytes(uint32_t(position) * TableNode::kCellSize,
                    uint32_t(count) * TableNode::kCellSize, true);
  node()->renumberChildren(columnIndex(), cellCount());
  if (source == nullptr) return;
  for (int16_t i = 0; i < count; ++i) setValue(int16_t(position + i), value);
}

void SubviewColumnHandler::removeValues(int16_t position, int16_t count) {
  if (count <= 0) return;
  node()->ensureCells(columnIndex(), int16_t(rowCount() + count));
  ValueBuffer none;
  defaultValue(none);
  for (int16_t i = 0; i < count; ++i) setValue(int16_t(position + i), none);
  column().removeBytes(uint32_t(position) * TableNode::kCellSize,
                       uint32_t(count) * TableNode::kCellSize);
  node()->renumberChildren(columnIndex(), cellCount());
}

}  // namespace vek
