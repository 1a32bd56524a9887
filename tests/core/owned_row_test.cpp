/*
 * Checks the row that carries its own one-row table: how it is copied, assigned, merged and
 * joined, and how key rows with a single column are made from a value. Values are written and read
 * through properties, while the list of column ids shows which columns exist and in which order.
 * Row set pointers are compared because a copy gets a table of its own, whereas an assignment
 * keeps the table the target already has. Reference counts cover the case where a change releases
 * the table its source lives in.
 */
#include "engine/core/owned_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/table.h"

namespace vek {
namespace {

class OwnedRowTest : public ::testing::Test {
 protected:
  // Lists the property ids by column position, so one comparison checks both which columns exist
  // and their order.
  static std::vector<int16_t> columns(const RowHandle& row) {
    std::vector<int16_t> ids;
    for (int16_t i = 0; i < row.rowSet()->handlerCount(); ++i) {
      ids.push_back(row.rowSet()->handlerAt(i)->propId());
    }
    return ids;
  }

  StringProperty author_{"or_author"};
  IntProperty id_{"or_id"};
  StringProperty city_{"or_city"};
  ViewProperty child_{"or_child"};
};

TEST_F(OwnedRowTest, EmptyRowHasOneRowAndNoColumns) {
  OwnedRow row;
  EXPECT_EQ(row.row(), 0);
  // The row is there before the first column is, so a value can be set straight away.
  EXPECT_EQ(row.rowSet()->rowCount(), 1);
  EXPECT_EQ(row.rowSet()->handlerCount(), 0);
  EXPECT_EQ(row.rowSet()->refCount(), 1);
}

TEST_F(OwnedRowTest, CopyHasTheSourceColumnsInOrderAndIsIndependent) {
  View table;
  table.rowSet()->setRowCount(2);
  // The source is row 1 and the copy is row 0 of its own table, so reading the wrong row index
  // would show.
  table[1][id_].setInt(7);
  table[1][author_].setString("x");
  OwnedRow copy(table[1]);
  EXPECT_NE(copy.rowSet(), table.rowSet());
  EXPECT_EQ(columns(copy), (std::vector<int16_t>{id_.id(), author_.id()}));
  EXPECT_EQ(copy[id_].asInt(), 7);
  copy[author_].setString("changed");
  EXPECT_EQ(table[1][author_].asString(), "x");

  // Copying from an OwnedRow must also make a new table; sharing the row set would let a change to
  // one row appear in the other.
  OwnedRow second(copy);
  EXPECT_NE(second.rowSet(), copy.rowSet());
  EXPECT_EQ(second[author_].asString(), "changed");
}

TEST_F(OwnedRowTest, AssignmentCopiesValuesWithoutRebinding) {
  OwnedRow target;
  target[city_].setString("Graz");
  target[id_].setInt(1);
  // Remembered to show that the assignment writes into this row set, so handles already bound to
  // it see the new values.
  RowSet* own = target.rowSet();

  OwnedRow source;
  source[id_].setInt(2);
  source[author_].setString("y");
  target = source;
  EXPECT_EQ(target.rowSet(), own);
  // The target's columns keep their places and the one it lacked, author, is added at the end.
  EXPECT_EQ(columns(target), (std::vector<int16_t>{city_.id(), id_.id(), author_.id()}));
  EXPECT_EQ(target[city_].asString(), "");  // the source lacks it
  EXPECT_EQ(target[id_].asInt(), 2);
  EXPECT_EQ(target[author_].asString(), "y");

  // Assigns the row to itself through both parameter types, OwnedRow and RowHandle. Blanking the
  // target before reading the source would lose the 2.
  const OwnedRow& same = target;
  target = same;
  target = static_cast<const RowHandle&>(same);
  EXPECT_EQ(target[id_].asInt(), 2);
}

TEST_F(OwnedRowTest, MergeAddsAndOverwritesButLeavesOtherColumns) {
  OwnedRow row;
  row[author_].setString("x");
  row[id_].setInt(1);
  OwnedRow more;
  more[id_].setInt(2);
  more[city_].setString("y");
  // Unlike an assignment, a merge leaves a column that the source lacks as it was: author stays
  // "x" instead of becoming empty.
  row.merge(more);
  EXPECT_EQ(columns(row), (std::vector<int16_t>{author_.id(), id_.id(), city_.id()}));
  EXPECT_EQ(row[author_].asString(), "x");
  EXPECT_EQ(row[id_].asInt(), 2);
  EXPECT_EQ(row[city_].asString(), "y");
}

TEST_F(OwnedRowTest, ConcatTakesTheSecondRowsValuesWhereBothHaveAProperty) {
  OwnedRow a;
  a[author_].setString("x");
  a[id_].setInt(1);
  OwnedRow b;
  b[id_].setInt(2);
  b[city_].setString("y");
  // The result starts with the columns of a and then adds those that only b has. It is a new row,
  // so the id in a remains 1 while the result holds 2.
  OwnedRow both = OwnedRow::concat(a, b);
  EXPECT_EQ(columns(both), (std::vector<int16_t>{author_.id(), id_.id(), city_.id()}));
  EXPECT_EQ(both[author_].asString(), "x");
  EXPECT_EQ(both[id_].asInt(), 2);
  EXPECT_EQ(both[city_].asString(), "y");
  EXPECT_EQ(a[id_].asInt(), 1);
}

// The merged row lives in a table held only by the cell that the merge overwrites first.
TEST_F(OwnedRowTest, MergeKeepsASourceThatTheChangeReleases) {
  OwnedRow row;
  {
    OwnedRow inner;
    View grandchild;
    grandchild.rowSet()->setRowCount(3);
    // The child column is made before author so that it is also copied first, while the text still
    // has to be read from the source.
    inner[child_].setView(grandchild);
    inner[author_].setString("a text longer than the inline area");
    View holder;
    holder.rowSet()->insertRows(0, inner, 1);
    row[child_].setView(holder);
  }
  View holder = row[child_].asView();
  RowHandle source = holder[0];
  holder = View();
  // Confirms the setup: the cell in row holds the only reference, and the handle named source adds
  // none.
  ASSERT_EQ(source.rowSet()->refCount(), 1);
  // Overwriting the child cell drops that only reference. The merge has to keep the source table
  // alive until the author text is copied too, or it would read freed memory.
  row.merge(source);
  EXPECT_EQ(row[child_].asView().rowCount(), 3);
  EXPECT_EQ(row[author_].asString(), "a text longer than the inline area");
}

TEST_F(OwnedRowTest, KeyRowsHoldOneColumnWithTheGivenValue) {
  Property f('F', "or_f"), d('D', "or_d"), b('B', "or_b"), m('M', "or_m");
  ValueBuffer blob;
  blob.copyFrom("\x01\x02\x03", 3);
  View nested;
  nested.rowSet()->setRowCount(2);

  // The property is held by reference, so the properties above must outlive the cases.
  struct Case {
    OwnedRow row;
    const Property& prop;
    // Each check reads the value as its own type. The F row holds 0.1 rounded to a float, so it is
    // compared with double(0.1f), which differs from the 0.1 that the D row keeps.
    std::function<bool(const ValueRef&)> holds;
  } cases[] = {
      {intKeyRow(id_, 7), id_, [](const ValueRef& r) { return r.asInt() == 7; }},
      {floatKeyRow(f, 0.1), f, [](const ValueRef& r) { return r.asFloat() == double(0.1f); }},
      {doubleKeyRow(d, 0.1), d, [](const ValueRef& r) { return r.asDouble() == 0.1; }},
      {stringKeyRow(author_, "smith"), author_,
       [](const ValueRef& r) { return r.asString() == "smith"; }},
      {bytesKeyRow(b, blob), b,
       [](const ValueRef& r) { return r.asBytes().bytes() == "\x01\x02\x03"; }},
      {bytesKeyRow(m, blob), m, [](const ValueRef& r) { return r.asBytes().length() == 3; }},
      {viewKeyRow(child_, nested), child_,
       [&](const ValueRef& r) { return r.asView().rowSet() == nested.rowSet(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop.name());
    EXPECT_EQ(c.row.rowSet()->rowCount(), 1);
    EXPECT_EQ(columns(c.row), (std::vector<int16_t>{c.prop.id()}));
    EXPECT_TRUE(c.holds(c.row[c.prop]));
  }
  EXPECT_EQ(nested.rowSet()->refCount(), 2);  // the view key row's cell
}

TEST_F(OwnedRowTest, IntegerKeyRowEqualsRowsWithThatValue) {
  View table;
  for (int v : {5, 7, 9}) {
    OwnedRow row;
    row[author_].setString("any");
    row[id_].setInt(v);
    table.rowSet()->insertRows(table.rowCount(), row, 1);
  }
  OwnedRow key = intKeyRow(id_, 7);
  std::vector<int16_t> equal;
  for (int16_t r = 0; r < table.rowCount(); ++r) {
    // The key stands on the left and has no author column, so the text "any" in the table rows
    // takes no part and row 1, with id 7, is equal.
    if (key == table[r]) equal.push_back(r);
  }
  EXPECT_EQ(equal, (std::vector<int16_t>{1}));
}

}  // namespace
}  // namespace vek
