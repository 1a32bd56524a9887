#include "engine/store/table_node.h"

#include <cstring>
#include <string>

#include "engine/core/array_handlers.h"
#include "engine/core/error.h"
#include "engine/core/held_value.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/handlers/column_handler.h"
#include "engine/handlers/subview_column_handler.h"
#include "engine/io/column.h"
#include "engine/store/field.h"

namespace vek {
namespace {

// The row set of a stored table. Properties added outside the structure get column-backed
// handlers while the table is stored and in-memory ones once it has been detached.
class StoredTable : public Table {
 public:
  explicit StoredTable(TableNode* node) : Table(node) {}

  std::unique_ptr<PropHandler> createHandler(char type) override {
    if (persistentOwner() == nullptr) return makeArrayHandler(type);
    return makeAddedColumnHandler(type);
  }
};

// The letter of a column Field: V for a view, else the first character of its type text.
char letterOf(const Field& field) {
  if (field.isView()) return 'V';
  const std::string type = field.typeText();
  return type.empty() ? '\0' : type[0];
}

}  // namespace

TableNode::TableNode(FileIo* file, StoreCore* core) : core_(core), file_(file) {}

TableNode::~TableNode() {
  clear();
}

// Cells

TableNode* TableNode::readNode(Column& cells, RowIndex row) {
  // For row 3 the pointer starts at byte 3 * 16 + 0 = 48. Callers first make sure that the Column
  // holds the cell, which also keeps the 32-bit product from wrapping.
  TableNode* node = nullptr;
  readColumnBytes(cells, uint32_t(row) * kCellSize + kCellNodeOffset, &node, sizeof node);
  return node;
}

void TableNode::writeNode(Column& cells, RowIndex row, TableNode* node) {
  writeColumnBytes(cells, uint32_t(row) * kCellSize + kCellNodeOffset, &node, sizeof node);
}

bool TableNode::isViewColumn(int16_t column) const {
  Field* f = fieldOf(column);
  return f != nullptr && f->isView();
}

Field* TableNode::fieldOf(int16_t column) const {
  if (field_ == nullptr || column < 0 || column >= field_->columnCount()) return nullptr;
  return field_->columnAt(column);
}

Column* TableNode::cellColumn(int16_t column, RowIndex row) const {
  // Only a view column's bytes may be read as node pointers, so any other column is turned away
  // before its bytes are looked at.
  if (row < 0 || !isViewColumn(column)) return nullptr;
  Column* cells = existingColumn(column);
  // The whole cell must fit: a Column of 48 bytes holds rows 0 to 2, since row 2 ends at 48, while
  // row 3 would end at 64 and gives null.
  if (cells == nullptr || (uint64_t(row) + 1) * kCellSize > cells->size()) return nullptr;
  return cells;
}

TableNode* TableNode::cellNode(int16_t column, RowIndex row) {
  Column* cells = cellColumn(column, row);
  return cells != nullptr ? readNode(*cells, row) : nullptr;
}

Table* TableNode::existingNestedTable(int16_t column, RowIndex row) {
  TableNode* child = cellNode(column, row);
  return child != nullptr ? child->rowSet() : nullptr;
}

RowIndex TableNode::cellRowCount(int16_t column, RowIndex row) {
  Column* cells = cellColumn(column, row);
  if (cells == nullptr) return 0;
  RowIndex count = 0;
  readColumnBytes(*cells, uint32_t(row) * kCellSize + kCellCountOffset, &count, sizeof count);
  return count;
}

int16_t TableNode::ownColumn() const {
  // Reads field_, so it must be set: initChild assigns it before buildRowSet, and clear resets it
  // only after its last use here.
  return field_->subfieldAt(0)->columnIndex();
}

void TableNode::storeRowCount(RowIndex count) {
  // The root is its own parent, so its count goes into its own column 0. A node whose cell cannot
  // be found leaves the count unrecorded.
  Column* cells = parent_ != nullptr ? parent_->cellColumn(ownColumn(), rowIndex_) : nullptr;
  if (cells == nullptr) return;
  writeColumnBytes(*cells, uint32_t(rowIndex_) * kCellSize + kCellCountOffset, &count,
                   sizeof count);
}

void TableNode::renumberChildren(int16_t column, RowIndex count) {
  for (RowIndex r = 0; r < count; ++r) {
    TableNode* child = cellNode(column, r);
    // storeRowCount and clear find the node's cell by rowIndex_. If a row inserted at 0 moves a
    // child from cell 0 to cell 1, a stale index would put its count at bytes 8-11, in another
    // row's cell, instead of 24-27.
    if (child != nullptr && child != this) child->rowIndex_ = r;
  }
}

void TableNode::ensureCells(int16_t column, RowIndex rows) {
  Column& cells = columnAt(column);
  // Cells that already exist are left alone, because zeroing them would lose the nodes they refer
  // to. An unsized column of a 5-row table gets 80 bytes.
  if (cells.size() == 0 && rows > 0) cells.resetZeroed(checkedCellBytes(rows));
}

void TableNode::resetViewColumn(int16_t column, RowIndex rows) {
  // Nested nodes are not destroyed here, so the old cells must no longer refer to any.
  columnAt(column).resetZeroed(checkedCellBytes(rows));
}

uint32_t TableNode::checkedCellBytes(RowIndex rows) {
  // Computed in 64 bits because 268,435,456 rows need exactly 2^32 bytes, which would wrap to 0 in
  // 32 bits and pass the check.
  const uint64_t bytes = cellBytes(rows);
  if (bytes > Column::kMaxSize) {
    throw EngineError("a table of " + std::to_string(rows) +
                      " rows cannot have a view column: its cells would pass " +
                      std::to_string(Column::kMaxSize) + " bytes");
  }
  return uint32_t(bytes);
}

// Columns

Column& TableNode::columnAt(int16_t column) {
  if (column < 0) throw EngineError("no column " + std::to_string(column) + " in a stored table");
  // Asking for column 4 of a node with two columns leaves entries 2 and 3 empty. Columns sit
  // behind pointers, so references to them survive the resize.
  if (size_t(column) >= columns_.size()) columns_.resize(size_t(column) + 1);
  if (!columns_[size_t(column)]) columns_[size_t(column)] = std::make_unique<Column>(file_);
  return *columns_[size_t(column)];
}

Column* TableNode::existingColumn(int16_t column) const {
  if (column < 0 || size_t(column) >= columns_.size()) return nullptr;
  return columns_[size_t(column)].get();
}

std::unique_ptr<Column> TableNode::takeColumn(int16_t column) {
  if (column < 0 || size_t(column) >= columns_.size()) return nullptr;
  return std::move(columns_[size_t(column)]);
}

// Shape

std::unique_ptr<Field> TableNode::replaceRootField(std::unique_ptr<Field> tree) {
  std::swap(rootField_, tree);
  return tree;
}

void TableNode::replaceShape(Field* field, std::vector<std::unique_ptr<Column>> columns) {
  const RowIndex rows = rowSet_ != nullptr ? rowSet_->rowCount() : 0;
  columns_ = std::move(columns);
  field_ = field;
  columns_.resize(size_t(field_->columnCount()));
  for (int16_t c = 0; c < columnCount(); ++c) {
    if (columns_[size_t(c)]) continue;
    Column& column = columnAt(c);
    if (isViewColumn(c)) column.resetZeroed(checkedCellBytes(rows));
  }
  // The cells are sized before this, so the new handlers find them in place. The count is looked
  // up through the new field's column in the parent, so where that column moved, the parent must
  // already have its new shape.
  buildRowSet();
}

void TableNode::setRootStructure(std::string_view storedText) {
  // Set before clear, which then treats this node as the root: it passes over column 0 and zeroes
  // no cell in a parent.
  parent_ = this;
  rowIndex_ = 0;
  clear();
  rootField_ = Field::parse(Field::rootText(storedText));
  field_ = rootField_.get();
  for (int16_t c = 0; c < field_->columnCount(); ++c) {
    Column& column = columnAt(c);
    if (c == 0) {
      // The self-referring cell must be complete before buildRowSet, which reads the root's row
      // count of 1 from it.
      column.resetUnstored(kCellSize);
      const RowIndex one = 1;
      writeColumnBytes(column, 0, std::string(kCellSize, '\0').data(), kCellSize);
      writeNode(column, 0, this);
      writeColumnBytes(column, kCellCountOffset, &one, sizeof one);
    } else if (isViewColumn(c)) {
      // One empty cell for the root's single row.
      column.resetZeroed(kCellSize);
    }
  }
  buildRowSet();
}

void TableNode::initChild(TableNode* parent, RowIndex row, Field* field) {
  parent_ = parent;
  rowIndex_ = row;
  field_ = field;
  columns_.clear();
  for (int16_t c = 0; c < field_->columnCount(); ++c) columnAt(c);
  buildRowSet();
}

void TableNode::buildRowSet() {
  if (rowSet_ != nullptr) {
    // The Table object is kept and only its handlers change, so Views already holding it see the
    // new shape.
    rowSet_->clearHandlers();
  } else {
    rowSet_ = new StoredTable(this);
    // The node's own reference, given back in detachRowSet, where a count above 1 therefore means
    // that someone else holds the table.
    rowSet_->addRef();
  }
  // Columns past the Field's held properties added outside the structure; their handlers are
  // gone with the old ones.
  const int16_t columns = field_->columnCount();
  while (columnCount() > columns) {
    dropColumn(int16_t(columnCount() - 1));
    columns_.pop_back();
  }
  for (int16_t c = 0; c < columns; ++c) columnAt(c);

  // The count lives in the node's own cell; the root's is its own column 0.
  rowSet_->setRowCount(parent_->cellRowCount(ownColumn(), rowIndex_));

  for (int16_t c = 0; c < columns; ++c) {
    const Field& f = *field_->columnAt(c);
    char letter = letterOf(f);
    std::unique_ptr<PropHandler> handler = makeColumnHandler(letter);
    if (!handler) {
      // An unknown type still takes a handler, which keeps the handlers in step with the Columns.
      handler = std::make_unique<PlaceholderHandler>();
      letter = PlaceholderHandler::kTypeLetter;
    }
    Property prop(letter, f.bareName());
    rowSet_->addHandler(prop, std::move(handler));
  }
  columnsLoaded();
}

void TableNode::columnsLoaded() {
  if (rowSet_ == nullptr) return;
  for (int16_t i = 0; i < rowSet_->handlerCount(); ++i) rowSet_->handlerAt(i)->columnsLoaded();
}

void TableNode::fixByteOrder() {
  if (rowSet_ == nullptr) return;
  for (int16_t i = 0; i < rowSet_->handlerCount(); ++i) rowSet_->handlerAt(i)->toNativeOrder();
}

void TableNode::nestedToNativeOrder(int16_t column) {
  Column* cells = isViewColumn(column) ? existingColumn(column) : nullptr;
  if (cells == nullptr) return;
  const RowIndex count = RowIndex(cells->size() / kCellSize);
  for (RowIndex r = 0; r < count; ++r) {
    TableNode* child = readNode(*cells, r);
    // The root's own cell refers to the root, which is being converted already.
    if (child != nullptr && child != this) child->fixByteOrder();
  }
}

// Nested tables

TableNode* TableNode::childAt(int16_t column, RowIndex row) {
  if (!isViewColumn(column)) {
    throw EngineError("column " + std::to_string(column) + " of a stored table is not a view");
  }
  // The table may have rows while the view column still holds no bytes; without this, even row 0
  // would be refused below.
  ensureCells(column, rowSet_->rowCount());
  Column* cells = cellColumn(column, row);
  if (cells == nullptr) {
    throw EngineError("row " + std::to_string(row) + " is past the cells of view column " +
                      std::to_string(column));
  }
  if (TableNode* existing = readNode(*cells, row)) return existing;
  // Filled before its cell refers to it, so that a failure leaves the cell as it was.
  auto child = std::make_unique<TableNode>(file_, core_);
  // If this throws, the unique_ptr destroys the child, whose clear sees that the cell does not
  // refer to it and leaves the recorded count alone.
  child->initChild(this, row, field_->columnAt(column));
  writeNode(*cells, row, child.get());
  // From here the cell holds the only owning pointer; dropColumn or assignChild deletes the node.
  return child.release();
}

void TableNode::assignChild(int16_t column, RowIndex row, RowSet* source) {
  // The source may hang beneath the cell being replaced: it must outlive the old node.
  KeepAlive keepSource(source);
  if (TableNode* old = cellNode(column, row)) {
    if (old == this) throw EngineError("the root's own cell cannot be replaced");
    old->clear();
    delete old;
  }
  if (source == nullptr) return;

  const RowIndex rows = source->rowCount();
  TableNode* child = childAt(column, row);
  Table* table = child->rowSet();
  const View from(source);
  // How many leading rows of the source may hold a value of each of the new table's properties
  // (none for a property the source lacks).
  std::vector<RowIndex> copied(size_t(table->handlerCount()), 0);
  bool full = true;
  for (int16_t h = 0; h < table->handlerCount(); ++h) {
    const int16_t at = source->findHandler(table->handlerAt(h)->propId(), false);
    copied[size_t(h)] = at < 0 ? 0 : from.rowsWithValues(at);
    full = full && copied[size_t(h)] == rows;
  }
  if (full) {
    // Every column of the source holds its values to the last row: the rows go in as new rows,
    // each handler at the width it starts with, so a copy writes what it always has.
    if (rows > 0) table->insertRows(table->rowCount(), OwnedRow(), rows);
  } else {
    // Some column holds nothing past a row (or nothing at all): the new table takes its rows as a
    // load takes those of a table whose Columns hold nothing, the count first, then every handler
    // derives what it keeps from its empty Column, so the empty rows cost nothing (a double
    // column too, which new rows would give 8 bytes each), and only the rows where the source may
    // hold other values are copied: the copy costs what the source holds, not the rows it claims.
    table->setRowCount(rows);
    child->columnsLoaded();
  }
  ValueBuffer value;
  for (int16_t h = 0; h < table->handlerCount(); ++h) {
    PropHandler* handler = table->handlerAt(h);
    for (RowIndex i = 0; i < copied[size_t(h)]; ++i) {
      if (source->getCell(i, handler->propId(), value)) handler->setValue(i, value);
    }
  }
}

// Teardown

void TableNode::detachRowSet() {
  if (rowSet_ == nullptr) return;
  Table* table = rowSet_;
  rowSet_ = nullptr;
  if (table->refCount() > 1) {
    const RowIndex rows = table->rowCount();
    for (int16_t i = 0; i < table->handlerCount(); ++i) {
      auto* stored = dynamic_cast<ColumnHandler*>(table->handlerAt(i));
      // In-memory handlers and placeholders depend on no Column and stay as they are.
      if (stored == nullptr) continue;
      std::unique_ptr<PropHandler> copy = makeArrayHandler(stored->typeLetter());
      PropHandler* fresh = copy.get();
      // The old handler is kept until the end of this pass, because the values are still read
      // through it and its Column.
      std::unique_ptr<PropHandler> old = table->replaceHandler(i, std::move(copy));
      if (rows == 0) continue;
      ValueBuffer value;
      fresh->defaultValue(value);
      // Gives the new handler its full number of rows, since setValue below only overwrites
      // existing ones.
      fresh->insertValues(0, value, rows);
      auto* subview = dynamic_cast<SubviewColumnHandler*>(old.get());
      for (RowIndex r = 0; r < rows; ++r) {
        if (subview != nullptr) {
          // Only existing nested tables are carried over; an empty cell reads as an empty view
          // either way. The root's own cell means nothing outside the tree.
          TableNode* child = cellNode(stored->columnIndex(), r);
          setRowSetValue(value, child != nullptr && child != this ? child->rowSet() : nullptr);
        } else {
          old->getValue(r, value);
        }
        fresh->setValue(r, value);
      }
    }
    // With no owner, createHandler gives properties added later in-memory handlers, so the table
    // no longer needs this node.
    table->setPersistentOwner(nullptr);
  }
  table->release();
}

void TableNode::dropColumn(int16_t column) {
  Column* cells = existingColumn(column);
  if (cells == nullptr) return;
  if (isViewColumn(column)) {
    // Counted from the bytes rather than the row set, which clear has already let go: 48 bytes
    // give 3 cells.
    const RowIndex count = RowIndex(cells->size() / kCellSize);
    for (RowIndex r = 0; r < count; ++r) {
      TableNode* child = readNode(*cells, r);
      if (child == nullptr || child == this) continue;
      child->clear();
      delete child;
    }
  }
  // Must follow the loop, as each child's clear zeroes its own cell in this Column.
  columns_[size_t(column)].reset();
}

void TableNode::clear() {
  // Makes a second call harmless, such as the destructor's after an explicit clear.
  if (rowSet_ == nullptr && columns_.empty() && field_ == nullptr) return;
  // Comes before the drops because a table that is still held copies its values out of the
  // Columns.
  detachRowSet();
  const bool root = isRoot();
  // The root's column 0 refers to the root itself and has no nested node to destroy; it goes with
  // columns_ below.
  for (int16_t c = root ? 1 : 0; c < columnCount(); ++c) dropColumn(c);
  if (!root && parent_ != nullptr && field_ != nullptr) {
    // Zeroes the cell only when it still refers to this node.
    Column* cells = parent_->cellColumn(ownColumn(), rowIndex_);
    if (cells != nullptr && readNode(*cells, rowIndex_) == this) {
      const std::string zero(kCellSize, '\0');
      writeColumnBytes(*cells, uint32_t(rowIndex_) * kCellSize, zero.data(), kCellSize);
    }
  }
  columns_.clear();
  field_ = nullptr;
  // Nested nodes point into this tree and use it while clearing, so it goes after them.
  rootField_.reset();
}

}  // namespace vek
