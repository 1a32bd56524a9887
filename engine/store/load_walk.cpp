#include "engine/store/load_walk.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/collation.h"
#include "engine/core/quoted_text.h"
#include "engine/core/table.h"
#include "engine/handlers/column_handler.h"
#include "engine/handlers/memo_column_handler.h"
#include "engine/io/column.h"
#include "engine/store/datafile_format.h"
#include "engine/store/field.h"
#include "engine/store/serializer.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"

namespace vek {
namespace {

// Column bytes arrive in pieces of this size, so that a Column never holds more than one piece
// beyond the bytes that actually came.
constexpr uint32_t kPiece = 16 * Column::kChunkSize;

char typeLetter(const Field& field) {
  std::string type = field.typeText();
  return type.empty() ? '\0' : type[0];
}

// Grows a view column to bytes, with empty cells.
void growCells(Column& cells, uint32_t bytes) {
  if (cells.size() < bytes) insertColumnBytes(cells, cells.size(), bytes - cells.size(), true);
}

}  // namespace

LoadWalk::LoadWalk(Serializer& serializer, uint64_t fileLength, LoadObserver* observer)
    : serializer_(serializer), fileLength_(fileLength), observer_(observer) {}

std::string LoadWalk::checkStructure(const Field& root) {
  for (int16_t c = 1; c < root.columnCount(); ++c) {
    const Field& top = *root.columnAt(c);
    if (!top.isView()) return "the top-level field " + quoteText(top.name()) + " is not a view";
  }
  std::vector<const Field*> views = {&root};
  while (!views.empty()) {
    const Field& view = *views.back();
    views.pop_back();
    // A table keeps one column per property: two fields of one property (one type letter, names
    // equal without regard to case) would leave one of the columns out of step with the rows as
    // soon as rows change. The root, whose one row never changes, may repeat a view's name.
    std::set<std::string> properties;
    for (int16_t c = view.isRoot() ? 1 : 0; c < view.columnCount(); ++c) {
      const Field& field = *view.columnAt(c);
      if (field.isView()) {
        views.push_back(&field);
      } else if (typeLetter(field) == 'V') {
        // Its bytes would be taken for the cells of nested tables.
        return "the field " + quoteText(field.name()) +
               " is typed as a subview but has no structure";
      }
      if (view.isRoot()) continue;
      char letter = field.isView() ? 'V' : typeLetter(field);
      if (!makeColumnHandler(letter)) letter = PlaceholderHandler::kTypeLetter;
      std::string key = letter + field.bareName();
      upperAnsiInPlace(key);
      if (!properties.insert(key).second) {
        return "the view " + quoteText(view.bareName()) + " has two columns of the property " +
               quoteText(field.bareName());
      }
    }
  }
  return {};
}

bool LoadWalk::run(TableNode& root) {
  stack_.push_back({&root, 1, -1});
  while (!stack_.empty() && !serializer_.failed()) {
    Frame& frame = stack_.back();
    TableNode& node = *frame.node;
    const Field& field = *node.field();
    if (frame.column >= field.columnCount()) {
      // A nested table is complete: its handlers may now derive what they keep about it.
      if (&node != &root) node.columnsLoaded();
      stack_.pop_back();
      continue;
    }
    if (field.columnAt(frame.column)->isView()) {
      loadChildren(frame);  // may push a frame: frame is not used after this
    } else {
      loadColumn(node, frame.column);
      // A failed column stays the current one, so that the failure names it.
      if (!serializer_.failed()) ++frame.column;
    }
  }
  return !serializer_.failed();
}

std::string LoadWalk::failure() const {
  std::string where = path();
  return where.empty() ? serializer_.failure() : quoteText(where) + ": " + serializer_.failure();
}

void LoadWalk::loadChildren(Frame& frame) {
  TableNode& node = *frame.node;
  Column& cells = node.columnAt(frame.column);
  RowIndex rows = node.rowSet()->rowCount();
  // The cells grow with the rows read, so that a hostile row count costs nothing until its rows
  // arrive.
  if (frame.row < 0) {
    if (TableNode::cellBytes(rows) > Column::kMaxSize) {
      serializer_.fail("a view column of " + std::to_string(rows) +
                       " rows, more than its cells can hold");
      return;
    }
    cells.resetZeroed(0);
    frame.row = 0;
  }
  if (frame.row >= rows) {
    if (cells.size() == 0) {
      node.resetViewColumn(frame.column, rows);
    } else {
      growCells(cells, uint32_t(TableNode::cellBytes(rows)));
    }
    // A column of the root is a top-level view, complete with everything beneath it.
    if (node.isRoot() && observer_ != nullptr) observer_->viewLoaded(int16_t(frame.column - 1));
    ++frame.column;
    frame.row = -1;
    return;
  }
  RowIndex row = frame.row++;
  uint32_t count = serializer_.readNumber();
  if (serializer_.failed()) return;
  if (count > datafile::kMaxRowCount) {
    serializer_.fail("a row count of " + std::to_string(count) + ", more than " +
                     std::to_string(datafile::kMaxRowCount));
    return;
  }
  if (count == 0) return;
  growCells(cells, uint32_t(TableNode::cellBytes(int64_t{row} + 1)));
  TableNode* child = node.childAt(frame.column, row);
  child->rowSet()->setRowCount(count);
  stack_.push_back({child, 0, -1});
}

void LoadWalk::loadColumn(TableNode& node, int16_t index) {
  const Field& field = *node.field()->columnAt(index);
  char letter = typeLetter(field);
  Column* column = &node.columnAt(index);
  int entries = letter == 'B' || letter == 'M' ? 2 : 1;
  for (int entry = 0; entry < entries; ++entry) {
    readEntry(node, index, *column, entry);
    if (serializer_.failed()) return;
    if (entry + 1 < entries) column = &column->aux();
  }
  if (letter != 'M') return;

  // Memo bytes: inline after the two entries in the sequential layout, at the positions the
  // handler recorded in the random-access layout.
  PropHandler& handler = *node.rowSet()->handlerAt(index);
  handler.columnsLoaded();
  if (hasNoMemos(handler)) return;
  RowIndex rows = node.rowSet()->rowCount();
  for (RowIndex row = 0; row < rows && !serializer_.failed(); ++row) {
    Column* memo = handler.memoColumn(row, false);
    if (memo == nullptr || memo->size() == 0) continue;
    if (serializer_.isSequential()) {
      // The recorded position belongs to some earlier random-access file: never read from it.
      readColumnBytes(*memo, memo->size());
    } else if (memo->position() <= 1) {
      serializer_.fail("the memo of row " + std::to_string(row) + " has no position in the file");
    } else {
      checkRange(memo->position(), memo->size(), "the memo of row " + std::to_string(row));
      if (!serializer_.failed()) serializer_.markUsed(memo->position(), memo->size());
    }
  }
}

void LoadWalk::readEntry(TableNode& node, int16_t index, Column& column, int entry) {
  uint32_t size = serializer_.readNumber();
  if (serializer_.failed() || size == 0) return;
  const Field& field = *node.field()->columnAt(index);
  RowIndex rows = node.rowSet()->rowCount();
  uint64_t most = maxColumnBytes(typeLetter(field), rows, entry);
  if (size > most) {
    serializer_.fail("a column of " + std::to_string(rows) + " rows claims " +
                     std::to_string(size) + " bytes, more than its type can use (" +
                     std::to_string(most) + ")");
    return;
  }
  if (serializer_.isSequential()) {
    readColumnBytes(column, size);
    return;
  }
  uint32_t position = serializer_.readNumber();
  if (serializer_.failed()) return;
  checkRange(position, size, "the column");
  if (serializer_.failed()) return;
  column.resetStored(size, position);
  serializer_.markUsed(position, size);
}

void LoadWalk::readColumnBytes(Column& column, uint32_t size) {
  column.resetUnstored(0);
  for (uint32_t done = 0; done < size;) {
    uint32_t piece = std::min(size - done, kPiece);
    column.insertBytes(done, piece);
    for (RunIterator run(column, done, done + piece); run.next();) {
      if (!serializer_.readBytes(uint32_t(run.length()), run.writableData())) return;
    }
    done += piece;
  }
  // Exactly as long as its bytes, without a gap.
  column.squeeze();
}

void LoadWalk::readDeferred(TableNode& root) {
  auto read = [](Column& column) {
    for (Column* c = &column; c != nullptr; c = c->existingAux()) {
      if (c->size() > 0) c->readAddress(0);
    }
  };
  std::vector<TableNode*> nodes = {&root};
  while (!nodes.empty()) {
    TableNode& node = *nodes.back();
    nodes.pop_back();
    const RowIndex rows = node.rowSet()->rowCount();
    // Pushed in reverse, so that the nodes are met in the datafile's order.
    for (int16_t j = node.columnCount() - 1; j >= (node.isRoot() ? 1 : 0); --j) {
      const Field* field = node.fieldOf(j);
      if (field != nullptr && field->isView()) {
        for (RowIndex r = rows - 1; r >= 0; --r) {
          if (TableNode* child = node.cellNode(j, r)) nodes.push_back(child);
        }
        continue;
      }
      if (Column* column = node.existingColumn(j)) read(*column);
      if (field == nullptr || typeLetter(*field) != 'M' || j >= node.rowSet()->handlerCount()) {
        continue;
      }
      PropHandler& handler = *node.rowSet()->handlerAt(j);
      if (hasNoMemos(handler)) continue;
      for (RowIndex r = 0; r < rows; ++r) {
        if (Column* memo = handler.memoColumn(r, false)) read(*memo);
      }
    }
  }
}

void LoadWalk::checkRange(uint32_t position, uint32_t size, const std::string& what) {
  if (position < datafile::kHeaderSize) {
    serializer_.fail(what + " at byte " + std::to_string(position) + " lies in the header");
  } else if (uint64_t(position) + size > fileLength_) {
    serializer_.fail(what + " of " + std::to_string(size) + " bytes at byte " +
                     std::to_string(position) + " runs past the end of the file (" +
                     std::to_string(fileLength_) + " bytes)");
  }
}

std::string LoadWalk::path() const {
  std::string out;
  for (size_t k = 0; k < stack_.size(); ++k) {
    const Frame& frame = stack_[k];
    const Field& table = *frame.node->field();
    if (frame.column >= table.columnCount()) break;
    const Field& field = *table.columnAt(frame.column);
    if (k == 0) {
      out = field.bareName();
    } else if (field.isView() && frame.row > 0) {
      // Row frame.row - 1 of the table named so far, in its view column.
      out += "[" + std::to_string(frame.row - 1) + "]." + field.bareName();
    } else {
      out += "." + field.bareName();
    }
  }
  return out;
}

}  // namespace vek
