// When memory runs out while a derived view is built, the view operations give a view on a new
// empty table, say that they could not build it, and leave the base as it was. Every allocation of
// this test program goes through the replacement of tests/support/allocations.cpp, which can be
// told to fail the n-th one from now.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"
#include "tests/support/allocations.h"
#include "tests/support/fault_loop.h"

namespace vek {
namespace {

TEST(AllocFailureTest, DerivedViewsFallBackToAnEmptyTable) {
  StringProperty company("af_company");
  IntProperty id("af_id");
  View table;
  for (int i = 0; i < 7; ++i) {
    OwnedRow row = intKeyRow(id, i % 3);
    row[company].setString(std::string(1, static_cast<char>('a' + i)));
    table.add(row);
  }
  OwnedRow low = stringKeyRow(company, "0");
  OwnedRow key = intKeyRow(id, 1);
  OwnedRow none;
  View keys = View::structureOf(company);
  struct Case {
    const char* what;
    std::function<DerivedView()> build;
    int16_t rows;
  } cases[] = {
      {"sortOn", [&] { return sortOn(table, keys); }, 7},
      {"select", [&] { return select(table, key); }, 2},
      {"selectRange", [&] { return selectRange(table, low, none); }, 7},
      {"project", [&] { return project(table, keys); }, 7},
      {"projectWithout", [&] { return projectWithout(table, keys); }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int failures = test::atEveryFault([&](int n, bool& failed) {
      std::optional<DerivedView> view;
      const test::AllocationRun run =
          test::withAllocationFailing(n, [&] { view.emplace(c.build()); });
      ASSERT_FALSE(run.threw);
      failed = run.failed;
      if (!failed) {
        EXPECT_TRUE(view->built());
        EXPECT_EQ(view->rowCount(), c.rows);
        return;
      }
      EXPECT_FALSE(view->built());
      EXPECT_NE(dynamic_cast<Table*>(view->rowSet()), nullptr);
      EXPECT_EQ(view->rowCount(), 0);
      EXPECT_EQ(view->propertyCount(), 0);
      EXPECT_FALSE(table.rowSet()->hasDependents());
      EXPECT_EQ(table.rowSet()->refCount(), 1);
    });
    EXPECT_GT(failures, 0);
  }
}

}  // namespace
}  // namespace vek
