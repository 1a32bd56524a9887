/*
 * Builds small views with known contents and checks what slices, products, indexings, pairings,
 * concatenations, renames and flattenings make of them. The larger tests run a table of cases:
 * each case yields one derived view, which namesOf and rowsOf turn into comma-separated text to
 * compare with the expected columns and rows. The last test leaves contents aside and checks only
 * row counts, joins and group-bys included, on both sides of the largest count allowed. Where a
 * case holds a factory instead of a view, the source is constructed inside the loop, so a refusal
 * is thrown where the test expects it.
 */
#include "engine/views/row_sources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/views/computed_view.h"
#include "engine/views/flatten_source.h"
#include "engine/views/group_source.h"
#include "engine/views/join_source.h"
#include "tests/views/view_text.h"

namespace vek {
namespace {

using Rows = std::vector<std::string>;

class RowSourcesTest : public ::testing::Test {
 protected:
  // Rows of (x, y): (1, a), (2, b), ...
  View xy(int rows) {
    View view;
    for (int i = 0; i < rows; ++i) {
      OwnedRow row = intKeyRow(x_, i + 1);
      // The letter is 'a' plus the row number, which stays within a to z for up to 26 rows.
      row[y_].setString(std::string(1, static_cast<char>('a' + i)));
      view.add(row);
    }
    return view;
  }

  View ints(const Property& prop, const std::vector<int>& values) {
    View view;
    for (int value : values) view.add(intKeyRow(prop, value));
    return view;
  }

  IntProperty x_{"rs_x"};
  StringProperty y_{"rs_y"};
  IntProperty z_{"rs_z"};
  IntProperty w_{"rs_w"};
  ViewProperty sub_{"rs_sub"};
};

TEST_F(RowSourcesTest, SliceRowsForEachStartEndAndStep) {
  // Each value equals its row number, so the expected texts read as the list of base rows picked.
  View base = ints(x_, {0, 1, 2, 3, 4});
  // The start is inclusive, the end exclusive, and an end of -1 stands for the row count. A
  // negative step picks the same rows as its positive twin and lists them backwards; it does not
  // count down from the end. With 0, 5, 3 the rows are 0 and 3, so 0, 5, -3 gives 3, 0 and not 4,
  // 1.
  struct Case {
    int start, end, step;
    Rows rows;
  } cases[] = {
      {0, -1, 1, {"0", "1", "2", "3", "4"}},
      {0, -1, -1, {"4", "3", "2", "1", "0"}},
      {1, 5, 2, {"1", "3"}},
      {1, -1, -2, {"3", "1"}},
      {0, 5, 3, {"0", "3"}},
      {0, 5, -3, {"3", "0"}},
      {3, 2, 1, {}},
      {2, 2, 1, {}},
      {4, -1, 32767, {"4"}},
      {0, -1, -32768, {"0"}},
      {1, 99, 1, {"1", "2", "3", "4"}},  // an end past the rows is the end
      {7, -1, 1, {}},                    // a start past the rows gives no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end) + "," +
                 std::to_string(c.step));
    View sliced = slice(base, c.start, c.end, c.step);
    EXPECT_EQ(namesOf(sliced), "rs_x");
    EXPECT_EQ(rowsOf(sliced), c.rows);
  }
}

TEST_F(RowSourcesTest, SliceRefusesStepZeroAndANegativeStart) {
  View base = ints(x_, {0, 1, 2});
  EXPECT_THROW(slice(base, 0, -1, 0), EngineError);
  EXPECT_THROW(slice(base, -1, -1, 1), EngineError);
  // The base view itself accounts for the one reference left.
  EXPECT_EQ(base.rowSet()->refCount(), 1);  // nothing half-built keeps the base
}

TEST_F(RowSourcesTest, CombiningSourcesListTheirColumnsAndRows) {
  View a = xy(2);                         // (x, y)
  View b = ints(z_, {10, 20, 30});        // (z)
  View idx = ints(x_, {1, 0, 7, -1, 1});  // indexes into a by its first property, x
  View yz;                                // (y, z), 1 row: shares y with a
  OwnedRow row = stringKeyRow(y_, "q");
  // Neither q nor 5 occurs in a, so a result shows which of the two views supplied y.
  row[z_].setInt(5);
  yz.add(row);
  View xz;  // (x, z), 1 row: x 7, z 8
  OwnedRow xzRow = intKeyRow(x_, 7);
  xzRow[z_].setInt(8);
  xz.add(xzRow);
  // In a product the first view varies slowest. Indexes 7 and -1 lie outside a's two rows and read
  // as 0 and empty text, while b has no x, which reads as index 0 for each of its three rows. A
  // concatenation has the columns of its first view alone, so yz's z is dropped. When a rename
  // makes two columns share a name, the leftmost wins: x renamed to z shows 7, and the z holding 8
  // disappears.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<RowSource>()> make;
    std::string names;
    Rows rows;
  } cases[] = {
      {"product",
       [&] { return std::make_unique<ProductSource>(a, b); },
       "rs_x,rs_y,rs_z",
       {"1,a,10", "1,a,20", "1,a,30", "2,b,10", "2,b,20", "2,b,30"}},
      {"product sharing y: a's y is shown",
       [&] { return std::make_unique<ProductSource>(a, yz); },
       "rs_x,rs_y,rs_z",
       {"1,a,5", "2,b,5"}},
      {"product with an empty view",
       [&] { return std::make_unique<ProductSource>(a, View()); },
       "rs_x,rs_y",
       {}},
      {"indexed: outside a reads defaults",
       [&] { return std::make_unique<IndexedSource>(a, idx); },
       "rs_x,rs_y",
       {"2,b", "1,a", "0,", "0,", "2,b"}},
      {"indexed by a view without the index property: row 0",
       [&] { return std::make_unique<IndexedSource>(a, b); },
       "rs_x,rs_y",
       {"1,a", "1,a", "1,a"}},
      {"pair: the shorter second view reads defaults",
       [&] { return std::make_unique<PairSource>(b, a); },
       "rs_z,rs_x,rs_y",
       {"10,1,a", "20,2,b", "30,0,"}},
      {"concat: a property the second view lacks reads its default",
       [&] { return std::make_unique<ConcatSource>(a, yz); },
       "rs_x,rs_y",
       {"1,a", "2,b", "0,q"}},
      {"rename",
       [&] { return std::make_unique<RenameSource>(a, x_, w_); },
       "rs_w,rs_y",
       {"1,a", "2,b"}},
      {"rename to a property shown later: it is left out",
       [&] { return std::make_unique<RenameSource>(xz, x_, z_); },
       "rs_z",
       {"7"}},
      {"rename to a property shown earlier: the renamed one is left out",
       [&] { return std::make_unique<RenameSource>(xz, z_, x_); },
       "rs_x",
       {"7"}},
      {"rename of a property the view lacks",
       [&] { return std::make_unique<RenameSource>(b, x_, w_); },
       "rs_z",
       {"10", "20", "30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The unique_ptr hands the source over to viewOf, so each call of make has to build a new one.
    View view = viewOf(c.make());
    EXPECT_EQ(namesOf(view), c.names);
    EXPECT_EQ(rowsOf(view), c.rows);
  }
}

TEST_F(RowSourcesTest, RenameRefusesAnotherTypeLetter) {
  View a = xy(1);
  // x holds integers and y holds text, so y's name cannot stand for x's values.
  EXPECT_THROW(RenameSource(a, x_, y_), EngineError);
}

TEST_F(RowSourcesTest, FlattenReplacesTheSubviewPropertyInPlace) {
  StringProperty title("rs_title");
  IntProperty year("rs_year");
  auto books = [&](const std::vector<std::pair<const char*, int>>& list) {
    View view;
    for (auto [name, when] : list) {
      OwnedRow row = stringKeyRow(title, name);
      row[year].setInt(when);
      view.add(row);
    }
    return view;
  };
  View authors;
  const char* names[] = {"ann", "bob", "cy"};
  // The middle shelf is empty: bob appears once, with default title and year, when empty subviews
  // are kept, and not at all when they are dropped.
  View shelves[] = {books({{"t1", 1990}, {"t2", 1991}}), View(), books({{"t3", 1995}})};
  for (int i = 0; i < 3; ++i) {
    OwnedRow row = stringKeyRow(y_, names[i]);
    row[sub_].setView(shelves[i]);
    // Setting x after the subview leaves a column on each side of it, which shows that title and
    // year take its place instead of going to the end.
    row[x_].setInt(i);
    authors.add(row);
  }
  // The second view lacks title in its first row's subview: year only.
  View narrow;
  OwnedRow row = stringKeyRow(y_, "dee");
  row[sub_].setView(ints(year, {2000}));
  narrow.add(row);
  // Only the subview is replaced, so y stays dee in both rows. The title t4 exists in this second
  // subview alone and finds no column in the result.
  row[sub_].setView(books({{"t4", 2001}}));
  narrow.add(row);

  // A property that is missing, or holds no subview, counts as an empty subview in every row: with
  // keepEmpty each input row gives one output row. The property's own column is absent from the
  // result either way. Without rows there is no first subview to take columns from, so only y
  // remains.
  struct Case {
    const char* what;
    View a;
    // A reference suffices because the fixture's properties outlive the array.
    const Property& prop;
    bool keepEmpty;
    std::string names;
    Rows rows;
  } cases[] = {
      {"dropping empty subviews",
       authors,
       sub_,
       false,
       "rs_y,rs_title,rs_year,rs_x",
       {"ann,t1,1990,0", "ann,t2,1991,0", "cy,t3,1995,2"}},
      {"keeping empty subviews",
       authors,
       sub_,
       true,
       "rs_y,rs_title,rs_year,rs_x",
       {"ann,t1,1990,0", "ann,t2,1991,0", "bob,,0,1", "cy,t3,1995,2"}},
      {"the first row's subview sets the columns",
       narrow,
       sub_,
       false,
       "rs_y,rs_year",
       {"dee,2000", "dee,2001"}},
      {"a property the view lacks, keeping empty",
       ints(x_, {4, 5}),
       sub_,
       true,
       "rs_x",
       {"4", "5"}},
      {"a property the view lacks", ints(x_, {4, 5}), sub_, false, "rs_x", {}},
      {"a property that is no subview",
       authors,
       y_,
       true,
       "rs_sub,rs_x",
       {"{t1,1990;t2,1991},0", "{},1", "{t3,1995},2"}},
      {"a view without rows", View::structureOf(y_, sub_), sub_, true, "rs_y", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View flat = viewOf(std::make_unique<FlattenSource>(c.a, c.prop, c.keepEmpty));
    EXPECT_EQ(namesOf(flat), c.names);
    EXPECT_EQ(rowsOf(flat), c.rows);
  }
}

// Row counts that would pass 2^31 - 1 are refused, never wrapped, and before the rows take any
// memory; the largest that fit are built. Views without columns hold their rows as a count alone,
// so they reach the limit without the memory of its rows.
TEST_F(RowSourcesTest, RowCountsPastTheLimitAreRefused) {
  // The rows hold the default 0 in the one column, which makes all of them equal as join or group
  // keys.
  auto sized = [](const Property& prop, int rows) {
    View view;
    view.addProperty(prop);
    view.setSize(rows);
    return view;
  };
  auto bare = [](int64_t rows) {
    View view;
    view.setSize(rows);
    return view;
  };
  // Every row holds the same shelf, so flattening gives rows times subRows: 3 times 30000 is
  // 90000, and 2 times 2^30 is 2^31, one past the limit.
  auto shelved = [&](int rows, int64_t subRows) {
    View shelf = bare(subRows);
    View view;
    for (int i = 0; i < rows; ++i) view.add(viewKeyRow(sub_, shelf));
    return view;
  };
  View keys = View::structureOf(x_);  // every row holds x = 0: all rows match
  // Two halves make 2^31, one too many, so half and half - 1 form the largest concatenation that
  // fits.
  const int64_t half = int64_t{1} << 30;
  // The sizes expose a count that wraps: 300 times 300 is 90000, which 16 bits would cut to 24464,
  // and 256 times 256 is 65536, which they would cut to 0. The refused join would have 65536 times
  // 32768 rows, exactly 2^31. The group-by gives one row because all 100000 rows share x = 0.
  struct Case {
    const char* what;
    // The inputs are mostly built inside the factory too, so the large ones exist only while their
    // own case runs.
    std::function<std::unique_ptr<RowSource>()> make;
    int64_t rows;  // -1: refused
  } cases[] = {
      {"product past the 16-bit counts",
       [&] { return std::make_unique<ProductSource>(sized(x_, 300), sized(z_, 300)); }, 90000},
      {"product at the limit",
       [&] { return std::make_unique<ProductSource>(bare(1), bare(kMaxRowCount)); }, kMaxRowCount},
      {"product past it", [&] { return std::make_unique<ProductSource>(bare(2), bare(half)); }, -1},
      {"product far past it",
       [&] { return std::make_unique<ProductSource>(bare(kMaxRowCount), bare(kMaxRowCount)); }, -1},
      {"concatenation at the limit",
       [&] { return std::make_unique<ConcatSource>(bare(half), bare(half - 1)); }, kMaxRowCount},
      {"concatenation past it",
       [&] { return std::make_unique<ConcatSource>(bare(half), bare(half)); }, -1},
      {"join past the 16-bit counts",
       [&] { return std::make_unique<JoinSource>(sized(x_, 256), keys, sized(x_, 256), false); },
       65536},
      {"join past the limit",
       [&] { return std::make_unique<JoinSource>(sized(x_, 65536), keys, sized(x_, 32768), true); },
       -1},
      {"flattening past the 16-bit counts",
       [&] { return std::make_unique<FlattenSource>(shelved(3, 30000), sub_, false); }, 90000},
      {"flattening past the limit",
       [&] { return std::make_unique<FlattenSource>(shelved(2, half), sub_, false); }, -1},
      // Groups are never more than the rows grouped, so a group-by cannot pass the limit.
      {"group-by of many rows",
       [&] { return std::make_unique<GroupSource>(sized(x_, 100000), keys, z_); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.rows < 0) {
      EXPECT_THROW(c.make(), EngineError);
    } else {
      EXPECT_EQ(viewOf(c.make()).rowCount(), c.rows);
    }
  }
}

}  // namespace
}  // namespace vek
