#include "engine/views/sorted_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/projection.h"

namespace vek {
namespace {

class SortedViewTest : public ::testing::Test {
 protected:
  void addRow(int k, const std::string& s, int other = 0) {
    OwnedRow row;
    row[k_].setInt(k);
    row[s_].setString(s);
    row[other_].setInt(other);
    table_.add(row);
  }
  std::vector<int> keys(const View& v) {
    std::vector<int> out;
    for (int16_t i = 0; i < v.rowCount(); ++i) out.push_back(v[i][k_].asInt());
    return out;
  }
  std::vector<int16_t> parents(const View& v) {
    std::vector<int16_t> out;
    for (int16_t i = 0; i < v.rowCount(); ++i) out.push_back(table_.indexOf(v[i]));
    return out;
  }

  IntProperty k_{"sv_k"};
  StringProperty s_{"sv_s"};
  IntProperty other_{"sv_other"};
  View table_;
};

// Every order of up to six distinct keys, so that each small-count network and the merge above
// them are exercised on every input.
TEST_F(SortedViewTest, EveryPermutationOfUpToSixRowsComesOutInOrder) {
  for (int n = 0; n <= 6; ++n) {
    std::vector<int> values(static_cast<size_t>(n));
    std::iota(values.begin(), values.end(), 0);
    do {
      table_.setSize(0);
      for (int v : values) addRow(v, "");
      View sorted = sortOn(table_, View::structureOf(k_));
      std::vector<int> expected(values);
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(keys(sorted), expected) << "n " << n;
    } while (std::next_permutation(values.begin(), values.end()));
  }
}

TEST_F(SortedViewTest, TiesFallToTheOtherPropertiesThenToParentOrder) {
  addRow(1, "b");
  addRow(1, "a");
  addRow(0, "z");
  addRow(1, "a");
  View sorted = sortOn(table_, View::structureOf(k_));
  EXPECT_EQ(parents(sorted), (std::vector<int16_t>{2, 1, 3, 0}));
}

TEST_F(SortedViewTest, TextsSortWithoutRegardToCase) {
  for (const char* name : {"Brown", "baker", "Adams"}) addRow(0, name);
  View sorted = sortOn(table_, View::structureOf(s_));
  EXPECT_EQ(sorted[0][s_].asString(), "Adams");
  EXPECT_EQ(sorted[1][s_].asString(), "baker");
  EXPECT_EQ(sorted[2][s_].asString(), "Brown");
}

// Texts that share their first eight bytes or differ only within them, in case, past a zero
// byte or at the bytes whose capitals lie elsewhere in the code page (the first bytes decide most
// comparisons of a sort on a text): ascending and descending, the order is that of the collation,
// ties in parent order (the next property, k, counts up with it).
TEST_F(SortedViewTest, TextsSortByTheCollationWhateverTheirFirstBytes) {
  const char alphabet[] = {'a', 'A', 'b', 'B', '\0', ' ', '\xE9', '\xC9', '\xFF', '\x9F', '`', '{'};
  uint32_t state = 7;
  auto next = [&](uint32_t bound) {
    state = state * 1103515245 + 12345;
    return (state >> 16) % bound;
  };
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string t = next(3) == 0 ? "Shared prefix " : "";
    for (uint32_t n = next(12); n > 0; --n) t += alphabet[next(sizeof alphabet)];
    texts.push_back(t);
  }
  for (size_t i = 0; i < texts.size(); ++i) addRow(int(i), texts[i]);
  for (bool descending : {false, true}) {
    View keys = View::structureOf(s_);
    View ordered(new Projection(table_.rowSet(), keys.rowSet(), true));
    View sorted(new SortedView(ordered.rowSet(), descending ? keys.rowSet() : nullptr));
    std::vector<int16_t> expected(texts.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::sort(expected.begin(), expected.end(), [&](int16_t a, int16_t b) {
      int r = compareNoCase(table_[a][s_].asString(), table_[b][s_].asString());
      if (r == 0) return a < b;
      return descending ? r > 0 : r < 0;
    });
    EXPECT_EQ(parents(sorted), expected) << (descending ? "descending" : "ascending");
  }
}

TEST_F(SortedViewTest, RowsWithoutPropertiesKeepTheirOrder) {
  table_.setSize(3);
  View sorted(new SortedView(table_.rowSet()));
  EXPECT_EQ(parents(sorted), (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(SortedViewTest, AnInsertedRowGoesBeforeItsEquals) {
  addRow(1, "a");
  addRow(2, "a");
  View sorted = sortOn(table_, View::structureOf(k_));
  OwnedRow row;
  row[k_].setInt(1);
  row[s_].setString("a");
  table_.rowSet()->insertRows(2, row, 1);
  EXPECT_EQ(parents(sorted), (std::vector<int16_t>{2, 0, 1}));
}

// Found by the differential test: the source of an insertion may be a row of the parent itself,
// which the insertion renumbers, so the new rows are placed by what the parent now holds.
TEST_F(SortedViewTest, AnInsertedCopyOfAParentRowIsPlacedByItsOwnValues) {
  for (int k : {1, 2, 3}) addRow(k, "");
  View sorted = sortOn(table_, View::structureOf(k_));
  table_.rowSet()->insertRows(0, table_[2], 1);  // a copy of the row holding 3
  EXPECT_EQ(keys(sorted), (std::vector<int>{1, 2, 3, 3}));
}

TEST_F(SortedViewTest, AChangePastEveryDecidingPositionIsNotLookedAt) {
  for (int k : {3, 1, 2}) addRow(k, "");
  SortedView* sorted = new SortedView(table_.rowSet());
  View keep(sorted);
  ASSERT_EQ(sorted->deepestKey(), 0);  // all rows differ in their first property
  table_[0][s_].setString("zzz");
  EXPECT_EQ(sorted->deepestKey(), 0);  // the change was skipped
  EXPECT_EQ(keys(keep), (std::vector<int>{1, 2, 3}));
  table_[0][k_].setInt(0);
  EXPECT_EQ(sorted->deepestKey(), 3);
  EXPECT_EQ(keys(keep), (std::vector<int>{0, 1, 2}));
}

// Rows that tie on every property the view had at the last change are ordered by the properties
// the parent gains afterwards: a change to one of those must move the row, even when several
// properties were added since.
TEST_F(SortedViewTest, APropertyAddedAfterTheLastChangeStillOrdersTiedRows) {
  View empty;
  View sorted = sortOn(empty, View());
  empty.setSize(3);  // three rows without properties, all tied
  empty.addProperty(k_);
  empty.addProperty(s_);
  empty[2][s_].setString("a");
  empty[1][s_].setString("b");
  ASSERT_EQ(sorted.rowCount(), 3);
  EXPECT_EQ(sorted[0][s_].asString(), "");
  EXPECT_EQ(sorted[1][s_].asString(), "a");
  EXPECT_EQ(sorted[2][s_].asString(), "b");
}

TEST_F(SortedViewTest, ChangesToTheParentKeepTheOrder) {
  for (int k : {5, 0, 4, 1, 3, 2, 6}) addRow(k, "");
  View sorted = sortOn(table_, View::structureOf(k_));
  table_.rowSet()->removeRows(3, 3);  // the rows holding 1, 3 and 2
  EXPECT_EQ(keys(sorted), (std::vector<int>{0, 4, 5, 6}));
  EXPECT_EQ(parents(sorted), (std::vector<int16_t>{1, 2, 0, 3}));
  table_[3][k_].setInt(-1);
  EXPECT_EQ(keys(sorted), (std::vector<int>{-1, 0, 4, 5}));
  OwnedRow row;
  row[k_].setInt(9);
  table_.rowSet()->setRow(1, row);
  EXPECT_EQ(keys(sorted), (std::vector<int>{-1, 4, 5, 9}));
}

// The parent's moveRow renumbers the rows between the two positions: the map follows them, so each
// row still leads back to its own parent row.
TEST_F(SortedViewTest, AParentsMoveRowRenumbersTheMap) {
  struct Case {
    int16_t from, to;
  } cases[] = {{0, 4}, {4, 0}, {1, 3}, {3, 1}, {2, 2}, {2, 3}, {0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    table_.setSize(0);
    for (int k : {4, 2, 0, 3, 1}) addRow(k, "");
    View sorted = sortOn(table_, View::structureOf(k_));
    table_.rowSet()->moveRow(c.from, c.to);
    EXPECT_EQ(keys(sorted), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int16_t i = 0; i < sorted.rowCount(); ++i) {
      EXPECT_EQ(table_[table_.indexOf(sorted[i])][k_].asInt(), i);
    }
  }
}

TEST_F(SortedViewTest, WritesAndMovesThroughTheViewAreIgnored) {
  for (int k : {2, 1}) addRow(k, "x");
  View sorted = sortOn(table_, View::structureOf(k_));
  OwnedRow row;
  row[k_].setInt(7);
  sorted[0][k_].setInt(9);
  sorted.rowSet()->setRow(0, row);
  sorted.rowSet()->moveRow(0, 2);
  sorted.rowSet()->insertRows(0, row, 1);
  sorted.rowSet()->removeRows(0, 1);
  EXPECT_EQ(keys(table_), (std::vector<int>{2, 1}));
  EXPECT_EQ(keys(sorted), (std::vector<int>{1, 2}));
  EXPECT_EQ(sorted.add(row), -1);
}

TEST_F(SortedViewTest, DescendingPropertiesSortDownEvenWhenBuiltEmpty) {
  table_.addProperty(k_);
  table_.addProperty(s_);
  View ordered(new Projection(table_.rowSet(), View::structureOf(k_).rowSet(), true));
  View sorted(new SortedView(ordered.rowSet(), View::structureOf(k_).rowSet()));
  for (int k : {1, 3, 2}) addRow(k, "");
  EXPECT_EQ(keys(sorted), (std::vector<int>{3, 2, 1}));
  View fresh(new SortedView(ordered.rowSet(), View::structureOf(k_).rowSet()));
  EXPECT_EQ(keys(fresh), (std::vector<int>{3, 2, 1}));
  auto* view = static_cast<SortedView*>(fresh.rowSet());
  EXPECT_TRUE(view->descendingAt(0));
  EXPECT_FALSE(view->descendingAt(1));
  EXPECT_TRUE(view->precedes(1, 0));  // parent row 1 holds 3
  EXPECT_FALSE(view->precedes(0, 0));
}

TEST_F(SortedViewTest, LastViewDestroyedUnregistersFromTheParent) {
  addRow(1, "");
  {
    View sorted = sortOn(table_, View::structureOf(k_));
    EXPECT_TRUE(table_.rowSet()->hasDependents());
  }
  EXPECT_FALSE(table_.rowSet()->hasDependents());
  EXPECT_EQ(table_.rowSet()->refCount(), 1);
}

}  // namespace
}  // namespace vek
