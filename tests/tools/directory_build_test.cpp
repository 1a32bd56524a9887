// Building a directory as the browser's build does, from a folder of TSV files and an optional
// strings.txt: every fault of every file in one run, in file and line order, and nothing written;
// and `vekdb check`, the same rules on a datafile.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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

std::string directoryStructure() {
  std::string text = readFile(kSource + "/resources/directory/structure.txt");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// An authors.tsv of rows "id\tauthor\tcompany\twebsite", the address and phone cells empty.
std::string authorsTsv(const std::vector<std::string>& rows) {
  std::string text =
      "id\tauthor\tcompany\twebsite\taddress_1\taddress_2\tcity_zip\tcountry\tphone\tfax\n";
  for (const std::string& row : rows) text += row + "\t\t\t\t\t\t\n";
  return text;
}

// A products.tsv of rows "id\tseq\tproduct\turl\tmachines", the one-liner, keywords and graphic
// empty.
std::string productsTsv(const std::vector<std::string>& rows) {
  std::string text = "id\tseq\tproduct\turl\tone_liner\tkeywords\tgraphic\tmachines\n";
  for (const std::string& row : rows) {
    const size_t last = row.rfind('\t');
    text += row.substr(0, last) + "\t\t\t" + row.substr(last) + "\n";
  }
  return text;
}

const std::vector<std::string> kGoodAuthors = {"1\tAnn Able\t\thttp://able.example.com/",
                                               "2\tBob Baker\tBaker Ltd\t"};
const std::vector<std::string> kGoodProducts = {"1\t1\tAble Edit\tedit.html\t2",
                                                "2\t1\tBaker Calc\thttp://c.example.org/\t3"};

struct Folder {
  std::string authors = authorsTsv(kGoodAuthors);
  std::string products = productsTsv(kGoodProducts);
  std::optional<std::string> strings;
  ImportLimits limits;
};

struct Outcome {
  std::vector<std::string> messages;  // faults and summaries, file names relative to the folder
  std::string warnings;
  bool datafileWritten = false;
  bool stringsWritten = false;
};

// Takes the folder's path out of the names in messages.
std::string relative(std::string text, const ScratchFolder& dir) {
  const std::string prefix = dir.path().string() + "/";
  for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

// What the build makes of the folder: the datafile with the directory's checks, then the strings.
Outcome build(const Folder& folder) {
  ScratchFolder dir;
  writeFile(dir / "authors.tsv", folder.authors);
  writeFile(dir / "products.tsv", folder.products);
  Arguments args;
  args.positional = {dir / "directory.vek", "authors=" + dir / "authors.tsv",
                     "products=" + dir / "products.tsv"};
  args.options["structure"] = directoryStructure();
  std::ostringstream out, err;
  Console console{out, err};
  Outcome outcome;
  try {
    EXPECT_EQ(buildDatafile(args, console, folder.limits), 0);
  } catch (const FaultReport& report) {
    for (const std::string& fault : report.faults())
      outcome.messages.push_back(relative(fault, dir));
    outcome.messages.push_back(relative(report.what(), dir));
  }
  outcome.warnings = relative(err.str(), dir);
  outcome.datafileWritten = std::filesystem::exists(dir / "directory.vek");
  if (folder.strings) {
    writeFile(dir / "strings.txt", *folder.strings);
    const ToolRun run =
        runProgram(VEKSTRINGS_PATH,
                   {dir / "strings", kSource + "/resources/strings.txt", dir / "strings.txt"});
    EXPECT_EQ(run.status, run.err.empty() ? 0 : 1) << run.err;
    std::istringstream lines(relative(run.err, dir));
    for (std::string line; std::getline(lines, line);) outcome.messages.push_back(line);
    outcome.stringsWritten = std::filesystem::exists(dir / "strings");
  }
  return outcome;
}

TEST(DirectoryBuild, ASoundDirectoryBuildsAndOutOfOrderNamesOnlyWarn) {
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

TEST(DirectoryBuild, EveryFaultIsReportedInFileAndLineOrderAndNothingIsWritten) {
  struct Case {
    const char* what;
    Folder folder;
    std::vector<std::string> messages;
  };
  const std::string summary1 = "build: 1 fault; directory.vek is not written";
  auto summary = [](int n) {
    return "build: " + std::to_string(n) + " faults; directory.vek is not written";
  };
  const std::string fitHint =
      " (--fit-charset replaces the characters outside Windows-1252 by their nearest forms)";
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = build(c.folder);
    EXPECT_EQ(o.messages, c.messages);
    // Each step writes nothing after a fault; the strings are a step of their own.
    EXPECT_EQ(o.datafileWritten, c.folder.strings.has_value());
    EXPECT_FALSE(o.stringsWritten);
  }
}

TEST(DirectoryBuild, TheRulesWaitUntilTheFilesHaveNoOtherFault) {
  // The orphan would be a fault of the rules; the cell fault comes alone.
  Folder f{authorsTsv(kGoodAuthors), productsTsv({"7\t1\tLost\t\tnone"}), {}, {}};
  EXPECT_EQ(build(f).messages,
            (std::vector<std::string>{"products.tsv:2:8: not an integer: \"none\" (machines)",
                                      "build: 1 fault; directory.vek is not written"}));
}

TEST(DirectoryBuild, AShapeMeantAsTheDirectoryNeedsTheOptionToBeBuiltOtherwise) {
  ScratchFolder dir;
  writeFile(dir / "a.tsv", "id\n1\n1\n");
  ToolRun run =
      runVekdb({"build", dir / "a.vek", "--structure=authors[id:I]", "authors=" + dir / "a.tsv"});
  EXPECT_EQ(run.status, 2);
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
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], dir / "a.tsv" + ":2:1: not an integer: \"no\" (x)");
  EXPECT_EQ(lines[99], dir / "a.tsv" + ":101:1: not an integer: \"no\" (x)");
  EXPECT_EQ(lines[100], "... and 50 more");
  EXPECT_EQ(lines[101], "vekdb: build: 150 faults; " + dir / "a.vek" + " is not written");
}

TEST(DirectoryBuild, FitCharsetReplacesWhatWindows1252LacksAndSaysWhatItDid) {
  ScratchFolder dir;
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
  ToolRun run = runVekdb(args);
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> fit = args;
  fit.push_back("--fit-charset");
  run = runVekdb(fit);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "--fit-charset: 3 cells changed; dropped: U+4E2D \"\xE4\xB8\xAD\" (1)\n");
  run = runVekdb({"dump", dir / "d.vek"});
  EXPECT_NE(run.out.find("\"author\":\"Lukasz Wisniewski\",\"company\":\" Soft\""),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"author\":\"Jos\xC3\xA9 N\xC3\xBA\xC3\xB1"
                         "ez\""),
            std::string::npos)
      << run.out;
}

TEST(VekdbCheck, ReportsTheRulesByViewAndRow) {
  ScratchFolder dir;
  writeFile(dir / "authors.tsv",
            authorsTsv({"5\tZed\t\thttp://z.example.com", "5\tAmy\t\tgopher://a.example.com/"}));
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
  EXPECT_EQ(run.out, "ok\n");
  writeFile(dir / "a.tsv", "id\n1\n");
  run = runVekdb({"build", dir / "a.vek", "--structure=authors[id:S],products[id:I]",
                  "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"check", dir / "a.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind(dir / "a.vek" + ": not the directory's shape: view 'authors' has no "
                                          "property id:I\n",
                          0),
            0u)
      << run.err;
}

}  // namespace
}  // namespace vek::vekdb
