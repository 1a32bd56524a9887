// The walk over every value of a view and of the views nested in it, shared by the commands that
// read a whole datafile (dump, verify). It keeps its own stack, so that no depth of nesting reaches
// the call stack, and it costs what the tables hold rather than the rows they claim: the rows past
// the last value any column stores (all the rows of a view without columns, or of one whose columns
// hold nothing) are one step together, and a walk of the stored cells alone passes over the cells
// past the last value of their own column.
#pragma once

#include <cstdint>

#include "engine/core/view.h"

namespace vek::vekdb {

// What the walk meets, in order. A view begins; then come its rows, each with its cells, then at
// most one emptyRows for the rest of its rows; then it ends. A subview cell is followed at once by
// the walk of the nested view, before the row's next cell. Each call does nothing unless a visitor
// overrides it.
class ValueVisitor {
 public:
  virtual ~ValueVisitor() = default;

  virtual void beginView(const View&) {}
  virtual void beginRow(RowIndex) {}
  // The cell of column in the current row; type is its property's type letter.
  virtual void cell(const ValueRef& /*ref*/, int16_t /*column*/, char /*type*/) {}
  virtual void endRow() {}
  // The view's last count rows (count > 0), which hold the empty value in every column.
  virtual void emptyRows(RowIndex /*count*/) {}
  virtual void endView() {}
};

enum class WalkCells {
  every,   // every cell of the rows met, in column order
  stored,  // only cells before the last value of their column, in no particular order
};

void walkValues(const View& view, ValueVisitor& visitor, WalkCells cells = WalkCells::every);

}  // namespace vek::vekdb
