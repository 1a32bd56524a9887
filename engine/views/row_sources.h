// The row sources that combine their inputs row by row, without sorting: slice, product, indexed
// view, pairing, concatenation and renaming. Each takes its row counts from its inputs when it is
// built; a cell whose row the input no longer has reads as the type's default value.
#pragma once

#include <cstdint>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/views/computed_view.h"

namespace vek {

// Every step-th row of a from start up to (not including) end, or the same rows from the last
// backwards for a negative step. end -1 means the end of a; an end past the end of a counts as
// its end, and a start past it gives no rows. A step of 0 and a negative start are refused with
// EngineError.
class SliceSource : public MappedSource {
 public:
  SliceSource(const View& a, int start, int end, int step);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  int start_;
  int step_;
};

// Every row of a combined with every row of b, a's row changing slowest: a's properties, then
// those of b that a lacks. Past kMaxRowCount rows it is refused with
// EngineError.
class ProductSource : public MappedSource {
 public:
  ProductSource(const View& a, const View& b);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  View b_;
  RowIndex rowsB_;
};

// One row of a per row of b: the row whose index b holds in the property that is a's first
// column. An index outside a gives a row of default values.
class IndexedSource : public MappedSource {
 public:
  IndexedSource(const View& a, const View& b);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  View b_;
  int16_t indexId_ = -1;
};

// Row r of a beside row r of b, for every row of a: a's properties, then those of b that a
// lacks. Where b has no row r, b's properties read as their default values.
class PairSource : public MappedSource {
 public:
  PairSource(const View& a, const View& b);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  View b_;
};

// The rows of a followed by those of b, with a's properties; a property b lacks reads as its
// default value in b's rows. Past kMaxRowCount rows it is refused with
// EngineError.
class ConcatSource : public MappedSource {
 public:
  ConcatSource(const View& a, const View& b);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  View b_;
  RowIndex rowsA_;
};

// The rows of a with the property oldProp shown as newProp, at its place. When a has newProp as
// well, only the first of the two columns in a's order is shown. Properties of two
// different types are refused with EngineError: the values would be read as the wrong type.
class RenameSource : public MappedSource {
 public:
  RenameSource(const View& a, const Property& oldProp, const Property& newProp);

  bool getItem(RowIndex row, int16_t column, ValueBuffer& out) override;

 private:
  View a_;
  Property oldProp_;
};

}  // namespace vek
