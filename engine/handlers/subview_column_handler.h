// V columns of stored tables: one subview cell per row in the handler's Column, through which the
// table's ColumnOwner reaches the row's nested table. The cells' layout and the nested tables
// belong to the owner; this handler turns the row set operations into the owner's nestedTable,
// assignChild and renumberChildren. Storing a view into a row copies its rows into the row's own
// nested table.
#pragma once

#include <cstdint>

#include "engine/handlers/column_handler.h"

namespace vek {

class SubviewColumnHandler : public ColumnHandler {
 public:
  char typeLetter() const override { return 'V'; }

  // Converts every nested table that exists.
  void toNativeOrder() override;

  void defaultValue(ValueBuffer& out) const override;
  // The row's nested row set (made when missing), without a reference of its own.
  void getValue(RowIndex row, ValueBuffer& out) override;
  // Replaces the row's nested table by a copy of the named view's rows, or drops it for no view;
  // naming the row set the row already holds changes nothing.
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  // Every new row gets its own copy of the named view.
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;
  // The cells of count more rows must fit one Column.
  void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) override;

 private:
  RowSet* nestedRowSet(RowIndex row);
  RowIndex cellCount();
};

}  // namespace vek
