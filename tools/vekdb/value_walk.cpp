#include "tools/vekdb/value_walk.h"

#include <algorithm>
#include <vector>

#include "engine/core/property.h"

namespace vek::vekdb {

void walkValues(const View& top, ValueVisitor& visitor, WalkCells cells) {
  struct Column {
    int16_t index;
    RowIndex rowsWithValues;
  };
  struct Frame {
    View view;
    // The columns a row visits: every one in column order, or for stored cells those ordered by
    // their rows with values, most first, so that a row visits a prefix of them.
    std::vector<Column> columns;
    RowIndex rows;       // the rows to walk one by one
    RowIndex emptyRows;  // the rows after them
    RowIndex row = 0;
    size_t column = 0;
    bool inRow = false;
  };
  const PropertyRegistry& registry = PropertyRegistry::instance();
  std::vector<Frame> stack;
  auto enter = [&](const View& view) {
    visitor.beginView(view);
    Frame frame{view, {}, 0, 0};
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      frame.columns.push_back({c, view.rowsWithValues(c)});
      frame.rows = std::max(frame.rows, frame.columns.back().rowsWithValues);
    }
    frame.emptyRows = view.rowCount() - frame.rows;
    if (cells == WalkCells::stored) {
      std::stable_sort(
          frame.columns.begin(), frame.columns.end(),
          [](const Column& a, const Column& b) { return a.rowsWithValues > b.rowsWithValues; });
    }
    stack.push_back(std::move(frame));
  };
  enter(top);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.inRow) {
      if (f.row >= f.rows) {
        if (f.emptyRows > 0) visitor.emptyRows(f.emptyRows);
        visitor.endView();
        stack.pop_back();
        continue;
      }
      visitor.beginRow(f.row);
      f.inRow = true;
      f.column = 0;
    }
    if (f.column == f.columns.size() ||
        (cells == WalkCells::stored && f.columns[f.column].rowsWithValues <= f.row)) {
      visitor.endRow();
      f.inRow = false;
      ++f.row;
      continue;
    }
    const int16_t column = f.columns[f.column++].index;
    const int16_t id = f.view.propertyAt(column);
    const char type = registry.type(id);
    const ValueRef ref(f.view.rowAt(f.row), id);
    visitor.cell(ref, column, type);
    if (type == 'V') enter(ref.asView());  // f is not used after this
  }
}

}  // namespace vek::vekdb
