/*
 * Runs the view operations on one small table of people and compares whole columns, property lists
 * or row numbers with the expected ones. Each test gets a fresh table, so it may resize it or add
 * columns without touching the others. The derived views (sorted, selected, projected) are built
 * over that table, and several tests change the base afterwards and read the derived view again,
 * which checks that a change travels up through a chain of views. The last tests cover the text
 * description of a structure, including nested and self-holding views.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/derived_row_set.h"
#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"

namespace vek {
namespace {

class ViewOpsTest : public ::testing::Test {
 protected:
  // The expected row numbers below rest on this order: 0 jones/2, 1 Adams/1, 2 baker/2, 3 Smith/3,
  // 4 smith/1. Two names differ only in case and two ids occur twice, so ties arise in both
  // columns. The first row added also fixes the column order, name before id.
  ViewOpsTest() {
    const char* names[] = {"jones", "Adams", "baker", "Smith", "smith"};
    int ids[] = {2, 1, 2, 3, 1};
    for (int i = 0; i < 5; ++i) {
      OwnedRow row = stringKeyRow(name_, names[i]);
      row[id_].setInt(ids[i]);
      people_.add(row);
    }
  }
  // Keeps the row order of the view, so one comparison checks the order, the number of rows and
  // the values together.
  std::vector<std::string> column(const View& v, const Property& p) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < v.rowCount(); ++i) out.push_back(v[i][p].asString());
    return out;
  }
  // The property ids in column order; structure tests compare these because views without rows
  // have no values to look at.
  std::vector<int16_t> props(const View& v) {
    std::vector<int16_t> out;
    for (int16_t i = 0; i < v.propertyCount(); ++i) out.push_back(v.propertyAt(i));
    return out;
  }

  StringProperty name_{"vo_name"};
  IntProperty id_{"vo_id"};
  // Never gets a column in people_, so it stands for a key property the view lacks.
  IntProperty absent_{"vo_absent"};
  View people_;
};

TEST_F(ViewOpsTest, FindMatchesByTheKeysRules) {
  // Row 3 matches this key on the name but has id 3, so the search must go on to row 4, whose id
  // is 1.
  OwnedRow smithAndThree = stringKeyRow(name_, "SMITH");
  smithAndThree[id_].setInt(1);
  struct Case {
    const char* what;
    OwnedRow key;
    int16_t start;
    int16_t found;
  } cases[] = {
      {"text without regard to case", stringKeyRow(name_, "smith"), 0, 3},
      {"from a later start", stringKeyRow(name_, "smith"), 4, 4},
      {"every key property", smithAndThree, 0, 4},
      {"no match", stringKeyRow(name_, "smit"), 0, -1},
      {"empty key at 0", OwnedRow(), 0, 0},
      {"empty key at the end", OwnedRow(), 5, -1},
      {"start past the end", stringKeyRow(name_, "smith"), 9, -1},
      {"absent property, empty value", intKeyRow(absent_, 0), 2, 2},
      {"absent property, other value", intKeyRow(absent_, 4), 0, -1},
  };
  // An empty key matches whatever row the search starts at, so start 0 gives 0, while start 5, one
  // past the last row, gives -1. A property without a column counts as holding the empty value in
  // every row: the key 0 matches at once at start 2, the key 4 nowhere.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(people_.find(c.key, c.start), c.found);
  }
  // A start past the end merely finds nothing, but a negative one is an error.
  EXPECT_THROW(people_.find(OwnedRow(), -1), EngineError);
}

TEST_F(ViewOpsTest, SizeAndAppending) {
  // The row count does not depend on there being a column.
  View bare;
  bare.setSize(5);
  EXPECT_EQ(bare.rowCount(), 5);
  EXPECT_EQ(bare.propertyCount(), 0);

  people_.setSize(7);
  EXPECT_EQ(people_.rowCount(), 7);
  EXPECT_EQ(people_[6][name_].asString(), "");
  // Shrinking drops rows from the end; the first two stay as they were.
  people_.setSize(2);
  EXPECT_EQ(column(people_, name_), (std::vector<std::string>{"jones", "Adams"}));
  // Row 4 of a view with two rows: the view grows to five, and the skipped rows 2 and 3 are left
  // empty.
  people_.setAt(4, stringKeyRow(name_, "late"));
  EXPECT_EQ(column(people_, name_), (std::vector<std::string>{"jones", "Adams", "", "", "late"}));
  EXPECT_EQ(people_[4][id_].asInt(), 0);
  // add returns the number of the new row, which is the row count before the call.
  EXPECT_EQ(people_.add(intKeyRow(id_, 9)), 5);
  EXPECT_EQ(people_[5][id_].asInt(), 9);
  // Removing every row leaves the columns in place.
  people_.setSize(0);
  EXPECT_EQ(people_.rowCount(), 0);
  EXPECT_EQ(people_.propertyCount(), 2);
  EXPECT_THROW(people_.setSize(-1), EngineError);
}

// add and setAt read the row before the view grows: the empty row the growth appends sorts first in
// a sorted view of the same table, so reading after it would copy that row instead.
TEST_F(ViewOpsTest, AppendingARowOfAViewOverTheTargetCopiesTheRowAsItWas) {
  View sorted = sortOn(people_, View::structureOf(name_));
  ASSERT_EQ(sorted[0][name_].asString(), "Adams");
  EXPECT_EQ(people_.add(sorted[0]), 5);
  // With six rows present, writing row 7 also makes the empty row 6. Its empty name sorts before
  // "Adams", so sorted[0] names another row once the view has grown.
  people_.setAt(7, sorted[0]);
  EXPECT_EQ(column(people_, name_), (std::vector<std::string>{"jones", "Adams", "baker", "Smith",
                                                              "smith", "Adams", "", "Adams"}));
  // The id shows that the whole row was carried over; the empty row would give 0.
  EXPECT_EQ(people_[7][id_].asInt(), 1);
}

// Resizing a view without columns reaches the views built over it, which would otherwise miss the
// rows.
TEST_F(ViewOpsTest, ResizingAViewWithoutColumnsTellsItsDependents) {
  View bare;
  // With both bounds empty nothing is filtered out, so the selection must follow the row count of
  // its base exactly.
  View all = selectRange(bare, OwnedRow(), OwnedRow());
  View sorted = sortOn(bare, View());
  bare.setSize(3);
  EXPECT_EQ(all.rowCount(), 3);
  EXPECT_EQ(sorted.rowCount(), 3);
  bare.setSize(1);
  EXPECT_EQ(all.rowCount(), 1);
  EXPECT_EQ(sorted.rowCount(), 1);
}

TEST_F(ViewOpsTest, StructureViews) {
  StringProperty city("vo_city");
  EXPECT_EQ(props(View::structureOf(id_)), std::vector<int16_t>{id_.id()});
  EXPECT_EQ(props(View::structureOf(id_, name_)), (std::vector<int16_t>{id_.id(), name_.id()}));
  View clone = people_.cloneStructure();
  // The clone takes the columns but no rows, and has a row set of its own, so adding to it leaves
  // the source alone.
  EXPECT_EQ(clone.rowCount(), 0);
  EXPECT_EQ(props(clone), (std::vector<int16_t>{name_.id(), id_.id()}));
  EXPECT_NE(clone.rowSet(), people_.rowSet());
  EXPECT_EQ(props(people_.followedBy(city)),
            (std::vector<int16_t>{name_.id(), id_.id(), city.id()}));
  // A property that is already present is not repeated.
  EXPECT_EQ(props(people_.followedBy(name_)), (std::vector<int16_t>{name_.id(), id_.id()}));
  // addProperty returns the column number: 1 for the id already there, 2 for the city it appends.
  // Existing rows read as empty in the new column.
  EXPECT_EQ(people_.addProperty(id_), 1);
  EXPECT_EQ(people_.addProperty(city), 2);
  EXPECT_EQ(people_[4][city].asString(), "");
}

TEST_F(ViewOpsTest, SortOnPutsTheKeysFirst) {
  // Rows with equal ids are ordered by the remaining column: baker comes before jones at id 2,
  // although jones is the earlier row of the base.
  View byId = sortOn(people_, View::structureOf(id_));
  EXPECT_EQ(props(byId), (std::vector<int16_t>{id_.id(), name_.id()}));
  EXPECT_EQ(column(byId, name_),
            (std::vector<std::string>{"Adams", "smith", "baker", "jones", "Smith"}));
  // A listed property the view lacks is passed over: by id, then by every column.
  View lacking = sortOn(people_, View::structureOf(absent_, id_));
  EXPECT_EQ(column(lacking, name_), column(byId, name_));
  View byAll = sortOn(people_, View());
  // The two smiths tie on the name; their ids decide.
  EXPECT_EQ(column(byAll, name_),
            (std::vector<std::string>{"Adams", "baker", "jones", "smith", "Smith"}));
  // indexOf leads from a row of the sorted view back to the base: the last one is Smith with id 3,
  // base row 3.
  EXPECT_EQ(people_.indexOf(byAll[4]), 3);
}

TEST_F(ViewOpsTest, SelectionsAndProjections) {
  EXPECT_EQ(column(select(people_, intKeyRow(id_, 2)), name_),
            (std::vector<std::string>{"jones", "baker"}));
  EXPECT_EQ(selectRange(people_, OwnedRow(), OwnedRow()).rowCount(), 5);
  // The lower bound is inclusive and the empty upper bound sets no limit, so ids 2, 2 and 3
  // remain, in base order.
  EXPECT_EQ(column(selectRange(people_, intKeyRow(id_, 2), OwnedRow()), name_),
            (std::vector<std::string>{"jones", "baker", "Smith"}));
  EXPECT_EQ(props(project(people_, View::structureOf(id_, absent_))),
            std::vector<int16_t>{id_.id()});
  EXPECT_EQ(props(projectWithout(people_, View::structureOf(id_))),
            std::vector<int16_t>{name_.id()});
}

// The browser's company order: the authors whose company is not below "0", sorted on the company;
// each row leads back to its author, and an author's row is found in it by all of its values.
TEST_F(ViewOpsTest, CompanyOrder) {
  StringProperty company("vo_company");
  const char* companies[] = {"", "Zeta", "acme", "0", "/"};
  // Setting a property the view lacks adds its column. Both "" and "/" fall below "0", as '/' is
  // the character just before '0', so rows 0 and 4 stay out of the range.
  for (int16_t i = 0; i < 5; ++i) people_[i][company].setString(companies[i]);
  View byCompany = sortOn(selectRange(people_, stringKeyRow(company, "0"), OwnedRow()),
                          View::structureOf(company));
  EXPECT_EQ(column(byCompany, company), (std::vector<std::string>{"0", "acme", "Zeta"}));
  EXPECT_EQ(people_.indexOf(byCompany[1]), 2);
  EXPECT_EQ(byCompany.find(people_[1]), 2);
  EXPECT_EQ(byCompany.find(people_[0]), -1);
  // Row 0 now passes the lower bound, so it has to enter the selection and then take its sorted
  // place between acme and Zeta.
  people_[0][company].setString("Beta");
  EXPECT_EQ(column(byCompany, company), (std::vector<std::string>{"0", "acme", "Beta", "Zeta"}));
}

TEST_F(ViewOpsTest, DerivedViewsKeepTheirBaseAlive) {
  View derived;
  {
    View base = people_.cloneStructure();
    base.add(stringKeyRow(name_, "only"));
    // When the block ends, only derived is left. It holds the selection, and the selection holds
    // the base table.
    derived = sortOn(select(base, stringKeyRow(name_, "ONLY")), View::structureOf(name_));
    EXPECT_EQ(base.rowSet()->refCount(), 2);  // this view and the selection
  }
  ASSERT_EQ(derived.rowCount(), 1);
  EXPECT_EQ(derived[0][name_].asString(), "only");
}

TEST_F(ViewOpsTest, DescriptionIsTheUnionOfAllSubviewStructures) {
  StringProperty author("author");
  IntProperty id("id");
  ViewProperty books("books");
  StringProperty title("title");
  IntProperty year("year");
  // Same name as the integer property above but another type letter, to bring about the clash
  // below.
  Property typedAsText('S', "year");
  View shelf;
  for (int i = 0; i < 2; ++i) {
    View sub;
    OwnedRow book = stringKeyRow(title, "t");
    // Only the second subview has a year column, so the description must look into the subviews of
    // all rows, not just the first.
    if (i == 1) book[year].setInt(1990);
    sub.add(book);
    OwnedRow row = stringKeyRow(author, "a");
    row[id].setInt(i);
    row[books].setView(sub);
    shelf.add(row);
  }
  EXPECT_EQ(shelf.description(), "[author:S,id:I,books[title:S,year:I]]");

  // A name met with two type letters at one level.
  View clash = shelf[1][books].asView();
  OwnedRow other = stringKeyRow(typedAsText, "x");
  View second;
  second.add(other);
  OwnedRow row;
  row[books].setView(second);
  shelf.add(row);
  EXPECT_EQ(shelf.description(), "[author:S,id:I,books[title:S,year:?]]");

  struct Case {
    const char* what;
    View view;
    std::string text;
  } cases[] = {
      {"one text property", View::structureOf(title), "[title:S]"},
      {"no columns", View(), ""},
      {"subviews without columns", View::structureOf(books), "[books]"},
      {"a projection", project(shelf, View::structureOf(id, author)), "[id:I,author:S]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.view.description(), c.text);
  }
}

// A view that holds itself in a subview cell is described once, not followed round forever.
TEST_F(ViewOpsTest, DescriptionOfAViewHoldingItself) {
  ViewProperty inner("vo_inner");
  View loop;
  loop.add(intKeyRow(id_, 1));
  // The cell refers to the very view that contains it; the description then gives the inner name
  // without a column list.
  loop[0][inner].setView(loop);
  EXPECT_EQ(loop.description(), "[vo_id:I,vo_inner]");
  loop[0][inner].setView(View());  // breaks the cycle so the table can go
}

}  // namespace
}  // namespace vek
