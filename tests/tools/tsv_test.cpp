#include "tools/tsv/tsv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vek {
namespace {

using Cells = std::vector<std::string>;

TEST(Tsv, ReadsHeaderAndRowsAsWindows1252) {
  const TsvTable t = parseTsv(
      "id\tcity\tnote\n"
      "7\tM\xC3\xBCnchen\t\n"
      "\t\t\n"
      "12\tEspa\xC3\xB1"
      "a\t\xE2\x82\xAC 5",
      "x.tsv");
  EXPECT_EQ(t.file, "x.tsv");
  EXPECT_EQ(t.header, (Cells{"id", "city", "note"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].cells, (Cells{"7", "M\xFCnchen", ""}));
  EXPECT_EQ(t.rows[1].cells, (Cells{"", "", ""}));
  EXPECT_EQ(t.rows[2].cells, (Cells{"12",
                                    "Espa\xF1"
                                    "a",
                                    "\x80 5"}));
  EXPECT_EQ(t.rows[0].line, 2);
  EXPECT_EQ(t.rows[2].line, 4);
}

TEST(Tsv, AcceptsWhatEditorsSave) {
  // Windows line ends, a byte order mark, a last line with or without its line end.
  const char* texts[] = {
      "a\tb\n1\t2\n", "a\tb\n1\t2", "a\tb\r\n1\t2\r\n",
      "\xEF\xBB\xBF\x61\tb\n1\t2\n",  // "a" written as \x61 after the mark
  };
  for (const char* text : texts) {
    const TsvTable t = parseTsv(text, "x.tsv");
    EXPECT_EQ(t.header, (Cells{"a", "b"})) << testing::PrintToString(text);
    ASSERT_EQ(t.rows.size(), 1u) << testing::PrintToString(text);
    EXPECT_EQ(t.rows[0].cells, (Cells{"1", "2"})) << testing::PrintToString(text);
  }
  EXPECT_TRUE(parseTsv("a\tb\n", "x.tsv").rows.empty());
}

TEST(Tsv, LocatesEveryFaultByLineAndColumn) {
  struct Case {
    std::string text;
    long line;
    size_t column;
    const char* problem;
  } cases[] = {
      {"", 1, 0, "no header row"},
      {"\xEF\xBB\xBF", 1, 0, "no header row"},
      {"a\tb\n1\n", 2, 2, "1 cell where the header has 2"},
      {"a\tb\n1\t2\t3\n", 2, 3, "3 cells where the header has 2"},
      {"a\tb\n\n1\t2\n", 2, 2, "1 cell where the header has 2"},  // a blank line is a row
      {"a\tb\n1\t2\n\n", 3, 2, "1 cell where the header has 2"},
      {"a\tb\n1\t2\n3\t4\t\n", 3, 3, "3 cells"},  // a stray tab at the end
      {"a\tb\n1\tx\xC3(\n", 2, 2, "invalid UTF-8"},
      {"a\tb\n1\tx\xC3(\n", 2, 2, "at character 2 of the cell (b)"},
      {"a\tb\n\xC5\x81\xC3\xB3"
       "d\xC5\xBA\t2\n",
       2, 1, "U+0141"},
      {"a\tb\nok\t2\nx\xC3\xA9y\xE2\x82\xAD\t2\n", 3, 1, "at character 4 of the cell (a)"},
      {std::string("a\tb\n1\tx\0y\n", 11), 2, 2, "zero character"},
      {"a\t\xFF\n", 1, 2, "invalid UTF-8"},
      // A carriage return that ends no line is refused like a line end inside the cell.
      {"a\tb\n1\tx\ry\n", 2, 2, "carriage return (\\r) at character 2 of the cell (b)"},
      {"a\tb\r\n1\t2\r\r\n", 2, 2, "carriage return (\\r) at character 2 of the cell"},
      {"a\rb\n", 1, 1, "carriage return"},
      // Lines that end in a carriage return alone make one line of the whole file.
      {"id\tname\r1\tx\r", 0, 0, "its lines end in \\r alone"},
  };
  for (const Case& c : cases) {
    try {
      parseTsv(c.text, "dir/x.tsv");
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.text);
    } catch (const TsvError& e) {
      EXPECT_EQ(e.file(), "dir/x.tsv");
      EXPECT_EQ(e.line(), c.line) << testing::PrintToString(c.text);
      EXPECT_EQ(e.column(), c.column) << testing::PrintToString(c.text);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos)
          << testing::PrintToString(c.text) << ": " << e.what();
    }
  }
}

TEST(Tsv, MessageNamesFileLineAndColumn) {
  try {
    parseTsv("id\tname\n1\n", "authors.tsv");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_STREQ(e.what(), "authors.tsv:2:2: 1 cell where the header has 2");
  }
  const TsvTable t = parseTsv("id\tname\n1\tx\nz\ty\n", "authors.tsv");
  EXPECT_STREQ(t.errorAt(t.rows[1], 1, "not an integer").what(),
               "authors.tsv:3:1: not an integer (id)");
}

TEST(Tsv, ReportsEveryFaultAndKeepsTheSoundRows) {
  const TsvTable t = scanTsv(
      "a\tb\tc\n"
      "1\t2\t3\n"
      "x\xC3(\t\xE2\x80\xAF\t\n"  // invalid UTF-8, then U+202F
      "4\t5\n"                    // a cell short: the row is left out
      "6\tfine\t7\r8\n",          // a carriage return inside a cell
      "x.tsv");
  std::vector<std::string> messages;
  for (const TsvError& e : t.faults) messages.push_back(e.what());
  EXPECT_EQ(messages,
            (Cells{"x.tsv:3:1: invalid UTF-8: character cut short after byte 0xC3 at character 2 "
                   "of the cell (a)",
                   "x.tsv:3:2: character U+202F NARROW NO-BREAK SPACE has no Windows-1252 form at "
                   "character 1 of the cell (b)",
                   "x.tsv:4:3: 2 cells where the header has 3",
                   "x.tsv:5:3: carriage return (\\r) at character 2 of the cell (c); a cell "
                   "cannot hold a line end"}));
  EXPECT_EQ(t.lines, 4u);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[1].line, 3);
  EXPECT_EQ(t.rows[2].cells[1], "fine");
  EXPECT_TRUE(t.isBad(3, 1));
  EXPECT_TRUE(t.isBad(3, 2));
  EXPECT_FALSE(t.isBad(3, 3));
  EXPECT_TRUE(t.isBad(5, 3));
  EXPECT_EQ(t.badCells.size(), 3u);

  // The throwing form gives the first of them.
  try {
    parseTsv("a\tb\n1\t\xFF\n2\n", "x.tsv");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.column(), 2u);
  }
}

// Cells are as long as a value can be (2^31 - 1 bytes): past the 16-bit lengths they stay whole.
TEST(Tsv, KeepsLongCellsWhole) {
  // é takes two bytes in UTF-8 and one in Windows-1252.
  std::string accents;
  for (int i = 0; i < 70000; ++i) accents += "\xC3\xA9";
  const TsvTable t = parseTsv("a\tb\n1\t" + accents + "\n2\tz\n", "x.tsv");
  EXPECT_EQ(t.rows[0].cells[1], std::string(70000, '\xE9'));
  EXPECT_EQ(t.rows[1].cells[1], "z");
}

TEST(Tsv, CellsHaveNoLengthLimitOfTheirOwn) {
  // The limits belong to the types of the columns, which only the import knows.
  const TsvTable t = parseTsv("a\n" + std::string(70000, '0') + "\n", "x.tsv");
  EXPECT_EQ(t.rows.at(0).cells[0].size(), 70000u);
}

TEST(Tsv, ReadsFilesAndNamesTheOneItCannotOpen) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path path = dir / "vek_tsv_test.tsv";
  {
    std::ofstream out(path, std::ios::binary);
    out << "a\tb\r\n\xC3\xA9\t2\r\n";
  }
  const TsvTable t = readTsvFile(path);
  EXPECT_EQ(t.file, path.string());
  EXPECT_EQ(t.rows.at(0).cells, (Cells{"\xE9", "2"}));
  std::filesystem::remove(path);

  try {
    readTsvFile(dir / "vek_no_such_file.tsv");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(std::string(e.what()).find("vek_no_such_file.tsv: cannot open"), std::string::npos)
        << e.what();
  }
  // What is no regular file is refused before it is opened (a FIFO would block the read).
  try {
    readTsvFile("/dev/null");
    FAIL();
  } catch (const TsvError& e) {
    EXPECT_EQ(std::string(e.what()), "/dev/null: is a device, not a file");
  }
}

}  // namespace
}  // namespace vek
