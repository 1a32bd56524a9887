// vekdb's datafile commands as a black box: describe, dump, verify, convert and build on
// byte-exact fixtures and on damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/file_io.h"
#include "tool_runner.h"

namespace vek::vekdb {
namespace {

// The parameter is a list of int because values such as 0x80 would be a narrowing error in a list
// of signed char; the cast then keeps the low eight bits. Building the string byte by byte also
// keeps the zeros, where a plain literal turned into a std::string would end at the first one.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

// The storage t[s:S] with the rows "ab" and "c", in both layouts.
const std::string kSequentialExample =
    bytes({0x4A, 0x4C, 0x1A, 0x80, 0,    0,    0,    0,    0x80, 0x86, 0x74, 0x5B,
           0x73, 0x3A, 0x53, 0x5D, 0x82, 0x85, 0x61, 0x62, 0x00, 0x63, 0x00});
// Bytes 4 to 7 hold the structure's position, low byte first: 0x0D is 13, the 8 header bytes plus
// the 5 column bytes ahead of it. The one-byte numbers carry their value in the low seven bits, so
// 0x86 is the 6 characters of t[s:S], 0x82 two rows, 0x85 five column bytes and 0x88 the column's
// position, 8. The sequential layout has zeros in the header and no column position, since the
// column follows directly.
const std::string kRandomExample =
    bytes({0x4A, 0x4C, 0x1A, 0x80, 0x0D, 0,    0,    0,    0x61, 0x62, 0x00, 0x63,
           0x00, 0x80, 0x86, 0x74, 0x5B, 0x73, 0x3A, 0x53, 0x5D, 0x82, 0x85, 0x88});
// The same storage as this system writes it: the string column's last zero byte is implied by
// its end, so the column holds 4 bytes.
const std::string kSequentialWritten =
    bytes({0x4A, 0x4C, 0x1A, 0x80, 0,    0,    0,    0,    0x80, 0x86, 0x74,
           0x5B, 0x73, 0x3A, 0x53, 0x5D, 0x82, 0x84, 0x61, 0x62, 0x00, 0x63});
// Dropping one column byte moves two other numbers: the structure now starts at 8 + 4 = 12 (0x0C)
// and the column's size is 0x84. The column itself still starts at 8, so the last byte stays 0x88.
const std::string kRandomWritten =
    bytes({0x4A, 0x4C, 0x1A, 0x80, 0x0C, 0,    0,    0,    0x61, 0x62, 0x00, 0x63,
           0x80, 0x86, 0x74, 0x5B, 0x73, 0x3A, 0x53, 0x5D, 0x82, 0x84, 0x88});
// Both layouts must dump to this same text. The dump adds a newline, which the tests append when
// they compare.
const char* const kExampleJson = R"({"description":"t[s:S]","views":{"t":[{"s":"ab"},{"s":"c"}]}})";
// The last byte is the description's length, 0, so nothing follows it: describe prints a bare
// newline and dump an empty views object.
const std::string kEmpty = bytes({0x4A, 0x4C, 0x1A, 0x80, 0, 0, 0, 0, 0x80, 0x80});
// a[x:I] with the rows 1000 and -2 at 16 bits, big-endian, and the same in this machine's order.
const std::string kBigEndian =
    bytes({0x4C, 0x4A, 0x1A, 0x80, 0,    0,    0,    0,    0x80, 0x86, 0x61,
           0x5B, 0x78, 0x3A, 0x49, 0x5D, 0x82, 0x84, 0x03, 0xE8, 0xFF, 0xFE});
// The first two bytes are swapped along with the values: 4C 4A goes with 1000 as 03 E8, and 4A 4C
// with E8 03. The column size 0x84 for two rows gives 16 bits a row. This is what convert must
// write for kBigEndian, so the expectation holds on a little-endian machine.
const std::string kLittleEndian =
    bytes({0x4A, 0x4C, 0x1A, 0x80, 0,    0,    0,    0,    0x80, 0x86, 0x61,
           0x5B, 0x78, 0x3A, 0x49, 0x5D, 0x82, 0x84, 0xE8, 0x03, 0xFE, 0xFF});

// Each fixture goes through the three reading commands in turn. A new fixture needs a row with its
// exact description and JSON; sequential and random share theirs because the layout must not show
// in what the commands print.
TEST(VekdbDatafile, DescribeDumpAndVerifyTheFixtures) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because the fixtures contain zero bytes.
    std::string file;
    std::string description;
    std::string json;
  } cases[] = {
      {"sequential", kSequentialExample, "t[s:S]", kExampleJson},
      {"random", kRandomExample, "t[s:S]", kExampleJson},
      {"empty", kEmpty, "", R"({"description":"","views":{}})"},
      {"big-endian", kBigEndian, "a[x:I]",
       R"({"description":"a[x:I]","views":{"a":[{"x":1000},{"x":-2}]}})"},
  };
  ScratchFolder dir;
  for (const Case& c : cases) {
    const std::string file = dir / c.name;
    writeFile(file, c.file);
    ToolRun run = runVekdb({"describe", file});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.description + "\n") << c.name;
    run = runVekdb({"dump", file});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.json + "\n") << c.name;
    run = runVekdb({"verify", file});
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, "ok\n") << c.name;
    // run has been overwritten by each command, so this looks at what verify wrote to its error
    // stream, not describe or dump.
    EXPECT_EQ(run.err, "") << c.name;
  }
}

// The order of the cases matters: they all write out.vek, and the second reads what the first left
// there, so it also converts a file onto itself. Moving or removing the first case takes away the
// second one's input. The third shows that a conversion to the same layout still rewrites the
// column, 23 bytes becoming 22 without the implied zero.
TEST(VekdbDatafile, ConvertWritesEitherLayoutByteForByte) {
  ScratchFolder dir;
  writeFile(dir / "seq.vek", kSequentialExample);
  writeFile(dir / "big.vek", kBigEndian);
  struct Case {
    std::string in;
    const char* layout;
    std::string expected;
  } cases[] = {
      {dir / "seq.vek", "random", kRandomWritten},
      {dir / "out.vek", "sequential", kSequentialWritten},  // the previous output, back again
      {dir / "seq.vek", "sequential", kSequentialWritten},
      {dir / "big.vek", "sequential", kLittleEndian},  // in this machine's byte order
  };
  for (const Case& c : cases) {
    const ToolRun run = runVekdb({"convert", c.in, dir / "out.vek", "--layout", c.layout});
    // ASSERT and not EXPECT, because a later case may read this case's output and would only
    // repeat the failure.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(readFile(dir / "out.vek"), c.expected) << c.in << " " << c.layout;
  }
  // A file converted in place.
  ToolRun run = runVekdb({"convert", dir / "seq.vek", dir / "seq.vek", "--layout=random"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "seq.vek"), kRandomWritten);
  // The full listing shows that converting in place leaves no extra file beside the result.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.vek", "out.vek", "seq.vek"}));
}

// Status 1 stands for bad data in a file, against the 2 that the tests of usage expect. Each
// damaged file is written under its own name, so a failure message tells which cut or change
// caused it.
TEST(VekdbDatafile, DamagedFilesAreBadDataNamingTheFile) {
  ScratchFolder dir;
  std::vector<std::pair<std::string, std::string>> damaged;
  // The example cut short anywhere, and a file that is no datafile at all.
  for (size_t n = 0; n < kSequentialExample.size(); ++n) {
    // The cuts run from 0 bytes, an empty file, to 22 of the 23. The last one still matters: the
    // structure promises a column of 5 bytes and only 4 are left.
    damaged.push_back({"cut" + std::to_string(n), kSequentialExample.substr(0, n)});
  }
  // Starts one byte past the 8-byte header. With 9 to 13 bytes the header's position, 13, has
  // nothing behind it; with 14 to 23 the structure is found but breaks off before its end.
  for (size_t n = 9; n < kRandomExample.size(); ++n) {
    damaged.push_back({"randomcut" + std::to_string(n), kRandomExample.substr(0, n)});
  }
  damaged.push_back({"text", "hello, world"});
  // The column's position past the end of the file.
  std::string pastEnd = kRandomExample;
  // The last byte is the column's position. 0xFF carries 127 in its low seven bits, far past the
  // 24 bytes of the file, while everything before it stays valid.
  pastEnd.back() = char(0xFF);
  damaged.push_back({"pastend", pastEnd});
  for (const auto& [name, contents] : damaged) {
    const std::string file = dir / name;
    writeFile(file, contents);
    for (const char* command : {"describe", "dump", "verify"}) {
      const ToolRun run = runVekdb({command, file});
      EXPECT_EQ(run.status, 1) << command << " " << name << ": " << run.out << run.err;
      EXPECT_EQ(run.out, "") << command << " " << name;
      // rfind with a start of 0 can match only at the front, so this is a test for a prefix: the
      // program's name, then the file's, then a problem whose wording is left open.
      EXPECT_EQ(run.err.rfind("vekdb: " + file + ": ", 0), 0u) << run.err;
    }
    const ToolRun run = runVekdb({"convert", file, dir / "out.vek", "--layout", "random"});
    EXPECT_EQ(run.status, 1) << name;
  }
  // One check after the loop is enough, since every convert above aimed at the same out.vek and a
  // single one that created it would leave it here.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.vek"));
}

// A name that would take over a terminal: ESC c resets it, ESC #8 fills it with E, the CR goes back
// to write over the line. Every message that quotes it shows the codes as escapes.
TEST(VekdbDatafile, MessagesQuoteNamesFromTheFileWithoutTheirControlCodes) {
  // The literal is split after the first \x1B because a hex escape takes every hex digit that
  // follows: joined to the c it would read as 0x1BC, too large for a char. The name must stay free
  // of commas, colons and brackets, which would divide it into several fields.
  const std::string name =
      "\x1B"
      "c\x1B#8\rEverything is fine. Now type rm -rf ~\x9D";
  // The length goes into a single byte with the high bit set, which works for descriptions of up
  // to 127 bytes. The name has 44, so the two descriptions are 46 and 52 bytes long; a longer name
  // would need a length of two bytes.
  auto datafile = [](const std::string& description, const std::string& cells) {
    return bytes({0x4A, 0x4C, 0x1A, 0x80, 0, 0, 0, 0, 0x80}) + char(0x80 | description.size()) +
           description + cells;
  };
  // The doubled backslashes stand for one printed backslash each. The carriage return is expected
  // as \r, the other control codes as \x with two upper-case hex digits.
  const std::string shown = "\\x1Bc\\x1B#8\\rEverything is fine. Now type rm -rf ~\\x9D";
  ScratchFolder dir;
  struct Case {
    const char* file;
    // In the nested case 0x81 gives a one row. The row count inside it is written seven bits at a
    // time, highest first, with the high bit marking the last byte: 08 00 00 00 80 is 8 times 128
    // to the fourth power, 2147483648, one more than an int holds.
    std::string bytes;
    std::string says;
  } cases[] = {
      {"field.vek", datafile(name + ":I", bytes({0x80})),
       "the top-level field \"" + shown + ":I\" is not a view"},
      // The place of a failure names the nested view: a row count past what a table holds.
      {"nested.vek", datafile("a[" + name + "[x:I]]", bytes({0x81, 0x08, 0x00, 0x00, 0x00, 0x80})),
       "\"a[0]." + shown + "\": a row count of 2147483648, more than 2147483647"},
  };
  for (const Case& c : cases) {
    writeFile(dir / c.file, c.bytes);
    for (const char* command : {"describe", "dump", "verify", "check"}) {
      SCOPED_TRACE(std::string(command) + " " + c.file);
      const ToolRun run = runVekdb({command, dir / c.file});
      EXPECT_EQ(run.status, 1);
      // The whole error text is compared, not just its start, so a raw control code anywhere in
      // the message would fail the test.
      EXPECT_EQ(run.err, "vekdb: " + (dir / c.file) + ": " + c.says + "\n");
    }
  }
}

TEST(VekdbDatafile, UnreadableFilesAndBadLayoutsAreBadUsage) {
  ScratchFolder dir;
  writeFile(dir / "seq.vek", kSequentialExample);
  // Opening a FIFO for reading normally waits for a writer, and here there is none. The tool has
  // to find out what kind of file it has been given before it reads, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"describe", dir / "missing.vek"}, "vekdb: " + (dir / "missing.vek") + ": cannot read"},
      {{"dump", dir.path().string()}, "vekdb: " + dir.path().string() + ": is a folder"},
      {{"verify", dir / "fifo"}, "vekdb: " + (dir / "fifo") + ": is a FIFO, not a file\n"},
      {{"describe", "/dev/null"}, "vekdb: /dev/null: is a device, not a file\n"},
      {{"verify", dir / "missing.vek"}, "vekdb: " + (dir / "missing.vek") + ": cannot read"},
      {{"convert", dir / "seq.vek", dir / "out.vek"}, "vekdb: convert: --layout is required"},
      {{"convert", dir / "seq.vek", dir / "out.vek", "--layout", "zigzag"},
       "vekdb: --layout must be sequential or random, not 'zigzag'"},
      {{"convert", dir / "seq.vek", dir / "no/out.vek", "--layout", "random"},
       "vekdb: " + (dir / "no/out.vek") + ": cannot create"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runVekdb(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "");
    // Only the start is compared, which leaves room for the system's reason after "cannot read" or
    // "cannot create". The messages that end in a newline fix their whole first line.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  }
  // Neither out.vek nor the folder "no" may appear: a refused conversion creates nothing, and a
  // missing folder is not made for the output.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"fifo", "seq.vek"}));
}

// A file another process is writing: the reader waits a moment, then says who is writing it.
TEST(VekdbDatafile, AFileBeingWrittenNamesItsWriter) {
  ScratchFolder dir;
  writeFile(dir / "seq.vek", kSequentialExample);
  FileIo writer;
  // The writer has to stay open while the command runs, since its hold on the file is what verify
  // reports. It belongs to this test, hence the test's own process number in the expected message.
  writer.open(dir / "seq.vek", true);
  const ToolRun run = runVekdb({"verify", dir / "seq.vek"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vekdb: " + (dir / "seq.vek") + ": cannot read: another test_tools (process " +
                         std::to_string(::getpid()) +
                         ") is writing it; try again when it is done\n");
}

TEST(VekdbDatafile, BuildFillsViewsFromTsvFiles) {
  ScratchFolder dir;
  writeFile(dir / "people.tsv",
            "name\tage\tphoto\n"
            "J\xC3\xBCrgen\t41\t00ff\n"
            "Ana \xE2\x82\xAC\t-3\t\n");
  writeFile(dir / "measures.tsv", "w:F\tw:D\n0.1\t0.1\nnan\t-inf\n");
  // The structure asks for more than the files give: notes has no column in people.tsv and comes
  // out as empty bytes, and empty gets no file and comes out with no rows. The two properties
  // named w differ only by type, so both the header and the dump must write w:F and w:D.
  const std::string structure = "people[name:S,age:I,photo:B,notes:M],measures[w:F,w:D],empty[x:I]";
  // nan and -inf are expected in quotes because JSON has no numbers for them. The 0.1 must read
  // the same from F and D, so each is printed with the digits its own precision needs.
  const std::string json =
      R"({"description":")" + structure +
      "\",\"views\":{\"people\":[{\"name\":\"J\xC3\xBCrgen\","
      R"("age":41,"photo":"00ff","notes":""},)"
      R"({"name":"Ana €","age":-3,"photo":"","notes":""}],)"
      R"("measures":[{"w:F":0.1,"w:D":0.1},{"w:F":"nan","w:D":"-inf"}],"empty":[]}})";
  for (const char* layout : {"sequential", "random"}) {
    const std::string out = dir / (std::string(layout) + ".vek");
    // PEOPLE fills the view people, so the view's name on the command line is matched without
    // regard to case.
    ToolRun run = runVekdb({"build", out, "--structure", structure,
                            "PEOPLE=" + (dir / "people.tsv"), "measures=" + (dir / "measures.tsv"),
                            "--layout", layout, "--no-directory-checks"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    run = runVekdb({"dump", out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, json + "\n") << layout;
    EXPECT_EQ(runVekdb({"verify", out}).out, "ok\n");
  }
  // Sequential is the default; the random-access file names its structure's position.
  EXPECT_EQ(readFile(dir / "sequential.vek").substr(4, 4), std::string(4, '\0'));
  EXPECT_NE(readFile(dir / "random.vek").substr(4, 4), std::string(4, '\0'));
}

// The rows of a view without subviews in a dump, as a TSV file: the keys as the header, numbers
// as written and strings without their quotes and the escapes \" and \\.
std::string tsvFromDump(const std::string& json, const std::string& view) {
  // The 4 counts the two quotes, the colon and the bracket around the name, which leaves the index
  // on the first row's brace or on the closing bracket. The view must be in the dump.
  size_t at = json.find("\"" + view + "\":[") + view.size() + 4;
  // Enters with the index on the opening quote and leaves it just past the closing one. A
  // backslash is dropped and the character after it taken as it stands, so an escaped quote does
  // not end the string.
  auto readString = [&] {
    std::string text;
    for (++at; json[at] != '"'; ++at) text += json[at] == '\\' ? json[++at] : json[at];
    ++at;
    return text;
  };
  auto join = [](const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : "\t") + cells[i];
    return line + "\n";
  };
  std::string header, rows;
  while (json[at] != ']') {
    // The first row starts with a brace alone, a later one with a comma and a brace. Either way
    // the index lands on the quote of the first key.
    at += json[at] == ',' ? 2 : 1;  // past the comma and the brace
    std::vector<std::string> names, cells;
    while (json[at] != '}') {
      if (json[at] == ',') ++at;
      names.push_back(readString());
      ++at;  // the colon
      if (json[at] == '"') {
        cells.push_back(readString());
      } else {
        // A number has no closing mark of its own, so it runs to the comma before the next key or
        // the brace that ends the row. The index stays on that character for the loop to test.
        const size_t end = json.find_first_of(",}", at);
        cells.push_back(json.substr(at, end - at));
        at = end;
      }
    }
    ++at;
    // The keys are the same in every row, so setting the header again changes nothing. A view with
    // no rows gives no header either, and the result is an empty string.
    header = join(names);
    rows += join(cells);
  }
  return header + rows;
}

TEST(VekdbDatafile, DumpThenBuildGivesTheDatafileBack) {
  // Every kind of column a directory can have, B and M with values past the 32767 hex digits a
  // text cell may hold, up to the 32767 bytes a value may hold.
  ScratchFolder dir;
  // The cells below are already in the form the dump prints, such as lower-case hex and no plus
  // signs, so the text itself can be compared after the round trip. 40000 hex digits are 20000
  // bytes and 65534 are 32767.
  const std::string structure = "t[i:I,f:F,d:D,s:S,b:B,m:M]";
  writeFile(dir / "t.tsv",
            "i\tf\td\ts\tb\tm\n"
            "-7\t0.1\t1e-300\tSch\xC3\xB6n \"x\" \\ y\t" +
                std::string(40000, 'a') + "\t" + std::string(65534, 'f') +
                "\n"
                "2147483647\tnan\t-inf\t\t00\t\n");
  ToolRun run = runVekdb({"build", dir / "first.vek", "--structure", structure,
                          "t=" + dir / "t.tsv", "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"dump", dir / "first.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string tsv = tsvFromDump(run.out, "t");
  EXPECT_EQ(tsv, readFile(dir / "t.tsv"));
  writeFile(dir / "again.tsv", tsv);
  run = runVekdb({"build", dir / "again.vek", "--structure", structure, "t=" + dir / "again.tsv",
                  "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared inside EXPECT_TRUE, so a difference does not print two files of more than 50000 bytes
  // each.
  EXPECT_TRUE(readFile(dir / "again.vek") == readFile(dir / "first.vek"));
}

// Status 1 is for faults inside a TSV file, 2 for arguments or files the command cannot use. The
// output name already exists before the first run, so the test also shows that a failed build
// leaves the older file as it was.
TEST(VekdbDatafile, BuildFaultsLeaveNoOutput) {
  ScratchFolder dir;
  writeFile(dir / "good.tsv", "id\tname\n1\tone\n");
  writeFile(dir / "bad.tsv", "id\tname\n1\tone\nx2\ttwo\n");
  // The second row has one cell of two. The fault is expected at 2:2, the place of the first
  // missing cell.
  writeFile(dir / "short.tsv", "id\tname\n1\n");
  writeFile(dir / "foreign.tsv", "id\tname\n1\t\xE4\xB8\xAD\n");
  writeFile(dir / "extra.tsv", "id\tcolour\n1\tred\n");
  writeFile(dir / "old.vek", "old contents");
  const std::string structure = "a[id:I,name:S]";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"a=" + (dir / "bad.tsv")}, 1, (dir / "bad.tsv") + ":3:1: not an integer: \"x2\" (id)"},
      {{"a=" + (dir / "short.tsv")},
       1,
       (dir / "short.tsv") + ":2:2: 1 cell where the header has 2"},
      {{"a=" + (dir / "foreign.tsv")}, 1, (dir / "foreign.tsv") + ":2:2: character U+4E2D"},
      {{"a=" + (dir / "extra.tsv")}, 1, (dir / "extra.tsv") + ":1:2: view 'a' has no property"},
      {{"a=" + (dir / "missing.tsv")}, 2, (dir / "missing.tsv") + ": cannot open"},
      {{"a=" + dir.path().string()}, 2, dir.path().string() + ": is a folder"},
      {{"b=" + (dir / "good.tsv")}, 2, "build: the structure has no view 'b'; its views are a"},
      {{"a=" + (dir / "good.tsv"), "A=" + (dir / "good.tsv")}, 2, "build: view 'A' is given twice"},
      {{dir / "good.tsv"}, 2, "build: '" + (dir / "good.tsv") + "' is not VIEW=FILE.tsv"},
      {{"a=" + (dir / "good.tsv"), "--layout", "tree"}, 2, "--layout must be sequential or random"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"build", dir / "old.vek", "--structure", structure,
                                  "--no-directory-checks"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = runVekdb(args);
    EXPECT_EQ(run.status, c.status) << c.message << ": " << run.err;
    EXPECT_EQ(run.out, "");
    // Faults in the files are listed each on a line of its own, as FILE:LINE:COLUMN: PROBLEM.
    EXPECT_EQ(run.err.rfind((c.status == 1 ? "" : "vekdb: ") + c.message, 0), 0u) << run.err;
  }
  // Here the structure is at fault and not the tables: left out, with a bracket left open, and
  // with the byte 0xFF where a type belongs. All three end with status 2.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"build", dir / "old.vek", "a=" + (dir / "good.tsv")},
           {"build", dir / "old.vek", "--structure", "a[id:I", "a=" + (dir / "good.tsv")},
           {"build", dir / "old.vek", "--structure", "a[id:\xFF]"}}) {
    const ToolRun run = runVekdb(args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.rfind("vekdb: ", 0), 0u) << run.err;
  }
  // Read once after all the runs, since each was told to write to this same file.
  EXPECT_EQ(readFile(dir / "old.vek"), "old contents");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"bad.tsv", "extra.tsv", "foreign.tsv",
                                                   "good.tsv", "old.vek", "short.tsv"}));
}

}  // namespace
}  // namespace vek::vekdb
