/*
 * Walks depth first with a stack of cursors, one per open view: each loop pass advances the top
 * one, ending its view, ending a row or reporting a cell, and a subview cell pushes a new cursor.
 */
#include "tools/vekdb/value_walk.h"

#include <vector>

#include "engine/core/property.h"

namespace vek::vekdb {

void walkValues(const View& top, ValueVisitor& visitor) {
  struct Frame {
    View view;
    int16_t columns;
    RowIndex rows;  // the rows still to walk: none for a view without columns
    RowIndex row = 0;
    int16_t column = 0;
    bool inRow = false;
  };
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<Frame> stack;
  auto enter = [&](const View& view) {
    visitor.beginView(view);
    const int16_t columns = view.propertyCount();
    const RowIndex rows = view.rowCount();
    if (columns == 0 && rows > 0) visitor.rowsWithoutColumns(rows);
    stack.push_back(Frame{view, columns, columns == 0 ? 0 : rows});
  };
  enter(top);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.inRow) {
      // Also true at once for an empty view, which gets beginView and endView with nothing
      // between.
      if (f.row >= f.rows) {
        visitor.endView();
        stack.pop_back();
        continue;
      }
      visitor.beginRow(f.row);
      f.inRow = true;
      f.column = 0;
    }
    if (f.column == f.columns) {
      visitor.endRow();
      f.inRow = false;
      ++f.row;
      continue;
    }
    // Advanced before any nested view is entered, so this frame resumes at its next cell.
    const int16_t column = f.column++;
    const int16_t id = f.view.propertyAt(column);
    const char type = registry.type(id);
    const ValueRef ref(f.view.rowAt(f.row), id);
    visitor.cell(ref, column, type);
    // The push in enter can reallocate the stack, leaving f dangling.
    if (type == 'V') enter(ref.asView());  // f is not used after this
  }
}

}  // namespace vek::vekdb
