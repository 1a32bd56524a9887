/*
 * Checks the contract of views and their cells: shared ownership of row sets, typed reads and
 * writes, bounds, and comparison. A view is a counted reference to a row set, so copies and
 * subview cells share rows, and the tests follow this through refCount. Cells are reached by row
 * index and then property; a read of a missing property yields an empty value, while a write adds
 * the column.
 */
#include "engine/core/view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"

namespace vek {
namespace {

class ViewTest : public ::testing::Test {
 protected:
  // Builds a one-column view by inserting each value at the current row count, so row order
  // follows the argument order.
  View ints(std::vector<int> values) {
    View v;
    for (int value : values) v.rowSet()->insertRows(v.rowCount(), intKeyRow(n_, value), 1);
    return v;
  }
  // Gives one row and no columns, so a test starts with each property missing and sees columns
  // appear only through its own writes.
  static View oneRow() {
    View v;
    v.rowSet()->setRowCount(1);
    return v;
  }

  IntProperty n_{"v_n"};
  StringProperty s_{"v_s"};
  ViewProperty sub_{"v_sub"};
};

TEST_F(ViewTest, DefaultViewIsAnEmptyTableSharedByItsCopies) {
  View a;
  EXPECT_EQ(a.rowCount(), 0);
  EXPECT_EQ(a.propertyCount(), 0);
  View b(a);
  View c;
  // The assignment gives up the empty table c started with and joins a's, which makes three
  // holders with b.
  c = a;
  EXPECT_EQ(b.rowSet(), a.rowSet());
  EXPECT_EQ(c.rowSet(), a.rowSet());
  EXPECT_EQ(a.rowSet()->refCount(), 3);
  const View& same = a;
  // Self-assignment must leave the count at 3; a release without a matching new reference would
  // show here.
  a = same;
  EXPECT_EQ(a.rowSet()->refCount(), 3);
  c = View();
  EXPECT_EQ(a.rowSet()->refCount(), 2);
}

TEST_F(ViewTest, MissingPropertiesReadAsEmptyValues) {
  View v = oneRow();
  RowHandle row = v[0];
  EXPECT_EQ(row[n_].asInt(), 0);
  EXPECT_EQ(row[Property('F', "v_f")].asFloat(), 0.0);
  EXPECT_EQ(row[Property('D', "v_d")].asDouble(), 0.0);
  EXPECT_EQ(row[s_].asString(), "");
  EXPECT_TRUE(row[Property('B', "v_b")].asBytes().empty());
  View first = row[sub_].asView();
  View second = row[sub_].asView();
  EXPECT_EQ(first.rowCount(), 0);
  EXPECT_NE(first.rowSet(), second.rowSet());  // a new empty view on every read
  EXPECT_EQ(v.propertyCount(), 0);             // reading adds no column
}

TEST_F(ViewTest, EveryLetterReadsBackWhatWasWritten) {
  View v = oneRow();
  RowHandle row = v[0];
  Property f('F', "v_f"), d('D', "v_d"), b('B', "v_b"), m('M', "v_m");
  ValueBuffer blob;
  // The explicit length of 31 is needed because the data begins with a zero byte. It also exceeds
  // the 16 bytes a ValueBuffer keeps inline.
  blob.copyFrom(std::string("\0\xFFraw bytes longer than sixteen", 31));
  View nested = ints({4, 5});

  row[n_].setInt(-123456);
  row[f].setFloat(0.1);
  row[d].setDouble(0.1);
  row[s_].setString("M\xFCller");
  row[b].setBytes(blob);
  row[m].setBytes(blob);
  row[sub_].setView(nested);

  EXPECT_EQ(row[n_].asInt(), -123456);
  // The value was narrowed to float when stored, so it reads back as 0.1f widened, which is not
  // equal to the double 0.1.
  EXPECT_EQ(row[f].asFloat(), static_cast<double>(0.1f));
  EXPECT_EQ(row[d].asDouble(), 0.1);
  EXPECT_EQ(row[s_].asString(), "M\xFCller");
  // Bytes keep their leading zero, whereas a text would end there.
  EXPECT_EQ(row[b].asBytes().bytes(), blob.bytes());
  EXPECT_EQ(row[m].asBytes().bytes(), blob.bytes());
  EXPECT_EQ(row[sub_].asView().rowSet(), nested.rowSet());
  // Seven writes to seven missing properties have added seven columns.
  EXPECT_EQ(v.propertyCount(), 7);
}

TEST_F(ViewTest, NestedSubviewSharesItsRowSetWithTheCell) {
  View parent = oneRow();
  RowSet* child;
  {
    View nested = ints({1, 2, 3});
    child = nested.rowSet();
    parent[0][sub_].setView(nested);
    // The two holders are nested and the cell. When the block ends the cell alone keeps the row
    // set, so the raw pointer child stays valid.
    EXPECT_EQ(child->refCount(), 2);
  }
  View read = parent[0][sub_].asView();
  EXPECT_EQ(read.rowSet(), child);
  EXPECT_EQ(child->refCount(), 2);
  read[1][n_].setInt(20);  // writes reach the nested row set itself
  EXPECT_EQ(parent[0][sub_].asView()[1][n_].asInt(), 20);

  // Replacing the cell's view releases the cell's hold on the old row set.
  parent[0][sub_].setView(View());
  EXPECT_EQ(child->refCount(), 1);  // only `read` holds it now
  EXPECT_EQ(read.rowCount(), 3);
}

TEST_F(ViewTest, TypedReadsThroughAnotherTypeUseOnlyTheBytesThere) {
  View v = oneRow();
  RowHandle row = v[0];
  row[s_].setString("ab");
  EXPECT_EQ(row[s_].asInt(), 0x6261);  // two bytes, zero-extended

  row[n_].setInt(0x01020304);
  double d = row[n_].asDouble();
  uint8_t raw[8] = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0};
  // Compares bits: the int's four bytes, lowest first, fill the low half of the double and zeros
  // fill the rest.
  EXPECT_EQ(std::memcmp(&d, raw, 8), 0);
  EXPECT_EQ(row[n_].asString(), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(row[n_].asView().rowCount(), 0);  // never taken for a row set

  Property empty('B', "v_empty_b");
  row[empty].setBytes(ValueBuffer());
  EXPECT_EQ(row[empty].asInt(), 0);
  EXPECT_EQ(row[empty].asDouble(), 0.0);
}

TEST_F(ViewTest, OtherTypesCannotBeWrittenToASubviewProperty) {
  View v = oneRow();
  View nested = ints({1});
  v[0][sub_].setView(nested);
  ValueBuffer bytes;
  // Eight bytes is the size of a pointer on 64-bit platforms, so a check on length alone would
  // accept them as a row set.
  bytes.copyFrom("12345678", 8);
  EXPECT_THROW(v[0][sub_].setInt(1), EngineError);
  EXPECT_THROW(v[0][sub_].setDouble(1.0), EngineError);
  EXPECT_THROW(v[0][sub_].setFloat(1.0), EngineError);
  EXPECT_THROW(v[0][sub_].setString("12345678"), EngineError);
  EXPECT_THROW(v[0][sub_].setBytes(bytes), EngineError);
  // The refused writes have left the cell and its row set as they were.
  EXPECT_EQ(v[0][sub_].asView().rowSet(), nested.rowSet());
}

TEST_F(ViewTest, TextsEndAtTheirFirstZeroAndEmptyTextsReadBackEmpty) {
  View v = oneRow();
  v[0][s_].setString(std::string_view("before\0after", 12));
  EXPECT_EQ(v[0][s_].asString(), "before");
  v[0][s_].setString("");
  EXPECT_EQ(v[0][s_].asString(), "");
  ValueBuffer raw;
  // An empty text still counts as a stored value: getRaw returns true and hands back zero bytes,
  // with no terminator among them.
  ASSERT_TRUE(v[0][s_].getRaw(raw));
  EXPECT_TRUE(raw.empty());
}

// Values are 32-bit long: past the 16-bit limit, texts and bytes are stored whole.
TEST_F(ViewTest, LongValuesAreStoredWhole) {
  View v = oneRow();
  std::string huge(100000, 'h');
  // Marks the first position a 16-bit offset cannot reach. A length cut to 16 bits would leave
  // 100000 - 65536 = 34464 bytes.
  huge[65536] = 'x';
  v[0][s_].setString(huge);
  Property memo('M', "v_huge_m");
  v[0][memo].setString(huge);
  EXPECT_EQ(v[0][s_].asString(), huge);
  EXPECT_EQ(v[0][memo].asBytes().bytes(), huge);
}

TEST_F(ViewTest, RowsAndColumnsOutsideTheViewAreRefused) {
  View v = ints({1, 2});
  ValueBuffer out;
  // Index 2 is one past the last row; reads and writes alike throw rather than yield an empty
  // value or grow the view.
  EXPECT_THROW(v[2][n_].asInt(), EngineError);
  EXPECT_THROW(v[-1][n_].setInt(1), EngineError);
  EXPECT_THROW(v.getCellAt(2, 0, out), EngineError);
  EXPECT_THROW(v.getCellAt(0, 1, out), EngineError);
  EXPECT_THROW(v.propertyAt(1), EngineError);
  EXPECT_TRUE(v.getCellAt(1, 0, out));
  EXPECT_EQ(out.get<int32_t>(), 2);
  EXPECT_EQ(v.propertyAt(0), n_.id());
  EXPECT_EQ(v.columnOf(n_), 0);
  // Asking for the column of a property the view lacks is an ordinary question answered with -1,
  // not an error.
  EXPECT_EQ(v.columnOf(s_), -1);
}

TEST_F(ViewTest, ViewsCompareRowByRowThenByLength) {
  struct Case {
    std::vector<int> a, b;
    int result;
  } cases[] = {
      {{1, 2}, {1, 2, 3}, -1},
      {{1, 3}, {1, 2, 3}, 1},
      {{1, 2, 3}, {1, 2, 3}, 0},
      {{}, {}, 0},
      {{5}, {}, 1},
      {{-7}, {7}, -1},
  };
  for (const Case& c : cases) {
    // In the second case 3 against 2 in row 1 decides, although that view is the shorter one;
    // length counts only when all shared rows tie.
    EXPECT_EQ(ints(c.a).compare(ints(c.b)), c.result);
  }
  View same = ints({9});
  EXPECT_EQ(same.compare(same), 0);
}

// A property the other row lacks counts as empty, so swapping the operands can change the answer.
// To have all columns of the wider row count, it must stand on the left of == but on the right of
// <=.
TEST_F(ViewTest, RowsCompareByTheColumnsOfOneSide) {
  OwnedRow wide;
  wide[s_].setString("smith");
  wide[n_].setInt(2);
  OwnedRow narrow;
  narrow[s_].setString("SMITH");

  EXPECT_TRUE(narrow == wide);   // narrow's columns: s only
  EXPECT_FALSE(wide == narrow);  // wide's columns: n is 2 against an empty 0
  EXPECT_TRUE(wide != narrow);
  // a <= b asks b's row set: b's row at or above a.
  EXPECT_TRUE(narrow <= wide);  // wide: n 2 against 0 orders above
  EXPECT_TRUE(wide <= narrow);  // narrow: s alone, equal
  OwnedRow later;
  later[s_].setString("zed");
  EXPECT_FALSE(later <= wide);  // wide: smith orders before zed
  EXPECT_TRUE(wide <= wide);
}

TEST_F(ViewTest, IndexOfARowOfTheViewItselfIsItsIndex) {
  View v = ints({3, 4, 5});
  EXPECT_EQ(v.indexOf(v[2]), 2);
  View other = ints({3, 4, 5});
  // The other view holds an equal row at index 2, yet the answer is -1: indexOf goes by which row
  // it is, not by its values.
  EXPECT_EQ(other.indexOf(v[2]), -1);
}

}  // namespace
}  // namespace vek
