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
#include "engine/store/column.h"

namespace vek {

class MemoColumnHandler : public ColumnHandler {
 public:
  char typeLetter() const override { return 'M'; }

  void attach(RowSet* owner, int16_t column, const Property& prop) override;
  void columnsLoaded() override;
  // The counts and positions follow the datafile's byte order like every other packed column, so
  // they are converted with them.
  void toNativeOrder() override;

  void defaultValue(ValueBuffer& out) const override { out.clear(); }
  // Lends the bytes when they lie in one run of the memo Column, else copies them.
  void getValue(int16_t row, ValueBuffer& out) override;
  // A value of a new length is held in memory only and forgets its datafile position; one of the
  // same length keeps the position and is rewritten in place by the next commit.
  void setValue(int16_t row, const ValueBuffer& value) override;
  int compareValue(int16_t row, const ValueBuffer& value) override;
  void insertValues(int16_t position, const ValueBuffer& value, int16_t count) override;
  void removeValues(int16_t position, int16_t count) override;

  // The Column holding the row's bytes: made on the datafile of the handler's Column, with the
  // row's size and recorded position, unless it is empty and create is off (then null). A count
  // outside 0 to 32767 (no value can be that long) is damage and makes the row empty.
  Column* memoColumn(int16_t row, bool create) override;
  void setMemoPosition(int16_t row, uint32_t position) override;

  // The row's byte count (0 for a damaged one) and recorded position.
  int32_t memoSize(int16_t row);
  uint32_t memoPosition(int16_t row) { return uint32_t(positions_.getInt(row)); }

 private:
  IntColumnHandler sizes_;
  IntColumnHandler positions_;
  std::vector<std::unique_ptr<Column>> memos_;
};

}  // namespace vek
