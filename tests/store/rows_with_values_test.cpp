// How many rows of a stored column may hold another value than the empty one: what the walks over
// a whole table (verify, dump, a copy into another storage) take as the rows to visit, so it must
// never leave out a row that holds a value.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/views/derived_view_ops.h"
#include "tests/store/datafile_test_util.h"

namespace vek {
namespace {

constexpr RowIndex kRows = 10;

// t of kRows rows, each column holding at most one value, at the row given (-1: none).
struct Case {
  const char* column;
  RowIndex valueAt;
  RowIndex rowsWithValues;
};

const Case kCases[] = {
    {"i:I", 7, kRows},                 // a packed column of any width stores every row
    {"z:I", -1, 0},                    // only ever 0: width 0, no bytes
    {"s:S", 3, 4},                     // the texts end at row 3
    {"e:S", -1, 0},    {"b:B", 5, 6},  // the bytes end at row 5
    {"n:B", -1, 0},    {"m:M", 2, kRows},  {"o:M", -1, 0},
    {"d:D", 1, kRows}, {"y:D", -1, kRows},  // a new double column takes 64 bits a row from its
                                            // first row on
};

void setOne(View& t, const Property& prop, RowIndex row) {
  switch (prop.type()) {
    case 'I':
      t[row][prop].setInt(9);
      break;
    case 'D':
      t[row][prop].setDouble(2.5);
      break;
    case 'S':
      t[row][prop].setString("text");
      break;
    default: {
      ValueBuffer bytes;
      bytes.copyFrom("bytes");
      t[row][prop].setBytes(bytes);
    }
  }
}

TEST(RowsWithValues, StoredColumnsCountUpToTheirLastValueWhetherBuiltOrLoaded) {
  std::string description = "t[";
  for (const Case& c : kCases) description += std::string(c.column) + ",";
  description += "v[x:I]]";
  Storage built;
  test::shape(built, description);
  View t = built.viewRef("t").asView();
  t.setSize(kRows);
  for (int16_t c = 0; c < int16_t(std::size(kCases)); ++c) {
    if (kCases[c].valueAt >= 0) setOne(t, Property(t.propertyAt(c)), kCases[c].valueAt);
  }
  MemoryFile bytes;
  built.commitToStream(bytes);
  bytes.seek(0);
  Storage loaded;
  ASSERT_TRUE(loaded.loadFrom(bytes)) << loaded.loadError();

  for (const Storage* storage : {&built, &loaded}) {
    const View view = storage->viewRef("t").asView();
    for (int16_t c = 0; c < int16_t(std::size(kCases)); ++c) {
      SCOPED_TRACE(std::string(storage == &built ? "built: " : "loaded: ") + kCases[c].column);
      EXPECT_EQ(view.rowsWithValues(c), kCases[c].rowsWithValues);
    }
    // A subview column claims every row; so does the view as a whole.
    EXPECT_EQ(view.rowsWithValues(int16_t(std::size(kCases))), kRows);
    EXPECT_EQ(view.rowsWithValues(), kRows);
  }

  // Without the subview, the last value of any column ends the rows with values.
  View flat = built.getAs("t[z:I,s:S,e:S]");
  EXPECT_EQ(flat.rowsWithValues(), 4);
  flat[8][Property('I', "z")].setInt(0);
  EXPECT_EQ(flat.rowsWithValues(), 4);
  flat[8][Property('I', "z")].setInt(1);
  EXPECT_EQ(flat.rowsWithValues(), kRows);
}

// A copy of a table into another storage (as a convert makes it) writes the bytes the table was
// written with when every column holds its values to the last row: a double column of zeros keeps
// its 64 bits a row. (A column that holds nothing stays so, at no cost per row: the claimed-rows
// tests hold that.)
TEST(RowsWithValues, ACopyOfFullColumnsWritesTheBytesTheyWereWrittenWith) {
  Storage built;
  test::shape(built, "t[d:D,n:I,s:S]");
  View t = built.viewRef("t").asView();
  t.setSize(kRows);
  for (RowIndex row = 0; row < kRows; ++row) {
    t[row][Property('I', "n")].setInt(row + 1);
    t[row][Property('S', "s")].setString("text");
  }
  MemoryFile written;
  built.commitToStream(written);
  written.seek(0);
  Storage loaded;
  ASSERT_TRUE(loaded.loadFrom(written)) << loaded.loadError();

  Storage copy;
  test::shape(copy, loaded.description());
  copy.core().root().assignChild(1, 0, loaded.viewRef("t").asView().rowSet());
  MemoryFile again;
  copy.commitToStream(again);
  EXPECT_EQ(again.bytes(), written.bytes());
}

TEST(RowsWithValues, ViewsInMemoryOrOverAnotherClaimEveryRow) {
  View memory;
  memory.setSize(kRows);
  memory.addProperty(Property('I', "z"));
  EXPECT_EQ(memory.rowsWithValues(0), kRows);

  Storage storage;
  test::shape(storage, "t[z:I]");
  View t = storage.viewRef("t").asView();
  t.setSize(kRows);
  EXPECT_EQ(t.rowsWithValues(), 0);
  // A sorted view numbers the rows otherwise: its leading rows are not the table's.
  EXPECT_EQ(View(sortOn(t, t.cloneStructure())).rowsWithValues(), kRows);
}

}  // namespace
}  // namespace vek
