/*
 * Checks the column that keeps numbers in as few bits a row as its widest value needs, from none
 * for all zeros up to 32 for integers and 64 for doubles. Each test drives a single column in a
 * fresh table by writing, inserting, removing or loading, then looks at the width, the raw bytes
 * and the values read back. The bytes do not record their width, so a load derives it from the row
 * count and the size; that is why the tests insist on exact sizes.
 */
#include "engine/handlers/int_column_handler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/view.h"
#include "engine/io/column.h"
#include "tests/store/stored_table_util.h"

namespace vek {
namespace {

using test::bytesOf;
using test::hex;
using test::loadBytes;
using test::StoredTree;

// One stored column of type letter `type` in the top-level table of a fresh tree.
struct OneColumn {
  // A byteOrderFlag of 1 makes the column hold its 16, 32 and 64-bit values in the opposite byte
  // order to 0.
  OneColumn(char type, uint16_t byteOrderFlag = 0)
      : tree(std::string("t[x:") + type + "]", byteOrderFlag) {}

  Table& table() { return *tree.top().rowSet(); }
  // The cast to a reference throws if the column has another kind of handler, so it also checks
  // that the type letters used here lead to this one.
  IntColumnHandler& handler() { return dynamic_cast<IntColumnHandler&>(*table().handlerAt(0)); }
  Column& column() { return tree.top().columnAt(0); }
  std::vector<uint8_t> bytes() { return bytesOf(column()); }

  void grow(int16_t rows) { tree.table(rows); }
  void set(int16_t row, int32_t v) {
    ValueBuffer b;
    b.set(v);
    handler().setValue(row, b);
  }
  int32_t get(int16_t row) {
    ValueBuffer b;
    handler().getValue(row, b);
    // However narrow the column, an integer is delivered as four bytes.
    EXPECT_EQ(b.length(), 4);
    return b.get<int32_t>();
  }
  void insert(int16_t at, int32_t v, int16_t count) {
    Table& t = table();
    // The table gets its new row count first; insertValues then moves the rows and fills the gap
    // for that count. remove keeps the same order.
    t.setRowCount(t.rowCount() + count);
    ValueBuffer b;
    b.set(v);
    handler().insertValues(at, b, count);
  }
  void remove(int16_t at, int16_t count) {
    Table& t = table();
    t.setRowCount(t.rowCount() - count);
    handler().removeValues(at, count);
  }
  // As a load leaves it: the row count, the bytes, then columnsLoaded.
  void load(int16_t rows, const std::vector<uint8_t>& bytes) {
    // columnsLoaded works out the width from the row count and the column size, so both must be in
    // place before it is called.
    table().setRowCount(rows);
    loadBytes(column(), bytes);
    handler().columnsLoaded();
  }

  StoredTree tree;
};

// Widths below a byte hold no sign: 0 to 15 fit in at most 4 bits, but -1 already takes 8. From 8
// bits on the range is signed, so 127 takes 8 bits and 128 takes 16.
TEST(IntColumn, NeededBits) {
  struct Case {
    int32_t value;
    int bits;
  } cases[] = {{0, 0},      {1, 1},      {2, 2},       {3, 2},        {4, 4},
               {15, 4},     {16, 8},     {-1, 8},      {127, 8},      {-128, 8},
               {128, 16},   {200, 16},   {-129, 16},   {32767, 16},   {-32768, 16},
               {32768, 32}, {40000, 32}, {-32769, 32}, {INT_MAX, 32}, {INT_MIN, 32}};
  for (const Case& c : cases) EXPECT_EQ(IntColumnHandler::neededBits(c.value), c.bits) << c.value;
}

// The size tables are part of the datafile format: every width written for 1 to 40 rows has a
// size from which a load derives that width again, and the sizes are the ones of the format.
TEST(IntColumn, EveryWidthReadsBackFromItsSize) {
  // Each sample needs exactly the width listed at its place below: 15 needs 4 bits, -129 needs 16.
  const int32_t sample[] = {1, 3, 15, -1, -129, -32769};
  const int widths[] = {1, 2, 4, 8, 16, 32};
  // Rounding up to whole bytes would give one row the size 1 at 1, 2, 4 and 8 bits alike. With
  // these sizes one row takes 3, 5 or 6 bytes at the three narrow widths and 1, 2 or 4 at the
  // wider ones, so the size tells the width.
  const uint32_t fixed[3][4] = {{3, 3, 4, 5}, {5, 5, 1, 1}, {6, 1, 2, 2}};  // widths 1, 2, 4
  for (int w = 0; w < 6; ++w) {
    for (int16_t rows = 1; rows <= 40; ++rows) {
      SCOPED_TRACE(::testing::Message() << "width " << widths[w] << ", " << rows << " rows");
      OneColumn c('I');
      c.grow(rows);
      // Row 0 holds the sample, so even a single row reaches the width; the zeros between show
      // that neighbours do not spill into each other.
      for (int16_t r = 0; r < rows; ++r) c.set(r, r % 2 == 0 ? sample[w] : 0);
      EXPECT_EQ(c.handler().widthBits(), widths[w]);
      uint32_t size = uint32_t((widths[w] * rows + 7) / 8);
      if (w < 3 && rows <= 4) size = fixed[w][rows - 1];
      ASSERT_EQ(c.column().size(), size);

      // The second column gets nothing but the row count and the bytes, so its width can come only
      // from them.
      OneColumn loaded('I');
      loaded.load(rows, c.bytes());
      EXPECT_EQ(loaded.handler().widthBits(), widths[w]);
      for (int16_t r = 0; r < rows; ++r) EXPECT_EQ(loaded.get(r), c.get(r)) << r;
    }
  }
  for (int rows = 1; rows <= 7; ++rows) {
    for (int size = 1; size <= 6; ++size) {
      const int width = kSizeDecodeTable[rows][size];
      // An entry of 0 means that no width belongs to this size. Every other entry must lead back
      // through columnSize to the size it was looked up with.
      if (width != 0) {
        EXPECT_EQ(IntColumnHandler::columnSize(width, rows), uint32_t(size));
      }
    }
  }
}

// The column bytes of the datafile, in both byte orders.
TEST(IntColumn, ColumnBytes) {
  struct Case {
    const char* what;
    char type;
    uint16_t flag;
    std::vector<int32_t> values;  // for D: the double 2.0 when nonzero
    int width;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one row holding 1", 'I', 0, {1}, 1, hex({0x01, 0x00, 0x00})},
      {"two rows 2, 3", 'I', 0, {2, 3}, 2, hex({0x0E, 0, 0, 0, 0})},
      {"three rows 2, 3, 3", 'I', 0, {2, 3, 3}, 2, hex({0x3E})},
      {"nine flags", 'I', 0, {1, 0, 1, 1, 0, 0, 0, 1, 1}, 1, hex({0x8D, 0x01})},
      {"nibbles", 'I', 0, {5, 10, 15}, 4, hex({0xA5, 0x0F})},
      {"bytes", 'I', 0, {-1, 127, -128}, 8, hex({0xFF, 0x7F, 0x80})},
      {"16 bits", 'I', 0, {200, -129}, 16, hex({0xC8, 0x00, 0x7F, 0xFF})},
      {"16 bits, other order", 'I', 1, {200, -129}, 16, hex({0x00, 0xC8, 0xFF, 0x7F})},
      {"32 bits", 'I', 0, {40000}, 32, hex({0x40, 0x9C, 0x00, 0x00})},
      {"32 bits, other order",
       'I',
       1,
       {40000, -2},
       32,
       hex({0x00, 0x00, 0x9C, 0x40, 0xFF, 0xFF, 0xFF, 0xFE})},
      {"bytes ignore the order", 'I', 1, {-1, 5}, 8, hex({0xFF, 0x05})},
      {"float 1.5", 'F', 0, {0x3FC00000}, 32, hex({0x00, 0x00, 0xC0, 0x3F})},
      {"double 2.0", 'D', 0, {0, 1}, 64, hex({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40})},
      {"double 2.0, other order", 'D', 1, {1}, 64, hex({0x40, 0, 0, 0, 0, 0, 0, 0})},
  };
  // Narrow values fill each byte from its lowest bits: 2 and 3 at 2 bits make 2 + 3 * 4 = 0x0E,
  // and 5 and 10 at 4 bits make 0xA5. Byte order matters only from 16 bits up, so 200 is C8 00 or
  // 00 C8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneColumn col(c.type, c.flag);
    col.grow(int16_t(c.values.size()));
    for (size_t r = 0; r < c.values.size(); ++r) {
      ValueBuffer b;
      if (c.type == 'D') {
        b.set(c.values[r] != 0 ? 2.0 : 0.0);
      } else {
        // For F the number is the bit pattern of the float, 0x3FC00000 for 1.5, so writing and
        // reading compare exact bits.
        b.set(c.values[r]);
      }
      col.handler().setValue(int16_t(r), b);
    }
    EXPECT_EQ(col.handler().widthBits(), c.width);
    EXPECT_EQ(col.bytes(), c.bytes);
    for (size_t r = 0; r < c.values.size(); ++r) {
      ValueBuffer b;
      col.handler().getValue(int16_t(r), b);
      if (c.type == 'D') {
        EXPECT_EQ(b.get<double>(), c.values[r] != 0 ? 2.0 : 0.0);
      } else {
        EXPECT_EQ(b.get<int32_t>(), c.values[r]);
      }
    }
  }
}

TEST(IntColumn, WideningKeepsEveryRow) {
  OneColumn c('I');
  c.grow(9);
  const int32_t start[] = {0, 1, 2, 3, 15, 14, 7, 9, 4};
  for (int16_t r = 0; r < 9; ++r) c.set(r, start[r]);
  ASSERT_EQ(c.handler().widthBits(), 4);
  // One negative value takes the whole column from 4 to 8 bits, so nine rows now fill nine bytes.
  c.set(4, -1);
  EXPECT_EQ(c.handler().widthBits(), 8);
  EXPECT_EQ(c.column().size(), 9u);
  // 40000 is beyond the signed 16-bit range, so the column goes from 8 straight to 32 bits: 9 * 4
  // = 36 bytes.
  c.set(0, 40000);
  EXPECT_EQ(c.handler().widthBits(), 32);
  EXPECT_EQ(c.column().size(), 36u);
  const int32_t now[] = {40000, 1, 2, 3, -1, 14, 7, 9, 4};
  for (int16_t r = 0; r < 9; ++r) EXPECT_EQ(c.get(r), now[r]) << r;

  // Columns never narrow.
  for (int16_t r = 0; r < 9; ++r) c.set(r, 0);
  EXPECT_EQ(c.handler().widthBits(), 32);
  EXPECT_EQ(c.column().size(), 36u);
}

TEST(IntColumn, ZerosTakeNoBytes) {
  OneColumn c('I');
  c.insert(0, 0, 100);
  c.set(50, 0);
  // Inserting zeros in the middle has no bytes to move and must not give the column a width. The
  // 107 rows then end at row 106.
  c.insert(20, 0, 7);
  EXPECT_EQ(c.handler().widthBits(), 0);
  EXPECT_EQ(c.column().size(), 0u);
  EXPECT_EQ(c.get(106), 0);

  OneColumn d('D');
  d.insert(0, 0, 3);
  ValueBuffer b;
  d.handler().getValue(2, b);
  // The zero has the length of the type even though no byte is stored for it.
  EXPECT_EQ(b.length(), 8);
  EXPECT_EQ(b.get<double>(), 0.0);
}

TEST(IntColumn, DoubleStartsEmptyAfterLoadAndGoesStraightTo64Bits) {
  OneColumn d('D');
  // A new D column stands at 64 bits, but a load that brings no bytes sets it to 0, meaning that
  // all rows are zero.
  EXPECT_EQ(d.handler().widthBits(), 64);
  d.load(3, {});
  EXPECT_EQ(d.handler().widthBits(), 0);
  ValueBuffer b;
  b.set(2.0);
  d.handler().setValue(1, b);
  EXPECT_EQ(d.handler().widthBits(), 64);
  // The first nonzero value gives every row its eight bytes, 3 * 8 = 24, and the rows not written
  // must read as zero.
  EXPECT_EQ(d.column().size(), 24u);
  d.handler().getValue(0, b);
  EXPECT_EQ(b.get<double>(), 0.0);
  d.handler().getValue(1, b);
  EXPECT_EQ(b.get<double>(), 2.0);
}

// Inserting 3 rows at row 5 of a 10-row 1-bit column: rows 0 to 4 stay, 5 to 7 are new, the old
// rows 5 to 9 move to 8 to 12; the column ends with 2 bytes.
TEST(IntColumn, SubByteInsertMovesTheFollowingRows) {
  // Both values are needed: inserted zeros must clear the bits of the rows that stood there, and
  // inserted ones must set them.
  for (int32_t value : {0, 1}) {
    SCOPED_TRACE(value);
    OneColumn c('I');
    c.grow(10);
    const int32_t old[] = {1, 0, 1, 1, 0, 1, 1, 0, 0, 1};
    for (int16_t r = 0; r < 10; ++r) c.set(r, old[r]);
    c.insert(5, value, 3);
    EXPECT_EQ(c.handler().widthBits(), 1);
    EXPECT_EQ(c.column().size(), 2u);
    for (int16_t r = 0; r < 5; ++r) EXPECT_EQ(c.get(r), old[r]) << r;
    for (int16_t r = 5; r < 8; ++r) EXPECT_EQ(c.get(r), value) << r;
    for (int16_t r = 8; r < 13; ++r) EXPECT_EQ(c.get(r), old[r - 3]) << r;

    c.remove(2, 9);                    // rows 0, 1, then old 8 and 9
    // The column grows from 2 to 5 bytes although rows were removed, because four rows at 1 bit
    // have a fixed size that sets them apart from the other widths.
    EXPECT_EQ(c.column().size(), 5u);  // 4 rows at 1 bit
    const int32_t left[] = {1, 0, 0, 1};
    for (int16_t r = 0; r < 4; ++r) EXPECT_EQ(c.get(r), left[r]) << r;
  }
}

// A 16-bit column of a datafile in the other byte order reads right before and after conversion.
TEST(IntColumn, OtherByteOrderBeforeAndAfterConversion) {
  OneColumn c('I', 1);
  c.load(2, hex({0x00, 0xC8, 0xFF, 0x7F}));
  EXPECT_EQ(c.handler().widthBits(), 16);
  // The accessor depends on the byte order as well as the width: it changes with the conversion
  // below while the width stays 16.
  EXPECT_EQ(c.handler().accessor(), 8);
  EXPECT_EQ(c.get(0), 200);
  EXPECT_EQ(c.get(1), -129);

  // The bytes are converted while the flag still names the other order, and the flag is cleared
  // afterwards. After both steps the column reads the same values from swapped bytes.
  c.handler().toNativeOrder();
  c.tree.io.setByteOrderFlag(0);
  EXPECT_EQ(c.handler().accessor(), 5);
  EXPECT_EQ(c.bytes(), hex({0xC8, 0x00, 0x7F, 0xFF}));
  EXPECT_EQ(c.get(0), 200);
  EXPECT_EQ(c.get(1), -129);
  // A second conversion finds nothing to do.
  c.handler().toNativeOrder();
  EXPECT_EQ(c.get(0), 200);
  // Widening after the conversion must write both rows in the new order, the untouched 200
  // included.
  c.set(1, 40000);
  EXPECT_EQ(c.bytes(), hex({0xC8, 0, 0, 0, 0x40, 0x9C, 0, 0}));
}

// A loaded column whose size no width gives for its row count is damaged: it is emptied, reads as
// zeros, and takes values again with exact sizes.
TEST(IntColumn, DamagedColumnsReadAsZeros) {
  struct Case {
    const char* what;
    char type;
    int16_t rows;
    uint32_t size;
  } cases[] = {
      {"more than 64 bits a row", 'I', 1, 9},
      {"a size no width gives", 'I', 2, 6},
      {"another", 'I', 4, 3},
      {"bytes under one bit a row", 'I', 100, 10},
      {"bytes without rows", 'I', 0, 3},
      {"a huge size", 'I', 2, 0x40000001},
      {"a double of 32 bits", 'D', 2, 8},
  };
  // The huge size guards the arithmetic: 0x40000001 * 8 is 0x200000008, which 32 bits would cut to
  // 8, a plausible 4 bits for each of two rows. A D column accepts only 64 bits or nothing, so 32
  // bits a row is damage there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OneColumn col(c.type);
    col.table().setRowCount(c.rows);
    if (c.size < 4096) {
      loadBytes(col.column(), std::vector<uint8_t>(c.size, 0xAB));
    } else {
      // Sets only the recorded size, so the test need not build a gigabyte of bytes.
      col.column().resetStored(c.size, 1000);  // never read
    }
    col.handler().columnsLoaded();
    EXPECT_EQ(col.handler().widthBits(), 0);
    EXPECT_EQ(col.column().size(), 0u);
    // Without rows there is no value to read or write; that the column was emptied is all there is
    // to check.
    if (c.rows == 0) continue;
    ValueBuffer b;
    col.handler().getValue(int16_t(c.rows - 1), b);
    EXPECT_EQ(b.get<int32_t>(), 0);
    if (c.type == 'D') {
      b.set(2.5);
    } else {
      b.set(int32_t(3));
    }
    col.handler().setValue(0, b);
    // Nothing of the damaged size may remain: 3 in two rows needs 2 bits, which makes 5 bytes.
    EXPECT_EQ(col.column().size(), IntColumnHandler::columnSize(col.handler().widthBits(), c.rows));
    ValueBuffer back;
    col.handler().getValue(0, back);
    EXPECT_EQ(back.bytes(), b.bytes());
  }
}

// A size between two widths is not damage: the narrower width is used and the rows it needs are
// all inside the Column.
TEST(IntColumn, ALoadedSizeBetweenWidthsUsesTheNarrower) {
  OneColumn c('I');
  // Seven bytes are 56 bits, 18 for each of three rows, so the width is 16 and the last byte
  // belongs to no row.
  c.load(3, hex({0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0xEE}));  // 18 bits a row
  EXPECT_EQ(c.handler().widthBits(), 16);
  EXPECT_EQ(c.get(0), 1);
  EXPECT_EQ(c.get(2), 3);
  // The new row 3 takes bytes 6 and 7, the first of which held the stray 0xEE; it must read as 7
  // all the same.
  c.insert(3, 7, 1);
  EXPECT_EQ(c.get(3), 7);
  EXPECT_EQ(c.get(2), 3);
}

TEST(IntColumn, ComparisonsFollowTheType) {
  OneColumn f('F');
  f.grow(1);
  ValueBuffer b;
  b.set(1.5f);
  f.handler().setValue(0, b);
  b.set(2.5f);
  EXPECT_LT(f.handler().compareValue(0, b), 0);
  // NaN is neither less nor greater than a number, so the comparison reports 0.
  b.set(std::nanf(""));
  EXPECT_EQ(f.handler().compareValue(0, b), 0);

  OneColumn i('I');
  i.grow(1);
  i.set(0, -5);
  b.set(int32_t(3));
  EXPECT_LT(i.handler().compareValue(0, b), 0);

  OneColumn d('D');
  d.grow(1);
  b.set(-1.0);
  d.handler().setValue(0, b);
  // Compared as bit patterns, -1.0 (0xBFF0...) would come before -2.0 (0xC000...), so this passes
  // only if the values are compared as doubles.
  b.set(-2.0);
  EXPECT_GT(d.handler().compareValue(0, b), 0);
}

}  // namespace
}  // namespace vek
