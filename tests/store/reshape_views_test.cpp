// Views held over a table whose column list is rebuilt beneath them: a stored table reshaped by
// getAs, an in-memory table whose handlers are cleared and made again. The views find their
// columns again by property, read kept properties right and dropped ones as empty values, and
// never read outside the table's handler list.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/array_handlers.h"
#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/views/derived_view_ops.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

using test::dumpView;

TEST(ReshapeViews, HeldDerivedViewsFollowAGetAsThatDropsReordersAndAddsColumns) {
  IntProperty x("x"), z("z"), w("w");
  StringProperty y("y"), q("q");
  Storage storage;
  test::shape(storage, "a[x:I,y:S,z:I,q:S]");
  View a = storage.viewRef("a").asView();
  const int xs[] = {30, 10, 40, 20};
  for (int16_t r = 0; r < 4; ++r) {
    OwnedRow row;
    row[x].setInt(xs[r]);
    row[y].setString("y" + std::to_string(r));
    row[z].setInt(100 + r);
    row[q].setString("q" + std::to_string(r));
    a.add(row);
  }
  OwnedRow low, high;
  low[x].setInt(15);
  high[x].setInt(35);
  View sorted = sortOn(a, View::structureOf(x));
  View projected = project(a, View::structureOf(z, q).followedBy(x));
  View selected = selectRange(a, low, high);
  // A listed-only projection shows only what it lists; one over the sorted view stacks two maps.
  View overSorted = project(sorted, View::structureOf(q, z));
  ASSERT_EQ(dumpView(projected),
            "[(z=100 q='q0' x=30),(z=101 q='q1' x=10),(z=102 q='q2' x=40),"
            "(z=103 q='q3' x=20)]");
  ASSERT_EQ(dumpView(sorted).substr(0, 34), "[(x=10 y='y1' z=101 q='q1'),(x=20 ");

  // y and z go, q moves in front of x, w is new: the old column positions 2 and 3 are past the
  // table's three columns now.
  storage.getAs("a[q:S,w:I,x:I]");
  ASSERT_EQ(a.propertyCount(), 3);

  EXPECT_EQ(dumpView(sorted),
            "[(x=10 q='q1' w=0),(x=20 q='q3' w=0),(x=30 q='q0' w=0),"
            "(x=40 q='q2' w=0)]");
  EXPECT_EQ(dumpView(projected), "[(q='q0' x=30),(q='q1' x=10),(q='q2' x=40),(q='q3' x=20)]");
  EXPECT_EQ(dumpView(selected), "[(q='q0' w=0 x=30),(q='q3' w=0 x=20)]");
  EXPECT_EQ(dumpView(overSorted), "[(q='q1'),(q='q3'),(q='q0'),(q='q2')]");
  // The dropped properties read as empty values through every view, by property too.
  for (const View* view : {&sorted, &projected, &selected, &overSorted}) {
    for (int16_t r = 0; r < view->rowCount(); ++r) {
      EXPECT_EQ((*view)[r][z].asInt(), 0);
      EXPECT_EQ((*view)[r][y].asString(), "");
      EXPECT_EQ((*view)[r][w].asInt(), 0);
    }
  }

  // The views keep following the table: a change made through the projection reaches the
  // table and moves the row in the sorted view.
  projected[0][x].setInt(5);
  EXPECT_EQ(a[0][x].asInt(), 5);
  EXPECT_EQ(dumpView(sorted).substr(0, 15), "[(x=5 q='q0' w=");
  EXPECT_EQ(selected.rowCount(), 1);

  // A property the table gets back is shown again in the projection's own order.
  storage.getAs("a[x:I,z:I,q:S]");
  EXPECT_EQ(dumpView(projected),
            "[(z=0 q='q0' x=5),(z=0 q='q1' x=10),(z=0 q='q2' x=40),"
            "(z=0 q='q3' x=20)]");
}

TEST(ReshapeViews, InMemoryTableRebuiltUnderAProjection) {
  IntProperty a("rv_a"), b("rv_b"), c("rv_c"), d("rv_d");
  View table;
  for (int i = 0; i < 3; ++i) {
    OwnedRow row;
    row[a].setInt(i);
    row[b].setInt(10 + i);
    row[c].setInt(20 + i);
    row[d].setInt(30 + i);
    table.add(row);
  }
  View listed = project(table, View::structureOf(d, b));
  View others = sortOn(table, View::structureOf(c));
  auto* rebuilt = dynamic_cast<Table*>(table.rowSet());
  ASSERT_NE(rebuilt, nullptr);

  // Rebuilt with c, then d: a and b are gone, and d's old position 3 is past the new list.
  rebuilt->clearHandlers();
  EXPECT_EQ(listed.propertyCount(), 0);
  for (const IntProperty* prop : {&c, &d}) {
    std::unique_ptr<PropHandler> handler = makeArrayHandler('I');
    PropHandler* made = handler.get();
    rebuilt->addHandler(*prop, std::move(handler));
    ValueBuffer value;
    for (int16_t r = 0; r < 3; ++r) {
      value.set<int32_t>(prop == &c ? 200 + r : 300 + r);
      made->insertValues(r, value, 1);
    }
  }

  EXPECT_EQ(test::dumpView(listed), "[(rv_d=300),(rv_d=301),(rv_d=302)]");
  EXPECT_EQ(listed[1][b].asInt(), 0);
  EXPECT_EQ(test::dumpView(others),
            "[(rv_c=200 rv_d=300),(rv_c=201 rv_d=301),(rv_c=202 rv_d=302)]");
  // Handlers swapped in place keep the views on the right columns.
  std::unique_ptr<PropHandler> fresh = makeArrayHandler('I');
  ValueBuffer seven;
  seven.set<int32_t>(7);
  fresh->insertValues(0, seven, 3);
  rebuilt->replaceHandler(1, std::move(fresh));
  EXPECT_EQ(test::dumpView(listed), "[(rv_d=7),(rv_d=7),(rv_d=7)]");
}

}  // namespace
}  // namespace vek
