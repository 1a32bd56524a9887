// Reshaping a storage: which columns keep their data, where top-level views go, what is refused,
// and that a reshaped storage commits and loads back as it reads in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/io/column.h"
#include "engine/io/memory_file.h"
#include "engine/store/field.h"
#include "tests/store/datafile_test_util.h"
#include "tests/support/allocations.h"
#include "tests/support/fault_loop.h"

namespace vek {
namespace {

using test::dumpStorage;

// Fills a view shaped by table with rows rows and every nested view with one: I columns hold
// 10 * row + column + 1, S columns their name and the row, nested views the same one level down.
void fill(View view, const Field& table, int rows) {
  view.setSize(rows);
  for (int16_t r = 0; r < rows; ++r) {
    for (int16_t c = 0; c < table.columnCount(); ++c) {
      const Field& field = *table.columnAt(c);
      const std::string name = field.bareName();
      if (field.isView()) {
        fill(view[r][ViewProperty(name)].asView(), field, 1);
      } else if (field.typeText() == "I") {
        view[r][IntProperty(name)].setInt(10 * r + c + 1);
      } else if (field.typeText() == "S") {
        view[r][StringProperty(name)].setString(name + std::to_string(r));
      }
    }
  }
}

void shapeAndFill(Storage& storage, std::string_view structure, int rows) {
  test::shape(storage, structure);
  const Field& root = *storage.core().root().field();
  for (int16_t i = 0; i < storage.viewCount(); ++i) {
    fill(storage.viewAt(i), *root.columnAt(int16_t(i + 1)), rows);
  }
}

constexpr const char* kStart = "a[x:I,z:I,s:S,p[q:S]],b[y:I]";
constexpr const char* kStartA = "a[(x=1 z=2 s='s0' p=[(q='q0')]),(x=11 z=12 s='s1' p=[(q='q0')])]";
constexpr const char* kStartB = "b[(y=1),(y=11)]";

struct Case {
  const char* getAs;
  std::string after;  // dumpStorage: the description, then every view's values
};

TEST(Reshape, GetAsKeepsDropsAndAddsColumns) {
  const std::string a = kStartA, b = kStartB;
  const std::string start = std::string(kStart) + " " + a + " " + b;
  const Case cases[] = {
      // x keeps its values, z goes, y is new and empty; the row count stays.
      {"a[x:I,y:S]", "a[x:I,y:S],b[y:I] a[(x=1 y=''),(x=11 y='')] " + b},
      // A name differing only in case replaces the view in its place; as a name change, its
      // columns do not correspond and start empty.
      {"A[x:I]", "A[x:I],b[y:I] A[] " + b},
      {"b[y:I,w:I]", "a[x:I,z:I,s:S,p[q:S]],b[y:I,w:I] " + a + " b[(y=1 w=0),(y=11 w=0)]"},
      {"c[k:S]", std::string(kStart) + ",c[k:S] " + a + " " + b + " c[]"},
      {"b[y:I]", start},
      // A description that is not a view removes the view of its name.
      {"a", "b[y:I] " + b},
      {"a:I", "b[y:I] " + b},
      // Nested tables are reshaped too, in every row.
      {"a[p[r:I,q:S]]", "a[p[r:I,q:S]],b[y:I] a[(p=[(r=0 q='q0')]),(p=[(r=0 q='q0')])] " + b},
      // A changed type is a new column.
      {"a[x:S,s:S]", "a[x:S,s:S],b[y:I] a[(x='' s='s0'),(x='' s='s1')] " + b},
      // Untyped like the view it replaces, but a plain field: the cells of nested tables are not
      // values, so it starts empty.
      {"a[p,x:I]", "a[p,x:I],b[y:I] a[(p= x=1),(p= x=11)] " + b},
      // The fields of a group are columns of the view.
      {"a[g{x:I,s:S}]", "a[g{x:I,s:S}],b[y:I] a[(x=1 s='s0'),(x=11 s='s1')] " + b},
      {"a[]", "a[],b[y:I] a[(),()] " + b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.getAs);
    MemoryFile disk;
    {
      Storage storage(&disk);
      shapeAndFill(storage, kStart, 2);
      ASSERT_EQ(dumpStorage(storage), start);
      View result = storage.getAs(c.getAs);
      EXPECT_EQ(dumpStorage(storage), c.after);
      std::unique_ptr<Field> wanted = Field::parse(c.getAs);
      if (wanted->isView()) {
        EXPECT_EQ(result.rowSet(), storage.viewRef(wanted->bareName()).asView().rowSet());
      }
      storage.commit();
    }
    Storage reloaded(&disk);
    ASSERT_EQ(reloaded.loadError(), "");
    EXPECT_EQ(dumpStorage(reloaded), c.after);
  }
}

TEST(Reshape, RefusedShapesLeaveTheStorageUnchanged) {
  struct Refusal {
    const char* getAs;
    const char* error;
  };
  const Refusal refusals[] = {
      {"zz:I", "is not a view and names no top-level view"},
      {"", "is not a view and names no top-level view"},
      {"c{x:I}", "is not a view and names no top-level view"},
      // A level number that sends a column out to the root, where only views can be read back.
      {"a[1x:I]", "the top-level field \"x:I\" is not a view"},
      {"a[x:V]", "typed as a subview"},
      // One that sends the view out of the storage altogether.
      {"2c[x:I]", "does not describe a top-level view"},
  };
  Storage storage;
  shapeAndFill(storage, kStart, 2);
  const std::string before = dumpStorage(storage);
  View a = storage.viewRef("a").asView();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.getAs);
    try {
      storage.getAs(r.getAs);
      ADD_FAILURE() << "not refused";
    } catch (const EngineError& error) {
      EXPECT_NE(std::string(error.what()).find(r.error), std::string::npos) << error.what();
    }
    EXPECT_EQ(dumpStorage(storage), before);
  }
  EXPECT_EQ(a.rowSet(), storage.viewRef("a").asView().rowSet());
}

// The integer value of every column in every row, read from the handlers themselves: a read by
// property cannot tell two columns of one name apart.
std::string columnValues(const View& view) {
  std::string out;
  ValueBuffer value;
  for (int16_t r = 0; r < view.rowCount(); ++r) {
    out += "(";
    for (int16_t c = 0; c < view.propertyCount(); ++c) {
      view.rowSet()->handlerAt(c)->getValue(r, value);
      out += (c > 0 ? " " : "") + std::to_string(value.get<int32_t>());
    }
    out += ")";
  }
  return out;
}

TEST(Reshape, OfTwoOldColumnsThatFitOneNewColumnTheFirstKeepsIt) {
  // Duplicate names in one view, as a foreign datafile may hold them.
  struct Dup {
    const char* getAs;
    const char* after;
  };
  const Dup dups[] = {
      {"a[x:I]", "(1)(2)"},
  };
  for (const Dup& d : dups) {
    SCOPED_TRACE(d.getAs);
    Storage storage;
    test::shape(storage, "a[x:I,y:S,x:I]");
    View a = storage.viewRef("a").asView();
    a.setSize(2);
    ValueBuffer value;
    for (int16_t r = 0; r < 2; ++r) {
      value.set<int32_t>(r + 1);
      a.rowSet()->handlerAt(0)->setValue(r, value);
      value.set<int32_t>(-(r + 1));
      a.rowSet()->handlerAt(2)->setValue(r, value);
    }
    EXPECT_EQ(columnValues(storage.getAs(d.getAs)), d.after);
    EXPECT_EQ(storage.description(), d.getAs);
  }
  // A new shape with one property twice in a table is refused, and nothing changes.
  Storage storage;
  test::shape(storage, "a[x:I,y:S]");
  EXPECT_THROW(storage.getAs("a[x:I,x:I]"), EngineError);
  EXPECT_EQ(storage.description(), "a[x:I,y:S]");
}

TEST(Reshape, HeldViewsFollowAKeptTableAndKeepADroppedOne) {
  Storage storage;
  shapeAndFill(storage, kStart, 2);
  View a = storage.viewRef("a").asView();
  View b = storage.viewRef("b").asView();
  View nested = a[1][ViewProperty("p")].asView();
  storage.getAs("a[s:S,n:I,p[q:S,m:I]]");
  storage.getAs("b");
  // The kept tables are the same row sets, in their new shape.
  EXPECT_EQ(test::dumpView(a), "[(s='s0' n=0 p=[(q='q0' m=0)]),(s='s1' n=0 p=[(q='q0' m=0)])]");
  EXPECT_EQ(test::dumpView(nested), "[(q='q0' m=0)]");
  a[0][IntProperty("n")].setInt(5);
  EXPECT_EQ(storage.viewRef("a").asView()[0][IntProperty("n")].asInt(), 5);
  // The dropped one stays readable as it was.
  EXPECT_EQ(test::dumpView(b), "[(y=1),(y=11)]");
  EXPECT_EQ(storage.description(), "a[s:S,n:I,p[q:S,m:I]]");
}

TEST(Reshape, AViewColumnNeverHandsItsCellsToAPlainField) {
  Storage storage;
  shapeAndFill(storage, kStart, 2);
  View nested = storage.viewRef("a").asView()[1][ViewProperty("p")].asView();
  // p stays untyped, as the view was, but becomes a plain field: its nested tables go.
  storage.getAs("a[p,x:I]");
  TableNode& a = *storage.core().root().childAt(1, 0);
  EXPECT_EQ(a.columnAt(0).size(), 0u);
  EXPECT_EQ(dynamic_cast<Table&>(*nested.rowSet()).persistentOwner(), nullptr);
  EXPECT_EQ(test::dumpView(nested), "[(q='q0')]");
}

// The rich storage's people view in a new shape: name, notes (memos), age and the pets kept,
// score, weight and photo dropped, city added, and the pets reshaped in every row.
constexpr const char* kPeopleReshaped =
    "people[name:S,notes:M,city:S,pets[legs:I,kind:S,age:I],age:I]";

void expectReshapedPeople(const Storage& original, const Storage& reshaped) {
  View before = original.viewRef("people").asView();
  View after = reshaped.viewRef("people").asView();
  StringProperty name("name"), city("city"), kind("kind");
  IntProperty age("age"), legs("legs");
  Property notes('M', "notes"), score('F', "score");
  ViewProperty pets("pets");
  ASSERT_EQ(after.rowCount(), before.rowCount());
  ASSERT_EQ(after.propertyCount(), 5);
  EXPECT_EQ(after.columnOf(score), -1);
  for (int16_t r = 0; r < before.rowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(after[r][name].asString(), before[r][name].asString());
    EXPECT_EQ(after[r][notes].asBytes().bytes(), before[r][notes].asBytes().bytes());
    EXPECT_EQ(after[r][city].asString(), "");
    EXPECT_EQ(after[r][age].asInt(), before[r][age].asInt());
    View petsBefore = before[r][pets].asView();
    View petsAfter = after[r][pets].asView();
    ASSERT_EQ(petsAfter.rowCount(), petsBefore.rowCount());
    for (int16_t p = 0; p < petsBefore.rowCount(); ++p) {
      EXPECT_EQ(petsAfter[p][legs].asInt(), petsBefore[p][legs].asInt());
      EXPECT_EQ(petsAfter[p][kind].asString(), petsBefore[p][kind].asString());
      EXPECT_EQ(petsAfter[p][age].asInt(), 0);
    }
  }
  // The other views are untouched.
  for (const char* other : {"empty", "tags"}) {
    EXPECT_EQ(test::dumpView(reshaped.viewRef(other).asView()),
              test::dumpView(original.viewRef(other).asView()));
  }
  EXPECT_EQ(reshaped.description(), std::string(kPeopleReshaped) + ",empty[x:I],tags[t:S]");
}

TEST(Reshape, CommittedFileReshapedCommittedAndReloaded) {
  MemoryFile disk;
  {
    Storage storage(&disk);
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    storage.commit();
  }
  MemoryFile copy(disk.bytes());
  Storage original(&copy);
  ASSERT_EQ(original.loadError(), "");
  {
    Storage storage(&disk);
    // The name Column, read lazily from the file, keeps its place: a kept column is not rewritten.
    TableNode& people = *storage.core().root().childAt(1, 0);
    const uint32_t namePlace = people.columnAt(0).position();
    ASSERT_GT(namePlace, 0u);
    storage.getAs(kPeopleReshaped);
    expectReshapedPeople(original, storage);
    // Nothing was dirty: kept Columns are not rewritten, and new ones are empty.
    EXPECT_FALSE(storage.commit());
    EXPECT_EQ(storage.core().root().childAt(1, 0)->columnAt(0).position(), namePlace);
  }
  Storage reloaded(&disk);
  ASSERT_EQ(reloaded.loadError(), "");
  expectReshapedPeople(original, reloaded);
}

TEST(Reshape, MemosHeldOnlyInMemoryKeepTheirValues) {
  // Built in memory, and loaded from a stream: every memo lives in memory only.
  Storage original;
  test::buildRichStorage(original, test::kOneLevelRichStructure);
  Storage built;
  test::buildRichStorage(built, test::kOneLevelRichStructure);
  built.getAs(kPeopleReshaped);
  expectReshapedPeople(original, built);

  test::ForwardStream stream(test::sequentialBytes(original));
  Storage streamed;
  ASSERT_TRUE(streamed.loadFrom(stream));
  streamed.getAs(kPeopleReshaped);
  expectReshapedPeople(original, streamed);
}

TEST(Reshape, MemoryRunningOutLeavesTheOldShapeOrAnEmptyStorage) {
  Storage original;
  test::buildRichStorage(original, test::kOneLevelRichStructure);
  const std::string before = dumpStorage(original);
  const int failures = test::atEveryFault([&](int n, bool& failed) {
    Storage storage;
    test::buildRichStorage(storage, test::kOneLevelRichStructure);
    // Held views make the tables that go into in-memory copies, which allocate.
    View people = storage.viewRef("people").asView();
    View pets = people[2][ViewProperty("pets")].asView();
    failed = test::withAllocationFailing(n, [&] { storage.getAs(kPeopleReshaped); }).threw;
    if (!failed) {
      expectReshapedPeople(original, storage);
      return;
    }
    // Refused before anything changed, or nothing of it kept; the held views stay readable.
    const std::string after = dumpStorage(storage);
    if (after != before) {
      EXPECT_EQ(after, "");
    }
    test::dumpView(people);
    test::dumpView(pets);
    // The storage is whole: it takes a shape again.
    storage.getAs("tags[t:S]");
    EXPECT_EQ(storage.description().find("tags[t:S]") != std::string::npos, true);
  });
  EXPECT_GT(failures, 20);
}

}  // namespace
}  // namespace vek
