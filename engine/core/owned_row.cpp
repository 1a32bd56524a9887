/*
 * Builds rows that own a private one-row table, and fills them by copying values from other rows.
 * The table gets one reference at creation, and the destructor drops it. Assignment copies a whole
 * row in one call, while merge goes cell by cell so that columns missing from the source keep
 * their values.
 */
#include "engine/core/owned_row.h"

#include "engine/core/held_value.h"
#include "engine/core/table.h"

namespace vek {
namespace {

RowSet* newOneRowTable() {
  RowSet* table = new Table;
  table->addRef();
  table->setRowCount(1);
  return table;
}

}  // namespace

OwnedRow::OwnedRow() : RowHandle(newOneRowTable(), 0) {}

// Delegating first means the object counts as constructed, so if setRow throws, the destructor
// still runs and releases the table.
OwnedRow::OwnedRow(const RowHandle& source) : OwnedRow() {
  rowSet_->setRow(0, source);
}

// A memberwise copy would share the table and release its single reference twice.
OwnedRow::OwnedRow(const OwnedRow& other) : OwnedRow(static_cast<const RowHandle&>(other)) {}

OwnedRow& OwnedRow::operator=(const RowHandle& source) {
  if (source.rowSet() != rowSet_ || source.row() != row_) rowSet_->setRow(0, source);
  return *this;
}

OwnedRow& OwnedRow::operator=(const OwnedRow& other) {
  return *this = static_cast<const RowHandle&>(other);
}

OwnedRow::~OwnedRow() {
  rowSet_->release();
}

void OwnedRow::merge(const RowHandle& source) {
  RowSet* from = source.rowSet();
  // Storing a subview value may drop the last reference to the row set being read.
  KeepAlive keepSource(from);
  int16_t columns = from->handlerCount();
  for (int16_t i = 0; i < columns; ++i) {
    int16_t propId = from->handlerAt(i)->propId();
    HeldValue value;
    from->getColumnValue(source.row(), i, value.buffer());
    // The order matters: hold needs a filled buffer, and it must run before setCell, which may
    // free or move the bytes the buffer was lent.
    value.hold(propId);
    rowSet_->setCell(0, propId, value.buffer());
  }
}

// With a = {x: 1, y: 2} and b = {y: 3, z: 4} the result is {x: 1, y: 3, z: 4}.
OwnedRow OwnedRow::concat(const RowHandle& a, const RowHandle& b) {
  OwnedRow result(a);
  result.merge(b);
  return result;
}

OwnedRow intKeyRow(const Property& prop, int32_t value) {
  OwnedRow row;
  row[prop].setInt(value);
  return row;
}

OwnedRow floatKeyRow(const Property& prop, double value) {
  OwnedRow row;
  row[prop].setFloat(value);
  return row;
}

OwnedRow doubleKeyRow(const Property& prop, double value) {
  OwnedRow row;
  row[prop].setDouble(value);
  return row;
}

OwnedRow stringKeyRow(const Property& prop, std::string_view text) {
  OwnedRow row;
  row[prop].setString(text);
  return row;
}

OwnedRow bytesKeyRow(const Property& prop, const ValueBuffer& value) {
  OwnedRow row;
  row[prop].setBytes(value);
  return row;
}

OwnedRow viewKeyRow(const Property& prop, const View& view) {
  OwnedRow row;
  row[prop].setView(view);
  return row;
}

}  // namespace vek
