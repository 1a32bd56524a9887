#include "tools/tsv/tsv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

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
      {"a\tb\n\n1\t2\n", 2, 0, "a blank line"},
      {"a\tb\n1\t2\n\r\n", 3, 0, "a blank line"},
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
      // UTF-16, with its byte order mark or without, is named once for the whole file.
      {"\xFF\xFE" + std::string("a\0\t\0b\0\n\0", 8), 0, 0, "it is UTF-16 text"},
      {std::string("\0a\0\t\0b\0\n\0x\0\t\0y", 14), 0, 0, "it is UTF-16 text"},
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

// Everything a table holds, as one text to compare.
std::string describeTable(const TsvTable& t) {
  std::string out = t.file + "|" + std::to_string(t.lines) + "|" + std::to_string(t.unquoted);
  for (const std::string& h : t.header) out += "|h:" + h;
  for (const TsvRow& r : t.rows) {
    out += "|r" + std::to_string(r.line);
    for (const std::string& c : r.cells) out += ":" + c;
  }
  for (const TsvError& e : t.faults) out += "|f:" + std::string(e.what()) + ":" + e.property();
  for (const TsvError& e : t.warnings) out += "|w:" + std::string(e.what());
  for (const FitChange& f : t.fits) out += "|fit:" + std::to_string(f.line) + ":" + f.fitted;
  for (const auto& [line, column] : t.badCells) {
    out += "|bad:" + std::to_string(line) + ":" + std::to_string(column);
  }
  return out;
}

// Read in pieces, cut anywhere, a text gives the table it gives whole: around line ends, inside a
// "\r\n", the byte order mark and a UTF-8 character, before and after the first 512 bytes, with
// lines ending in "\n" and in "\r\n".
TEST(Tsv, TextReadInPiecesGivesTheSameTable) {
  std::string longHeader = "name\t" + std::string(600, 'h') + "\tx\n";
  std::string rows, rowsLf;
  for (int i = 0; i < 40; ++i) {
    rows += "M\xC3\xBCller " + std::to_string(i) + "\t\"a,b\"\t" + "\r\n";
    rowsLf += "row " + std::to_string(i) + "\t\xC3\xA9t\xC3\xA9\t" + std::to_string(i * 7) + "\n";
  }
  const std::string texts[] = {
      "",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF\x61\tb\n1\t2\n",
      "a\tb\r\n1\t2\r\n\r\n3\t4\t\n5",
      "a\tb\n1\tx\xC3(\n\xC5\x81\xC3\xB3\t2\n",
      "id\tname\r1\tx\r",
      "id\tname\r1\tx",
      std::string("\0a\0\t\0b\0\n\0x\0\t\0y", 14),
      "a\tb\tc\n" + rows,
      "a\tb\tc\n" + rowsLf,
      longHeader + rows,
      std::string(700, 'a') + "\r" + std::string(10, 'b'),
  };
  FitTally tallyWhole, tallyPieces;
  for (const std::string& text : texts) {
    for (bool fit : {false, true}) {
      const TsvOptions whole{fit ? &tallyWhole : nullptr, true, fit};
      const TsvOptions pieces{fit ? &tallyPieces : nullptr, true, fit};
      const std::string expected = describeTable(scanTsv(text, "x.tsv", whole));
      // Every place in a short text; in a long one, places a prime apart and those around the
      // first 512 bytes.
      std::vector<size_t> cuts;
      for (size_t cut = 0; cut <= text.size(); cut += text.size() < 100 ? 1 : 37)
        cuts.push_back(cut);
      for (size_t cut = 508; cut <= 516 && cut <= text.size(); ++cut) cuts.push_back(cut);
      for (size_t cut : cuts) {
        for (size_t second :
             {cut, std::min(text.size(), cut + 1), std::min(text.size(), cut + 513)}) {
          TsvScanner scanner("x.tsv", pieces);
          scanner.feed(std::string_view(text).substr(0, cut));
          scanner.feed(std::string_view(text).substr(cut, second - cut));
          scanner.feed(std::string_view(text).substr(second));
          ASSERT_EQ(describeTable(scanner.finish()), expected)
              << testing::PrintToString(text.substr(0, 40)) << " cut at " << cut << ", " << second;
        }
      }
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
  EXPECT_STREQ(t.errorAt(FaultKind::notAnInteger, t.rows[1], 1, "not an integer").what(),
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

// The messages of a table's faults, in order.
std::vector<std::string> messagesOf(const std::vector<TsvError>& faults) {
  std::vector<std::string> messages;
  for (const TsvError& e : faults) messages.push_back(e.what());
  return messages;
}

TEST(Tsv, NamesEveryCharacterACellCannotHoldInOneFaultOfEachKind) {
  FitTally tally;
  const TsvOptions plain, controls{nullptr, true, false}, fit{&tally, false, false},
      fitAndControls{&tally, true, false};
  struct Case {
    std::string cell;
    const TsvOptions& options;
    std::vector<FaultKind> kinds;
    Cells messages;
  } cases[] = {
      {"\xC5\xBB\xC3\xB3\xC5\x82w",  // Żółw: ó is Windows-1252's
       plain,
       {FaultKind::outsideCharset},
       {"x.tsv:2:1: 2 characters have no Windows-1252 form: U+017B \"\xC5\xBB\" at 1, U+0142 "
        "\"\xC5\x82\" at 3 of the cell (name)"}},
      {"\xD9\xA1\xD9\xA2",  // ١٢, an id in Arabic-Indic digits
       plain,
       {FaultKind::nonAsciiDigit},
       {"x.tsv:2:1: 2 digits other than 0 to 9: U+0661 \"\xD9\xA1\" at 1, U+0662 \"\xD9\xA2\" at "
        "2 of the cell (name); write them as 12"}},
      {"\xC5\x81\r\xD9\xA1",
       plain,
       {FaultKind::lineEndInCell, FaultKind::outsideCharset, FaultKind::nonAsciiDigit},
       {"x.tsv:2:1: carriage return (\\r) at character 2 of the cell (name); a cell cannot hold a "
        "line end",
        "x.tsv:2:1: character U+0141 \"\xC5\x81\" has no Windows-1252 form at character 1 of the "
        "cell (name)",
        "x.tsv:2:1: a digit other than 0 to 9: U+0661 \"\xD9\xA1\" at 3 of the cell (name); write "
        "it as 1"}},
      // The directory's texts refuse control characters, C0 and C1 alike, fitted or not.
      {"a\x01"
       "b\xC2\x85\xC2\x81",
       controls,
       {FaultKind::controlCharacter},
       {"x.tsv:2:1: 3 control characters: U+0001 at 2, U+0085 at 4, U+0081 at 5 of the cell "
        "(name); the directory's texts cannot hold control characters"}},
      {"a\x01"
       "b\xC2\x85\xC2\x81",
       fitAndControls,
       {FaultKind::controlCharacter},
       {"x.tsv:2:1: 3 control characters: U+0001 at 2, U+0085 at 4, U+0081 at 5 of the cell "
        "(name); the directory's texts cannot hold control characters"}},
      // Other files keep what Windows-1252 has, and fitting drops no control character.
      {"a\x01"
       "b\xC2\x85\xC2\x81",
       plain,
       {FaultKind::outsideCharset},
       {"x.tsv:2:1: character U+0085 NEXT LINE (NEL) has no Windows-1252 form at character 4 of "
        "the cell (name)"}},
      {"a\x01"
       "b\xC2\x85\xC5\x81",
       fit,
       {FaultKind::outsideCharset},
       {"x.tsv:2:1: 2 characters have no Windows-1252 form: U+0085 NEXT LINE (NEL) at 4, U+0141 "
        "\"\xC5\x81\" at 5 of the cell (name)"}},
      {"a\x01\xC2\x81", plain, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cell));
    const TsvTable t = scanTsv("name\n" + c.cell + "\n", "x.tsv", c.options);
    EXPECT_EQ(messagesOf(t.faults), c.messages);
    std::vector<FaultKind> kinds;
    for (const TsvError& e : t.faults) kinds.push_back(e.kind());
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(t.isBad(2, 1), !c.kinds.empty());
    for (const TsvError& e : t.faults) EXPECT_EQ(e.property(), "name");
  }

  // A long list names the first ten and counts the rest; UTF-16 is one fault of the whole file.
  std::string chinese;
  for (int i = 0; i < 12; ++i) chinese += "\xE4\xB8\xAD";
  std::string list;
  for (int i = 1; i <= 10; ++i)
    list += (i > 1 ? ", " : "") + std::string("U+4E2D \"\xE4\xB8\xAD\" at ") + std::to_string(i);
  EXPECT_EQ(messagesOf(scanTsv("name\n" + chinese + "\n", "x.tsv").faults),
            Cells{"x.tsv:2:1: 12 characters have no Windows-1252 form: " + list +
                  ", and 2 more of the cell (name)"});
  EXPECT_EQ(messagesOf(scanTsv(std::string("\xFF\xFEn\0\n\0", 6), "x.tsv").faults),
            Cells{"x.tsv: it is UTF-16 text; save it as UTF-8"});
}

TEST(Tsv, FittingGivesEachCellItsNearestFormAndKeepsWhatItChanged) {
  FitTally tally;
  const TsvTable t = scanTsv("name\tid\n\xC5\xBB\xC3\xB3\xC5\x82w\t\xD9\xA1\nplain\t2\n", "x.tsv",
                             {&tally, false, false});
  EXPECT_TRUE(t.faults.empty());
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].cells, (Cells{"Z\xF3lw", "1"}));
  ASSERT_EQ(t.fits.size(), 2u);
  EXPECT_EQ(t.fits[0].line, 2);
  EXPECT_EQ(t.fits[0].column, 1u);
  EXPECT_EQ(t.fits[1].column, 2u);
  EXPECT_EQ(describeFit(t.fits[0]), "\"\xC5\xBB\xC3\xB3\xC5\x82w\" \xE2\x86\x92 \"Z\xC3\xB3lw\"");
  EXPECT_EQ(tally.changedTexts(), 2u);

  // A long text shows from a little before its first change.
  const std::string a(30, 'a'), b(40, 'b');
  const FitChange change{2, 1, a + "\xC5\x82" + b, a + "l" + b, 71, 0};
  EXPECT_EQ(describeFit(change), "\"..." + std::string(20, 'a') + "\xC5\x82" +
                                     std::string(39, 'b') + "...\" \xE2\x86\x92 \"..." +
                                     std::string(20, 'a') + "l" + std::string(39, 'b') + "...\"");
}

TEST(Tsv, NoticesCellsQuotedByASpreadsheetAndUnquotesThemWhenAsked) {
  struct Case {
    std::string cell;
    bool quoted;
    std::string meant;  // with --unquote
  } cases[] = {
      {"\"Smith, \"\"Bob\"\"\"", true, "Smith, \"Bob\""},
      {"\"Paris, France\"", true, "Paris, France"},
      {"\"\"\"Hi\"\"\"", true, "\"Hi\""},
      {"\"\"", true, ""},
      {"\"Hello\"", false, "\"Hello\""},  // quotes a spreadsheet would not have written
      {"\"a\" and \"b\"", false, "\"a\" and \"b\""},
      {"\"a, \"b\"\"", false, "\"a, \"b\"\""},  // a quote inside that is not doubled
      {"\"", false, "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    const std::string text = "name\tn\n" + c.cell + "\t1\n";
    const TsvTable t = scanTsv(text, "x.tsv");
    EXPECT_TRUE(t.faults.empty());
    ASSERT_EQ(t.warnings.size(), c.quoted ? 1u : 0u);
    EXPECT_EQ(t.rows.at(0).cells[0], c.cell);
    if (c.quoted) {
      EXPECT_EQ(t.warnings[0].kind(), FaultKind::spreadsheetQuoting);
      EXPECT_EQ(t.warnings[0].place(), "x.tsv:2:1");
      EXPECT_EQ(t.warnings[0].property(), "name");
    }
    const TsvTable u = scanTsv(text, "x.tsv", {nullptr, false, true});
    EXPECT_TRUE(u.warnings.empty());
    EXPECT_EQ(u.rows.at(0).cells[0], c.meant);
    EXPECT_EQ(u.unquoted, c.quoted ? 1u : 0u);
  }
  EXPECT_EQ(scanTsv("name\n\"Smith, \"\"Bob\"\"\"\n", "x.tsv").warnings.at(0).what(),
            std::string("x.tsv:2:1: looks quoted by a spreadsheet (name); --unquote reads it as "
                        "\"Smith, \"Bob\"\""));
}

TEST(Tsv, GivesBackTheTextAsItWasRead) {
  FitTally tally;
  const std::string text =
      "\xEF\xBB\xBFname\tn\r\n"
      "\xC5\x81\xC3\xB3\x64\xC5\xBA\t1\r\n"  // fitted
      "x\xC3(\t2\r\n"                        // invalid UTF-8: kept as it is
      "short\r\n"                            // a cell short: kept
      "\"a, \"\"b\"\"\"\t3";                 // unquoted
  const TsvTable t = scanTsv(text, "x.tsv", {&tally, false, true});
  EXPECT_EQ(tsvAsRead(t, text),
            "name\tn\n"
            "L\xC3\xB3\x64z\t1\n"
            "x\xC3(\t2\n"
            "short\n"
            "a, \"b\"\t3\n");
  // A file refused as a whole comes back unchanged.
  const std::string crOnly = "name\tn\r\xC5\x81\t1\r";
  EXPECT_EQ(tsvAsRead(scanTsv(crOnly, "x.tsv", {&tally, false, false}), crOnly), crOnly);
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
  const test::ScratchFolder scratch("vek-tsv");
  const std::filesystem::path& dir = scratch.path();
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
