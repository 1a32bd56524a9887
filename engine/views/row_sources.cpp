/*
 * Computes cells on demand for views that combine one or two inputs. Each constructor registers
 * the columns and fixes the row count; getItem then turns an output row into an input row by
 * arithmetic or a lookup, and reads it through readSourceCell by the property id recorded for the
 * column. Sources showing columns of two inputs first ask inputOf which one to read.
 */
#include "engine/views/row_sources.h"

#include <algorithm>
#include <string>

#include "engine/core/error.h"

namespace vek {

SliceSource::SliceSource(const View& a, int start, int end, int step)
    : a_(a), start_(start), step_(step) {
  if (step == 0) throw EngineError("slice: a step of 0 is refused");
  if (start < 0) {
    throw EngineError("slice: a start row of " + std::to_string(start) + " is refused");
  }
  addAll(a, 0);
  int rows = a.rowCount();
  int last = end >= 0 ? std::min(end, rows) : rows;
  // Keeps the span from going negative, so a start past the end gives zero rows.
  if (last < start) last = start;
  // Widened before negation, since the smallest int has no positive counterpart.
  int64_t stride = step > 0 ? step : -int64_t{step};
  // Division rounded up: start 1, last 8 and step 3 give (3 + 8 - 1 - 1) / 3 = 3 rows, namely 1, 4
  // and 7. With step -3, row 0 reads 1 - 3 * (0 - 3 + 1) = 7.
  rows_ = static_cast<RowIndex>((stride + last - start - 1) / stride);
}

bool SliceSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  // A negative step lists the rows of the forward slice from the last one backwards.
  int64_t at = step_ > 0 ? start_ + int64_t{row} * step_
                         : start_ + int64_t{step_} * (int64_t{row} - rows_ + 1);
  return readSourceCell(a_.rowSet(), at, readIdOf(column), out);
}

ProductSource::ProductSource(const View& a, const View& b) : a_(a), b_(b), rowsB_(b.rowCount()) {
  addAll(a, 0);
  addAll(b, 1);
  // Multiplied in 64 bits so that the limit is checked against the true product.
  rows_ = checkedSourceRows(int64_t{a.rowCount()} * rowsB_, "a product");
}

bool ProductSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  // With three rows in b, row 7 pairs row 2 of a with row 1 of b. An empty b leaves the product
  // without rows, so no valid row divides by zero.
  if (inputOf(column) == 0) return readSourceCell(a_.rowSet(), row / rowsB_, readIdOf(column), out);
  return readSourceCell(b_.rowSet(), row % rowsB_, readIdOf(column), out);
}

IndexedSource::IndexedSource(const View& a, const View& b) : a_(a), b_(b) {
  addAll(a, 0);
  if (a.propertyCount() > 0) indexId_ = a.propertyAt(0);
  rows_ = b.rowCount();
}

bool IndexedSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  // Read as an integer cell is read: a row of b without the property gives index 0.
  ValueBuffer index;
  int32_t at = readSourceCell(b_.rowSet(), row, indexId_, index) ? index.get<int32_t>() : 0;
  return readSourceCell(a_.rowSet(), at, readIdOf(column), out);
}

PairSource::PairSource(const View& a, const View& b) : a_(a), b_(b) {
  addAll(a, 0);
  addAll(b, 1);
  // Rows of b beyond this count are not shown.
  rows_ = a.rowCount();
}

bool PairSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  RowSet* input = inputOf(column) == 0 ? a_.rowSet() : b_.rowSet();
  return readSourceCell(input, row, readIdOf(column), out);
}

ConcatSource::ConcatSource(const View& a, const View& b) : a_(a), b_(b), rowsA_(a.rowCount()) {
  addAll(a, 0);
  rows_ = checkedSourceRows(int64_t{rowsA_} + b.rowCount(), "a concatenation");
}

bool ConcatSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  if (row < rowsA_) return readSourceCell(a_.rowSet(), row, readIdOf(column), out);
  // The column's id comes from a, so b is matched by property and its column order does not
  // matter.
  return readSourceCell(b_.rowSet(), int64_t{row} - rowsA_, readIdOf(column), out);
}

RenameSource::RenameSource(const View& a, const Property& oldProp, const Property& newProp)
    : a_(a), oldProp_(oldProp) {
  if (oldProp.type() != newProp.type()) {
    throw EngineError("rename: property '" + oldProp.name() + "' of type " + oldProp.type() +
                      " cannot be shown as '" + newProp.name() + "' of type " + newProp.type());
  }
  int16_t columns = a.propertyCount();
  for (int16_t i = 0; i < columns; ++i) {
    Property prop(a.propertyAt(i));
    // The column is shown as newProp but still read under its id in a. If a lacks oldProp, nothing
    // is renamed.
    add(prop.id() == oldProp.id() ? newProp : prop, 0, prop.id());
  }
  rows_ = a.rowCount();
}

bool RenameSource::getItem(RowIndex row, int16_t column, ValueBuffer& out) {
  return readSourceCell(a_.rowSet(), row, readIdOf(column), out);
}

}  // namespace vek
