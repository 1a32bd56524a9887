#include "engine/store/reshape.h"

#include <utility>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/error.h"
#include "engine/core/quoted_text.h"
#include "engine/core/table.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/io/column.h"
#include "engine/store/field.h"
#include "engine/store/load_walk.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"

namespace vek {
namespace {

bool isMemo(const Field& field) {
  const std::string type = field.typeText();
  return !field.isView() && !type.empty() && type[0] == 'M';
}

// The first column of the new table, from first on, that an old column's data still fits and that
// no earlier old column has taken: of two old columns that fit one new column, the first keeps
// it. A view column only ever fits a view column, since its Column holds the cells of nested
// tables, not values.
int16_t correspondingColumn(const Field& old, const Field& table, const std::vector<bool>& taken,
                            int16_t first) {
  for (int16_t j = first; j < table.columnCount(); ++j) {
    const Field& candidate = *table.columnAt(j);
    if (!taken[size_t(j)] && candidate.isView() == old.isView() && old.correspondsTo(candidate)) {
      return j;
    }
  }
  return -1;
}

// A memo value held only in memory lives in a Column its handler owns, which goes with the
// handler when the row set is rebuilt; the value is read out before and written back after.
// Memos stored in the datafile need nothing: the new handler reads them from their recorded
// positions.
struct HeldMemo {
  int16_t column;  // in the new table
  RowIndex row;
  ValueBuffer value;
};

class Walk {
 public:
  void reshapeNode(TableNode& node, Field& field);

  void run(TableNode& root, std::unique_ptr<Field> newRoot);

 private:
  struct Frame {
    TableNode* node;
    int16_t column;
    RowIndex row;
  };

  std::vector<Frame> stack_;
};

void Walk::reshapeNode(TableNode& node, Field& field) {
  const bool root = node.isRoot();
  Table& table = *node.rowSet();
  const RowIndex rows = table.rowCount();
  const int16_t oldColumns = node.columnCount();

  // Where each old column goes (-1: dropped), and the memos to carry over. Nothing changes yet.
  std::vector<bool> taken(size_t(field.columnCount()), false);
  std::vector<int16_t> target(size_t(oldColumns), -1);
  std::vector<HeldMemo> memos;
  for (int16_t i = 0; i < oldColumns; ++i) {
    int16_t j = -1;
    const Field* old = node.fieldOf(i);
    if (root && i == 0) {
      j = 0;  // the root's own cell, which holds its row count
    } else if (old != nullptr) {
      j = correspondingColumn(*old, field, taken, root ? 1 : 0);
    }
    if (j < 0) continue;
    target[size_t(i)] = j;
    taken[size_t(j)] = true;
    if (!isMemo(*old) || i >= table.handlerCount()) continue;
    PropHandler& handler = *table.handlerAt(i);
    if (hasNoMemos(handler)) continue;
    for (RowIndex r = 0; r < rows; ++r) {
      Column* memo = handler.memoColumn(r, false);
      if (memo == nullptr || !memo->isDirty()) continue;
      HeldMemo held{j, r, ValueBuffer()};
      handler.getValue(r, held.value);
      held.value.makeOwned();
      memos.push_back(std::move(held));
    }
  }

  // From here on no handler is used: they refer to Columns by their old positions.
  table.clearHandlers();
  // Dropped first, while every kept Column is still in place: should clearing a nested table fail,
  // the node is whole for the clean-up.
  for (int16_t i = 0; i < oldColumns; ++i) {
    if (target[size_t(i)] < 0) node.dropColumn(i);
  }
  std::vector<std::unique_ptr<Column>> columns(size_t(field.columnCount()));
  for (int16_t i = 0; i < oldColumns; ++i) {
    if (target[size_t(i)] >= 0) columns[size_t(target[size_t(i)])] = node.takeColumn(i);
  }
  node.replaceShape(&field, std::move(columns));

  for (HeldMemo& held : memos) table.handlerAt(held.column)->setValue(held.row, held.value);
}

void Walk::run(TableNode& root, std::unique_ptr<Field> newRoot) {
  Field& rootField = *newRoot;
  // Kept until the end: until every node is reshaped (or cleared), some still refer into it.
  const std::unique_ptr<Field> oldTree = root.replaceRootField(std::move(newRoot));
  try {
    reshapeNode(root, rootField);
    // Column 0 of the root is its own cell, not a nested table.
    stack_.push_back({&root, 1, 0});
    while (!stack_.empty()) {
      Frame& frame = stack_.back();
      TableNode& node = *frame.node;
      const Field& table = *node.field();
      if (frame.column >= table.columnCount()) {
        stack_.pop_back();
        continue;
      }
      Field& columnField = *table.columnAt(frame.column);
      if (!columnField.isView() || frame.row >= node.rowSet()->rowCount()) {
        ++frame.column;
        frame.row = 0;
        continue;
      }
      TableNode* child = node.childAt(frame.column, frame.row++);
      // A node made just now has the new shape already, and no rows.
      if (child->field() == &columnField) continue;
      reshapeNode(*child, columnField);
      stack_.push_back({child, 0, 0});  // frame is not used after this
    }
  } catch (...) {
    // Nodes that refer into the old tree must not outlive it, and a tree only partly reshaped
    // could be committed: nothing of it is kept.
    stack_.clear();
    root.setRootStructure("");
    throw;
  }
}

// Whether storeView can give a top-level view this name: read back from a description, it must
// come out as the same name, without a level number or a type.
bool readsBackAsViewName(std::string_view name) {
  const std::string text = std::string(name) + "[]";
  size_t consumed = 0;
  std::unique_ptr<Field> field = Field::parse(text, &consumed);
  return consumed == text.size() && field->isView() && field->levelNumber() == 0 &&
         field->typeText().empty() && field->bareName() == name;
}

bool hasTopLevelView(const Field& root, std::string_view name) {
  for (int16_t c = 1; c < root.columnCount(); ++c) {
    const Field& top = *root.columnAt(c);
    if (top.isView() && compareNoCase(top.bareName(), name) == 0) return true;
  }
  return false;
}

}  // namespace

std::string ReshapeWalk::checkShape(const Field& newRoot) {
  return LoadWalk::checkStructure(newRoot);
}

void ReshapeWalk::run(TableNode& root, std::unique_ptr<Field> newRoot) {
  const std::string unsound = checkShape(*newRoot);
  if (!unsound.empty()) throw EngineError("cannot give the storage this shape: " + unsound);
  Walk().run(root, std::move(newRoot));
}

void ReshapeWalk::run(TableNode& root, std::string_view storedText) {
  if (Field::storedText(root.field()->describe()) == storedText) return;
  run(root, Field::parse(Field::rootText(storedText)));
}

// Storage operations

View Storage::getAs(std::string_view text) {
  std::unique_ptr<Field> wanted = Field::parse(text);
  const std::string name = wanted->bareName();

  // The root's subfields are its implicit child, then _, then the top-level fields.
  const Field& root = *core_->root().field();
  std::string stored;
  bool met = false;
  for (int k = 2; k < root.subfieldCount(); ++k) {
    const Field& top = *root.subfieldAt(k);
    if (compareNoCase(top.bareName(), name) != 0) {
      stored += "," + top.describe();
      continue;
    }
    // Replaced in place; any later field of the same name goes, so that the view returned is the
    // only one of its name.
    if (!met && wanted->isView()) stored += "," + wanted->describe();
    met = true;
  }
  if (!met) {
    if (!wanted->isView()) {
      throw EngineError("getAs: " + quoteText(text) +
                        " is not a view and names no top-level view of the storage");
    }
    stored += "," + wanted->describe();
  }
  if (!stored.empty()) stored.erase(0, 1);
  const bool isView = wanted->isView();
  wanted.reset();

  if (stored != description()) {
    std::unique_ptr<Field> newRoot = Field::parse(Field::rootText(stored));
    if (isView && !hasTopLevelView(*newRoot, name)) {
      // A level number can send a view out of the root altogether.
      throw EngineError("getAs: " + quoteText(text) + " does not describe a top-level view");
    }
    ReshapeWalk::run(core_->root(), std::move(newRoot));
  }
  return viewRef(name).asView();
}

View Storage::storeView(std::string_view name, const View& view) {
  if (!readsBackAsViewName(name)) {
    throw EngineError("storeView: " + quoteText(name) +
                      " cannot name a top-level view (a level number, a type or one of , [ ] { })");
  }
  // A view without columns describes as nothing, which would make a plain field: it is stored as
  // a view without columns.
  std::string structure = view.description();
  if (structure.empty()) structure = "[]";
  // Taken first, as the view may be derived from the very table the reshape rebuilds.
  View copy = view.cloneStructure();
  for (RowIndex r = 0; r < view.rowCount(); ++r) copy.rowSet()->insertRows(r, view[r], 1);

  getAs(std::string(name) + structure);
  viewRef(name).setView(copy);
  return viewRef(name).asView();
}

}  // namespace vek
