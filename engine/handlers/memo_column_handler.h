// M columns of stored tables: each row's byte count in a packed integer column (the handler's own
// Column) and the datafile position of its bytes in another (that Column's aux Column), and each
// row's bytes in a Column of its own, made only when the row is first read, written or loaded. A
// memo Column reads its bytes from the recorded position on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/handlers/column_handler.h"
#include "engine/handlers/int_column_handler.h"
#include "engine/io/column.h"

namespace vek {

class MemoColumnHandler : public ByteValuedColumnHandler {
 public:
  char typeLetter() const override { return 'M'; }

  void attach(RowSet* owner, int16_t column, const Property& prop) override;
  void columnsLoaded() override;
  // The counts and positions follow the datafile's byte order like every other packed column, so
  // they are converted with them.
  void toNativeOrder() override;

  void defaultValue(ValueBuffer& out) const override { out.clear(); }
  // Lends the bytes when they lie in one run of the memo Column, else copies them.
  void getValue(RowIndex row, ValueBuffer& out) override;
  // A value of a new length is held in memory only and forgets its datafile position; one of the
  // same length keeps the position and is rewritten in place by the next commit.
  void setValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;
  void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) override;
  RowIndex rowsWithValues(RowIndex rows) override { return allEmpty() ? 0 : rows; }

  // The Column holding the row's bytes: made on the datafile of the handler's Column, with the
  // row's size and recorded position, unless it is empty and create is off (then null). A
  // negative count (no value can have one) is damage and makes the row empty.
  Column* memoColumn(RowIndex row, bool create) override;
  void setMemoPosition(RowIndex row, uint32_t position) override;

  // The row's byte count (0 for a damaged one) and recorded position.
  int32_t memoSize(RowIndex row);
  uint32_t memoPosition(RowIndex row) { return uint32_t(positions_.getInt(row)); }
  // Whether every count is zero, however many rows there are.
  bool allEmpty() const { return sizes_.widthBits() == 0; }

 private:
  IntColumnHandler sizes_;
  IntColumnHandler positions_;
  // One entry per row up to the last row whose memo Column exists; the rows past it have none.
  std::vector<std::unique_ptr<Column>> memos_;
};

// Whether handler is a memo handler none of whose rows has bytes, so that a walk over the rows'
// memos can skip them all, however many rows there are.
bool hasNoMemos(PropHandler& handler);

}  // namespace vek
