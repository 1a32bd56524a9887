// The JSON form `vekdb dump` prints, over in-memory views.
#include "tools/vekdb/json_dump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"

namespace vek::vekdb {
namespace {

// Builds small views in memory, renders them to a string and compares the whole text, so column
// order, escaping and the lack of white space all count. Most tests go through one of two helpers:
// rowsJson covers the rows of one view, dumpJson the outer object with the description and the
// named views. The number and string tests call floatJson, doubleJson and appendJsonString
// directly instead. Views are filled by assigning properties to rows, and the order of the first
// assignments decides the order of the columns.
View withRows(int16_t rows) {
  View view;
  view.rowSet()->insertRows(0, OwnedRow(), rows);
  return view;
}

std::string rowsJson(const View& view) {
  std::ostringstream out;
  writeRowsJson(out, view);
  return out.str();
}

std::string dumpJson(std::string_view description, const std::vector<NamedView>& views) {
  std::ostringstream out;
  writeDumpJson(out, description, views);
  return out.str();
}

TEST(DumpJson, WritesTheWorkedExample) {
  StringProperty s("s");
  View t = withRows(2);
  t[0][s].setString("ab");
  t[1][s].setString("c");
  EXPECT_EQ(dumpJson("t[s:S]", {{"t", t}}),
            R"({"description":"t[s:S]","views":{"t":[{"s":"ab"},{"s":"c"}]}})");
}

TEST(DumpJson, EmptyStorageAndEmptyViews) {
  EXPECT_EQ(dumpJson("", {}), R"({"description":"","views":{}})");
  Property x('I', "x");
  View a;
  // Asks for x's column while the view has no rows, so "a" has a property and "b" has none, yet
  // both must print as [].
  a.rowSet()->findHandler(x.id(), true);
  EXPECT_EQ(dumpJson("a[x:I],b[]", {{"a", a}, {"b", View()}}),
            R"({"description":"a[x:I],b[]","views":{"a":[],"b":[]}})");
  // A row of a view without properties is an empty object.
  EXPECT_EQ(rowsJson(withRows(2)), "[{},{}]");
}

TEST(DumpJson, WritesEveryTypeInColumnOrder) {
  Property i('I', "i"), f('F', "f"), d('D', "d"), s('S', "s"), b('B', "b"), m('M', "m");
  View view = withRows(1);
  // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would negate a
  // wider type.
  view[0][i].setInt(-2147483647 - 1);
  view[0][f].setFloat(0.1);
  view[0][d].setDouble(0.1);
  view[0][s].setString("x");
  ValueBuffer bytes;
  // The length is given because the first byte is zero; without it the string would end there and
  // be empty.
  bytes.copyFrom(std::string("\x00\xAB\x0f", 3));
  view[0][b].setBytes(bytes);
  view[0][m].setBytes(ValueBuffer());
  EXPECT_EQ(rowsJson(view), R"([{"i":-2147483648,"f":0.1,"d":0.1,"s":"x","b":"00ab0f","m":""}])");
}

// A stored table's rows past the last value of every column are written from one row of empty
// values, many at a time: the same text as a table in memory whose every row is written.
TEST(DumpJson, EmptyRowsOfAStoredTableAreWrittenLikeAnyOther) {
  constexpr int16_t kRows = 5000;
  // (A double column copied from a view in memory takes 64 bits a row, as new rows give it; the
  // claimed-rows tests dump empty double columns of a file.)
  Property i('I', "i"), f('F', "f"), s('S', "s"), b('B', "b"), m('M', "m");
  View memory = withRows(kRows);
  for (const Property* p : {&i, &f, &s, &b, &m}) memory.addProperty(*p);
  ValueBuffer bytes;
  bytes.copyFrom("ab");
  memory[0][b].setBytes(bytes);
  memory[1][s].setString("x");
  // Copied into a storage, its empty columns hold no bytes.
  Storage storage;
  storage.core().root().setRootStructure("t[i:I,f:F,s:S,b:B,m:M]");
  storage.core().root().assignChild(1, 0, memory.rowSet());
  const View stored = storage.viewRef("t").asView();
  ASSERT_EQ(stored.rowsWithValues(), 2);

  const std::string expected = rowsJson(memory);
  EXPECT_TRUE(rowsJson(stored) == expected);
  const std::string start =
      R"([{"i":0,"f":0,"s":"","b":"6162","m":""},{"i":0,"f":0,"s":"x","b":"","m":""},)";
  EXPECT_EQ(expected.substr(0, start.size()), start);
}

TEST(DumpJson, NumbersAreShortestAndReadBackTheSameValue) {
  struct Case {
    double value;
    const char* asFloat;
    const char* asDouble;
  } cases[] = {
      {0.1, "0.1", "0.1"},
      {1.0 / 3.0, "0.33333334", "0.3333333333333333"},
      {3.0, "3", "3"},
      {-0.0, "-0", "-0"},
      {1e38, "1e+38", "1e+38"},
      {1.5e-7, "1.5e-07", "1.5e-07"},
      {16777217.0, "16777216", "16777217"},
      {std::numeric_limits<double>::quiet_NaN(), R"("nan")", R"("nan")"},
      {std::numeric_limits<double>::infinity(), R"("inf")", R"("inf")"},
      {-std::numeric_limits<double>::infinity(), R"("-inf")", R"("-inf")"},
  };
  for (const Case& c : cases) {
    // The float text is that of the narrowed value: 16777217 is 2^24 + 1, which a float cannot
    // hold, so it rounds to 16777216.
    EXPECT_EQ(floatJson(static_cast<float>(c.value)), c.asFloat) << c.value;
    EXPECT_EQ(doubleJson(c.value), c.asDouble) << c.value;
  }
  // The double's shortest text reads back the same bits, where a float-width text would not.
  const double third = 1.0 / 3.0;
  EXPECT_EQ(std::stod(doubleJson(third)), third);
  EXPECT_EQ(std::stof(floatJson(float(third))), float(third));
}

TEST(DumpJson, TextsAreWindows1252WrittenAsEscapedUtf8) {
  struct Case {
    std::string bytes;
    const char* json;
  } cases[] = {
      {"M\xFCnchen", "\"M\xC3\xBCnchen\""},
      {"\x80 \x99", "\"\xE2\x82\xAC \xE2\x84\xA2\""},
      // The code page's undefined bytes become the C1 controls of the same number.
      {"\x81\x8D\x8F\x90\x9D", "\"\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\""},
      {"a\"b\\c/", R"("a\"b\\c/")"},
      {"\t\n\r\b\f\x01\x1f\x7f", "\"\\t\\n\\r\\b\\f\\u0001\\u001f\x7f\""},
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json);
  }
}

TEST(DumpJson, NestedViewsAreArraysOfRows) {
  StringProperty kind("kind");
  ViewProperty pets("pets");
  StringProperty name("name");
  View people = withRows(2);
  // name is assigned before pets and so comes first in the output, although pets is declared
  // first. bob's pets are never set and still print as [].
  people[0][name].setString("ann");
  View annsPets = withRows(2);
  annsPets[0][kind].setString("cat");
  annsPets[1][kind].setString("dog");
  people[0][pets].setView(annsPets);
  people[1][name].setString("bob");
  EXPECT_EQ(rowsJson(people),
            R"([{"name":"ann","pets":[{"kind":"cat"},{"kind":"dog"}]},{"name":"bob","pets":[]}])");
}

TEST(DumpJson, NamesSharedByTwoTypesCarryTheirLetters) {
  // "x" and "X" count as the same name despite their case, so both get a type letter, while y
  // keeps its bare name.
  Property xi('I', "x"), xs('S', "X"), y('I', "y");
  View view = withRows(1);
  view[0][xi].setInt(1);
  view[0][y].setInt(2);
  view[0][xs].setString("one");
  EXPECT_EQ(rowsJson(view), R"([{"x:I":1,"y":2,"X:S":"one"}])");
}

TEST(DumpJson, DeeplyNestedViews) {
  ViewProperty inner("v");
  constexpr int kDepth = 1000;
  View top = withRows(1);
  View current = top;
  for (int level = 1; level < kDepth; ++level) {
    View next = withRows(1);
    // next goes into its parent while still empty and is filled a round later, so the expected
    // text needs the handles to share rows, not copy them.
    current[0][inner].setView(next);
    current = next;
  }
  const std::string json = rowsJson(top);
  std::string expected;
  // 999 wrappers surround one innermost [{}]; a depth of 3 would give [{"v":[{"v":[{}]}]}].
  for (int level = 1; level < kDepth; ++level) expected += "[{\"v\":";
  expected += "[{}]";
  for (int level = 1; level < kDepth; ++level) expected += "}]";
  EXPECT_EQ(json, expected);
}

}  // namespace
}  // namespace vek::vekdb
