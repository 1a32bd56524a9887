/*
 * Applies each operation to plain table rows and to the column lists of the views, which are nodes
 * linked to their base by index. A change made on a projection is passed down base by base until
 * it reaches the table, while other kinds of view let row and cell changes go without effect. The
 * public operations test ranges first and return false with nothing changed when they refuse; the
 * apply functions then do the work by recursion.
 */
#include "fuzz/checks/engine_ops_model.h"

#include <cstdint>

namespace vek::fuzz::ops {

std::vector<int> Model::columnsOf(int n) const {
  const Node& node = nodes[static_cast<size_t>(n)];
  switch (node.kind) {
    case Kind::table:
      return table.columns;
    case Kind::selection:
      return columnsOf(node.base);
    case Kind::projection:
      return node.shown;
    case Kind::sorted: {
      std::vector<int> columns = node.shown;
      // The sorted view's own columns come first, then the base's remaining ones in base order:
      // shown {3} over a base with {1, 3, 5} gives {3, 1, 5}.
      for (int slot : columnsOf(node.base)) {
        if (!contains(columns, slot)) columns.push_back(slot);
      }
      return columns;
    }
    case Kind::slice:
    case Kind::group:
      // Fixed when built, plus the properties added to the computed view itself.
      return node.shown;
  }
  return {};
}

bool Model::shows(int n, int slot) const {
  return contains(columnsOf(n), slot);
}

std::vector<bool> Model::directionsOf(int n) const {
  const Node& node = nodes[static_cast<size_t>(n)];
  if (node.kind == Kind::sorted) return node.descending;
  // A selection takes over the directions of what it selects from; a projection ends the chain, so
  // a view above one gets an empty list.
  if (node.kind == Kind::selection) return directionsOf(node.base);
  return {};
}

bool Model::reachesTable(int n) const {
  // Only projections are stepped through, since they keep the table's rows one to one. A selection
  // or sorted view in between makes the answer false.
  while (nodes[static_cast<size_t>(n)].kind == Kind::projection) {
    n = nodes[static_cast<size_t>(n)].base;
  }
  return nodes[static_cast<size_t>(n)].kind == Kind::table;
}

int Model::rowCountOf(int n) const {
  if (reachesTable(n)) return static_cast<int>(table.rows.size());
  // Other views have the size found by the last verify, not a live one, and contents must already
  // have an entry for n.
  return static_cast<int>(contents[static_cast<size_t>(n)].rows.size());
}

bool Model::alive(int n) const {
  if (nodes[static_cast<size_t>(n)].handle) return true;
  // A view without a handle lives on while some view built on it does. Bases have lower indexes
  // than their dependents, so the search starts at n + 1 and the recursion ends.
  for (size_t m = static_cast<size_t>(n) + 1; m < nodes.size(); ++m) {
    if (nodes[m].base == n && alive(static_cast<int>(m))) return true;
  }
  return false;
}

bool Model::hasDependents(int n) const {
  for (size_t m = static_cast<size_t>(n) + 1; m < nodes.size(); ++m) {
    // Unlike alive, this leaves orphans out and ignores the node's own handle.
    if (nodes[m].base == n && !nodes[m].orphan && alive(static_cast<int>(m))) return true;
  }
  return false;
}

void Model::addTableColumn(int slot) {
  table.columns.push_back(slot);
  // Existing rows grow with the column list, so that a column's index is valid in every row.
  for (Cells& row : table.rows) row.push_back(defaultOf(slot));
}

void Model::createColumn(int n, int slot) {
  if (shows(n, slot)) return;
  Node& node = nodes[static_cast<size_t>(n)];
  switch (node.kind) {
    case Kind::table:
      addTableColumn(slot);
      break;
    case Kind::projection:
      // The base gets the column first, or returns at once if it already shows it; then the
      // projection lists it too.
      createColumn(node.base, slot);
      if (!contains(nodes[static_cast<size_t>(n)].shown, slot)) {
        nodes[static_cast<size_t>(n)].shown.push_back(slot);
      }
      break;
    case Kind::slice:
    case Kind::group:
      node.shown.push_back(slot);
      break;
    default:
      // Selections and sorted views derive their columns from the base, so adding it there is
      // enough.
      createColumn(node.base, slot);
      break;
  }
}

void Model::showNewColumnsOf(int n, const Source& source, int sourceNode) {
  if (nodes[static_cast<size_t>(n)].kind != Kind::projection || sourceNode == n) return;
  std::vector<int> missing;
  for (int slot : source.slots) {
    // Only slots the base lacks become visible. For a projection {1} over a table {1, 2} and a
    // source with {2, 3}, slot 3 is added to both, while 2 stays hidden.
    if (!shows(nodes[static_cast<size_t>(n)].base, slot)) missing.push_back(slot);
  }
  for (int slot : missing) createColumn(n, slot);
}

void Model::tableCopyIn(Cells& row, const Source& source, int sourceNode) {
  if (sourceNode != 0) {
    // Columns are added before the row is resized and filled, so the row ends as wide as the
    // table. Source node 0 is the table itself, which brings no new columns.
    for (int slot : source.slots) {
      if (indexIn(table.columns, slot) < 0) addTableColumn(slot);
    }
  }
  row.resize(table.columns.size());
  for (size_t c = 0; c < table.columns.size(); ++c) row[c] = source.valueOr(table.columns[c]);
}

void Model::applyInsert(int n, int position, const Source& source, int sourceNode, int count) {
  const Node& node = nodes[static_cast<size_t>(n)];
  if (node.kind == Kind::table) {
    if (sourceNode != 0) {
      for (int slot : source.slots) {
        if (indexIn(table.columns, slot) < 0) addTableColumn(slot);
      }
    }
    Cells row;
    // The columns were added above, so 0 is passed to skip that step. They are added even when
    // count is 0 and no row goes in.
    tableCopyIn(row, source, 0);
    table.rows.insert(table.rows.begin() + position, static_cast<size_t>(count), row);
  } else if (node.kind == Kind::projection) {
    int rows = rowCountOf(n);
    // insertRows tests the range only for views that reach the table. A projection over a
    // selection gets here unchecked, and must gain no columns from an insert out of range.
    if (position >= 0 && position <= rows && count >= 0 && int64_t{rows} + count <= kMaxRowCount) {
      showNewColumnsOf(n, source, sourceNode);
    }
    applyInsert(node.base, position, source, sourceNode, count);
  }
}

bool Model::insertRows(int n, int position, const Source& source, int sourceNode, int count) {
  if (reachesTable(n)) {
    int rows = static_cast<int>(table.rows.size());
    if (position < 0 || position > rows || count < 0 || int64_t{rows} + count > kMaxRowCount) {
      return false;
    }
  }
  applyInsert(n, position, source, sourceNode, count);
  return true;
}

bool Model::removeRows(int n, int position, int count) {
  if (!reachesTable(n)) return true;
  int rows = static_cast<int>(table.rows.size());
  // Written as a subtraction so that position + count cannot overflow. With 5 rows and a count of
  // 2, position 3 is the last one accepted.
  if (position < 0 || count < 0 || position > rows - count) return false;
  table.rows.erase(table.rows.begin() + position, table.rows.begin() + position + count);
  return true;
}

bool Model::moveRow(int n, int from, int to) {
  if (!reachesTable(n)) return true;
  int rows = static_cast<int>(table.rows.size());
  if (from < 0 || from >= rows || to < 0 || to > rows) return false;
  if (from != to) {
    // The target is counted before the row is taken out, so moving down loses one place: in a, b,
    // c, d, moving 1 to 3 inserts at 2 and gives a, c, b, d.
    int target = to > from ? to - 1 : to;
    Cells row = table.rows[static_cast<size_t>(from)];
    table.rows.erase(table.rows.begin() + from);
    table.rows.insert(table.rows.begin() + target, row);
  }
  return true;
}

void Model::applySetCell(int n, int row, int slot, const std::string& value) {
  const Node& node = nodes[static_cast<size_t>(n)];
  if (node.kind == Kind::table) {
    // Makes sure the slot has a column, so indexIn below cannot return a negative index.
    createColumn(0, slot);
    table.rows[static_cast<size_t>(row)][static_cast<size_t>(indexIn(table.columns, slot))] = value;
  } else if (node.kind == Kind::projection) {
    int base = node.base;
    // A slot the base has but the projection hides is written without becoming visible; only one
    // new to the base is added to both.
    if (row >= 0 && row < rowCountOf(n) && !shows(base, slot)) createColumn(n, slot);
    applySetCell(base, row, slot, value);
  }
}

bool Model::setCell(int n, int row, int slot, const std::string& value) {
  // The range is tested for every kind of view, while setRow refuses only where the view reaches
  // the table.
  if (row < 0 || row >= rowCountOf(n)) return false;
  applySetCell(n, row, slot, value);
  return true;
}

void Model::applySetRow(int n, int row, const Source& source, int sourceNode) {
  const Node& node = nodes[static_cast<size_t>(n)];
  if (node.kind == Kind::table) {
    tableCopyIn(table.rows[static_cast<size_t>(row)], source, sourceNode);
  } else if (node.kind == Kind::projection) {
    int base = node.base;
    if (row >= 0 && row < rowCountOf(n)) showNewColumnsOf(n, source, sourceNode);
    applySetRow(base, row, source, sourceNode);
  }
}

bool Model::setRow(int n, int row, const Source& source, int sourceNode) {
  if (reachesTable(n) && (row < 0 || row >= static_cast<int>(table.rows.size()))) return false;
  applySetRow(n, row, source, sourceNode);
  return true;
}

bool Model::setRowCount(int n, int64_t count) {
  const Node& node = nodes[static_cast<size_t>(n)];
  switch (node.kind) {
    case Kind::table:
      if (count < 0 || count > kMaxRowCount) return false;
      table.rows.resize(static_cast<size_t>(count), Cells(table.columns.size()));
      return true;
    case Kind::projection: {
      if (count < 0 || count > kMaxRowCount) return false;
      int rows = rowCountOf(n);
      // The change goes straight to the base, at its end. The source node -1 matches no node, so
      // the empty source is not taken for the table or a view.
      if (count > rows) return insertRows(node.base, rows, Source{}, -1, int(count - rows));
      if (count < rows) return removeRows(node.base, int(count), int(rows - count));
      return true;
    }
    default:
      return true;
  }
}

bool Model::setSize(int n, int64_t count) {
  // A count no row set can have is refused by every view, a read-only one too.
  if (count < 0 || count > kMaxRowCount) return false;
  // A view with no columns and no living dependents has its count set directly; others grow or
  // shrink by inserting or removing at the end. Going from 5 rows to 3 removes 2 rows at position
  // 3.
  if (columnsOf(n).empty() && !hasDependents(n)) return setRowCount(n, count);
  int rows = rowCountOf(n);
  if (count > rows) {
    if (count - rows > kMaxRowCount) return false;
    return insertRows(n, rows, Source{}, -1, int(count - rows));
  }
  if (count < rows) {
    if (count < 0) return false;
    return removeRows(n, int(count), int(rows - count));
  }
  return true;
}

}  // namespace vek::fuzz::ops
