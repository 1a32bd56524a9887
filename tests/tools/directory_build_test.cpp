// Building a directory as the browser's build does, from a folder of TSV files and an optional
// strings.txt: every fault of every file in one run, in file and line order, and nothing written;
// and `vekdb check`, the same rules on a datafile.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.h"
#include "tools/strings/string_table.h"
#include "tools/vekdb/build_command.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

const std::string kSource = VEK_SOURCE_DIR;

// The text is passed on as an option's value, so the line ends that close the file are taken off;
// line breaks inside the text would stay. A file of nothing but line ends gives an empty string.
std::string directoryStructure() {
  std::string text = readFile(kSource + "/resources/directory/structure.txt");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// An authors.tsv of rows "id\tauthor\tcompany\twebsite", the address and phone cells empty.
std::string authorsTsv(const std::vector<std::string>& rows) {
  // Ten columns. Expected messages number them from 1, so id is 1, author 2, company 3 and website
  // 4; moving a column here changes the expected positions throughout the tests.
  std::string text =
      "id\tauthor\tcompany\twebsite\taddress_1\taddress_2\tcity_zip\tcountry\tphone\tfax\n";
  // A row must bring its four cells, that is three tabs, even if the last ones are empty. The six
  // tabs added here make the ten cells the header asks for; "2\tBob\t\t" ends up with nine tabs. A
  // row with fewer would be refused for its cell count before the fault a test is after.
  for (const std::string& row : rows) text += row + "\t\t\t\t\t\t\n";
  return text;
}

// A products.tsv of rows "id\tseq\tproduct\turl\tmachines", the one-liner, keywords and graphic
// empty.
std::string productsTsv(const std::vector<std::string>& rows) {
  // Eight columns, with machines last: a fault in the fifth cell of a short row is therefore
  // reported at column 8.
  std::string text = "id\tseq\tproduct\turl\tone_liner\tkeywords\tgraphic\tmachines\n";
  for (const std::string& row : rows) {
    // The short row is split at its last tab, in front of machines, to put the three empty cells
    // in between. "1\t1\tEd\t\t0" becomes "1\t1\tEd\t", then three tabs, then "\t0", which makes
    // eight cells. A row needs at least one tab: without one, rfind gives npos and the second
    // substr throws std::out_of_range.
    const size_t last = row.rfind('\t');
    text += row.substr(0, last) + "\t\t\t" + row.substr(last) + "\n";
  }
  return text;
}

// Ids 1 and 2, in name order, so that this pair gives neither fault nor warning. The first website
// ends in "/", which lets a relative url follow it; the second author has none, so a product of
// that author needs a full address.
const std::vector<std::string> kGoodAuthors = {"1\tAnn Able\t\thttp://able.example.com/",
                                               "2\tBob Baker\tBaker Ltd\t"};
// One product for each author above: a relative url for the one with a website and a full address
// for the one without. Changing an id, a website or the name order in either list makes the sound
// directory unsound for each test that starts from it.
const std::vector<std::string> kGoodProducts = {"1\t1\tAble Edit\tedit.html\t2",
                                                "2\t1\tBaker Calc\thttp://c.example.org/\t3"};

// Left as it is, a Folder is the sound directory, and a test replaces just the part it is about.
// The case table fills it by position (authors, products, strings, limits, fit), so a new field
// belongs at the end.
struct Folder {
  std::string authors = authorsTsv(kGoodAuthors);
  std::string products = productsTsv(kGoodProducts);
  // Without a value, build() skips the strings step altogether; an empty text would still run it.
  std::optional<std::string> strings;
  // The table's case with {2, ...} shows the first limit at work: at most two rows in a view, so
  // three are a fault.
  ImportLimits limits;
  bool fit = false;  // --fit-charset
};

// Filled by build() in the order of its steps. A fault is data here and not a test failure, so
// each test states for itself which messages it expects.
struct Outcome {
  std::vector<std::string> messages;  // faults and summaries, file names relative to the folder
  // Kept apart from messages, which also holds the summary and the strings program's lines,
  // because the JSON report is compared with these alone.
  std::vector<std::string> faults;    // the build's faults alone
  // All that the text build put on its error stream. The faults are not in it: they come with the
  // exception.
  std::string warnings;
  // The faults of the same build with --report json, each as its text line again.
  std::vector<std::string> jsonFaults;
  // Taken after the text build, before the JSON build gets its turn.
  bool datafileWritten = false;
  // Stays false when the folder has no strings, as well as when the strings program writes
  // nothing.
  bool stringsWritten = false;
};

// A line of --report json as the fault's text line ("FILE:LINE:COLUMN: MESSAGE"); false for a
// line of another form, or of a warning or note.
bool faultOfJson(const std::string& json, std::string& text) {
  // Static, so the pattern is compiled once for all lines. It wants "property" straight after
  // "column" and the severity "error", so warnings and notes do not match. Neither do the lines of
  // `vekdb check`, which carry a view and a row in between. The four groups are file, line, column
  // and message; the kind is checked for its form but not returned.
  static const std::regex form(
      R"re(\{"file":"((?:[^"\\]|\\.)*)","line":(null|\d+),"column":(null|\d+),)re"
      R"re("property":"(?:[^"\\]|\\.)*","severity":"error","kind":"[a-z0-9-]+",)re"
      R"re("message":"((?:[^"\\]|\\.)*)"\})re");
  std::smatch m;
  if (!std::regex_match(json, m, form)) return false;
  auto unescaped = [](const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) out += s[i] == '\\' ? s[++i] : s[i];
    return out;
  };
  text = unescaped(m[1]);
  // A null leaves its part out, as the text form does: a fault of a whole file reads
  // "products.tsv: 3 rows, ...", and one of the header's line "products.tsv:1: the header ...".
  if (m[2] != "null") text += ":" + std::string(m[2]);
  if (m[3] != "null") text += ":" + std::string(m[3]);
  text += ": " + unescaped(m[4]);
  return true;
}

// Takes the folder's path out of the names in messages.
std::string relative(std::string text, const ScratchFolder& dir) {
  // The slash belongs to the prefix, so "<folder>/authors.tsv" becomes "authors.tsv" and not
  // "/authors.tsv".
  const std::string prefix = dir.path().string() + "/";
  // Removes each occurrence, since one text can name several files on many lines. Every pass
  // shortens the text, so the loop ends.
  for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

// What the build makes of the folder: the datafile with the directory's checks, then the strings.
Outcome build(const Folder& folder) {
  ScratchFolder dir;
  writeFile(dir / "authors.tsv", folder.authors);
  writeFile(dir / "products.tsv", folder.products);
  Arguments args;
  // The datafile comes first, then one VIEW=FILE argument for each view. The paths are absolute or
  // not as the scratch folder's is; relative() later takes the folder out again.
  args.positional = {dir / "directory.vek", "authors=" + dir / "authors.tsv",
                     "products=" + dir / "products.tsv"};
  args.options["structure"] = directoryStructure();
  if (folder.fit) args.options["fit-charset"] = "";
  std::ostringstream out, err;
  Console console{out, err};
  Outcome outcome;
  try {
    // A build with faults does not return: it throws a FaultReport, and the comparison with 0 is
    // then never made. An exception of another type is not caught here, so it fails the test that
    // called build().
    EXPECT_EQ(buildDatafile(args, console, folder.limits), 0);
  } catch (const FaultReport& report) {
    // The report carries the fault lines in faults() and the closing summary in what(). The
    // summary is appended last, so messages has the order in which a user reads them.
    for (const std::string& fault : report.faults()) outcome.faults.push_back(relative(fault, dir));
    outcome.messages = outcome.faults;
    outcome.messages.push_back(relative(report.what(), dir));
  }
  outcome.warnings = relative(err.str(), dir);
  outcome.datafileWritten = std::filesystem::exists(dir / "directory.vek");
  // Done after its presence has been noted, so the JSON build starts from the same folder as the
  // text build. Removing a file that is not there is no error, which covers the builds with
  // faults.
  std::filesystem::remove(dir / "directory.vek");

  // The same arguments with one option more, so both reports speak of the same input.
  args.options["report"] = "json";
  std::ostringstream jsonOut, jsonErr;
  Console jsonConsole{jsonOut, jsonErr};
  // The status is not compared here: the text build has settled that, and what counts now is the
  // lines on standard output.
  try {
    buildDatafile(args, jsonConsole, folder.limits);
  } catch (const FaultReport& report) {
    EXPECT_TRUE(report.faults().empty());  // the faults are on standard output alone
  }
  std::istringstream jsonLines(relative(jsonOut.str(), dir));
  for (std::string line, text; std::getline(jsonLines, line);) {
    // Warnings and notes share standard output with the faults in this form; they do not match and
    // are passed over.
    if (faultOfJson(line, text)) outcome.jsonFaults.push_back(text);
  }
  if (folder.strings) {
    writeFile(dir / "strings.txt", *folder.strings);
    // The arguments are the file to write, the project's own strings and then the folder's
    // strings. The output has no extension, so it does not collide with the strings.txt written
    // just above.
    const ToolRun run =
        runProgram(VEKSTRINGS_PATH,
                   {dir / "strings", kSource + "/resources/strings.txt", dir / "strings.txt"});
    // The expected status follows from standard error: 0 if it is empty, 1 if anything was said. A
    // program that complains and still reports success fails here, as does one that fails without
    // a word.
    EXPECT_EQ(run.status, run.err.empty() ? 0 : 1) << run.err;
    std::istringstream lines(relative(run.err, dir));
    // These lines go behind the build's messages, including the strings program's own summary.
    for (std::string line; std::getline(lines, line);) outcome.messages.push_back(line);
    outcome.stringsWritten = std::filesystem::exists(dir / "strings");
  }
  return outcome;
}

TEST(DirectoryBuild, ASoundDirectoryBuildsAndOutOfOrderNamesOnlyWarn) {
  // The untouched Folder is the control for the whole table: it shows that a fault in another case
  // comes from what that case changed.
  Outcome o = build(Folder{});
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_EQ(o.warnings, "");
  EXPECT_TRUE(o.datafileWritten);

  Folder unsorted;
  unsorted.products = productsTsv({"2\t1\tBaker Calc\t\t0", "1\t1\tAble Edit\t\t0",
                                   "1\t2\tAble Draw\t\t0", "1\t3\tAble Paint\t\t0"});
  o = build(unsorted);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_EQ(o.warnings,
            "products.tsv:3:3: warning: not in name order: \"Able Edit\" comes after \"Baker "
            "Calc\" on line 2 (2 rows are out of order; the browser shows the rows as stored) "
            "(product)\n");
  EXPECT_TRUE(o.datafileWritten);
}

// The messages are compared as a whole list, so order, number and wording all count. The authors'
// faults come before the products'; within a file a fault without a line comes first, then they go
// by line and by column. The summary ends the build's part.
TEST(DirectoryBuild, EveryFaultIsReportedInFileAndLineOrderAndNothingIsWritten) {
  struct Case {
    const char* what;
    Folder folder;
    std::vector<std::string> messages;
  };
  // The singular has a text of its own, because the summary says "1 fault" but "2 faults".
  const std::string summary1 = "build: 1 fault; directory.vek is not written";
  auto summary = [](int n) {
    return "build: " + std::to_string(n) + " faults; directory.vek is not written";
  };
  // Follows the summary only where some character lacks a Windows-1252 form. It is absent for a
  // digit of another script, for a control character and when fitting is already on, since the
  // option would not help there.
  const std::string fitHint =
      " (--fit-charset, or \"fit-charset = yes\" in the directory's settings.txt, replaces the "
      "characters outside Windows-1252 by their nearest forms)";
  Case cases[] = {
      {"several faults in one file",
       {authorsTsv({"1\tAnn\t\thttp://a.example.com/", "x\tBob\t\t",
                    "3\tC\xC5\x82"
                    "aire\t\t"}) +
            "4\tDan\n",
        productsTsv({}),
        {},
        {}},
       {"authors.tsv:3:1: not an integer: \"x\" (id)",
        "authors.tsv:4:2: character U+0142 \"\xC5\x82\" has no Windows-1252 form at character 2 "
        "of the cell (author)",
        "authors.tsv:5:3: 2 cells where the header has 10", summary(3) + fitHint}},
      {"faults in both files, the header's first",
       {authorsTsv({"1\tAnn\t\t\xE2\x80\xAF"}),
        "id\tseq\tprodukt\turl\tone_liner\tkeywords\tgraphic\tmachines\n1\tone\tEd\t\t\t\t\t0\n",
        {},
        {}},
       {"authors.tsv:2:4: character U+202F NARROW NO-BREAK SPACE has no Windows-1252 form at "
        "character 1 of the cell (website)",
        "products.tsv:1:3: view 'products' has no property \"produkt\"; it has id, seq, product, "
        "url, one_liner, keywords, graphic, machines",
        "products.tsv:2:2: not an integer: \"one\" (seq)", summary(3) + fitHint}},
      {"a column missing",
       {authorsTsv(kGoodAuthors), "id\tseq\tproduct\turl\n1\t1\tEd\t\n", {}, {}},
       {"products.tsv:1: the header has no column for property 'one_liner' of view 'products'",
        "products.tsv:1: the header has no column for property 'keywords' of view 'products'",
        "products.tsv:1: the header has no column for property 'graphic' of view 'products'",
        "products.tsv:1: the header has no column for property 'machines' of view 'products'",
        summary(4)}},
      {"too many rows together with character faults",
       {authorsTsv(kGoodAuthors),
        productsTsv({"1\t1\tEd\t\t0", "1\t2\tWr\xC4\xB1te\t\t0", "2\t1\tCalc\t\tzero"}),
        {},
        {2, ValueBuffer::kMaxLength}},
       {"products.tsv: 3 rows, and view 'products' can hold at most 2",
        "products.tsv:3:3: character U+0131 \"\xC4\xB1\" has no Windows-1252 form at character 3 "
        "of the cell (product)",
        "products.tsv:4:8: not an integer: \"zero\" (machines)", summary(3) + fitHint}},
      {"a cell fault and a rule fault in one run",
       {authorsTsv(kGoodAuthors), productsTsv({"7\t1\tLost\t\tnone"}), {}, {}},
       {"products.tsv:2:1: id 7 is the id of no author (id)",
        "products.tsv:2:8: not an integer: \"none\" (machines)", summary(2)}},
      {"a refused key skips its row, and a refused author id the orphans",
       {authorsTsv({"1\tAnn\t\t", "x\tBob\t\t"}),
        productsTsv({"2\t1\tB\t\t0", "1\tx\tC\t\t0", "1\t1\tD\t\t0", "1\t1\tE\t\t0"}),
        {},
        {}},
       {"authors.tsv:3:1: not an integer: \"x\" (id)",
        "products.tsv:3:2: not an integer: \"x\" (seq)",
        "products.tsv:5:2: id 1 and seq 1 are also those of the product on line 4 (seq)",
        summary(3)}},
      {"several bad characters in one cell",
       {authorsTsv({"1\t\xC5\xBB\xC3\xB3\xC5\x82w \xC5\x81\t\t"}), productsTsv({}), {}, {}},
       {"authors.tsv:2:2: 3 characters have no Windows-1252 form: U+017B \"\xC5\xBB\" at 1, "
        "U+0142 \"\xC5\x82\" at 3, U+0141 \"\xC5\x81\" at 6 of the cell (author)",
        summary1 + fitHint}},
      {"a blanked author, a blanked product and a company fitted past half",
       {authorsTsv({"1\t\xD0\x84\xD0\xB2\xD0\xB3\xD0\xB5\xD0\xBD\xD1\x96\xD0\xB9 "
                    "\xD0\x9C\xD0\xB5\xD1\x89\t\xE4\xB8\xAD\xE6\x96\x87\xE5\xB7\xA5 X\t"}),
        productsTsv({"1\t1\t\xE4\xB8\xAD\xE6\x96\x87\xE5\xB7\xA5\xE5\x85\xB7\t\t0"}),
        {},
        {},
        true},
       {"authors.tsv:2:2: fitting \"\xD0\x84\xD0\xB2\xD0\xB3\xD0\xB5\xD0\xBD\xD1\x96\xD0\xB9 "
        "\xD0\x9C\xD0\xB5\xD1\x89\" to Windows-1252 leaves no letter or digit (author); write the "
        "name in letters Windows-1252 has",
        "authors.tsv:2:3: fitting \"\xE4\xB8\xAD\xE6\x96\x87\xE5\xB7\xA5 X\" to Windows-1252 drops "
        "3 "
        "of its 5 characters (company); write it in letters Windows-1252 has",
        "products.tsv:2:3: fitting \"\xE4\xB8\xAD\xE6\x96\x87\xE5\xB7\xA5\xE5\x85\xB7\" to "
        "Windows-1252 leaves no letter or digit (product); write the name in letters Windows-1252 "
        "has",
        summary(3)}},
      {"relative urls that look like a host or leave the website",
       {authorsTsv({"1\tAnn\t\thttps://agard.example.net", "2\tBob\t\thttp://b.example.com/"}),
        productsTsv({"1\t1\tClock\twww.agard.example.net/clock\t0", "1\t2\tDial\tdial.html\t0",
                     "1\t3\tFace\t/face.html\t0", "2\t1\tGo\tgo.example.org/x\t0"}),
        {},
        {}},
       {"products.tsv:2:4: relative url \"www.agard.example.net/clock\" begins like a host name, "
        "but goes after its author's website: it becomes "
        "\"https://agard.example.netwww.agard.example.net/clock\" (write it as an address of its "
        "own, with http:// or https://) (url)",
        "products.tsv:3:4: relative url \"dial.html\" after the website "
        "\"https://agard.example.net\" becomes \"https://agard.example.netdial.html\", on another "
        "host; the browser does not open it (begin the url with \"/\", or end the website with "
        "\"/\") (url)",
        "products.tsv:5:4: relative url \"go.example.org/x\" begins like a host name, but goes "
        "after its author's website: it becomes \"http://b.example.com/go.example.org/x\" (write "
        "it as an address of its own, with http:// or https://) (url)",
        summary(3)}},
      {"a seq in Arabic-Indic digits, which fitting would not drop",
       {authorsTsv(kGoodAuthors), productsTsv({"1\t\xD9\xA1\tEd\t\t0"}), {}, {}},
       {"products.tsv:2:2: a digit other than 0 to 9: U+0661 \"\xD9\xA1\" at 1 of the cell (seq); "
        "write it as 1",
        summary1}},
      {"a control character in a text",
       {authorsTsv({"1\tAnn\tAcme\x01\t"}), productsTsv({}), {}, {}},
       {"authors.tsv:2:3: control character U+0001 at 5 of the cell (company); the directory's "
        "texts cannot hold control characters",
        summary1}},
      {"an orphan product",
       {authorsTsv(kGoodAuthors), productsTsv({"1\t1\tEd\t\t0", "7\t1\tLost\t\t0"}), {}, {}},
       {"products.tsv:3:1: id 7 is the id of no author (id)", summary1}},
      {"a duplicate (id, seq)",
       {authorsTsv(kGoodAuthors), productsTsv({"1\t1\tEd\t\t0", "1\t1\tEdit\t\t0"}), {}, {}},
       {"products.tsv:3:2: id 1 and seq 1 are also those of the product on line 2 (seq)",
        summary1}},
      {"two authors with one id",
       {authorsTsv({"1\tAnn\t\t", "2\tBob\t\t", "1\tCarl\t\t"}), productsTsv({}), {}, {}},
       {"authors.tsv:4:1: id 1 is also the id of the author on line 2 (id)", summary1}},
      {"an unknown machines bit",
       {authorsTsv(kGoodAuthors), productsTsv({"1\t1\tEd\t\t64", "1\t2\tPad\t\t-1"}), {}, {}},
       {"products.tsv:2:8: machines 64 holds bits of no platform; the platforms are 1, 2, 4, 8, "
        "16 and 32 (machines)",
        "products.tsv:3:8: machines -1 holds bits of no platform; the platforms are 1, 2, 4, 8, "
        "16 and 32 (machines)",
        summary(2)}},
      {"a relative url without a website, and addresses the browser does not open",
       {authorsTsv({"1\tAnn\t\twww.example.com/ann/", "2\tBob\t\t"}),
        productsTsv({"2\t1\tBob's\tbob.html\t0", "2\t2\tBob's too\tjavascript:alert(1)\t0",
                     "2\t3\tBob's zip\tftp://ftp.example.net/b.zip\t0"}),
        {},
        {}},
       {"authors.tsv:2:4: website \"www.example.com/ann/\" is not an address the browser opens "
        "(one that begins with http://, https://, ftp:// or mailto:) (website)",
        "products.tsv:2:4: relative url \"bob.html\" has no website of its author to resolve "
        "against (url)",
        "products.tsv:3:4: url \"javascript:alert(1)\" is not an address the browser opens (one "
        "that begins with http://, https://, ftp:// or mailto:, or a relative one, without a "
        "colon) (url)",
        summary(3)}},
      {"a strings.txt with an unconvertible character and a text no directory sets",
       {authorsTsv(kGoodAuthors),
        productsTsv(kGoodProducts),
        "# our own\n101 \"\xC3\x89t\xC3\xA9 2026\"\n102 \"Detalji \xC4\x8D\"\n7 \"x\"\n",
        {}},
       {"strings.txt:3:14: character U+010D \"\xC4\x8D\" has no Windows-1252 form",
        "strings.txt:4:1: string 7 is not one of the texts a directory sets (101, 102, 103)",
        "vekstrings: 2 faults; nothing written"}},
  };
  // The one case with strings has sound TSV files, and the others have a fault in theirs. That is
  // why the presence of strings also tells whether a datafile is expected; a case with faults in
  // both places would need an expectation of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = build(c.folder);
    EXPECT_EQ(o.messages, c.messages);
    // The JSON report must hold the same faults in the same order, down to the wording. The
    // strings program's lines are not part of this comparison.
    EXPECT_EQ(o.jsonFaults, o.faults);
    // Each step writes nothing after a fault; the strings are a step of their own.
    EXPECT_EQ(o.datafileWritten, c.folder.strings.has_value());
    EXPECT_FALSE(o.stringsWritten);
  }
}

// A structure that uses a directory view's name but lacks its properties is refused with status 2,
// where faults in the data give 1.
TEST(DirectoryBuild, AShapeMeantAsTheDirectoryNeedsTheOptionToBeBuiltOtherwise) {
  ScratchFolder dir;
  // The id is repeated on purpose. The directory's rules would refuse it, so a build that ends
  // with 0 shows that they were not applied.
  writeFile(dir / "a.tsv", "id\n1\n1\n");
  ToolRun run =
      runVekdb({"build", dir / "a.vek", "--structure=authors[id:I]", "authors=" + dir / "a.tsv"});
  EXPECT_EQ(run.status, 2);
  // rfind with position 0 can match only at the very start, so this tests how the text begins and
  // leaves its end open. The missing view is looked for separately below.
  EXPECT_EQ(run.err.rfind("vekdb: build: --structure is not the directory's shape: view "
                          "'authors' has no property author:S; ",
                          0),
            0u)
      << run.err;
  EXPECT_NE(run.err.find("it has no top-level view 'products'"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "a.vek"));
  run = runVekdb({"build", dir / "a.vek", "--structure=authors[id:I]", "authors=" + dir / "a.tsv",
                  "--no-directory-checks"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A datafile of its own, with neither of the directory's views, is built as it is.
  run = runVekdb({"build", dir / "b.vek", "--structure=books[id:I]", "books=" + dir / "a.tsv"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Both rows with id 1 are in the datafile: the rule on repeated ids is the directory's and does
  // not hold for a view named books.
  EXPECT_EQ(runVekdb({"dump", dir / "b.vek"}).out,
            "{\"description\":\"books[id:I]\",\"views\":{\"books\":[{\"id\":1},{\"id\":1}]}}\n");
}

TEST(DirectoryBuild, AtMostAHundredFaultsAreShown) {
  ScratchFolder dir;
  std::string tsv = "x\n";
  for (int i = 0; i < 150; ++i) tsv += "no\n";
  writeFile(dir / "a.tsv", tsv);
  const ToolRun run = runVekdb({"build", dir / "a.vek", "--structure=a[x:I]", "a=" + dir / "a.tsv",
                                "--no-directory-checks"});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines;
  std::istringstream in(run.err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // A hundred faults, the line that counts the rest and the summary. This has to be an ASSERT,
  // because the lines are indexed next and a shorter output would be read past its end.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], dir / "a.tsv" + ":2:1: not an integer: \"no\" (x)");
  EXPECT_EQ(lines[99], dir / "a.tsv" + ":101:1: not an integer: \"no\" (x)");
  EXPECT_EQ(lines[100], "... and 50 more");
  EXPECT_EQ(lines[101], "vekdb: build: 150 faults; " + dir / "a.vek" + " is not written");
}

TEST(DirectoryBuild, FitCharsetReplacesWhatWindows1252LacksAndSaysWhatItDid) {
  ScratchFolder dir;
  // Three kinds of change: letters with a near form (\xC5\x81 gives L), a character with none,
  // which is dropped, and letters followed by combining marks, which are joined into one. The
  // company loses 1 of its 6 characters; losing more than half, as in the table above, would be a
  // fault. The literal is split before "ez" since the e would extend the hex escape.
  writeFile(dir / "authors.tsv",
            authorsTsv({"1\t\xC5\x81ukasz Wi\xC5\x9Bniewski\t\xE4\xB8\xAD Soft\t",
                        "2\tJose\xCC\x81 Nu\xCC\x81n\xCC\x83"
                        "ez\t\t"}));
  writeFile(dir / "products.tsv", productsTsv({}));
  const std::vector<std::string> args = {"build",
                                         dir / "d.vek",
                                         "--structure",
                                         directoryStructure(),
                                         "authors=" + dir / "authors.tsv",
                                         "products=" + dir / "products.tsv"};
  // The same files are refused without the option, so the later success is due to --fit-charset
  // alone.
  ToolRun run = runVekdb(args);
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> fit = args;
  fit.push_back("--fit-charset");
  run = runVekdb(fit);
  ASSERT_EQ(run.status, 0) << run.err;
  // The changes are reported on standard output, one line for each cell, with combining marks
  // written as code points so that they can be told from the joined letter. The space left in
  // front of "Soft" is kept. Only U+4E2D counts as dropped; the marks have gone into their
  // letters.
  EXPECT_EQ(run.out, dir / "authors.tsv" +
                         ":2:2: \"\xC5\x81ukasz Wi\xC5\x9Bniewski\" \xE2\x86\x92 \"Lukasz "
                         "Wisniewski\"\n" +
                         dir / "authors.tsv" +
                         ":2:3: \"\xE4\xB8\xAD Soft\" \xE2\x86\x92 \" Soft\"\n" +
                         dir / "authors.tsv" +
                         ":3:2: \"Jose<U+0301> Nu<U+0301>n<U+0303>ez\" \xE2\x86\x92 \"Jos\xC3\xA9 "
                         "N\xC3\xBA\xC3\xB1"
                         "ez\"\n"
                         "--fit-charset: 3 cells changed; dropped: U+4E2D \"\xE4\xB8\xAD\" (1)\n");
  // Reads the datafile back, to show that the fitted texts were stored and not merely announced.
  run = runVekdb({"dump", dir / "d.vek"});
  EXPECT_NE(run.out.find("\"author\":\"Lukasz Wisniewski\",\"company\":\" Soft\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"author\":\"Jos\xC3\xA9 N\xC3\xBA\xC3\xB1"
                         "ez\""),
            std::string::npos)
      << run.out;
}

TEST(DirectoryBuild, FitLinesAreCappedAsFaultsAre) {
  ScratchFolder dir;
  std::string tsv = "x\n";
  for (int i = 0; i < 150; ++i) tsv += "\xC5\x81" + std::to_string(i) + "\n";
  writeFile(dir / "a.tsv", tsv);
  const ToolRun run = runVekdb(
      {"build", dir / "a.vek", "--structure=a[x:S]", "a=" + dir / "a.tsv", "--fit-charset"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The same count as for faults: a hundred lines, the rest as a number, and a summary that the
  // limit does not cut off.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], dir / "a.tsv" +
                          ":2:1: \"\xC5\x81"
                          "0\" \xE2\x86\x92 \"L0\"");
  EXPECT_EQ(lines[99], dir / "a.tsv" +
                           ":101:1: \"\xC5\x81"
                           "99\" \xE2\x86\x92 \"L99\"");
  EXPECT_EQ(lines[100], "... and 50 more");
  EXPECT_EQ(lines[101], "--fit-charset: 150 cells changed; no character dropped");
}

// The files as the build read them build, without fitting, into the same datafile.
TEST(DirectoryBuild, WriteFittedGivesFilesThatBuildTheSameDatafile) {
  ScratchFolder dir;
  // The company with a dash keeps it, as Windows-1252 has that character, and loses only the one
  // that has no form. The second company is quoted with doubled quotes inside, which gives
  // --unquote something to do.
  writeFile(dir / "authors.tsv",
            authorsTsv({"1\tAnn \xC5\x81\xC3\xB3\x64\xC5\xBA\tCo \xE2\x80\x94 \xE4\xB8\xAD Ltd\t",
                        "2\tBob\t\"Baker, \"\"B\"\" Ltd\"\t"}));
  writeFile(dir / "products.tsv", productsTsv({"1\t\xD9\xA1\tEd\xE2\x80\x91it\t\t2"}));
  std::vector<std::string> args = {"build",
                                   dir / "a.vek",
                                   "--structure",
                                   directoryStructure(),
                                   "authors=" + dir / "authors.tsv",
                                   "products=" + dir / "products.tsv",
                                   "--unquote"};
  // Pushed last because the end of this test replaces args.back() with another folder. No
  // --fit-charset is given: this option fits as well, or the letters above would make the build
  // fail.
  args.push_back("--write-fitted=" + dir / "fitted");
  ToolRun run = runVekdb(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("--write-fitted: wrote " + dir / "fitted/authors.tsv\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("--unquote: 1 cell unquoted\n"), std::string::npos) << run.out;
  // The whole file is compared: the digit U+0661 has become 1, the hyphen U+2011 a plain one, and
  // the header and empty cells are as they were.
  EXPECT_EQ(readFile(dir / "fitted/products.tsv"), productsTsv({"1\t1\tEd-it\t\t2"}));

  // Built with neither fitting nor unquoting, so the written files have to be acceptable on their
  // own. The empty output below shows that no cell was changed again.
  run = runVekdb({"build", dir / "b.vek", "--structure", directoryStructure(),
                  "authors=" + dir / "fitted/authors.tsv",
                  "products=" + dir / "fitted/products.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // Equal byte for byte. Compared inside EXPECT_TRUE, a difference does not print two binary files
  // into the log.
  EXPECT_TRUE(readFile(dir / "a.vek") == readFile(dir / "b.vek"));

  // The folder it writes to may not hold the files it reads.
  args.back() = "--write-fitted=" + dir.path().string();
  // Writing into the folder of the inputs would replace them, so this is refused with status 2, as
  // a wrong use of the option and not as a fault in the data.
  run = runVekdb(args);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("is a file the build reads; name another folder"), std::string::npos)
      << run.err;
}

TEST(DirectoryBuild, TheFoldersSettingsCanAskForFittingAndUnquoting) {
  ScratchFolder dir;
  // Needs both settings: the author's first letter has no Windows-1252 form, and the company is
  // quoted as a spreadsheet does it. Either setting alone would leave something on standard error.
  writeFile(dir / "authors.tsv", authorsTsv({"1\t\xC5\x81ukasz\t\"Wi, \"\"S\"\"\"\t"}));
  writeFile(dir / "products.tsv", productsTsv({}));
  const std::vector<std::string> args = {"build",
                                         dir / "d.vek",
                                         "--structure",
                                         directoryStructure(),
                                         "authors=" + dir / "authors.tsv",
                                         "products=" + dir / "products.tsv",
                                         "--settings",
                                         dir / "settings.txt"};
  struct Case {
    const char* settings;
    int status;
    const char* err;  // the start of standard error's last line
  } cases[] = {
      {"# the folder's own\n\nfit-charset = yes\r\nunquote=yes\n", 0, ""},
      {"fit-charset = no\n", 1, "vekdb: build: 1 fault;"},
      {"fit-charset = yes\nunqoute = yes\n", 1,
       "vekdb: settings.txt:2: no setting \"unqoute\"; the settings are fit-charset and unquote"},
      {"fit-charset = true\n", 1, "vekdb: settings.txt:1: fit-charset is yes or no, not \"true\""},
      {"fit-charset\n", 1, "vekdb: settings.txt:1: not a setting; write NAME = VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    writeFile(dir / "settings.txt", c.settings);
    const ToolRun run = runVekdb(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string last = relative(run.err, dir);
    // Cuts out the last line with its line end. The search starts at size - 2 to step over the
    // closing newline: in "a\nb\n" it finds index 1, and the line starts at 2. With a single line
    // rfind gives npos, and npos + 1 wraps to 0, which takes the whole text; an empty text stays
    // empty the same way.
    last = last.substr(last.rfind('\n', last.size() - 2) + 1);
    if (c.status == 0) {
      // No warning either: a company still in its quotes would have been reported here, so this
      // also shows that unquote=yes was obeyed.
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(last.rfind(c.err, 0), 0u) << last;
    }
  }
  // Without the setting, the build's message names it.
  writeFile(dir / "settings.txt", "");
  // An empty settings file is valid and changes nothing, so the build fails on the author's first
  // letter and its message names both ways to ask for fitting.
  const ToolRun run = runVekdb(args);
  EXPECT_NE(run.err.find("(--fit-charset, or \"fit-charset = yes\" in the directory's "
                         "settings.txt, replaces"),
            std::string::npos)
      << run.err;
}

TEST(DirectoryBuild, SpreadsheetQuotingIsAWarningUnlessUnquoted) {
  Folder quoted;
  // Two forms: a text in quotes with its inner quotes doubled, and a bare pair of quotes, which
  // stands for an empty cell and has a wording of its own in the warning.
  quoted.authors =
      authorsTsv({"1\tAnn\t\"Smith, \"\"Bob\"\"\"\thttp://a.example.com/", "2\tBob\t\"\"\t"});
  // The findings must be in warnings and not in messages, since a quoted cell does not stop the
  // datafile from being written.
  const Outcome o = build(quoted);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_EQ(o.warnings,
            "authors.tsv:2:3: warning: looks quoted by a spreadsheet (company); --unquote reads "
            "it as \"Smith, \"Bob\"\"\n"
            "authors.tsv:3:3: warning: looks quoted by a spreadsheet (company); --unquote reads "
            "it as an empty cell\n");
  EXPECT_TRUE(o.datafileWritten);
}

// --report json: every finding a line of its own, the faults' exit status as in text.
TEST(DirectoryBuild, ReportsEveryFindingAsJsonLines) {
  ScratchFolder dir;
  // Together the two files give each severity: a quoted company and a name out of order as
  // warnings, an id without an author as an error, and a fitted name as a note.
  writeFile(dir / "authors.tsv", authorsTsv({"1\tZed\t\"a,b\"\t", "2\tAmy\t\t"}));
  writeFile(dir / "products.tsv", productsTsv({"3\t1\t\xC5\x81\x61\t\t0"}));
  const ToolRun run =
      runVekdb({"build", dir / "d.vek", "--structure", directoryStructure(),
                "authors=" + dir / "authors.tsv", "products=" + dir / "products.tsv", "--report",
                "json", "--fit-charset"});
  EXPECT_EQ(run.status, 1);
  const std::string a = dir / "authors.tsv", p = dir / "products.tsv";
  // The severities are mixed, with the lines in file, line and column order: in the products the
  // error at column 1 comes before the note at column 3. Quotes inside a message are escaped, so
  // each finding stays one line of valid JSON.
  EXPECT_EQ(
      run.out,
      "{\"file\":\"" + a +
          "\",\"line\":2,\"column\":3,\"property\":\"company\",\"severity\":\"warning\","
          "\"kind\":\"spreadsheet-quoting\",\"message\":\"looks quoted by a spreadsheet "
          "(company); --unquote reads it as \\\"a,b\\\"\"}\n"
          "{\"file\":\"" +
          a +
          "\",\"line\":3,\"column\":2,\"property\":\"author\",\"severity\":\"warning\","
          "\"kind\":\"name-order\",\"message\":\"not in name order: \\\"Amy\\\" comes after "
          "\\\"Zed\\\" on line 2 (1 row is out of order; the browser shows the rows as "
          "stored) (author)\"}\n"
          "{\"file\":\"" +
          p +
          "\",\"line\":2,\"column\":1,\"property\":\"id\",\"severity\":\"error\","
          "\"kind\":\"unknown-author-id\",\"message\":\"id 3 is the id of no author (id)\"}\n"
          "{\"file\":\"" +
          p +
          "\",\"line\":2,\"column\":3,\"property\":\"product\",\"severity\":\"note\","
          "\"kind\":\"fitted\",\"message\":\"\\\"\xC5\x81\x61\\\" \xE2\x86\x92 \\\"La\\\"\"}\n");
  // Both summaries are on standard error in this form, which leaves standard output to the JSON
  // lines. In a text report the summary of the fitting is on standard output.
  EXPECT_EQ(run.err,
            "--fit-charset: 1 cell changed; no character dropped\n"
            "vekdb: build: 1 fault; " +
                dir / "d.vek" + " is not written\n");
}

// The datafile has to be built with --no-directory-checks, since the build would otherwise refuse
// the very rows the check is to find.
TEST(VekdbCheck, ReportsTheRulesByViewAndRow) {
  ScratchFolder dir;
  writeFile(dir / "authors.tsv",
            authorsTsv({"5\tZed\t\thttp://z.example.com", "5\tAmy\t\tgopher://a.example.com/"}));
  // The third product repeats id 5 and seq 1 of the first with another product between them, so
  // the duplicate has to be found without the two being neighbours.
  writeFile(dir / "products.tsv",
            productsTsv({"5\t1\tAlpha\t/one.html\t1", "6\t1\tBeta\t\t128", "5\t1\tGamma\t\t0"}));
  ToolRun run = runVekdb({"build", dir / "d.vek", "--structure", directoryStructure(),
                          "authors=" + dir / "authors.tsv", "products=" + dir / "products.tsv",
                          "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"check", dir / "d.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::string file = dir / "d.vek";
  EXPECT_EQ(run.err,
            file +
                ": authors row 2 (author): warning: not in name order: \"Amy\" comes after "
                "\"Zed\" on authors row 1 (1 row is out of order; the browser shows the rows "
                "as stored)\n" +
                file +
                ": authors row 2 (id): id 5 is also the id of the author on authors row 1\n" +
                file +
                ": authors row 2 (website): website \"gopher://a.example.com/\" is not an "
                "address the browser opens (one that begins with http://, https://, ftp:// "
                "or mailto:)\n" +
                file + ": products row 2 (id): id 6 is the id of no author\n" + file +
                ": products row 2 (machines): machines 128 holds bits of no platform; the "
                "platforms are 1, 2, 4, 8, 16 and 32\n" +
                file +
                ": products row 3 (seq): id 5 and seq 1 are also those of the product on "
                "products row 1\n"
                "vekdb: check: 5 faults in " +
                file + "\n");

  // The sound directory of the tests above, and datafiles of other shapes.
  writeFile(dir / "authors.tsv", authorsTsv(kGoodAuthors));
  writeFile(dir / "products.tsv", productsTsv(kGoodProducts));
  run = runVekdb({"build", dir / "d.vek", "--structure", directoryStructure(),
                  "authors=" + dir / "authors.tsv", "products=" + dir / "products.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"check", dir / "d.vek"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The check says "ok" on standard output only when it has found nothing; with faults that output
  // was empty.
  EXPECT_EQ(run.out, "ok\n");
  writeFile(dir / "a.tsv", "id\n1\n");
  // No VIEW=FILE argument is given, so the check below has only the shape to object to.
  run = runVekdb({"build", dir / "a.vek", "--structure=authors[id:S],products[id:I]",
                  "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"check", dir / "a.vek"});
  EXPECT_EQ(run.status, 1);
  // The view has an id, but declared S where the directory wants I. Name and type both count, and
  // the message therefore gives the property as "id:I".
  EXPECT_EQ(run.err.rfind(dir / "a.vek" + ": not the directory's shape: view 'authors' has no "
                                          "property id:I\n",
                          0),
            0u)
      << run.err;
}

// The addresses as the browser opens them, and the texts as its panes show them.
TEST(VekdbCheck, ReportsUrlsThatLeaveTheirWebsiteAndControlCharacters) {
  ScratchFolder dir;
  // The company has its control characters at 5 and 9: "Acme" is 1 to 4, and "[2J" fills 6 to 8.
  // \xC2\x81 is two bytes but one character, U+0081. The website has no "/" at its end, which is
  // what makes the urls below go wrong.
  writeFile(dir / "authors.tsv",
            authorsTsv({"1\tAnn\tAcme\x1B[2J\xC2\x81\thttp://www.example.com"}));
  writeFile(dir / "products.tsv",
            productsTsv({"1\t1\tA\t.evil.example/x\t0", "1\t2\tB\tpage.html\t0",
                         "1\t3\tC\twww.b.example/y\t0", "1\t4\tD\t/fine.html\t0"}));
  ToolRun run = runVekdb({"build", dir / "d.vek", "--structure", directoryStructure(),
                          "authors=" + dir / "authors.tsv", "products=" + dir / "products.tsv",
                          "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string file = dir / "d.vek";
  run = runVekdb({"check", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            file +
                ": authors row 1 (company): 2 control characters: U+001B at 5, U+0081 at 9 of the "
                "text; the directory's texts cannot hold control characters\n" +
                file +
                ": products row 1 (url): relative url \".evil.example/x\" after the website "
                "\"http://www.example.com\" becomes \"http://www.example.com.evil.example/x\", on "
                "another host; the browser does not open it (begin the url with \"/\", or end the "
                "website with \"/\")\n" +
                file +
                ": products row 2 (url): relative url \"page.html\" after the website "
                "\"http://www.example.com\" becomes \"http://www.example.compage.html\", on "
                "another host; the browser does not open it (begin the url with \"/\", or end the "
                "website with \"/\")\n" +
                file +
                ": products row 3 (url): relative url \"www.b.example/y\" begins like a host name, "
                "but goes after its author's website: it becomes "
                "\"http://www.example.comwww.b.example/y\" (write it as an address of its own, "
                "with http:// or https://)\n"
                "vekdb: check: 4 faults in " +
                file + "\n");

  // The same datafile in the other form: status and summary stay the same, and only the findings
  // move to standard output.
  run = runVekdb({"check", file, "--report=json"});
  EXPECT_EQ(run.status, 1);
  std::istringstream lines(run.out);
  std::vector<std::string> json;
  for (std::string line; std::getline(lines, line);) json.push_back(line);
  ASSERT_EQ(json.size(), 4u) << run.out;
  // Line and column are null here and the place is given by view and row. The two control
  // characters share one finding, as they do in the text.
  EXPECT_EQ(json[0], "{\"file\":\"" + file +
                         "\",\"line\":null,\"column\":null,\"view\":\"authors\",\"row\":1,"
                         "\"property\":\"company\",\"severity\":\"error\",\"kind\":\"control-"
                         "character\",\"message\":\"2 control characters: U+001B at 5, U+0081 at 9 "
                         "of the text; the directory's texts cannot hold control characters\"}");
  // The two kinds of url fault have names of their own: one for a url that ends up on another
  // host, one for a url that begins like a host name.
  EXPECT_NE(json[1].find("\"view\":\"products\",\"row\":1,\"property\":\"url\",\"severity\":"
                         "\"error\",\"kind\":\"url-leaves-website\""),
            std::string::npos)
      << json[1];
  EXPECT_NE(json[3].find("\"kind\":\"host-like-url\""), std::string::npos) << json[3];
  EXPECT_EQ(run.err, "vekdb: check: 4 faults in " + file + "\n");
}

}  // namespace
}  // namespace vek::vekdb
