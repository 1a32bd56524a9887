// The rows `vekdb build` makes from TSV files: which structure texts it takes, how cells become
// values, and the faults it reports by file, line and column.
#include "tools/vekdb/tsv_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "tools/tsv/tsv.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

TEST(ImportStructure, TakesTextsADatafileCanHoldAndFill) {
  const char* good[] = {
      "",
      "a[x:I]",
      "a[],b[x:S]",
      "a[x:I,x:S]",  // one name with two types: two properties
      "a[x:I,b[y:S,c[z:D]]]",
      "a[g{x:I,y:S},z:B,w:M,v:F]",
      "a[x:Iextra]",  // only the first letter of a type chooses the column
      "a b[c d:S]",
  };
  for (const char* text : good) {
    EXPECT_NO_THROW(ImportStructure{text}) << text;
  }
  const ImportStructure s("authors[id:I],products[id:I,name:S]");
  ASSERT_EQ(s.views().size(), 2u);
  EXPECT_EQ(s.views()[1]->bareName(), "products");
  EXPECT_EQ(s.findView("PRODUCTS"), s.views()[1]);
  EXPECT_EQ(s.findView("sales"), nullptr);
}

TEST(ImportStructure, RefusesTextsItCannotStoreAsWritten) {
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {"a[x:I", "reads as 'a[x:I]'"},
      {"a[x:I]]", "reads as 'a[x:I]'"},
      {"a[x:I];b[y:S]", "does not read back"},
      {"x:I", "top-level field 'x' is not a view"},
      {"g{a[x:I]}", "top-level field 'g' is not a view"},
      {"a[x]", "field 'x' in view 'a' has no type"},
      {"a[x:Q]", "has the type 'Q'"},
      {"a[x:V]", "has the type 'V'"},
      {"a[:I]", "a field in view 'a' has no name"},
      {"a[x:I,X:I]", "view 'a' has property 'X' twice"},
      {"a[x:I],A[y:S]", "two top-level views are named 'A'"},
      {"a[x:I],[y:S]", "a top-level view has no name"},
      {"a[b[2x:I]]", "field 'x' belongs to no view"},
      {std::string("a[x:I]") + '\0', "zero character"},
      {"a[x:S,y:S" + std::string(32767, 'z') + "]", "at most 32767"},
  };
  for (const Case& c : cases) {
    try {
      ImportStructure structure(c.text);
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos)
          << c.text << " gave: " << e.what();
    }
  }
}

struct Imported {
  ImportStructure structure;
  View view;
};

Imported import(const std::string& structureText, const std::string& tsv) {
  Imported result{ImportStructure(structureText), View()};
  importRows(result.view, *result.structure.views()[0], parseTsv(tsv, "f.tsv"));
  return result;
}

TEST(ImportRows, CellsBecomeValuesOfTheirColumnsType) {
  Imported a = import("a[i:I,f:F,d:D,s:S,b:B,m:M]",
                      "i\tf\td\ts\tb\tm\n"
                      "+5\t1.5\t1e300\tM\xC3\xBCnchen\t00FFab\t\n"
                      "-2147483648\tnan\t-inf\t\t\t0a\n");
  Property i('I', "i"), f('F', "f"), d('D', "d"), s('S', "s"), b('B', "b"), m('M', "m");
  ASSERT_EQ(a.view.rowCount(), 2);
  EXPECT_EQ(a.view[0][i].asInt(), 5);
  EXPECT_EQ(a.view[0][f].asFloat(), 1.5);
  EXPECT_EQ(a.view[0][d].asDouble(), 1e300);
  EXPECT_EQ(a.view[0][s].asString(), "M\xFCnchen");
  EXPECT_EQ(a.view[0][b].asBytes().bytes(), std::string("\x00\xFF\xAB", 3));
  EXPECT_EQ(a.view[0][m].asBytes().length(), 0);
  EXPECT_EQ(a.view[1][i].asInt(), -2147483647 - 1);
  EXPECT_TRUE(std::isnan(a.view[1][f].asFloat()));
  EXPECT_EQ(a.view[1][d].asDouble(), -INFINITY);
  EXPECT_EQ(a.view[1][s].asString(), "");
  EXPECT_EQ(a.view[1][m].asBytes().bytes(), "\n");
}

TEST(ImportRows, HeaderNamesColumnsInAnyOrderAndMayLeaveSomeOut) {
  Imported a = import("a[id:I,name:S,kids[k:I],note:S]", "note\tid\nhi\t7\n");
  // The view gets the structure's properties in its column order, not the header's.
  ASSERT_EQ(a.view.propertyCount(), 4);
  const PropertyRegistry& registry = PropertyRegistry::instance();
  EXPECT_EQ(registry.key(a.view.propertyAt(0)), "Iid");
  EXPECT_EQ(registry.key(a.view.propertyAt(1)), "Sname");
  EXPECT_EQ(registry.key(a.view.propertyAt(2)), "Vkids");
  EXPECT_EQ(registry.key(a.view.propertyAt(3)), "Snote");
  Property id('I', "id"), name('S', "name"), note('S', "note");
  EXPECT_EQ(a.view[0][id].asInt(), 7);
  EXPECT_EQ(a.view[0][note].asString(), "hi");
  EXPECT_EQ(a.view[0][name].asString(), "");
}

TEST(ImportRows, TypedHeaderNamesTellTwoPropertiesOfOneNameApart) {
  Imported a = import("a[x:I,x:S]", "x:S\tx:I\nsix\t6\n");
  Property xi('I', "x"), xs('S', "x");
  EXPECT_EQ(a.view[0][xi].asInt(), 6);
  EXPECT_EQ(a.view[0][xs].asString(), "six");
}

TEST(ImportRows, FaultsNameFileLineAndColumn) {
  struct Case {
    const char* structure;
    const char* tsv;
    const char* message;
  } cases[] = {
      {"a[x:I,s:S]", "x\tzz\n", "f.tsv:1:2: view 'a' has no property \"zz\"; it has x, s"},
      {"a[x:I,s:S]", "x\ts\tx\n", "f.tsv:1:3: \"x\" names the same property as column 1"},
      {"a[x:I,x:S]", "x\n",
       "f.tsv:1:1: view 'a' has several properties named \"x\"; name the column with its type: "
       "\"x:I\" or \"x:S\""},
      {"a[x:I,k[y:I]]", "k\n", "f.tsv:1:1: \"k\" is a subview; a TSV file cannot fill it"},
      {"a[s:S,x:I]", "s\tx\na\t1\nb\tabc\n", "f.tsv:3:2: not an integer: \"abc\" (x)"},
      {"a[x:I]", "x\n\n", "f.tsv:2:1: not an integer: \"\" (x)"},
      {"a[x:I]", "x\n1.5\n", "f.tsv:2:1: not an integer: \"1.5\" (x)"},
      {"a[x:I]", "x\n 1\n", "f.tsv:2:1: not an integer: \" 1\" (x)"},
      {"a[x:I]", "x\n2147483648\n", "f.tsv:2:1: integer out of range: \"2147483648\" (x)"},
      {"a[x:F]", "x\n1e39\n", "f.tsv:2:1: not a single-precision number: \"1e39\" (x)"},
      {"a[x:D]", "x\n1,5\n", "f.tsv:2:1: not a number: \"1,5\" (x)"},
      {"a[x:D]", "x\n+-1\n", "f.tsv:2:1: not a number: \"+-1\" (x)"},
      {"a[x:B]", "x\nabc\n", "f.tsv:2:1: odd number of hex digits: \"abc\" (x)"},
      {"a[x:M]", "x\n0g\n", "f.tsv:2:1: not hex digits: \"0g\" (x)"},
  };
  for (const Case& c : cases) {
    try {
      import(c.structure, c.tsv);
      ADD_FAILURE() << "taken: " << c.tsv;
    } catch (const TsvError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
}

TEST(ImportRows, LongCellsAreCutShortInMessages) {
  try {
    import("a[x:I]", "x\n" + std::string(100, '7') + "z\n");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "f.tsv:2:1: not an integer: \"" + std::string(40, '7') + "...\" (x)");
  }
}

// A stored view of zeros holds its rows without their bytes, so it can stand just below the limit.
TEST(ImportRows, AViewHoldsAtMostTheRowLimit) {
  const ImportStructure structure("a[x:I]");
  const TsvTable twoRows = parseTsv("x\n0\n0\n", "f.tsv");
  Storage storage;
  View a = storage.getAs("a[x:I]");
  a.setSize(kMaxRowCount - 2);
  importRows(a, *structure.views()[0], twoRows);
  EXPECT_EQ(a.rowCount(), kMaxRowCount);

  a.setSize(kMaxRowCount - 1);
  try {
    importRows(a, *structure.views()[0], twoRows);
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(std::string(e.what()).find("at most 2147483647 rows; this is row 2"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(a.rowCount(), kMaxRowCount - 1);
}

}  // namespace
}  // namespace vek::vekdb
