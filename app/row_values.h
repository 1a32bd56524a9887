// Every row's value of one property of a view, read in row order for passes over a whole view (the
// word index, the platform filter, the author ids). Where the view is a stored table, its column is
// read directly: one walk over a text column, one call per integer, instead of a property lookup
// and a copy per cell. Other views are read cell by cell. A property the view lacks reads empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/prop_handler.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"

namespace vek {

// The texts of rows 0, 1, 2, ... of a view. The view must outlive the reader.
class TextsInRowOrder {
 public:
  TextsInRowOrder(const View& view, int16_t propId);
  // The next row's text, valid until the next call.
  std::string_view next();
  // Passes over the next rows.
  void skip(RowIndex rows);
  // Whether the texts come straight from a stored column: such readers, made on one thread, may
  // then read on separate threads at once (nothing else reads the row set meanwhile).
  bool direct() const { return reader_ != nullptr; }

 private:
  RowSet* rows_;
  int16_t propId_;
  bool present_;
  RowIndex row_ = 0;
  std::unique_ptr<TextScan> reader_;
  ValueBuffer value_;
};

// The integer of every row of a view (0 where it lacks the property).
std::vector<int32_t> intsInRowOrder(const View& view, int16_t propId);

}  // namespace vek
