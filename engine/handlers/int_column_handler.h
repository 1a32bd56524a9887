// Packed integer columns: the 32-bit integers of one stored property kept in one Column at the
// smallest width that holds every value stored so far (0, 1, 2, 4, 8, 16, 32 or 64 bits a row).
// The width is recorded nowhere: it follows from the Column's size and the table's row count, with
// fixed sizes for tables of one to four rows so that no two widths share a size. The same encoding
// carries float patterns, doubles (always 64 bits once a nonzero value is stored) and the sizes and
// positions of the bytes and memo columns. These bytes are the datafile's column format.
#pragma once

#include <cstdint>

#include "engine/handlers/column_handler.h"

namespace vek {

// Column size of R rows at widths 1, 2 and 4 for R from 1 to 4: [width][R]. Part of the format.
extern const uint8_t kSizeEncodeTable[5][5];
// Width of a Column of R rows (1 to 7) and S bytes (1 to 6): [R][S]; 0 marks a size no width
// gives. Part of the format.
extern const uint8_t kSizeDecodeTable[8][7];

class IntColumnHandler : public ColumnHandler {
 public:
  // valueBytes is the size of one value in a ValueBuffer: 4 for I and F, 8 for D.
  explicit IntColumnHandler(int16_t valueBytes = 4) : valueBytes_(valueBytes) {}

  char typeLetter() const override { return 'I'; }

  // Derives the width from the Column's size. A size that no width gives for the row count (or a
  // width the type cannot have) marks a damaged column: it is emptied and reads as zeros.
  void columnsLoaded() override;
  // Reverses the bytes of every value of 16 bits and more, then reads and writes in the machine's
  // order. Nothing happens when the accessors already are the machine's.
  void toNativeOrder() override;

  void defaultValue(ValueBuffer& out) const override;
  void getValue(RowIndex row, ValueBuffer& out) override;
  // Refused with EngineError, the column unchanged, when the value needs a width at which the
  // rows would pass Column::kMaxSize.
  void setValue(RowIndex row, const ValueBuffer& value) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
  void insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) override;
  void removeValues(RowIndex position, RowIndex count) override;
  void checkRoom(RowIndex row, const ValueBuffer& value, RowIndex count) override;
  // None at width 0, where the Column is empty and every row reads 0.
  RowIndex rowsWithValues(RowIndex rows) override { return widthBits_ == 0 ? 0 : rows; }

  // The same for plain numbers, as the bytes and memo handlers keep their sizes and positions.
  int32_t getInt(RowIndex row);
  void setInt(RowIndex row, int32_t value);
  void insertInts(RowIndex position, int32_t value, RowIndex count);
  // checkRoom for a plain number.
  void checkRoomForInt(int32_t value, RowIndex count);

  int16_t widthBits() const { return widthBits_; }
  // 0 to 10: the reader and writer in use (8 to 10 are those of the opposite byte order).
  int accessor() const { return accessor_; }

  // Chooses the largest width not above bits (0 to 127) and the accessors for it.
  void setWidth(int bits);
  // Makes the Column's size exactly right for the row count and width.
  void adjustColumnSize();
  // Opens n rows at row (n > 0) or closes -n rows there (n < 0); new rows are zero with zero set.
  void shiftRows(RowIndex row, int64_t n, bool zero);

  // The width a 32-bit value needs.
  static int neededBits(int32_t value);
  // The exact Column size for rows rows at a width, in 64 bits: it may pass Column::kMaxSize.
  static uint64_t columnSize(int widthBits, int64_t rows);

 private:
  // A value as the accessors move it: widths up to 32 give the value sign-extended to 64 bits,
  // width 64 the 8 bytes in the machine's order.
  uint64_t rawOf(const ValueBuffer& value) const;
  void putRaw(uint64_t raw, ValueBuffer& out) const;
  uint64_t readRaw(int accessor, uint32_t row);
  void writeRaw(int accessor, uint32_t row, uint64_t raw);
  // The width the value needs (its own width when it fits the current one).
  int neededFor(uint64_t raw) const;
  // Refuses, with EngineError, a width of at least need for rows rows that passes the limit.
  void checkWidth(int need, int64_t rows) const;
  void storeRaw(RowIndex row, uint64_t raw);
  void insertRaw(RowIndex position, uint64_t raw, RowIndex count);
  void widen(int need);
  void markDamaged();

  int accessor_ = 0;
  int16_t widthBits_ = 0;
  int16_t valueBytes_;
};

// F: the 32-bit patterns of single-precision floats, compared as floats.
class FloatColumnHandler : public IntColumnHandler {
 public:
  char typeLetter() const override { return 'F'; }
  int compareValue(RowIndex row, const ValueBuffer& value) override;
};

// D: 8-byte doubles; 64 bits a row from attach on, until a load finds the column empty.
class DoubleColumnHandler : public IntColumnHandler {
 public:
  DoubleColumnHandler() : IntColumnHandler(8) {}

  char typeLetter() const override { return 'D'; }
  void attach(RowSet* owner, int16_t column, const Property& prop) override;
  int compareValue(RowIndex row, const ValueBuffer& value) override;
};

}  // namespace vek
