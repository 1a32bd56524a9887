// The view operations that stay within the core: searching by key, growing and shrinking,
// appending rows, structure views and the structure description. Each works through the RowSet
// interface, so it applies unchanged to tables and to derived views. The operations that build
// derived views are in engine/views/derived_view_ops.h.
#include <optional>
#include <string>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/structure_catalog.h"
#include "engine/core/table.h"
#include "engine/core/view.h"

namespace vek {
namespace {

// A row to copy into a view once the view has grown. The growth may move the row when it belongs
// to a view built over this one (a sorted view, say), so such a row is copied before the view
// grows; a row of the view itself stays where it is, since the view grows at its end.
class RowBeforeGrowth {
 public:
  RowBeforeGrowth(const RowHandle& row, RowSet* target) : row_(row) {
    if (row.rowSet() != target) copy_.emplace(row);
  }

  const RowHandle& row() const { return copy_ ? *copy_ : row_; }

 private:
  const RowHandle& row_;
  std::optional<OwnedRow> copy_;
};

}  // namespace

RowIndex View::find(const RowHandle& key, RowIndex start) const {
  if (start < 0) throw EngineError("find: a start row of " + std::to_string(start) + " is refused");
  // A private copy: its in-memory handlers compare, and the caller's key may change meanwhile.
  OwnedRow copy(key);
  RowSet* keys = copy.rowSet();
  int16_t columns = keys->handlerCount();
  RowIndex rows = rowCount();
  ValueBuffer value;
  for (RowIndex row = start; row < rows; ++row) {
    bool match = true;
    for (int16_t i = 0; i < columns && match; ++i) {
      PropHandler* handler = keys->handlerAt(i);
      if (!rowSet_->getCell(row, handler->propId(), value)) handler->defaultValue(value);
      match = handler->compareValue(0, value) == 0;
    }
    if (match) return row;
  }
  return -1;
}

void View::setSize(int64_t count) {
  // Refused before anything else, also where the row set ignores the count (a read-only view).
  checkedRowCount(count);
  // A row set with dependents is resized through insertRows and removeRows even without columns,
  // so that the views built over it hear of the rows.
  if (propertyCount() == 0 && !rowSet_->hasDependents()) {
    rowSet_->setRowCount(count);
    return;
  }
  RowIndex rows = rowCount();
  if (count > rows) {
    OwnedRow empty;
    rowSet_->insertRows(rows, empty, checkedRowCount(count - rows));
  } else if (count < rows) {
    RowIndex kept = checkedRowCount(count);
    rowSet_->removeRows(kept, rows - kept);
  }
}

void View::setAt(RowIndex index, const RowHandle& row) {
  if (index < rowCount()) {
    rowSet_->setRow(index, row);
    return;
  }
  const RowBeforeGrowth source(row, rowSet_);
  setSize(int64_t{index} + 1);
  rowSet_->setRow(index, source.row());
}

RowIndex View::add(const RowHandle& row) {
  RowIndex index = rowCount();
  const RowBeforeGrowth source(row, rowSet_);
  setSize(int64_t{index} + 1);
  if (rowCount() <= index) return -1;
  rowSet_->setRow(index, source.row());
  return index;
}

int16_t View::addProperty(const Property& prop) {
  return rowSet_->findHandler(prop.id(), true);
}

View View::structureOf(const Property& prop) {
  View structure;
  structure.addProperty(prop);
  return structure;
}

View View::structureOf(const Property& first, const Property& second) {
  View structure = structureOf(first);
  structure.addProperty(second);
  return structure;
}

View View::cloneStructure() const {
  View structure;
  int16_t columns = propertyCount();
  for (int16_t i = 0; i < columns; ++i) structure.addProperty(Property(propertyAt(i)));
  return structure;
}

View View::followedBy(const Property& prop) const {
  View structure = cloneStructure();
  structure.addProperty(prop);
  return structure;
}

std::string View::description() const {
  StructureCatalog catalog;
  return catalog.describe(*this);
}

}  // namespace vek
