// ColumnOwner: what the column-backed handlers need of the stored table whose values they keep,
// the TableNode of the store above them: its Columns and, for a view column, the nested tables
// its cells refer to. The owner owns the Columns and the nested tables; a handler borrows them.
//
// A view column holds one cell of kCellSize bytes per row, whose layout belongs to the owner
// (table_node.h describes it): a handler moves a row's cell by moving kCellSize bytes and reaches
// the nested table only through the owner.
#pragma once

#include <cstdint>

#include "engine/core/row_index.h"
#include "engine/core/table.h"

namespace vek {

class Column;
class RowSet;

class ColumnOwner : public PersistentOwner {
 public:
  static constexpr uint32_t kCellSize = 16;

  // The size of a view column of rows cells, in 64 bits: past Column::kMaxSize (at more than
  // 268,435,455 rows) a table cannot have a view column.
  static uint64_t cellBytes(int64_t rows) { return uint64_t(rows > 0 ? rows : 0) * kCellSize; }

  // The Column of a column, made (empty) when there is none yet.
  virtual Column& columnAt(int16_t column) = 0;

  // The row set of the nested table of a cell of view column column, made when missing.
  virtual Table* nestedTable(int16_t column, RowIndex row) = 0;
  // The same without making one: null for a cell that refers to none.
  virtual Table* existingNestedTable(int16_t column, RowIndex row) = 0;
  // Replaces the cell's nested table by a copy of source, or drops it for a null source.
  virtual void assignChild(int16_t column, RowIndex row, RowSet* source) = 0;
  // After rows moved: tells each nested table of the first count cells its row index.
  virtual void renumberChildren(int16_t column, RowIndex count) = 0;
  // Gives a view column that holds no bytes rows zeroed cells.
  virtual void ensureCells(int16_t column, RowIndex rows) = 0;
  // Converts every nested table of the column's cells that exists to this machine's byte order.
  virtual void nestedToNativeOrder(int16_t column) = 0;

 protected:
  ~ColumnOwner() = default;
};

}  // namespace vek
