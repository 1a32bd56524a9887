/*
 * Packs one integer per row into a Column at a common width of 0 to 64 bits, and widens the whole
 * column when a value does not fit. The width is not kept in the column: columnsLoaded derives it
 * from the size and the row count, so a resize has to end at the size columnSize gives. Values
 * travel as 64-bit raw words through readRaw and writeRaw, which act by accessor number, a width
 * together with its byte order. Inserts and removals go through shiftRows, stores through storeRaw
 * and, if needed, widen. Floats and doubles share this path.
 */
#include "engine/handlers/int_column_handler.h"

#include <cassert>
#include <cstring>

#include "engine/io/column.h"

namespace vek {

// Column sizes in bytes, by width and then row count, for 1 to 4 rows. Two rows at widths 1, 2 and
// 4 would all round up to 1 byte, and the width could not be told from the size; here they take 3,
// 5 and 1 bytes.
const uint8_t kSizeEncodeTable[5][5] = {
    {0, 0, 0, 0, 0}, {0, 3, 3, 4, 5},  // width 1
    {0, 5, 5, 1, 1},                   // width 2
    {0, 0, 0, 0, 0}, {0, 6, 1, 2, 2},  // width 4
};

// The inverse, by row count and then size in bytes, giving the width. It must agree with
// kSizeEncodeTable and with the plain rounding used for 5 to 7 rows. A 0 at a nonzero size marks a
// size that no width produces.
const uint8_t kSizeDecodeTable[8][7] = {
    {0, 0, 0, 0, 0, 0, 0},    //
    {0, 8, 16, 1, 32, 2, 4},  // 1 row
    {0, 4, 8, 1, 16, 2, 0},   // 2 rows
    {0, 2, 4, 8, 1, 0, 16},   // 3 rows
    {0, 2, 4, 0, 8, 1, 0},    // 4 rows
    {0, 1, 2, 4, 0, 8, 0},    // 5 rows
    {0, 1, 2, 4, 0, 0, 8},    // 6 rows
    {0, 1, 2, 0, 4, 0, 0},    // 7 rows
};

namespace {

// Width of each accessor; 8 to 10 are 5 to 7 in the opposite byte order.
constexpr int kAccessorWidth[11] = {0, 1, 2, 4, 8, 16, 32, 64, 16, 32, 64};
constexpr int kSwapped = 3;

uint16_t swap16(uint16_t v) {
  return uint16_t((v >> 8) | (v << 8));
}
uint32_t swap32(uint32_t v) {
  return __builtin_bswap32(v);
}
uint64_t swap64(uint64_t v) {
  return __builtin_bswap64(v);
}

// Sign extension keeps a negative int intact: -1 becomes 64 one bits, and its low 32 bits give -1
// again.
uint64_t widened(int32_t v) {
  return static_cast<uint64_t>(static_cast<int64_t>(v));
}

// log2 of the values a byte holds at widths 1, 2 and 4.
int perByteShift(int width) {
  return width == 1 ? 3 : (width == 2 ? 2 : 1);
}

// Widths below 8 hold unsigned values and wider ones signed values, matching how readRaw extends
// them. So -1 does not fit in 4 bits but does in 8.
bool fitsWidth(int width, int32_t v) {
  switch (width) {
    case 0:
      return v == 0;
    case 1:
      return v >= 0 && v <= 1;
    case 2:
      return v >= 0 && v <= 3;
    case 4:
      return v >= 0 && v <= 15;
    case 8:
      return v >= -128 && v <= 127;
    case 16:
      return v >= -32768 && v <= 32767;
    default:
      return true;
  }
}

}  // namespace

// A negative value is judged by its complement: -128 gives 127 and needs 8 bits, -129 gives 128
// and needs 16.
int IntColumnHandler::neededBits(int32_t v) {
  if (v >= 0 && v <= 15) return v == 0 ? 0 : (v == 1 ? 1 : (v <= 3 ? 2 : 4));
  uint32_t u = v >= 0 ? uint32_t(v) : ~uint32_t(v);
  if (u >= 32768) return 32;
  if (u >= 128) return 16;
  return 8;
}

// Outside the table the bits are rounded up to whole bytes: 10 rows of 2 bits are 20 bits, so 3
// bytes.
uint64_t IntColumnHandler::columnSize(int widthBits, int64_t rows) {
  if (rows >= 1 && rows <= 4 && (widthBits == 1 || widthBits == 2 || widthBits == 4)) {
    return kSizeEncodeTable[widthBits][rows];
  }
  return (uint64_t(widthBits) * uint64_t(rows) + 7) / 8;
}

// Rounds down to a power of two, as a size divided by the rows need not give an exact width: 5
// becomes 4. The accessor is the bit length of bits, so width 16 is accessor 5, or 8 when the
// column is in the opposite byte order. Widths up to 8 have no byte order.
void IntColumnHandler::setWidth(int bits) {
  assert(bits >= 0 && bits < 128);
  int n = 0;
  while (n < 8 && (bits >> n) != 0) ++n;
  widthBits_ = int16_t(n == 0 ? 0 : (1 << n) / 2);
  accessor_ = n;
  if (n > 4 && column().needsByteSwap()) accessor_ += kSwapped;
}

// Readers and writers

uint64_t IntColumnHandler::readRaw(int accessor, uint32_t row) {
  Column& col = column();
  uint8_t bytes[8] = {};
  switch (accessor) {
    case 0:
      return 0;
    case 1:
    case 2:
    case 3: {
      // Rows fill a byte from its low bits up. At width 2, row 5 lies in byte 1, at bits 2 and 3.
      const int width = kAccessorWidth[accessor];
      const int shift = perByteShift(width);
      readColumnBytes(col, row >> shift, bytes, 1);
      const int bit = int(row & ((1u << shift) - 1)) * width;
      return (bytes[0] >> bit) & ((1u << width) - 1);
    }
    case 4:
      readColumnBytes(col, row, bytes, 1);
      return widened(static_cast<int8_t>(bytes[0]));
    case 5:
    case 8: {
      uint16_t v;
      readColumnBytes(col, row * 2, bytes, 2);
      std::memcpy(&v, bytes, 2);
      if (accessor == 8) v = swap16(v);
      return widened(static_cast<int16_t>(v));
    }
    case 6:
    case 9: {
      uint32_t v;
      readColumnBytes(col, row * 4, bytes, 4);
      std::memcpy(&v, bytes, 4);
      if (accessor == 9) v = swap32(v);
      return widened(static_cast<int32_t>(v));
    }
    default: {
      uint64_t v;
      readColumnBytes(col, row * 8, bytes, 8);
      std::memcpy(&v, bytes, 8);
      return accessor == 10 ? swap64(v) : v;
    }
  }
}

void IntColumnHandler::writeRaw(int accessor, uint32_t row, uint64_t raw) {
  Column& col = column();
  switch (accessor) {
    case 0:
      return;
    case 1:
    case 2:
    case 3: {
      const int width = kAccessorWidth[accessor];
      const int shift = perByteShift(width);
      const uint32_t offset = row >> shift;
      uint8_t byte = 0;
      // The byte is shared with neighbouring rows, so it is read, changed under the mask and
      // written back.
      readColumnBytes(col, offset, &byte, 1);
      const int bit = int(row & ((1u << shift) - 1)) * width;
      const unsigned mask = ((1u << width) - 1) << bit;
      byte = uint8_t((byte & ~mask) | ((unsigned(raw) << bit) & mask));
      writeColumnBytes(col, offset, &byte, 1);
      return;
    }
    case 4: {
      uint8_t byte = uint8_t(raw);
      writeColumnBytes(col, row, &byte, 1);
      return;
    }
    case 5:
    case 8: {
      uint16_t v = uint16_t(raw);
      if (accessor == 8) v = swap16(v);
      writeColumnBytes(col, row * 2, &v, 2);
      return;
    }
    case 6:
    case 9: {
      uint32_t v = uint32_t(raw);
      if (accessor == 9) v = swap32(v);
      writeColumnBytes(col, row * 4, &v, 4);
      return;
    }
    default: {
      uint64_t v = accessor == 10 ? swap64(raw) : raw;
      writeColumnBytes(col, row * 8, &v, 8);
      return;
    }
  }
}

// A value of at most 4 bytes is taken as its 32-bit pattern, whether it is an int or a float.
uint64_t IntColumnHandler::rawOf(const ValueBuffer& value) const {
  if (valueBytes_ > 4) return value.get<uint64_t>();
  return widened(value.get<int32_t>());
}

void IntColumnHandler::putRaw(uint64_t raw, ValueBuffer& out) const {
  if (valueBytes_ > 4) {
    out.set(raw);
  } else {
    out.set(static_cast<int32_t>(raw));
  }
}

// Gives the width the column must have to take raw, never less than the present one. At width 8,
// 300 needs 16; at width 2, a 1 stays at 2. A double of -0.0 has a bit set and so needs all 64
// bits.
int IntColumnHandler::neededFor(uint64_t raw) const {
  // A double's 8 bytes are kept whole or, while they are all zero, not at all.
  if (valueBytes_ > 4) return widthBits_ == 64 || raw == 0 ? widthBits_ : 64;
  if (widthBits_ >= 32) return widthBits_;
  const int32_t v = static_cast<int32_t>(raw);
  if (fitsWidth(widthBits_, v)) return widthBits_;
  return widthBits_ == 16 ? 32 : neededBits(v);
}

void IntColumnHandler::checkWidth(int need, int64_t rows) const {
  checkColumnSize(columnSize(need > widthBits_ ? need : widthBits_, rows));
}

// Widening and resizing

// Every row offset at the column's width lies below its size, which checkWidth keeps within 32
// bits, so row numbers turn into offsets without wrapping.
void IntColumnHandler::storeRaw(RowIndex row, uint64_t raw) {
  // The size is checked before the first write, so a refused value changes nothing. If the value
  // is too wide, the first write keeps only its low bits; the second, after widening, stores it
  // whole.
  const int need = neededFor(raw);
  if (widthBits_ < need) checkWidth(need, rowCount());
  writeRaw(accessor_, uint32_t(row), raw);
  if (widthBits_ >= need) return;
  widen(need);
  writeRaw(accessor_, uint32_t(row), raw);
}

void IntColumnHandler::widen(int need) {
  Column& col = column();
  const RowIndex rows = rowCount();
  const int oldWidth = widthBits_;
  const int oldAccessor = accessor_;
  // Plain rounding, not columnSize, because the rows are first copied in packed form;
  // adjustColumnSize applies the special small sizes at the end. New bytes need zeroing only from
  // width 0, where no row is copied over them.
  const uint64_t newSize = (uint64_t(need) * uint64_t(rows) + 7) / 8;
  if (newSize > col.size()) {
    insertColumnBytes(col.size(), uint32_t(newSize - col.size()), oldWidth == 0);
  }
  if (oldWidth > 0) {
    // oldAccessor was saved above because this changes accessor_. Going from 4 to 8 bits with 10
    // rows, row 9 is read from byte 4 and written to byte 9.
    setWidth(need);
    // Every row's new place starts at or after its old one, so going down never overwrites a
    // row that is still to be read.
    for (RowIndex r = rows - 1; r >= 0; --r) {
      writeRaw(accessor_, uint32_t(r), readRaw(oldAccessor, uint32_t(r)));
    }
  } else {
    // All rows are zero: nothing to copy. A double goes straight to its full width.
    setWidth(valueBytes_ > 4 ? valueBytes_ * 8 : need);
  }
  adjustColumnSize();
}

// Sets the exact size from which the next load derives the width. One row at width 1 needs 1 byte
// of data but gets 3, the added ones zero.
void IntColumnHandler::adjustColumnSize() {
  Column& col = column();
  const uint32_t target = uint32_t(columnSize(widthBits_, rowCount()));
  if (col.size() > target) {
    col.removeBytes(target, col.size() - target);
  } else if (col.size() < target) {
    insertColumnBytes(col.size(), target - col.size(), true);
  }
}

// Opens n rows at row, or closes -n rows there when n is negative. rowCount() must already give
// the new count, since adjustColumnSize trims to it.
void IntColumnHandler::shiftRows(RowIndex row, int64_t n, bool zero) {
  Column& col = column();
  const int width = widthBits_;
  if (width == 0 || width >= 8) {
    const uint32_t b = uint32_t(width / 8);
    if (n > 0) {
      insertColumnBytes(uint32_t(row) * b, uint32_t(n) * b, zero);
    } else if (n < 0 && uint32_t(-n) * b > 0) {
      col.removeBytes(uint32_t(row) * b, uint32_t(-n) * b);
    }
    return;
  }

  // Narrow rows can only be opened in whole bytes. At width 2, opening 3 rows at row 5 inserts one
  // byte at byte 1: row 4 is copied back into it, and the old row 5 now sits at 9. at becomes 8
  // and n becomes -1, so the loop below moves 9 to 8, its proper place.
  const int k = perByteShift(width);
  const int64_t per = int64_t{1} << k;
  const int64_t mask = per - 1;
  int64_t at = row;
  if (n > 0) {
    const uint32_t byteAt = uint32_t(row) >> k;
    const uint32_t added = uint32_t((n + mask) >> k);
    insertColumnBytes(byteAt, added, zero);
    // The rows in front of row inside its old byte must stay in front of the opened rows.
    const int lowBits = width * int(row & mask);
    if (lowBits != 0 && byteAt + added < col.size()) {
      uint8_t old = 0;
      readColumnBytes(col, byteAt + added, &old, 1);
      const uint8_t low = uint8_t(old & ((1u << lowBits) - 1));
      const uint8_t high = uint8_t(old & ~((1u << lowBits) - 1));
      writeColumnBytes(col, byteAt, &low, 1);
      writeColumnBytes(col, byteAt + added, &high, 1);
    }
    // added * per rows are open now; the surplus closes again below.
    at += n;
    n -= int64_t{added} * per;
  }
  if (n < 0) {
    const int64_t capacity = int64_t(col.size()) * per;
    // Goes upward because each row moves to a lower place, so no row is overwritten before it is
    // read.
    for (int64_t from = at - n; from < capacity; ++from) {
      writeRaw(accessor_, uint32_t(from + n), readRaw(accessor_, uint32_t(from)));
    }
  }
  adjustColumnSize();
}

// Drops the bytes and the width together, after which each row reads as 0.
void IntColumnHandler::markDamaged() {
  column().resetZeroed(0);
  setWidth(0);
}

// PropHandler operations

void IntColumnHandler::columnsLoaded() {
  const RowIndex rows = rowCount();
  const uint32_t size = column().size();
  if (rows < 1) {
    // No row can own these bytes; a later widening would take them for zeros.
    if (size > 0) markDamaged();
    return;
  }
  uint64_t bits = uint64_t(size) * 8 / uint64_t(rows);
  // Three rows in 4 bytes would give 32 / 3 = 10 bits by division; the table gives the true width,
  // 1.
  if (rows <= 7 && size >= 1 && size <= 6) bits = kSizeDecodeTable[rows][size];
  // A width of 0 with bytes present means that too few bytes are there, such as 5 for 100 rows, or
  // a size the table does not know.
  const bool impossible = bits > 64 || (bits == 0 && size > 0);
  if (impossible) {
    markDamaged();
    return;
  }
  setWidth(int(bits));
  if (valueBytes_ > 4 && widthBits_ != 0 && widthBits_ != 64) markDamaged();
}

// Acts only on accessors 8 to 10. Lowering the accessor at the end makes later reads take the
// values as native and a second call do nothing.
void IntColumnHandler::toNativeOrder() {
  if (accessor_ < 5 + kSwapped) return;
  Column& col = column();
  const uint32_t bytes = uint32_t(widthBits_ / 8);
  const uint32_t values = col.size() / bytes;
  uint8_t value[8];
  for (uint32_t i = 0; i < values; ++i) {
    readColumnBytes(col, i * bytes, value, bytes);
    for (uint32_t a = 0, b = bytes - 1; a < b; ++a, --b) std::swap(value[a], value[b]);
    writeColumnBytes(col, i * bytes, value, bytes);
  }
  accessor_ -= kSwapped;
}

void IntColumnHandler::defaultValue(ValueBuffer& out) const {
  out.allocateZeroed(size_t(valueBytes_));
}

void IntColumnHandler::getValue(RowIndex row, ValueBuffer& out) {
  putRaw(readRaw(accessor_, uint32_t(row)), out);
}

void IntColumnHandler::setValue(RowIndex row, const ValueBuffer& value) {
  storeRaw(row, rawOf(value));
}

int IntColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  return compareInts(getInt(row), value.get<int32_t>());
}

// count is the number of rows still to be added, on top of those the row set already has.
void IntColumnHandler::checkRoom(RowIndex, const ValueBuffer& value, RowIndex count) {
  checkWidth(neededFor(rawOf(value)), int64_t{rowCount()} + count);
}

void IntColumnHandler::checkRoomForInt(int32_t value, RowIndex count) {
  checkWidth(neededFor(widened(value)), int64_t{rowCount()} + count);
}

void IntColumnHandler::insertRaw(RowIndex position, uint64_t raw, RowIndex count) {
  // The row set counts the new rows already.
  checkWidth(neededFor(raw), rowCount());
  // The room was checked first, so a refusal leaves the column as it was. Rows opened for a
  // nonzero value may hold leftover bytes until the loop stores each; the first store widens the
  // column if needed, and the others then fit.
  shiftRows(position, count, raw == 0);
  if (raw == 0) return;
  for (RowIndex i = 0; i < count; ++i) storeRaw(position + i, raw);
}

void IntColumnHandler::insertValues(RowIndex position, const ValueBuffer& value, RowIndex count) {
  insertRaw(position, rawOf(value), count);
}

void IntColumnHandler::removeValues(RowIndex position, RowIndex count) {
  shiftRows(position, -int64_t{count}, false);
}

int32_t IntColumnHandler::getInt(RowIndex row) {
  return static_cast<int32_t>(readRaw(accessor_, uint32_t(row)));
}

void IntColumnHandler::setInt(RowIndex row, int32_t value) {
  storeRaw(row, widened(value));
}

void IntColumnHandler::insertInts(RowIndex position, int32_t value, RowIndex count) {
  insertRaw(position, widened(value), count);
}

// F and D

int FloatColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  // Bit patterns compared as integers would put -2.0 above -1.0, so the values are compared as
  // floats.
  ValueBuffer stored;
  getValue(row, stored);
  return compareFloats(stored.get<float>(), value.get<float>());
}

void DoubleColumnHandler::attach(RowSet* owner, int16_t column, const Property& prop) {
  IntColumnHandler::attach(owner, column, prop);
  // setWidth asks the Column for its byte order, so the handler must be attached first.
  setWidth(64);
}

int DoubleColumnHandler::compareValue(RowIndex row, const ValueBuffer& value) {
  ValueBuffer stored;
  getValue(row, stored);
  return compareDoubles(stored.get<double>(), value.get<double>());
}

}  // namespace vek
