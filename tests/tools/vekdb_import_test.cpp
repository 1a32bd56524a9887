// The rows `vekdb build` makes from TSV files: which structure texts it takes, how cells become
// values, and the faults it reports by file, line and column.
#include "tools/tsv/tsv_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "tools/tsv/tsv.h"

namespace vek::vekdb {
namespace {

// The constructor does the checking and throws on a text it refuses, so not throwing is the whole
// test for the good texts. The second part covers lookup: views() keeps the order of the text, and
// findView ignores case, returns the same pointer views() holds, and gives null for an unknown
// name.
TEST(ImportStructure, TakesTextsADatafileCanHoldAndFill) {
  const char* good[] = {
      "",
      "a[x:I]",
      "a[],b[x:S]",
      "a[x:I,x:S]",  // one name with two types: two properties
      "a[x:I,b[y:S,c[z:D]]]",
      "a[g{x:I,y:S},z:B,w:M,v:F]",
      "a[x:I:extra]",  // only the first letter of a type chooses the column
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
    // A std::string because one case ends in a zero character, which a char pointer would lose.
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
      {"a[x:SS]", "has the type 'SS'"},
      {"a[x:S^]", "has the type 'S^'"},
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
      // ADD_FAILURE records the failure and lets the loop go on to the remaining texts, where FAIL
      // would leave the test.
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const StructureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos)
          << c.text << " gave: " << e.what();
    }
  }
}

struct Imported {
  ImportStructure structure;
  View view;
};

// Fills a new view from the first view of the structure only, so a test that needs another must
// put it first. parseTsv and this form of importRows throw a TsvError at a fault; importFaults
// below collects them instead. The name f.tsv is what the expected messages start with.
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
  // Text is stored in Windows-1252: the UTF-8 pair C3 BC becomes the single byte FC.
  EXPECT_EQ(a.view[0][s].asString(), "M\xFCnchen");
  // The length is given because the value starts with a zero byte. The cell 00FFab also shows that
  // hex digits are taken in either case.
  EXPECT_EQ(a.view[0][b].asBytes().bytes(), std::string("\x00\xFF\xAB", 3));
  EXPECT_EQ(a.view[0][m].asBytes().length(), 0);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  EXPECT_EQ(a.view[1][i].asInt(), -2147483647 - 1);
  // nan is unequal even to itself, so it cannot be checked with EXPECT_EQ.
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
  // A key is the type's letter followed by the name. kids is expected here although no TSV column
  // can fill a subview, so the view gets the full structure even where the header is silent.
  EXPECT_EQ(registry.key(a.view.propertyAt(0)), "Iid");
  EXPECT_EQ(registry.key(a.view.propertyAt(1)), "Sname");
  EXPECT_EQ(registry.key(a.view.propertyAt(2)), "Vkids");
  EXPECT_EQ(registry.key(a.view.propertyAt(3)), "Snote");
  Property id('I', "id"), name('S', "name"), note('S', "note");
  EXPECT_EQ(a.view[0][id].asInt(), 7);
  EXPECT_EQ(a.view[0][note].asString(), "hi");
  // A property the header leaves out reads as its empty value; it is a fault only when the options
  // ask for every column.
  EXPECT_EQ(a.view[0][name].asString(), "");
}

TEST(ImportRows, TypedHeaderNamesTellTwoPropertiesOfOneNameApart) {
  // The header gives the two columns in the opposite order to the structure, so matching by
  // position would put six into the integer property.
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
      {"a[x:F]", "x\n1e\n", "f.tsv:2:1: not a single-precision number: \"1e\" (x)"},
      {"a[x:D]", "x\n0x10\n", "f.tsv:2:1: not a number: \"0x10\" (x)"},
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
      // Cut to the length of the expected text, so a case may give only the start of a message.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
}

// The cell is 100 sevens and a z. The message keeps the first 80 characters and puts an ellipsis,
// U+2026, in place of the rest. The z makes it a cell that is no integer, not one out of range.
TEST(ImportRows, LongCellsAreCutShortInMessages) {
  try {
    import("a[x:I]", "x\n" + std::string(100, '7') + "z\n");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(std::string(e.what()),
              "f.tsv:2:1: not an integer: \"" + std::string(80, '7') + "\xE2\x80\xA6\" (x)");
  }
}

// Imports with every fault kept, as `vekdb build` does.
std::vector<std::string> importFaults(const std::string& structureText, const std::string& tsv,
                                      const ImportOptions& options, View& view) {
  const ImportStructure structure(structureText);
  const TsvTable table = scanTsv(tsv, "f.tsv");
  // The faults scanTsv found come first and importRows appends its own to the same list, which
  // fixes the order the tests expect. The table is passed on as well, with its own list unchanged.
  std::vector<TsvError> faults = table.faults;
  importRows(view, *structure.views()[0], table, faults, options);
  std::vector<std::string> messages;
  for (const TsvError& e : faults) messages.push_back(e.what());
  return messages;
}

// Unlike an integer out of range, these are no faults. 1e-50 lies below the smallest float and
// becomes 0, and 1e39 lies above the largest, about 3.4e38, and becomes infinity; 1e-400 and 1e400
// do the same for double.
TEST(ImportRows, NumbersBeyondTheirTypesRangeAreRoundedAsTheCLibraryRoundsThem) {
  Imported a = import("a[f:F,d:D]",
                      "f\td\n"
                      "1e-50\t1e-400\n"
                      "1e-40\t1e-320\n"
                      "1e39\t1e400\n"
                      "-1e39\t-1e400\n");
  Property f('F', "f"), d('D', "d");
  ASSERT_EQ(a.view.rowCount(), 4);
  EXPECT_EQ(a.view[0][f].asFloat(), 0.0);
  EXPECT_EQ(a.view[0][d].asDouble(), 0.0);
  // Both sides are compared as floats: the float nearest to 1e-40 is not the same number as the
  // double nearest to it.
  EXPECT_EQ(float(a.view[1][f].asFloat()), 1e-40f);  // subnormal
  EXPECT_EQ(a.view[1][d].asDouble(), 1e-320);
  EXPECT_EQ(a.view[2][f].asFloat(), INFINITY);
  EXPECT_EQ(a.view[2][d].asDouble(), INFINITY);
  EXPECT_EQ(a.view[3][f].asFloat(), -INFINITY);
  EXPECT_EQ(a.view[3][d].asDouble(), -INFINITY);
}

TEST(ImportRows, TextsAndBytesAreLimitedInTheirStoredForm) {
  // é takes two bytes in UTF-8 and one in Windows-1252: the limit counts the stored form.
  std::string accents;
  // This makes 65534 bytes of UTF-8, which are 32767 bytes once stored.
  for (int i = 0; i < 32767; ++i) accents += "\xC3\xA9";
  Imported a = import("a[s:S]", "s\n" + accents + "\n");
  EXPECT_EQ(a.view[0][Property('S', "s")].asString(), std::string(32767, '\xE9'));

  // B and M count the bytes the hex digits stand for.
  const std::string bytes20000(40000, 'a'), bytes32767(65534, 'f');
  a = import("a[b:B,m:M]", "b\tm\n" + bytes20000 + "\t" + bytes32767 + "\n");
  EXPECT_EQ(a.view[0][Property('B', "b")].asBytes().bytes(), std::string(20000, '\xAA'));
  EXPECT_EQ(a.view[0][Property('M', "m")].asBytes().bytes(), std::string(32767, '\xFF'));

  // The limit itself is the importer's parameter; a small one shows how each type counts.
  const ImportOptions small{{kMaxRowCount, 32767}, false};
  struct Case {
    std::string structure, tsv, message;
  } cases[] = {
      {"a[i:I,s:S]", "i\ts\n1\t2\n3\t" + std::string(32768, 'x') + "\n",
       "f.tsv:3:2: cell (s) is 32768 bytes long in Windows-1252; at most 32767 are allowed"},
      {"a[b:B]", "b\n" + std::string(65536, '0') + "\n",
       "f.tsv:2:1: cell (b) holds 32768 bytes; at most 32767 are allowed"},
      {"a[m:M]", "m\n" + std::string(65536, '0') + "\n",
       "f.tsv:2:1: cell (m) holds 32768 bytes; at most 32767 are allowed"},
  };
  for (const Case& c : cases) {
    View view;
    // The list must hold exactly this message, so the oversized cell may not set off a second
    // fault.
    EXPECT_EQ(importFaults(c.structure, c.tsv, small, view), std::vector<std::string>{c.message});
  }

  // The real limit is a value's, far past the old 16-bit one.
  a = import("a[s:S,b:B]",
             "s\tb\n" + std::string(70000, 'x') + "\t" + std::string(140000, 'e') + "\n");
  EXPECT_EQ(a.view[0][Property('S', "s")].asString().size(), 70000u);
  EXPECT_EQ(a.view[0][Property('B', "b")].asBytes().bytes().size(), 70000u);
}

// A stored view of zeros holds its rows without their bytes, so it can stand just below the limit.
TEST(ImportRows, AViewHoldsAtMostTheRowLimit) {
  const ImportStructure structure("a[x:I]");
  const TsvTable twoRows = parseTsv("x\n0\n0\n", "f.tsv");
  Storage storage;
  View a = storage.getAs("a[x:I]");
  // Two rows short of the limit, so the two from the file reach it exactly: 2147483645 + 2 =
  // 2147483647. The file's values are zeros too, which keeps the column free of stored bytes.
  a.setSize(kMaxRowCount - 2);
  importRows(a, *structure.views()[0], twoRows);
  EXPECT_EQ(a.rowCount(), kMaxRowCount);

  // One row more and the same file would need 2147483648 rows. The import has to refuse it without
  // adding the one row that would still fit.
  a.setSize(kMaxRowCount - 1);
  try {
    importRows(a, *structure.views()[0], twoRows);
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find("can hold at most 2147483647"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(a.rowCount(), kMaxRowCount - 1);
}

TEST(ImportRows, ReportsEveryFaultWithoutRepeatingThoseOfTheText) {
  View view;
  const std::vector<std::string> messages =
      importFaults("a[i:I,s:S,d:D]",
                   "i\tnote\ts\tnote\n"
                   "1\tx\ty\tz\n"
                   "zz\tx\ty\tz\n"
                   "\xFF\tx\ty\tz\n"  // not UTF-8: the text's fault, not read again as an integer
                   "7\tx\n"
                   "-\tx\ty\tz\n",
                   ImportOptions{}, view);
  // The order is by stage and not by line: first the faults of the text, then the header's, then
  // those of the cells. The unknown column note is reported at both its places.
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "f.tsv:4:1: invalid UTF-8: byte 0xFF is never used in UTF-8 at character 1 of the "
                "cell (i)",
                "f.tsv:5:3: 2 cells where the header has 4",
                "f.tsv:1:2: view 'a' has no property \"note\"; it has i, s, d",
                "f.tsv:1:4: view 'a' has no property \"note\"; it has i, s, d",
                "f.tsv:3:1: not an integer: \"zz\" (i)",
                "f.tsv:6:1: not an integer: \"-\" (i)",
            }));
  EXPECT_EQ(view.rowCount(), 4);  // the rows with four cells, each of which could be read

  // A property the header leaves out is a fault when every column is asked for.
  View all;
  // The true asks for every column. Only d is reported: s and i are in the header, and the subview
  // k is not asked for because a TSV file cannot fill it.
  EXPECT_EQ(importFaults("a[i:I,s:S,k[x:I],d:D]", "s\ti\n", {{}, true}, all),
            (std::vector<std::string>{"f.tsv:1: the header has no column for property 'd' of "
                                      "view 'a'"}));
}

TEST(ImportRows, AViewHoldsAtMostTheLimitsRows) {
  EXPECT_EQ(ImportLimits{}.rows, kMaxRowCount);
  EXPECT_EQ(ImportLimits{}.valueBytes, ValueBuffer::kMaxLength);
  const ImportLimits three{3, ValueBuffer::kMaxLength};
  View fits;
  // Three rows against a limit of three: the limit itself is still allowed.
  EXPECT_EQ(importFaults("a[x:I]", "x\n1\n2\n3\n", {three, false}, fits),
            std::vector<std::string>{});
  EXPECT_EQ(fits.rowCount(), 3);

  // Past the limit the file is refused as a whole, and the faults of its cells, in rows that
  // could never have been loaded, are reported with it.
  View full;
  EXPECT_EQ(importFaults("a[x:I]", "x\n1\n2\nthree\n4\n\xE2\x80\xAF\n", {three, false}, full),
            (std::vector<std::string>{
                "f.tsv:6:1: character U+202F NARROW NO-BREAK SPACE has no Windows-1252 form at "
                "character 1 of the cell (x)",
                "f.tsv: 5 rows, and view 'a' can hold at most 3",
                "f.tsv:4:1: not an integer: \"three\" (x)",
            }));
  // Not even the first two rows, which are good and within the limit, are loaded.
  EXPECT_EQ(full.rowCount(), 0);

  // Rows already in the view count.
  View some = import("a[x:I]", "x\n1\n2\n").view;
  // 2 rows in the view and 2 in the file make 4, over the limit of 3. The message adds the rows
  // already there, a part that is absent above, where the view was empty.
  EXPECT_EQ(importFaults("a[x:I]", "x\n3\n4\n", {three, false}, some),
            std::vector<std::string>{"f.tsv: 2 rows, and view 'a' can hold at most 3 (it has 2 "
                                     "already)"});
}

}  // namespace
}  // namespace vek::vekdb
