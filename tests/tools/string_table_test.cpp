// The browser's string tables: read as UTF-8 and kept in Windows-1252, a directory's texts set
// over the program's, and vekstrings writing them out for embedding.
#include "tools/strings/string_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace vek {
namespace {

using vekdb::readFile;
using vekdb::ScratchFolder;
using vekdb::writeFile;

TEST(StringTable, ReadsTextsAsWindows1252) {
  const StringTable t = parseStringTable(
      "\xEF\xBB\xBF# comment\r\n"
      "\r\n"
      "101 \"\xC3\x89t\xC3\xA9 2026\"\r\n"
      "  7\t\"with \"quotes\" inside\"  \r\n"
      "65535 \"\"\r\n",
      "s.txt");
  EXPECT_EQ(t.faults, std::vector<std::string>{});
  EXPECT_EQ(t.texts.at(101), "\xC9t\xE9 2026");
  // Quotes inside a text need no escape, and the blanks before the id and after the last quote are
  // not part of it.
  EXPECT_EQ(t.texts.at(7), "with \"quotes\" inside");
  // The largest id that fits 16 bits; an empty text is kept as an entry, not treated as absent.
  EXPECT_EQ(t.texts.at(65535), "");
  EXPECT_EQ(t.lines.at(101), 3);
}

TEST(StringTable, NamesEveryFaultByLine) {
  const StringTable t = parseStringTable(
      "101 \"ok\"\n"
      "102 no quotes\n"
      "103\"no blank\"\n"
      "x \"no id\"\n"
      "65536 \"too big\"\n"
      "101 \"again\"\n"
      "104 \"\xE2\x80\xAF\xC5\x81\"\n"
      "105 \"\xFF\"\n",
      "s.txt");
  // A fault does not stop the reading, so one pass names all seven. A fault of the whole line
  // stands at column 1, one of a character at its own place: 104, a blank and the opening quote
  // fill columns 1 to 5, so the text starts at 6.
  EXPECT_EQ(t.faults,
            (std::vector<std::string>{
                "s.txt:2:1: not a line <id> \"<text>\"",
                "s.txt:3:1: not a line <id> \"<text>\"",
                "s.txt:4:1: not a line <id> \"<text>\"",
                "s.txt:5:1: string id 65536 does not fit 16 bits",
                "s.txt:6:1: string 101 is set on line 1 already",
                "s.txt:7:6: character U+202F NARROW NO-BREAK SPACE has no Windows-1252 form",
                "s.txt:8:6: invalid UTF-8: byte 0xFF is never used in UTF-8",
            }));
  // Only id 101 is left: no refused line adds an entry.
  EXPECT_EQ(t.texts.size(), 1u);
}

// Faults that would lose or change a text without a word: each named by line and column.
TEST(StringTable, RefusesWhatWouldChangeATextSilently) {
  // Columns count characters, not bytes: in the été case the second text starts at column 11,
  // though its byte is the 13th. The NUL is added as a std::string because a plain literal would
  // be cut short there.
  struct Case {
    std::string text;
    std::string fault;
  } cases[] = {
      // Line ends of \r alone would make one line of two texts.
      {"101 \"Summer\"\r102 \"Report\"\r",
       "s.txt:1:13: the line ends in \\r alone; save the file with \\n or \\r\\n line ends"},
      {"101 \"a\"\r\n102 \"b\"\n103 \"c\"\r\n",
       "s.txt:2:8: the line ends in \\n where the lines before end in \\r\\n; save the file with "
       "one kind of line end"},
      {"101 \"a\" \"b\"\n", "s.txt:1:9: text after the closing quote"},
      {"101 \"a\" b\n", "s.txt:1:9: text after the closing quote"},
      {"101 \"\xC3\xA9t\xC3\xA9\"\t\"hiver\"\n", "s.txt:1:11: text after the closing quote"},
      {"101 \"a" + std::string(1, '\0') + "b\"\n", "s.txt:1:7: a NUL byte"},
  };
  for (const Case& c : cases) {
    const StringTable t = parseStringTable(c.text, "s.txt");
    // Comparing the whole list also fails a case that reports a second fault.
    EXPECT_EQ(t.faults, std::vector<std::string>{c.fault}) << c.text;
  }
}

TEST(StringTable, ADirectorySetsOnlyItsOwnTexts) {
  StringTable base = readStringTable(std::string(VEK_SOURCE_DIR) + "/resources/strings.txt");
  ASSERT_EQ(base.faults, std::vector<std::string>{});
  // The program's own texts, which a directory may set again.
  EXPECT_EQ(base.texts.at(101), "January 2000");
  EXPECT_EQ(base.texts.at(102), "Quorvel details");
  EXPECT_EQ(base.texts.at(103), "Compiled by the editors of the VEK directory");
  EXPECT_EQ(base.texts.size(), 3u);

  // The argument is parsed in full before overrideStrings runs, so the parser is given the table
  // with the program's texts still in place. The faults of mine.txt are then expected in
  // base.faults, while its sound line for 103 still takes effect.
  overrideStrings(base,
                  parseStringTable("103 \"By us\"\n200 \"x\"\n102 \"\"\n", "mine.txt", &base));
  EXPECT_EQ(base.texts.at(101), "January 2000");
  EXPECT_EQ(base.texts.at(102), "Quorvel details");
  EXPECT_EQ(base.texts.at(103), "By us");
  EXPECT_EQ(base.faults,
            (std::vector<std::string>{
                "mine.txt:2:1: string 200 is not one of the texts a directory sets (101, 102, 103)",
                "mine.txt:3:5: string 102 is empty; leave it out to keep the program's text"}));
  EXPECT_EQ(
      readStringTable("/no/such/strings.txt").faults,
      std::vector<std::string>{"/no/such/strings.txt: cannot open: No such file or directory"});
  // Refused for its kind: opening it would succeed and read as an empty file.
  EXPECT_EQ(readStringTable("/dev/null").faults,
            std::vector<std::string>{"/dev/null: is a device, not a file"});
}

TEST(StringTable, VekstringsWritesOneFilePerStringAndOnlyWhatChanged) {
  ScratchFolder dir;
  writeFile(dir / "base.txt", "1 \"one\"\n2 \"two\"\n3 \"three\"\n");
  writeFile(dir / "mine.txt", "2 \"zw\xC3\xB6lf\"\n");
  std::filesystem::create_directory(dir / "out");
  // No table has an id 9, so this file must go, while notes, which is not named like a string's
  // file, must stay.
  writeFile(dir / "out/9.txt", "stale");
  writeFile(dir / "out/notes", "kept");
  vekdb::ToolRun run =
      vekdb::runProgram(VEKSTRINGS_PATH, {dir / "out", dir / "base.txt", dir / "mine.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(readFile(dir / "out/1.txt"), "one");
  // The ö, two bytes in mine.txt, is written as the single byte 0xF6.
  EXPECT_EQ(readFile(dir / "out/2.txt"), "zw\xF6lf");
  EXPECT_EQ(readFile(dir / "out/3.txt"), "three");
  EXPECT_FALSE(std::filesystem::exists(dir / "out/9.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out/notes"));

  // An unchanged string keeps its file as it was.
  const auto before = std::filesystem::last_write_time(dir / "out/1.txt");
  // The time of 1.txt is taken before the second run, which must leave that file alone yet restore
  // this one, so the contents on disk decide what is written.
  writeFile(dir / "out/3.txt", "changed by hand");
  // Without the overrides 2.txt must return to the base text: nothing carries over from the run
  // before.
  run = vekdb::runProgram(VEKSTRINGS_PATH, {dir / "out", dir / "base.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(std::filesystem::last_write_time(dir / "out/1.txt"), before);
  EXPECT_EQ(readFile(dir / "out/2.txt"), "two");
  EXPECT_EQ(readFile(dir / "out/3.txt"), "three");

  run = vekdb::runProgram(VEKSTRINGS_PATH, {dir / "out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "Usage: vekstrings OUT_DIR BASE.txt [OVERRIDES.txt]\n");
}

}  // namespace
}  // namespace vek
