// The walk over every value of a view and of the views nested in it, shared by the commands that
// read a whole datafile (dump, verify). It keeps its own stack, so that no depth of nesting reaches
// the call stack, and a view without columns is one step whatever its row count: its rows hold no
// values, so its cost is that of the bytes that describe it, not of the rows it claims.
#pragma once

#include <cstdint>

#include "engine/core/view.h"

namespace vek::vekdb {

// What the walk meets, in order. A view begins; then come its rows, each with its cells in column
// order, or for a view without columns that has rows, one rowsWithoutColumns; then it ends. A
// subview cell is followed at once by the walk of the nested view, before the row's next cell.
// Each call does nothing unless a visitor overrides it.
class ValueVisitor {
 public:
  virtual ~ValueVisitor() = default;

  virtual void beginView(const View&) {}
  virtual void rowsWithoutColumns(RowIndex) {}
  virtual void beginRow(RowIndex) {}
  // The cell of column in the current row; type is its property's type letter.
  virtual void cell(const ValueRef& /*ref*/, int16_t /*column*/, char /*type*/) {}
  virtual void endRow() {}
  virtual void endView() {}
};

void walkValues(const View& view, ValueVisitor& visitor);

}  // namespace vek::vekdb
