#include "engine/views/projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/sorted_view.h"

namespace vek {
namespace {

class ProjectionTest : public ::testing::Test {
 protected:
  ProjectionTest() {
    for (int i = 0; i < 3; ++i) {
      OwnedRow row;
      row[p1_].setInt(10 + i);
      row[p2_].setString(std::string("b").append(std::to_string(i)));
      row[p3_].setInt(30 + i);
      row[p4_].setString(std::string("d").append(std::to_string(i)));
      base_.add(row);
    }
  }

  static std::vector<std::string> names(const View& v) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < v.propertyCount(); ++i) out.push_back(Property(v.propertyAt(i)).name());
    return out;
  }

  IntProperty p1_{"pj_p1"};
  StringProperty p2_{"pj_p2"};
  IntProperty p3_{"pj_p3"};
  StringProperty p4_{"pj_p4"};
  IntProperty p5_{"pj_p5"};
  View base_;
};

TEST_F(ProjectionTest, TheThreeKindsShowTheirProperties) {
  View listed = View::structureOf(p3_, p5_).followedBy(p1_);  // p5 is not in the base
  struct Case {
    const char* what;
    View view;
    std::vector<std::string> shows;
  } cases[] = {
      {"plain", project(base_, listed), {"pj_p3", "pj_p1"}},
      {"without", projectWithout(base_, View::structureOf(p2_)), {"pj_p1", "pj_p3", "pj_p4"}},
      {"reordering",
       View(new Projection(base_.rowSet(), View::structureOf(p3_).rowSet(), true)),
       {"pj_p3", "pj_p1", "pj_p2", "pj_p4"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(c.view), c.shows);
    EXPECT_EQ(c.view.rowCount(), 3);
    EXPECT_EQ(c.view[2][p1_].asInt(), c.view.columnOf(p1_) >= 0 ? 12 : 0);
  }
}

TEST_F(ProjectionTest, PropertiesAddedLaterFollowOnlyInTheReordering) {
  View reordering(new Projection(base_.rowSet(), View::structureOf(p3_).rowSet(), true));
  View plain = project(base_, View::structureOf(p3_));
  base_[1][p5_].setInt(55);
  EXPECT_EQ(names(reordering),
            (std::vector<std::string>{"pj_p3", "pj_p1", "pj_p2", "pj_p4", "pj_p5"}));
  EXPECT_EQ(reordering[1][p5_].asInt(), 55);
  EXPECT_EQ(names(plain), std::vector<std::string>{"pj_p3"});
}

TEST_F(ProjectionTest, HiddenPropertiesReadAsAbsent) {
  View plain = project(base_, View::structureOf(p3_));
  ValueBuffer value;
  EXPECT_FALSE(plain.rowSet()->getCell(0, p1_.id(), value));
  EXPECT_EQ(plain[0][p1_].asInt(), 0);
  EXPECT_EQ(plain[0][p3_].asInt(), 30);
}

TEST_F(ProjectionTest, WritesThroughAListedOnlyProjectionGoToTheParent) {
  View plain = project(base_, View::structureOf(p3_));
  plain[0][p3_].setInt(99);
  plain[1][p5_].setInt(5);  // new to the parent: shown from now on
  plain[2][p1_].setInt(7);  // hidden: written to the parent, still hidden
  EXPECT_EQ(base_[0][p3_].asInt(), 99);
  EXPECT_EQ(names(plain), (std::vector<std::string>{"pj_p3", "pj_p5"}));
  EXPECT_EQ(plain[1][p5_].asInt(), 5);
  EXPECT_EQ(base_[1][p5_].asInt(), 5);
  EXPECT_EQ(base_[2][p1_].asInt(), 7);
  EXPECT_EQ(plain.columnOf(p1_), -1);
  EXPECT_EQ(base_.propertyCount(), 5);  // no second p1 column in the parent

  // addProperty of a hidden parent property shows the parent's column; it adds none.
  EXPECT_EQ(plain.addProperty(p1_), 2);
  EXPECT_EQ(plain[2][p1_].asInt(), 7);
  EXPECT_EQ(base_.propertyCount(), 5);
}

// Row changes through a projection that hides columns reach the parent, so the hidden columns keep
// one value per row and the parent's other dependents hear of them.
TEST_F(ProjectionTest, RowChangesThroughAProjectionKeepHiddenColumnsInStep) {
  View plain = project(base_, View::structureOf(p3_));
  View sorted = sortOn(base_, View::structureOf(p1_));
  OwnedRow row;
  row[p3_].setInt(1);
  row[Property('S', "pj_new")].setString("n");
  plain.rowSet()->insertRows(0, row, 2);
  ASSERT_EQ(base_.rowCount(), 5);
  EXPECT_EQ(base_[0][p1_].asInt(), 0);
  EXPECT_EQ(base_[1][p3_].asInt(), 1);
  EXPECT_EQ(plain.propertyCount(), 2);  // pj_new is new to the parent, so it shows
  EXPECT_EQ(sorted.rowCount(), 5);
  EXPECT_EQ(sorted[0][p1_].asInt(), 0);
  EXPECT_EQ(sorted[4][p1_].asInt(), 12);

  plain.rowSet()->moveRow(4, 0);
  EXPECT_EQ(base_[0][p1_].asInt(), 12);
  plain.rowSet()->removeRows(1, 2);
  EXPECT_EQ(base_.rowCount(), 3);
  EXPECT_EQ(sorted.rowCount(), 3);
  EXPECT_EQ(base_[1][p1_].asInt(), 10);

  plain.setSize(4);  // through setRowCount for a view whose parent has columns
  EXPECT_EQ(base_.rowCount(), 4);
  EXPECT_EQ(base_[3][p2_].asString(), "");
  View nothing = project(base_, View());
  nothing.setSize(2);
  EXPECT_EQ(base_.rowCount(), 2);
  EXPECT_EQ(base_[1][p2_].asString(), "b0");
}

// An insertion the parent refuses leaves everything as it was: the projection makes no column for
// it first.
TEST_F(ProjectionTest, ARefusedInsertionMakesNoColumn) {
  View plain = project(base_, View::structureOf(p3_));
  OwnedRow row;
  row[p5_].setInt(1);
  EXPECT_THROW(plain.rowSet()->insertRows(0, row, -1), EngineError);
  EXPECT_THROW(plain.rowSet()->insertRows(0, row, static_cast<int16_t>(kMaxRowCount - 2 + 1)),
               EngineError);
  EXPECT_EQ(base_.propertyCount(), 4);
  EXPECT_EQ(names(plain), (std::vector<std::string>{"pj_p3"}));
  EXPECT_EQ(base_.rowCount(), 3);
}

// A parent without columns still hears of the rows a projection gives it, and so do the views
// built over that parent.
TEST_F(ProjectionTest, ResizingOverAParentWithoutColumnsTellsItsOtherViews) {
  View bare;
  View nothing = project(bare, View());
  View all = select(bare, OwnedRow());
  View sorted = sortOn(bare, View());
  nothing.setSize(4);
  EXPECT_EQ(bare.rowCount(), 4);
  EXPECT_EQ(all.rowCount(), 4);
  EXPECT_EQ(sorted.rowCount(), 4);
  nothing.setSize(1);
  EXPECT_EQ(all.rowCount(), 1);
  EXPECT_EQ(sorted.rowCount(), 1);
}

// Showing a parent column that the projection hid changes what the views built over it read:
// they follow, as if the rows had been replaced.
TEST_F(ProjectionTest, ShowingAHiddenColumnReachesViewsBuiltOverIt) {
  View plain = project(base_, View::structureOf(p3_));
  View sorted(new SortedView(plain.rowSet()));
  View withLow = selectRange(plain, intKeyRow(p1_, 11), OwnedRow());
  ASSERT_EQ(withLow.rowCount(), 0);  // p1 is hidden: every row reads it as 0
  base_[0][p3_].setInt(31);
  base_[1][p3_].setInt(31);
  base_[2][p3_].setInt(31);  // all tied on what the projection shows
  ASSERT_EQ(plain.addProperty(p1_), 1);
  EXPECT_EQ(withLow.rowCount(), 2);
  EXPECT_EQ(withLow[0][p1_].asInt(), 11);
  ASSERT_EQ(sorted.rowCount(), 3);
  for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(sorted[i][p1_].asInt(), 10 + i);
}

// A row copied in through a projection over a projection that hides a column is copied as it read
// when the change began. The change shows that column beneath (the source row has it), and a
// grouping built over the hiding projection then reads the column's values instead of empties.
TEST_F(ProjectionTest, ARowCopiedInKeepsWhatItReadBeforeAHiddenColumnShows) {
  struct Case {
    const char* what;
    bool insert;
  } cases[] = {{"insertRows", true}, {"setRow", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View table;
    for (RowIndex r = 0; r < base_.rowCount(); ++r) table.add(base_[r]);
    View hiding = project(table, View::structureOf(p3_));  // hides p1: 10, 11, 12
    View outer = project(hiding, View::structureOf(p3_));
    View groups = groupBy(hiding, View::structureOf(p1_), p5_);
    ASSERT_EQ(groups.rowCount(), 1);
    ASSERT_EQ(groups[0][p1_].asInt(), 0);  // every row reads p1 as 0 through hiding
    if (c.insert) {
      outer.rowSet()->insertRows(1, groups[0], 1);
    } else {
      outer.rowSet()->setRow(1, groups[0]);
    }
    EXPECT_EQ(names(hiding), (std::vector<std::string>{"pj_p3", "pj_p1", "pj_p5"}));
    EXPECT_EQ(table.rowCount(), c.insert ? 4 : 3);
    EXPECT_EQ(table[1][p1_].asInt(), 0);
    EXPECT_EQ(table[1][p5_].asInt(), 3);
    EXPECT_EQ(table[0][p1_].asInt(), 10);
  }
}

TEST_F(ProjectionTest, SetRowThroughAProjectionWritesTheParentRow) {
  View plain = project(base_, View::structureOf(p3_, p1_));
  OwnedRow row;
  row[p1_].setInt(-1);
  row[p4_].setString("x");  // the parent has it, the projection hides it
  plain.rowSet()->setRow(1, row);
  EXPECT_EQ(base_[1][p1_].asInt(), -1);
  EXPECT_EQ(base_[1][p3_].asInt(), 0);
  EXPECT_EQ(base_[1][p4_].asString(), "x");
  EXPECT_EQ(base_.propertyCount(), 4);
  EXPECT_EQ(plain.propertyCount(), 2);
}

TEST_F(ProjectionTest, NoticesReachViewsBuiltOverIt) {
  View plain = project(base_, View::structureOf(p3_, p1_));
  View sorted(new SortedView(plain.rowSet()));
  base_[0][p3_].setInt(100);
  ASSERT_EQ(sorted.rowCount(), 3);
  EXPECT_EQ(sorted[0][p3_].asInt(), 31);
  EXPECT_EQ(sorted[2][p3_].asInt(), 100);
}

}  // namespace
}  // namespace vek
