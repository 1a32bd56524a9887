// Storing whole views into a storage: computed views, views derived from the storage's own tables,
// views without columns, and names that cannot name a top-level view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/error.h"
#include "engine/core/owned_row.h"
#include "engine/io/memory_file.h"
#include "engine/views/computed_view.h"
#include "engine/views/derived_view_ops.h"
#include "engine/views/join_source.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

using test::dumpStorage;
using test::dumpView;

// Holds small fixed inputs for the tests. books() and authors() build a new view on each call, so
// a test can use the same rows again for the expected value.
class StoreViewTest : public ::testing::Test {
 protected:
  // Authors repeat and the rows are in neither author nor year order, so grouping has work to do:
  // bob's books go in as 1994 then 1991, and the grouped result below lists 1991 first.
  View books() {
    const struct {
      const char* author;
      int year;
      const char* title;
    } rows[] = {{"bob", 1994, "Zed"},
                {"ann", 1991, "Alpha"},
                {"bob", 1991, "Beta"},
                {"cy", 1999, "Gamma"},
                {"ann", 1993, "Delta"}};
    View view;
    for (const auto& row : rows) {
      OwnedRow r = stringKeyRow(author_, row.author);
      r[year_].setInt(row.year);
      r[title_].setString(row.title);
      view.add(r);
    }
    return view;
  }

  // dee has no book, and cy, who has one, is absent here, so a join with books() meets an
  // unmatched key on either side.
  View authors() {
    View view;
    for (const char* name : {"ann", "dee", "bob"}) {
      OwnedRow r = stringKeyRow(author_, name);
      r[city_].setString(std::string(name) + " town");
      view.add(r);
    }
    return view;
  }

  // These names and types reappear in the expected descriptions: an IntProperty named sv_year
  // shows up as sv_year:I.
  StringProperty author_{"sv_author"};
  IntProperty year_{"sv_year"};
  StringProperty title_{"sv_title"};
  StringProperty city_{"sv_city"};
  ViewProperty titles_{"sv_titles"};
};

TEST_F(StoreViewTest, ComputedViewsStoredCommittedAndReloaded) {
  const View keys = View::structureOf(author_);
  const View grouped = groupBy(books(), keys, titles_);
  const View joined = viewOf(std::make_unique<JoinSource>(authors(), keys, books(), true));
  const View everySecond = slice(books(), 0, -1, 2);
  const struct {
    const char* name;
    View view;
  } stored[] = {{"grouped", grouped}, {"joined", joined}, {"everySecond", everySecond}};

  // Declared outside the block because both storages use it: the first is destroyed before the
  // second opens the same file.
  MemoryFile disk;
  {
    Storage storage(&disk);
    for (const auto& s : stored) {
      // The returned view is compared before the commit, which separates a fault in storing from
      // one in saving or loading.
      View result = storage.storeView(s.name, s.view);
      EXPECT_EQ(dumpView(result), dumpView(s.view)) << s.name;
    }
    EXPECT_EQ(storage.description(),
              "grouped[sv_author:S,sv_titles[sv_year:I,sv_title:S]],"
              "joined[sv_author:S,sv_city:S,sv_year:I,sv_title:S],"
              "everySecond[sv_author:S,sv_year:I,sv_title:S]");
    storage.commit();
  }
  Storage reloaded(&disk);
  // Fatal on purpose, since comparing views after a failed load would say nothing.
  ASSERT_EQ(reloaded.loadError(), "");
  for (const auto& s : stored) {
    SCOPED_TRACE(s.name);
    View back = reloaded.viewRef(s.name).asView();
    EXPECT_EQ(dumpView(back), dumpView(s.view));
    EXPECT_EQ(back.compare(s.view), 0);
  }
  // Worked out by hand: the groups in author order, each with its books in their own order.
  EXPECT_EQ(dumpView(reloaded.viewRef("grouped").asView()),
            "[(sv_author='ann' sv_titles=[(sv_year=1991 sv_title='Alpha'),"
            "(sv_year=1993 sv_title='Delta')]),"
            "(sv_author='bob' sv_titles=[(sv_year=1991 sv_title='Beta'),"
            "(sv_year=1994 sv_title='Zed')]),"
            "(sv_author='cy' sv_titles=[(sv_year=1999 sv_title='Gamma')])]");
}

TEST_F(StoreViewTest, ViewsDerivedFromTheStorageItself) {
  Storage original;
  test::buildRichStorage(original, test::kOneLevelRichStructure);
  // Expected values come from this second, untouched storage, because storeView overwrites the
  // people table that the source view reads.
  const View before = original.viewRef("people").asView();
  IntProperty age("age");
  Property notes('M', "notes");
  ViewProperty pets("pets");

  // Sorted: the keys come first, so the stored table's columns are reordered under the view.
  {
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    View people = storage.viewRef("people").asView();
    View stored = storage.storeView("people", sortOn(people, View::structureOf(age)));
    EXPECT_EQ(dumpView(stored), dumpView(sortOn(before, View::structureOf(age))));
    // people is still listed ahead of empty and tags, so the view was replaced in its place and
    // not appended again.
    EXPECT_EQ(storage.description(),
              "people[age:I,name:S,score:F,weight:D,photo:B,notes:M,pets[kind:S,legs:I]],"
              "empty[x:I],tags[t:S]");
  }
  // Projected onto fewer columns: the projection's table loses the others while it is read.
  {
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    View people = storage.viewRef("people").asView();
    View stored = storage.storeView("people", project(people, View::structureOf(pets, notes)));
    EXPECT_EQ(dumpView(stored), dumpView(project(before, View::structureOf(pets, notes))));
    // Columns follow the order given to structureOf, pets before notes, not their order in the
    // table.
    EXPECT_EQ(storage.description(), "people[pets[kind:S,legs:I],notes:M],empty[x:I],tags[t:S]");
  }
  // Stored into itself: nothing changes.
  {
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    // Source and target are the same table here, and the whole storage is dumped so that a change
    // to any other view would show too.
    storage.storeView("tags", storage.viewRef("tags").asView());
    EXPECT_EQ(dumpStorage(storage), dumpStorage(original));
  }
}

TEST_F(StoreViewTest, AViewWithoutColumnsIsStoredWithItsRows) {
  MemoryFile disk;
  {
    Storage storage(&disk);
    View bare;
    // With no columns, the row count is all there is to keep, and no column data exists to derive
    // it from after reloading.
    bare.setSize(3);
    EXPECT_EQ(storage.storeView("bare", bare).rowCount(), 3);
    EXPECT_EQ(storage.description(), "bare[]");
    storage.commit();
  }
  Storage reloaded(&disk);
  EXPECT_EQ(reloaded.viewRef("bare").asView().rowCount(), 3);
}

TEST_F(StoreViewTest, NamesThatWouldNotReadBackAreRefused) {
  Storage storage;
  test::buildRichStorage(storage, test::kOneLevelRichStructure);
  // Taken once before the loop, so each refused name must leave the storage exactly as it was,
  // with no half-made view.
  const std::string before = dumpStorage(storage);
  // Colon, comma and bracket are separators in the description text: a view named a,b would read
  // back as two entries.
  for (const char* name : {"2x", "a:S", "a,b", "x[", "a}", "-1"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(storage.storeView(name, books()), EngineError);
    EXPECT_EQ(dumpStorage(storage), before);
  }
  // Spaces and other characters are part of a name.
  EXPECT_EQ(storage.storeView("my books", books()).rowCount(), 5);
  // people, empty and tags hold positions 0 to 2, so the new view lands at 3, which also shows
  // that none of the refused names took a place.
  EXPECT_EQ(storage.viewName(3), "my books");
}

}  // namespace
}  // namespace vek
