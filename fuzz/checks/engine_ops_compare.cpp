/*
 * Walks the model's nodes in index order, works out through Expected what each live view must
 * show, and checks the engine's row set against it: counts first, then columns, row mapping and,
 * when asked, values. The result goes into model.contents, where Model::rowCountOf finds the size
 * of a view that does not reach the table. So a newly built view has to be verified before later
 * steps ask for its row count.
 */
#include "fuzz/checks/engine_ops_compare.h"

#include <string>

#include "engine/core/owned_row.h"
#include "fuzz/checks/fuzz_input.h"

namespace vek::fuzz::ops {
namespace {

// A view that is not told of changes beneath it: whatever it shows, reading must not fail.
void readEverything(RowSet* rs) {
  ValueBuffer value;
  for (int16_t c = 0; c < rs->handlerCount(); ++c) {
    for (RowIndex r = 0; r < rs->rowCount(); ++r) {
      rs->getColumnValue(r, c, value);
      rs->getCell(r, rs->handlerAt(c)->propId(), value);
    }
  }
}

// Compares one view with the model and keeps what the model says it shows in model.contents.
void verifyNode(Model& model, const Expected& expected, size_t n, bool readStale, bool values) {
  const Node& node = model.nodes[n];
  // A dead or a stale node returns early and keeps the empty Content that verify put in its place,
  // so no outdated rows are held for it.
  if (!model.alive(static_cast<int>(n))) return;
  if (node.stale) {
    if (readStale) readEverything(node.rowSet);
    return;
  }
  Content content = expected.contentOf(static_cast<int>(n));
  RowSet* rs = node.rowSet;
  RowSet* table = model.nodes[0].rowSet;
  const std::string& what = node.recipe;
  FUZZ_CHECK(rs->rowCount() == static_cast<RowIndex>(content.rows.size()),
             what + ": " + std::to_string(rs->rowCount()) + " rows, the model has " +
                 std::to_string(content.rows.size()));
  FUZZ_CHECK(rs->handlerCount() == static_cast<int16_t>(content.columns.size()),
             what + ": " + std::to_string(rs->handlerCount()) + " columns, the model has " +
                 std::to_string(content.columns.size()));
  for (size_t c = 0; c < content.columns.size(); ++c) {
    FUZZ_CHECK(
        rs->handlerAt(static_cast<int16_t>(c))->propId() == prop(content.columns[c]).id(),
        what + ": column " + std::to_string(c) + " is not " + kSlotKinds[content.columns[c]].name);
  }
  for (size_t r = 0; r < content.rows.size(); ++r) {
    RowIndex row = static_cast<RowIndex>(r);
    // A content that does not map to the table expects -1 for each row; its rows then only give
    // the count.
    RowIndex want = content.mapsToTable ? content.rows[r] : RowIndex{-1};
    FUZZ_CHECK(rs->mapRow(row, table) == want, what + ": row " + std::to_string(r) +
                                                   " maps to table row " +
                                                   std::to_string(rs->mapRow(row, table)) +
                                                   ", the model says " + std::to_string(want));
  }
  if (values) {
    // Column by column, as a caller reading a column would.
    for (size_t c = 0; c < content.columns.size(); ++c) {
      int slot = content.columns[c];
      for (size_t r = 0; r < content.rows.size(); ++r) {
        ValueBuffer value;
        FUZZ_CHECK(rs->getCell(static_cast<RowIndex>(r), prop(slot).id(), value),
                   what + ": no value for " + kSlotKinds[slot].name);
        const std::string& want = expected.cell(content, r, c);
        FUZZ_CHECK(value.bytes() == want,
                   what + ": row " + std::to_string(r) + " " + kSlotKinds[slot].name + " is " +
                       hex(std::string(value.bytes())) + ", the model has " + hex(want));
      }
    }
    // A property the view does not show must yield no value. Row 0 is the one asked, so an empty
    // view is skipped.
    if (!content.rows.empty()) {
      for (int slot = 0; slot < kSlots; ++slot) {
        ValueBuffer value;
        FUZZ_CHECK(contains(content.columns, slot) || !rs->getCell(0, prop(slot).id(), value),
                   what + ": a value for " + kSlotKinds[slot].name + ", which it does not show");
      }
    }
  }
  model.contents[n] = std::move(content);
}

}  // namespace

void verify(Model& model, const Expected& expected, Scope scope) {
  size_t first = 0;
  if (scope == Scope::newViews) {
    // The size of contents tells how many nodes earlier calls covered. With 3 contents and 5
    // nodes, only nodes 3 and 4 are compared, and the first three keep what they had.
    first = model.contents.size();
    model.contents.resize(model.nodes.size());
  } else {
    model.contents.assign(model.nodes.size(), Content{});
  }
  for (size_t n = first; n < model.nodes.size(); ++n) {
    // With shapes, only node 0, the table, has its values compared; newViews compares values but
    // does not read stale views; everything does both.
    verifyNode(model, expected, n, scope == Scope::everything, scope != Scope::shapes || n == 0);
  }
}

}  // namespace vek::fuzz::ops
