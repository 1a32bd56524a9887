// The face of the engine that callers hold: View, a counted handle on a row set; RowHandle, one row
// of a row set; ValueRef, one cell (a row and a property) with typed reads and writes. Small value
// objects passed by value, never shared between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"

namespace vek {

class ValueRef;

// A row set and a row index. Holds no reference: a handle taken from a view is valid while that
// view (or another reference) keeps the row set alive.
class RowHandle {
 public:
  RowHandle(RowSet* rowSet, RowIndex row) : rowSet_(rowSet), row_(row) {}

  RowSet* rowSet() const { return rowSet_; }
  RowIndex row() const { return row_; }

  ValueRef operator[](const Property& prop) const;

  // Row comparison by the left row's columns (compareRows): equal when it gives 0.
  friend bool operator==(const RowHandle& a, const RowHandle& b);
  friend bool operator!=(const RowHandle& a, const RowHandle& b) { return !(a == b); }
  // Asks the right row's row set: holds when it compares the right row at or above the left.
  friend bool operator<=(const RowHandle& a, const RowHandle& b);

 protected:
  RowSet* rowSet_;
  RowIndex row_;
};

// A counted handle on a row set; never null. A default view is a new empty in-memory table.
class View {
 public:
  View() : View(nullptr) {}
  // Takes one reference on rowSet; a null rowSet is replaced by a new empty table.
  explicit View(RowSet* rowSet);
  View(const View& other);
  View& operator=(const View& other);
  ~View();

  RowSet* rowSet() const { return rowSet_; }
  RowIndex rowCount() const { return rowSet_->rowCount(); }
  int16_t propertyCount() const { return rowSet_->handlerCount(); }
  // The property id of a column; EngineError for a column outside the view.
  int16_t propertyAt(int16_t column) const;
  // The column of the property, or -1 when the view lacks it.
  int16_t columnOf(const Property& prop) const { return rowSet_->findHandler(prop.id(), false); }
  // A handle on a row; the index is not checked and no reference is taken.
  RowHandle rowAt(RowIndex row) const { return RowHandle(rowSet_, row); }
  RowHandle operator[](RowIndex row) const { return rowAt(row); }
  // The cell of a row and column; false when the row set has no value for it. Rows and columns
  // outside the view are refused with EngineError.
  bool getCellAt(RowIndex row, int16_t column, ValueBuffer& out) const;
  // How many rows from the first may hold another value than the empty one in column (in any
  // column, for the second): every later row reads as empty values. A stored table answers from
  // what its columns hold (PropHandler::rowsWithValues); a view built over another, rowCount.
  RowIndex rowsWithValues(int16_t column) const;
  RowIndex rowsWithValues() const;
  // -1, 0 or 1: the views compared row by row, then by row count.
  int compare(const View& other) const;
  // The index in this view of a row taken from a view built over it (or from this view), or -1
  // when this view is not beneath the row's row set.
  RowIndex indexOf(const RowHandle& row) const { return row.rowSet()->mapRow(row.row(), rowSet_); }
  // The texts of the property's column in row order, straight from the handler that keeps them
  // (PropHandler::scanTexts), or null when the view's own row set does not keep that column (a
  // derived view, a property the view lacks) or its handler has no such scan: then read the
  // cells one by one. The scan is valid while this view's row set lives and does not change.
  std::unique_ptr<TextScan> scanTexts(const Property& prop) const;
  // The finder of the row starts of the property's column (PropHandler::findRowStarts), under the
  // same conditions as scanTexts; null where there is none.
  std::unique_ptr<TextRowStarts> findRowStarts(const Property& prop) const;

  // The view operations of the core (view_ops.cpp; those that build derived views are the
  // functions of engine/views/derived_view_ops.h). Structure views (views whose list of properties
  // is the information) name sort keys and projection lists; key rows (usually OwnedRows) name the
  // properties to match and hold the values to match.

  // The first row at or after start whose value of every key property equals the key's, by the
  // key's own comparison (texts without regard to case); a property the view lacks counts as its
  // empty value. -1 when no row matches. A negative start is refused with EngineError.
  RowIndex find(const RowHandle& key, RowIndex start = 0) const;
  // Grows the view with rows of empty values, or shrinks it from the end; a count outside 0 to
  // kMaxRowCount is refused with EngineError.
  void setSize(int64_t count);
  // Grows the view to index + 1 rows when needed, then copies row into row index.
  void setAt(RowIndex index, const RowHandle& row);
  // Appends a copy of row; its index, or -1 when the view did not grow (a read-only view).
  RowIndex add(const RowHandle& row);
  // The column of the property, made (empty for every row) when the view lacks it.
  int16_t addProperty(const Property& prop);

  // Structure views: new in-memory tables without rows.
  static View structureOf(const Property& prop);
  static View structureOf(const Property& first, const Property& second);
  // This view's properties, in order.
  View cloneStructure() const;
  // This view's properties followed by prop (unless the view has it already).
  View followedBy(const Property& prop) const;

  // The structure description, such as [author:S,id:I,books[title:S,year:I]]: a subview property
  // is described by the union of the structures of all its subviews, a name met with two type
  // letters at one level by the type "?".
  std::string description() const;

 private:
  RowSet* rowSet_;
};

// View comparison on two row sets, a null one standing for an empty view: 0 when they are one row
// set, else the first unequal row decides (-1 or 1), else the row counts do.
int compareRowSets(RowSet* a, RowSet* b);

// One cell: a row and a property id. Holds no reference on the property (the caller keeps a
// Property alive while it uses the reference) nor on the row set.
//
// The typed operations assume the raw form of their own type. A read through a property of
// another type uses the bytes that are there, zero-extended, and never reads past them; a view
// read of a property that is not a subview gives a new empty view. A write of any other type to a
// subview property is refused with EngineError, since its bytes would be taken for a row set.
// Rows outside the row set are refused with EngineError.
class ValueRef {
 public:
  ValueRef(const RowHandle& row, int16_t propId) : row_(row), propId_(propId) {}
  ValueRef(const RowHandle& row, const Property& prop) : row_(row), propId_(prop.id()) {}

  const RowHandle& rowHandle() const { return row_; }
  int16_t propId() const { return propId_; }

  // The raw value; false (and out untouched) when the row set lacks the property.
  bool getRaw(ValueBuffer& out) const;
  void setRaw(const ValueBuffer& value) const;

  // Missing properties read as 0, 0.0, an empty text, an empty buffer and a new empty view.
  int32_t asInt() const;
  double asFloat() const;  // a single-precision value, widened
  double asDouble() const;
  std::string asString() const;
  // B and M: a copy of the raw value, which borrows the handler's bytes when it lent them (valid
  // until the next change of that column).
  ValueBuffer asBytes() const;
  // The nested view; it keeps the nested row set alive on its own.
  View asView() const;

  void setInt(int32_t value) const;
  void setFloat(double value) const;  // narrowed to single precision
  void setDouble(double value) const;
  // The text up to its first zero byte; an empty text stores the empty value.
  void setString(std::string_view text) const;
  void setBytes(const ValueBuffer& value) const;
  void setView(const View& view) const;

 private:
  void checkRow() const;
  void checkNotSubview(const char* what) const;

  RowHandle row_;
  int16_t propId_;
};

}  // namespace vek
