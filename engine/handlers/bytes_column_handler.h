// B columns of stored tables: each row's byte count in a packed integer column (the handler's own
// Column), and all rows' bytes back to back, without separators, in that Column's aux Column. A
// cache of row start offsets, rebuilt from the counts after a load, finds a row without summing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/handlers/column_handler.h"
#include "engine/handlers/int_column_handler.h"

namespace vek {

class BytesColumnHandler : public ByteValuedColumnHandler {
 public:
  char typeLetter() const override { return 'B'; }

  void attach(RowSet* owner, int16_t column, const Property& prop) override;
  // Rebuilds the cache from the counts. Counts that run past the bytes actually present (a
  // damaged column) are cut to them, so no read ever leaves the aux Column; negative counts are
  // damage and count as 0.
  void columnsLoaded() override;
  // The counts' Column follows the datafile's byte order like every other packed column, so it is
  // converted with them.
  void toNativeOrder() override { sizes_.toNativeOrder(); }

  void defaultValue(ValueBuffer& out) const override { out.clear(); }
  // Lends the bytes when they lie in one run of the aux Column (valid until the next change of
  // any Column of the file), else copies them.
  void getValue(RowIndex row, ValueBuffer& out) override;
  void setValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;
  void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) override;
  // The rows up to the last one with bytes, as the cache ends there.
  RowIndex rowsWithValues(RowIndex rows) override;

  // The cache, for tests: one entry per row up to the row after the last non-empty one.
  const std::vector<uint32_t>& offsets() const { return offsets_; }

 private:
  Column& data();
  // Where row r starts: its cache entry, or the end of the bytes for rows past the cache.
  uint32_t offsetOf(RowIndex r) const;
  size_t lastIndex() const { return offsets_.size() - 1; }

  IntColumnHandler sizes_;
  // Entry k: where row k starts in the aux Column. Entry 0 is 0; the last entry is the end of the
  // bytes, and every row at or past its index starts there and is empty.
  std::vector<uint32_t> offsets_{0};
};

}  // namespace vek
