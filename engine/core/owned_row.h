// OwnedRow: a row that carries its own private one-row in-memory table, for key rows and for
// building rows before they are stored. Assigning a row to it copies values; it never rebinds.
// The key row functions make an owned row whose only column is one property holding one value.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/property.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"

namespace vek {

class OwnedRow : public RowHandle {
 public:
  // One row, no columns.
  OwnedRow();
  // A copy of the row: its columns, in its order, and its values.
  OwnedRow(const RowHandle& source);
  OwnedRow(const OwnedRow& other);
  // Copies the values of source (setRow): missing columns are created, columns source lacks take
  // their empty value. Assigning a row to itself changes nothing.
  OwnedRow& operator=(const RowHandle& source);
  OwnedRow& operator=(const OwnedRow& other);
  ~OwnedRow();

  // Stores every value of source, column by column: properties this row lacks are added, those it
  // has are overwritten, the others are untouched.
  void merge(const RowHandle& source);

  // The columns of a followed by those of b that a lacks, holding b's values where both have a
  // property and a's elsewhere.
  static OwnedRow concat(const RowHandle& a, const RowHandle& b);
};

OwnedRow intKeyRow(const Property& prop, int32_t value);
OwnedRow floatKeyRow(const Property& prop, double value);  // narrowed to single precision
OwnedRow doubleKeyRow(const Property& prop, double value);
OwnedRow stringKeyRow(const Property& prop, std::string_view text);
OwnedRow bytesKeyRow(const Property& prop, const ValueBuffer& value);  // for B and M
OwnedRow viewKeyRow(const Property& prop, const View& view);

}  // namespace vek
