// A directory in UTF-8: built with --charset utf-8 (or the folder's setting) into texts in NFC and
// a view that names the character set, refused where its files are not UTF-8, and checked by `vekdb
// check` in its own character set and name order. A Windows-1252 build keeps its bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "directory_files.h"
#include "tool_runner.h"

namespace vek::vekdb {
namespace {

const std::string kSource = VEK_SOURCE_DIR;

const std::string kProducts =
    "id\tseq\tproduct\turl\tone_liner\tkeywords\tgraphic\tmachines\n"
    "1\t1\t\xE5\xB7\xA5\xE5\x85\xB7\t\t\xD0\xA0\xD0\xB5\xD0\xB4\xD0\xB0\xD0\xBA\xD1\x82\xD0\xBE"
    "\xD1\x80\t\t\t2\n";

// A folder of one directory, built by the tool with extra arguments.
struct Directory {
  ScratchFolder dir;
  explicit Directory(const std::string& authors, const std::string& products = kProducts) {
    writeFile(dir / "authors.tsv", authors);
    writeFile(dir / "products.tsv", products);
  }
  ToolRun build(const std::string& out, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"build",
                                     dir / out,
                                     "--structure",
                                     directoryStructure(),
                                     "authors=" + dir / "authors.tsv",
                                     "products=" + dir / "products.tsv"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runVekdb(args);
  }
};

TEST(Utf8Directory, BuildsTextsInNfcWithAViewNamingTheCharset) {
  // "José" written with a combining accent (NFD), a Czech name, a Chinese one.
  Directory d(authorsTsv({"1\tJose\xCC\x81\t\t", "2\tMichal \xC4\x8Ciha\xC5\x99\t\t",
                          "3\t\xE6\x9D\x8E\xE5\x81\xA5\xE7\xA7\x8B\t\t"}));
  ToolRun run = d.build("u.vek", {"--charset", "utf-8"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  run = runVekdb({"describe", d.dir / "u.vek"});
  // The view comes first, so that the browser knows the character set before it reads the lists.
  EXPECT_EQ(run.out, "directory[charset:S]," + directoryStructure() + "\ncharset: UTF-8\n");
  run = runVekdb({"dump", d.dir / "u.vek"});
  EXPECT_NE(run.out.find("\"author\":\"Jos\xC3\xA9\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"product\":\"\xE5\xB7\xA5\xE5\x85\xB7\""), std::string::npos);
  EXPECT_NE(run.out.find("\"views\":{\"directory\":[{\"charset\":\"UTF-8\"}],"), std::string::npos)
      << run.out;
  run = runVekdb({"check", d.dir / "u.vek"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "ok\n");

  // The folder's setting makes the same datafile; the command line wins over it.
  writeFile(d.dir / "settings.txt", "charset = utf-8\n");
  run = d.build("s.vek", {"--settings", d.dir / "settings.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(d.dir / "u.vek") == readFile(d.dir / "s.vek"));
  run = d.build("w.vek", {"--settings", d.dir / "settings.txt", "--charset=windows-1252"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--charset utf-8, or \"charset = utf-8\", keeps them"), std::string::npos)
      << run.err;
}

TEST(Utf8Directory, InvalidUtf8IsRefusedWithFileLineAndColumn) {
  struct Case {
    const char* what;
    std::string company;
    std::string message;
  } cases[] = {
      {"an overlong form", "A\xC0\xAF", "invalid UTF-8: overlong form starting with byte 0xC0"},
      {"an overlong form of three bytes", "\xE0\x80\xAF",
       "invalid UTF-8: overlong form starting with 0xE0 0x80"},
      {"a lone continuation byte", "Caf\x80",
       "invalid UTF-8: byte 0x80 does not start a character"},
      {"a surrogate", "\xED\xA0\x80x",
       "invalid UTF-8: surrogate (U+D800 to U+DFFF hold no character) starting with 0xED 0xA0"},
      {"a sequence cut at the cell's end", "Ab\xE2\x82",
       "invalid UTF-8: character cut short after byte 0xE2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Directory d(authorsTsv({"1\tAnn\t\t", "2\tBob\t" + c.company + "\t"}));
    const ToolRun run = d.build("u.vek", {"--charset", "utf-8"});
    EXPECT_EQ(run.status, 1);
    const size_t at = c.company.find_first_of("\x80\xAF\xC0\xE0\xE2\xED") + 1;
    EXPECT_NE(run.err.find("authors.tsv:3:3: " + c.message + " at character " + std::to_string(at) +
                           " of the cell (company)\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(d.dir / "u.vek"));
  }
}

TEST(Utf8Directory, FittingAndAViewOfTheSameNameAreRefused) {
  Directory d(authorsTsv({"1\tAnn\t\t"}));
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--charset=utf-8", "--fit-charset"},
       "--fit-charset fits texts to Windows-1252, and UTF-8 holds every character"},
      {{"--charset=UTF-8", "--write-fitted", "f"}, "--write-fitted fits texts to Windows-1252"},
      {{"--charset=latin-1"}, "--charset must be utf-8 or windows-1252, not 'latin-1'"},
  };
  for (const Case& c : cases) {
    const ToolRun run = d.build("u.vek", c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  ToolRun run = runVekdb({"build", d.dir / "u.vek", "--charset=utf-8", "--no-directory-checks",
                          "--structure=a[x:S],directory[charset:I]"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("has a view directory of its own"), std::string::npos) << run.err;
  // The view as the build writes it is the build's to fill, also when the structure names it.
  writeFile(d.dir / "a.tsv", "x\n\xC3\xA9t\xC3\xA9\n");
  run = runVekdb({"build", d.dir / "u.vek", "--charset=utf-8",
                  "--structure=a[x:S],directory[charset:S]", "a=" + d.dir / "a.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"dump", d.dir / "u.vek"});
  EXPECT_EQ(run.out,
            "{\"description\":\"a[x:S],directory[charset:S]\",\"views\":{\"a\":[{\"x\":\"\xC3\xA9t"
            "\xC3\xA9\"}],\"directory\":[{\"charset\":\"UTF-8\"}]}}\n");
}

TEST(Utf8Directory, CheckReadsTheTextsInTheirCharsetAndNameOrder) {
  // In the root collation É sorts with E, before Z; the engine's Windows-1252 order puts it
  // after Z.
  Directory d(authorsTsv({"1\t\xC3\x89mile\t\t", "2\tZo\xC3\xAB\t\t"}));
  ToolRun run = d.build("u.vek", {"--charset=utf-8"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  run = runVekdb({"check", d.dir / "u.vek"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  Directory reversed(authorsTsv({"1\tZo\xC3\xAB\t\t", "2\t\xC3\x89mile\t\t"}));
  run = reversed.build("u.vek", {"--charset=utf-8"});
  EXPECT_EQ(run.err,
            reversed.dir / "authors.tsv" +
                ":3:2: warning: not in name order: \"\xC3\x89mile\" comes after "
                "\"Zo\xC3\xAB\" on line 2 (1 row is out of order; the browser shows the rows as "
                "stored) (author)\n");

  // A control character of several bytes in UTF-8 counts as one character.
  Directory controls(authorsTsv({"1\tAnn\t\xC3\xA9\xC2\x85\t"}));
  run = controls.build("c.vek", {"--charset=utf-8", "--no-directory-checks"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runVekdb({"check", controls.dir / "c.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(": authors row 1 (company): control character U+0085 at 2 of the text"),
            std::string::npos)
      << run.err;

  // A view that names the character set, written by hand into a Windows-1252 build: what check
  // makes of it.
  const std::string structure = directoryStructure() + ",directory[charset:S]";
  struct Case {
    const char* charsetTsv;
    const char* err;  // the fault check reports, after the file's name
  } cases[] = {
      {"charset\nKOI8-R\n",
       ": the view directory names the character set \"KOI8-R\"; the texts are in UTF-8 or "
       "Windows-1252\n"},
      {"charset\nUTF-8\nUTF-8\n",
       ": the view directory has 2 rows; it names the character set of the texts in one\n"},
      // Written in Windows-1252, the É of Émile is no UTF-8.
      {"charset\nutf-8\n",
       ": authors row 1 (author): invalid UTF-8: character cut short after byte 0xC9 at "
       "character 1 of the text\n"},
      {"charset\nWindows-1252\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charsetTsv);
    writeFile(d.dir / "directory.tsv", c.charsetTsv);
    run = runVekdb({"build", d.dir / "h.vek", "--structure", structure,
                    "authors=" + d.dir / "authors.tsv", "directory=" + d.dir / "directory.tsv"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = runVekdb({"check", d.dir / "h.vek"});
    if (c.err == nullptr) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(d.dir / "h.vek" + c.err), std::string::npos) << run.err;
  }
}

// A hash of bytes (64-bit FNV-1a), to recognise a file without keeping it.
uint64_t hashOf(const std::string& bytes) {
  uint64_t h = 0xCBF29CE484222325u;
  for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3u;
  return h;
}

std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// A Windows-1252 directory comes out byte for byte as it did before UTF-8 came, with or without
// --charset windows-1252: a small one with accents, the euro and typographic punctuation, written
// out here, and the sample, recognised by the hashes of its files.
TEST(Utf8Directory, AWindows1252DirectoryKeepsItsBytes) {
  Directory d(
      "id\tauthor\tcompany\twebsite\taddress_1\taddress_2\tcity_zip\tcountry\tphone\tfax\n"
      "1\tJos\xC3\xA9 M\xC3\xBCller\tCaf\xC3\xA9 \xE2\x82\xAC & S\xC3\xB6hne\thttp://"
      "a.example.com/\t\t\tK\xC3\xB6ln\tGermany\t\t\n"
      "2\t\xC5\x92lbaum \xC3\x9F\t\t\t\t\t\t\t\t\n",
      "id\tseq\tproduct\turl\tone_liner\tkeywords\tgraphic\tmachines\n"
      "1\t1\tZ\xC3\xBCrich Clock\t/clock\tA clock \xE2\x80\x93 for \xE2\x80\x9Cyou\xE2\x80\x9D\t"
      "clock,time\t\t2\n"
      "2\t1\t\xC3\x86ther\t\t\t\t\t0\n");
  const std::string expected = fromHex(
      "4a4c1a80000000008001b6617574686f72735b69643a492c617574686f723a532c636f6d70616e793a532c7765"
      "62736974653a532c616464726573735f313a532c616464726573735f323a532c636974795f7a69703a532c636f"
      "756e7472793a532c70686f6e653a532c6661783a535d2c70726f64756374735b69643a492c7365713a492c7072"
      "6f647563743a532c75726c3a532c6f6e655f6c696e65723a532c6b6579776f7264733a532c677261706869633a"
      "532c6d616368696e65733a495d82850900000000944a6f73e9204dfc6c6c6572008c6c6261756d20df8e436166"
      "e9208020262053f6686e6595687474703a2f2f612e6578616d706c652e636f6d2f8080844bf66c6e874765726d"
      "616e7980808285090000000083030000925afc7269636820436c6f636b00c674686572862f636c6f636b934120"
      "636c6f636b209620666f722093796f75948a636c6f636b2c74696d6580850200000000");
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--charset=windows-1252"}}) {
    const ToolRun run = d.build("w.vek", extra);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readFile(d.dir / "w.vek") == expected);
  }

  const std::string sample = kSource + "/resources/directory/";
  if (hashOf(readFile(sample + "authors.tsv")) != 0x4468678F39575AA9u ||
      hashOf(readFile(sample + "products.tsv")) != 0x7F554D1FBEAC8796u ||
      hashOf(readFile(sample + "structure.txt")) != 0x588CE45A0F1B4CF3u) {
    GTEST_SKIP() << "the sample's files are not those whose datafile was measured";
  }
  const ToolRun run =
      runVekdb({"build", d.dir / "sample.vek", "--structure", directoryStructure(),
                "authors=" + sample + "authors.tsv", "products=" + sample + "products.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string built = readFile(d.dir / "sample.vek");
  EXPECT_EQ(built.size(), 1770332u);
  EXPECT_EQ(hashOf(built), 0xAD5C4A9A1162A1C3u);
}

}  // namespace
}  // namespace vek::vekdb
