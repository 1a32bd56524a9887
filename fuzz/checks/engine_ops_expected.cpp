/*
 * Works out the rows and columns a view must show from its parent's stored content, without
 * copying table values: a content holds table row numbers and table column indexes, and cell()
 * looks the bytes up when they are compared. Row -1 and the default column stand for values that
 * read as empty, and counts carries the run lengths of groupings through the views over them.
 * contentOf() relies on the parent's entry in the model's contents being current, so parents have
 * to be worked out first.
 */
#include "fuzz/checks/engine_ops_expected.h"

#include <algorithm>
#include <cstdint>

#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz::ops {

const std::string& Expected::cell(const Content& content, size_t row, size_t column) const {
  const int at = content.tableColumns[column];
  const RowIndex t = content.rows[row];
  // Tested before the row: a grouping's row can have table row -1, when its first parent row came
  // from a slice index out of range, and still has a count of its own.
  if (at == kCountColumn) return content.counts[row];
  if (at < 0 || t < 0) return defaultRef(content.columns[column]);
  return model_.table.rows[static_cast<size_t>(t)][static_cast<size_t>(at)];
}

const std::string& Expected::valueIn(const Content& content, size_t row, int slot) const {
  int at = indexIn(content.columns, slot);
  return at < 0 ? defaultRef(slot) : cell(content, row, static_cast<size_t>(at));
}

Content Expected::contentOf(int n) const {
  const Node& node = model_.nodes[static_cast<size_t>(n)];
  Content out;
  out.columns = model_.columnsOf(n);
  for (int slot : out.columns) {
    // Views over a computed view may show properties the table lacks.
    int at = indexIn(model_.table.columns, slot);
    out.tableColumns.push_back(at < 0 ? kDefaultColumn : at);
  }
  if (node.kind == Kind::table) {
    for (size_t r = 0; r < model_.table.rows.size(); ++r)
      out.rows.push_back(static_cast<RowIndex>(r));
    return out;
  }
  // Read from the last stored content, not computed again, so the base must already have been
  // verified since the last change.
  const Content& base = model_.contents[static_cast<size_t>(node.base)];
  out.mapsToTable = base.mapsToTable;
  if (node.kind != Kind::slice && node.kind != Kind::group) {
    // A derived view reads its parent's columns, whatever they hold.
    for (size_t c = 0; c < out.columns.size(); ++c) {
      // The parent's mapping is taken over instead of looking the slot up in the table, so a
      // column that reads as empty or as a count in the parent does so here too. With parent
      // columns {4, 2} mapped to {1, 0}, a view showing {2} gets {0}.
      int at = indexIn(base.columns, out.columns[c]);
      FUZZ_CHECK(at >= 0, "model: a derived view shows a column its parent lacks");
      out.tableColumns[c] = base.tableColumns[static_cast<size_t>(at)];
    }
  }
  switch (node.kind) {
    case Kind::projection:
      out.rows = base.rows;
      out.counts = base.counts;
      break;
    case Kind::selection:
      for (size_t r = 0; r < base.rows.size(); ++r) {
        if (!inRange(node, base, r)) continue;
        out.rows.push_back(base.rows[r]);
        // counts is either empty or has one entry per row, so it is filtered along with the rows.
        if (!base.counts.empty()) out.counts.push_back(base.counts[r]);
      }
      break;
    case Kind::sorted:
      out.rows = sortedRows(n, base, out);
      break;
    case Kind::slice:
      out.mapsToTable = false;
      // Columns added to the computed view itself read as empty.
      for (size_t c = node.builtColumns; c < out.columns.size(); ++c) {
        out.tableColumns[c] = kDefaultColumn;
      }
      for (size_t c = 0; c < node.builtColumns && c < out.columns.size(); ++c) {
        int at = indexIn(base.columns, out.columns[c]);
        out.tableColumns[c] = at < 0 ? kDefaultColumn : base.tableColumns[static_cast<size_t>(at)];
      }
      for (int i : node.indices) {
        // The cast turns a negative index into a huge one, so one test covers both ends. Over 3
        // rows, indices {1, 5, -2} give the parent's row 1 and then two rows of -1, which read as
        // empty.
        bool inside = static_cast<size_t>(i) < base.rows.size();
        out.rows.push_back(inside ? base.rows[size_t(i)] : RowIndex{-1});
        if (!base.counts.empty()) {
          out.counts.push_back(inside ? base.counts[size_t(i)] : bytesOf(int32_t(0)));
        }
      }
      break;
    case Kind::group:
      out.mapsToTable = false;
      groupRows(node, base, out);
      break;
    case Kind::table:
      break;
  }
  return out;
}

// Both bounds are inclusive, and each slot is tested by itself, not as a combined key: with low
// bounds 2 and 5, a row holding 3 and 4 is out because 4 < 5. A bound without slots lets every row
// through, and a slot the parent lacks is compared as its empty value.
bool Expected::inRange(const Node& node, const Content& base, size_t row) const {
  for (size_t i = 0; i < node.low.slots.size(); ++i) {
    int slot = node.low.slots[i];
    if (compareCells(slot, node.low.values[i], valueIn(base, row, slot)) > 0) return false;
  }
  for (size_t i = 0; i < node.high.slots.size(); ++i) {
    int slot = node.high.slots[i];
    if (compareCells(slot, node.high.values[i], valueIn(base, row, slot)) < 0) return false;
  }
  return true;
}

int Expected::compareRowsOf(const Content& content, const std::vector<bool>& descending, size_t a,
                            size_t b) const {
  for (size_t c = 0; c < content.columns.size(); ++c) {
    int r = compareCells(content.columns[c], cell(content, a, c), cell(content, b, c));
    // descending may be shorter than the columns; those past its end sort ascending.
    if (r != 0) return c < descending.size() && descending[c] ? -r : r;
  }
  return 0;
}

std::vector<RowIndex> Expected::sortedRows(int n, const Content& base, Content& content) const {
  const Node& node = model_.nodes[static_cast<size_t>(n)];
  RowSet* rs = node.rowSet;
  RowSet* parent = model_.nodes[static_cast<size_t>(node.base)].rowSet;
  // Equal row counts, together with the check below that each parent row is in range and not yet
  // seen, prove that the view is a permutation of its parent.
  FUZZ_CHECK(rs->rowCount() == static_cast<RowIndex>(base.rows.size()),
             node.recipe + ": " + std::to_string(rs->rowCount()) + " rows where its parent has " +
                 std::to_string(base.rows.size()));
  // Which parent row each row shows, then the same rows as the parent's content has them.
  std::vector<bool> seen(base.rows.size(), false);
  std::vector<size_t> order;
  for (RowIndex r = 0; r < rs->rowCount(); ++r) {
    RowIndex p = rs->mapRow(r, parent);
    FUZZ_CHECK(p >= 0 && static_cast<size_t>(p) < seen.size() && !seen[static_cast<size_t>(p)],
               node.recipe + ": row " + std::to_string(r) + " maps to parent row " +
                   std::to_string(p) + ", not one of its rows, or one shown twice");
    seen[static_cast<size_t>(p)] = true;
    order.push_back(static_cast<size_t>(p));
  }
  // Compared through the parent's content, in this view's column order.
  Content byParent = content;
  // content has this view's columns but no rows yet. With the parent's rows put in, the entries of
  // order can be used directly as row numbers.
  byParent.rows = base.rows;
  byParent.counts = base.counts;
  const std::vector<bool>& descending = node.descending;
  for (size_t r = 1; r < order.size(); ++r) {
    // Ties pass, because only a view just built is held to the order of equal rows. Comparing
    // neighbours is enough, as the order is transitive.
    FUZZ_CHECK(compareRowsOf(byParent, descending, order[r - 1], order[r]) <= 0,
               node.recipe + ": rows " + std::to_string(r - 1) + " and " + std::to_string(r) +
                   " are out of order");
  }
  if (node.fresh) {
    std::vector<size_t> stable(base.rows.size());
    for (size_t i = 0; i < stable.size(); ++i) stable[i] = i;
    std::stable_sort(stable.begin(), stable.end(), [&](size_t a, size_t b) {
      return compareRowsOf(byParent, descending, a, b) < 0;
    });
    FUZZ_CHECK(order == stable,
               node.recipe + ": a new sorted view is not the stable sort of its parent");
  }
  std::vector<RowIndex> rows;
  for (size_t p : order) {
    rows.push_back(base.rows[p]);
    if (!base.counts.empty()) content.counts.push_back(base.counts[p]);
  }
  return rows;
}

// The rows are sorted on the keys and then on the parent's other columns, but a new group starts
// only when a key changes. With the key first, rows (1, 9), (1, 3), (2, 5) sort to (1, 3), (1, 9),
// (2, 5) and give the rows (1, 3) with count 2 and (2, 5) with count 1.
void Expected::groupRows(const Node& node, const Content& base, Content& out) const {
  std::vector<int> order;  // the reordered columns a sortOn keys compares
  for (int slot : node.keys) {
    if (contains(base.columns, slot) && !contains(order, slot)) order.push_back(slot);
  }
  // Copied before the other columns are appended. If the parent has none of the keys this stays
  // empty, all rows compare equal and form one group; an empty parent gives no group.
  std::vector<int> keysShown = order;
  for (int slot : base.columns) {
    if (!contains(order, slot)) order.push_back(slot);
  }
  auto compareOn = [&](const std::vector<int>& slots, size_t a, size_t b) {
    for (int slot : slots) {
      int r = compareCells(slot, valueIn(base, a, slot), valueIn(base, b, slot));
      if (r != 0) return r;
    }
    return 0;
  };
  std::vector<size_t> sorted(base.rows.size());
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](size_t a, size_t b) { return compareOn(order, a, b) < 0; });
  std::vector<int32_t> counts;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && compareOn(keysShown, sorted[i - 1], sorted[i]) == 0) {
      ++counts.back();
      continue;
    }
    out.rows.push_back(base.rows[sorted[i]]);
    counts.push_back(1);
  }
  for (int32_t count : counts) out.counts.push_back(bytesOf(count));
  for (size_t c = 0; c < out.columns.size(); ++c) {
    int slot = out.columns[c];
    if (c >= node.builtColumns || !contains(base.columns, slot)) {
      out.tableColumns[c] = kDefaultColumn;
    }
    // Runs after the default is set above, so a count column the parent lacks still gets its
    // count. A slot that is also a key keeps the key's value, and a count slot of a type other
    // than 'I' reads as empty.
    if (c < node.builtColumns && slot == node.countSlot && !contains(node.keys, slot)) {
      out.tableColumns[c] = typeOf(slot) == 'I' ? kCountColumn : kDefaultColumn;
    }
  }
}

}  // namespace vek::fuzz::ops
