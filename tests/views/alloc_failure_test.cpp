// When memory runs out while a derived view is built, the view operations give a view on a new
// empty table, say that they could not build it, and leave the base as it was. Every allocation of this test program goes through the
// replacement below, which can be told to fail the n-th one from now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/table.h"
#include "engine/core/view.h"
#include "engine/views/derived_view_ops.h"

namespace {

long gCountdown = -1;
bool gFailed = false;

}  // namespace

void* operator new(std::size_t size) {
  if (gCountdown >= 0 && gCountdown-- == 0) {
    gFailed = true;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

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
    int failures = 0;
    for (long n = 0;; ++n) {
      gFailed = false;
      gCountdown = n;
      DerivedView view = c.build();
      gCountdown = -1;
      if (!gFailed) {
        EXPECT_TRUE(view.built());
        EXPECT_EQ(view.rowCount(), c.rows);
        break;
      }
      ++failures;
      EXPECT_FALSE(view.built()) << "allocation " << n;
      EXPECT_NE(dynamic_cast<Table*>(view.rowSet()), nullptr) << "allocation " << n;
      EXPECT_EQ(view.rowCount(), 0) << "allocation " << n;
      EXPECT_EQ(view.propertyCount(), 0) << "allocation " << n;
      EXPECT_FALSE(table.rowSet()->hasDependents()) << "allocation " << n;
      EXPECT_EQ(table.rowSet()->refCount(), 1) << "allocation " << n;
    }
    EXPECT_GT(failures, 0);
  }
}

}  // namespace
}  // namespace vek
