// TableNode: the persistent side of one stored table. It owns one Column per column of its Field
// (bound to the storage's file) and gives its Table row set column-backed handlers that keep their
// values in those Columns. The nodes form a tree under the root: a nested table hangs from a
// subview cell of its parent's view column, which also holds the nested table's row count.
//
// Subview cell: kCellSize (16, ColumnOwner's) bytes per row of a view column, in row order:
//   bytes 0-7   the child TableNode (a pointer; all zero while none has been made)
//   bytes 8-11  the child's row count, a RowIndex, machine order
//   bytes 12-15 unused, zero
// A node reference alone takes 8 bytes; 16 is the smallest power of two that holds it and the
// count, and a power of two keeps every cell whole inside one chunk and clear of a Column's gap,
// so a cell is read and written through one address. View columns live in memory only and are
// never written as bytes: every place that sizes one (the load walk, reshaping) uses cellBytes.
//
// The root (made by setRootStructure) has one row; its column 0 is the view _ whose only cell
// refers to the root itself with row count 1, and its other columns are the top-level views. The
// root owns the Field tree; every other node points into it. Every node owns the nodes of its
// cells; a node's Columns must go before the FileIo they are bound to.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/table.h"
#include "engine/handlers/column_owner.h"

namespace vek {

class Column;
class Field;
class FileIo;
class RowSet;
class StoreCore;

class TableNode final : public ColumnOwner {
 public:
  static constexpr uint32_t kCellNodeOffset = 0;
  static constexpr uint32_t kCellCountOffset = 8;
  static_assert(sizeof(void*) <= kCellCountOffset - kCellNodeOffset);

  // An empty node: no Field, no columns, no row set until setRootStructure or initChild. Its
  // Columns are bound to file; core is handed on to every child.
  explicit TableNode(FileIo* file, StoreCore* core = nullptr);
  // Clears the node (and with it every node beneath it).
  ~TableNode();
  TableNode(const TableNode&) = delete;
  TableNode& operator=(const TableNode&) = delete;

  // Makes this node the root of a new shape, described by a stored text; every existing node is
  // cleared first. The root then has one row and the columns _ and one per top-level field.
  void setRootStructure(std::string_view storedText);
  // Fills a newly made child node: the nested table of cell (the parent's column of field, row).
  void initChild(TableNode* parent, RowIndex row, Field* field);
  // (Re)creates the row set's handlers from the Field, with the row count of the node's own cell.
  // A column whose type text names no handler class gets a PlaceholderHandler. Ends by calling
  // columnsLoaded on every handler, so the handlers match whatever the Columns hold.
  void buildRowSet();

  // The nested table of a cell of view column column, made when missing; a new node's row count
  // is what the cell holds. EngineError for a column that is not a view or a row past its cells.
  TableNode* childAt(int16_t column, RowIndex row);
  Table* nestedTable(int16_t column, RowIndex row) override {
    return childAt(column, row)->rowSet();
  }
  Table* existingNestedTable(int16_t column, RowIndex row) override;
  // Replaces the cell's nested table by a copy of source (its rows, and its values of the
  // properties of the stored structure; others are not copied), or drops it for a null source.
  void assignChild(int16_t column, RowIndex row, RowSet* source) override;
  // Writes the node's row count into its own cell in the parent (the Table calls it).
  void storeRowCount(RowIndex count) override;
  // After rows moved: tells each child of the first count cells of the column its row index.
  void renumberChildren(int16_t column, RowIndex count) override;
  // Calls toNativeOrder on every handler of the row set, in handler order (which reaches the
  // nested tables through the subview handlers and nestedToNativeOrder).
  void fixByteOrder();
  void nestedToNativeOrder(int16_t column) override;

  // Empties the node: detaches its row set, drops every column with the nodes beneath it and, for
  // a child, zeroes its own cell in the parent. The root is left without Field and columns.
  void clear();
  // Destroys the column's Column, after clearing and destroying the nested tables of every cell it
  // holds when it is a view column.
  void dropColumn(int16_t column);
  // Lets go of the row set. When a View (or anything else) still holds it, it first becomes an
  // in-memory table with the same rows and values, independent of this node and its Columns.
  void detachRowSet();

  // For reshaping (reshape.cpp). Takes the Column out of the node, leaving its entry empty (null
  // when there is none).
  std::unique_ptr<Column> takeColumn(int16_t column);
  // The root takes ownership of a new Field tree and hands back the old one, which its nodes
  // (this one included, until replaceShape) still refer into.
  std::unique_ptr<Field> replaceRootField(std::unique_ptr<Field> tree);
  // Gives the node the shape of field: columns (one entry per column of field, in order) become
  // its columns, where an empty entry gets a new Column (empty cells for every row when it is a
  // view column), and the row set is rebuilt with the same row count. Every old Column must have
  // been taken or dropped first.
  void replaceShape(Field* field, std::vector<std::unique_ptr<Column>> columns);

  // For the load and commit walks.
  // Calls columnsLoaded on every handler of the row set, in handler order.
  void columnsLoaded();
  // Makes a view column rows zeroed cells (no nested tables, all counts 0).
  void resetViewColumn(int16_t column, RowIndex rows);
  // The nested table a cell refers to, or null (also for a cell the Column does not hold); never
  // makes one.
  TableNode* cellNode(int16_t column, RowIndex row);
  // The row count a cell records; 0 for a cell the Column does not hold.
  RowIndex cellRowCount(int16_t column, RowIndex row);
  // The Column of a column, made (empty) when the node has none there yet: columns past the
  // Field's belong to properties added outside the structure.
  Column& columnAt(int16_t column) override;
  // Gives a view column that holds no bytes rows zeroed cells, as its table had rows before the
  // Column was sized (the subview handler asks before it edits the cells).
  void ensureCells(int16_t column, RowIndex rows) override;
  // The Column of a column, or null.
  Column* existingColumn(int16_t column) const;
  int16_t columnCount() const { return int16_t(columns_.size()); }
  // The Field of a column, or null for a column past the Field's.
  Field* fieldOf(int16_t column) const;

  Table* rowSet() const { return rowSet_; }
  Field* field() const { return field_; }
  TableNode* parent() const { return parent_; }
  RowIndex rowIndex() const { return rowIndex_; }
  bool isRoot() const { return parent_ == this; }
  FileIo* file() const { return file_; }
  StoreCore* core() const { return core_; }

 private:
  // The parent's column whose cells hold this node's cell.
  int16_t ownColumn() const;
  bool isViewColumn(int16_t column) const;
  // The Column of a view column when it holds the cell, else null.
  Column* cellColumn(int16_t column, RowIndex row) const;
  // cellBytes, refused with EngineError past Column::kMaxSize.
  static uint32_t checkedCellBytes(RowIndex rows);
  static TableNode* readNode(Column& cells, RowIndex row);
  static void writeNode(Column& cells, RowIndex row, TableNode* node);

  std::vector<std::unique_ptr<Column>> columns_;
  StoreCore* core_;
  FileIo* file_;
  Field* field_ = nullptr;
  std::unique_ptr<Field> rootField_;
  TableNode* parent_ = nullptr;
  RowIndex rowIndex_ = 0;
  Table* rowSet_ = nullptr;
};

}  // namespace vek
