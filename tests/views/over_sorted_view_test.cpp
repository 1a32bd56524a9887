// Views built over a sorted view are not told of changes beneath it. Reading them afterwards may
// give stale rows, but never reads outside an array: a row past what lies beneath reads as empty
// values. (The sanitizer build checks the "never outside" half.)
#include <gtest/gtest.h>

#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"

namespace vek {
namespace {

class OverSortedViewTest : public ::testing::Test {
 protected:
  OverSortedViewTest() {
    for (int i = 0; i < 6; ++i) {
      OwnedRow row = intKeyRow(n_, 10 - i);
      row[s_].setString("row" + std::to_string(i));
      table_.add(row);
    }
    sorted_ = sortOn(table_, View::structureOf(n_));
  }

  IntProperty n_{"os_n"};
  StringProperty s_{"os_s"};
  View table_;
  View sorted_;
};

TEST_F(OverSortedViewTest, RowsPastWhatLiesBeneathReadAsEmptyValues) {
  View all = selectRange(sorted_, OwnedRow(), OwnedRow());
  View resorted = sortOn(sorted_, View::structureOf(s_));  // a sorted view over a projection of it
  View shown = project(sorted_, View::structureOf(s_));
  table_.rowSet()->removeRows(0, 4);
  ASSERT_EQ(sorted_.rowCount(), 2);
  ASSERT_EQ(all.rowCount(), 6);  // not told
  ASSERT_EQ(resorted.rowCount(), 6);
  EXPECT_EQ(shown.rowCount(), 2);  // a projection has no rows of its own to go stale

  EXPECT_EQ(all[0][n_].asInt(), 5);
  for (int16_t r = 2; r < 6; ++r) {
    EXPECT_EQ(all[r][n_].asInt(), 0);
    EXPECT_EQ(all[r][s_].asString(), "");
    EXPECT_EQ(table_.indexOf(all[r]), -1);
  }
  // Sorted on the text, the resorted view's first row is the one the sorted view held last.
  EXPECT_EQ(resorted[0][n_].asInt(), 0);
  EXPECT_EQ(resorted[5][n_].asInt(), 5);

  // Comparing, searching, copying and describing touch every row.
  EXPECT_EQ(all.find(intKeyRow(n_, 0)), 2);
  EXPECT_EQ(all.rowSet()->compareRows(5, intKeyRow(n_, 0)), 0);
  EXPECT_NE(all.compare(resorted), 2);
  View copy;
  copy.add(all[4]);
  copy.add(resorted[0]);
  EXPECT_EQ(copy[0][s_].asString(), "");
  EXPECT_EQ(copy[1][n_].asInt(), 0);
  EXPECT_EQ(all.description(), "[os_n:I,os_s:S]");
  View again = sortOn(all, View::structureOf(s_));
  EXPECT_EQ(again.rowCount(), 6);
}

// A column made through a selection or a sorted view is made in the table beneath, with one value
// for each of the table's rows, not for each of the view's.
TEST_F(OverSortedViewTest, AColumnMadeThroughARowMappedViewFillsTheTable) {
  View few = selectRange(table_, intKeyRow(n_, 9), OwnedRow());
  ASSERT_EQ(few.rowCount(), 2);
  IntProperty added("os_added");
  StringProperty other("os_other");
  int16_t column = few.addProperty(added);
  EXPECT_EQ(few.propertyAt(column), added.id());
  sorted_.addProperty(other);
  EXPECT_EQ(table_.propertyCount(), 4);
  table_[5][added].setInt(3);  // the last row of the table has a value to change
  EXPECT_EQ(table_[5][other].asString(), "");
  table_.rowSet()->insertRows(6, intKeyRow(added, 1), 1);
  EXPECT_EQ(table_[6][added].asInt(), 1);
  EXPECT_EQ(few[1][added].asInt(), 0);
  EXPECT_EQ(sorted_[0][added].asInt(), 1);  // the new row, whose os_n is 0
  EXPECT_EQ(sorted_[1][added].asInt(), 3);
}

}  // namespace
}  // namespace vek
