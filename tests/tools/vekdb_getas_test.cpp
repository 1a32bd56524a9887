// vekdb getas as a black box: a built datafile reshaped view by view and read back with dump,
// and the requests and files it refuses, which leave the file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace vek::vekdb {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The structure position in the header: 0 for the sequential layout.
bool isRandomAccess(const std::string& file) {
  // The chars are promoted to int before the OR, so the result is nonzero as soon as one of the
  // four bytes is, whatever the sign of char. The size check comes first to keep the indexes in
  // range; a shorter file counts as not random-access.
  return file.size() >= 8 && (file[4] | file[5] | file[6] | file[7]) != 0;
}

// GoogleTest makes a new fixture object for each test, so every test starts with a scratch folder
// of its own and may change its files freely.
class VekdbGetAs : public ::testing::Test {
 protected:
  // books and authors, in the sequential layout.
  std::string buildFile() {
    writeFile(dir / "books.tsv", "id\ttitle\tyear\n1\tZed\t1994\n2\tAlpha\t1991\n3\tBeta\t1999\n");
    writeFile(dir / "authors.tsv", "name\nann\nbob\n");
    const std::string file = dir / "data.vek";
    const ToolRun run = runVekdb(
        {"build", file, "--structure=books[id:I,title:S,year:I],authors[name:S]",
         "books=" + dir / "books.tsv", "authors=" + dir / "authors.tsv", "--no-directory-checks"});
    // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one. The caller gets the path even when the build failed.
    EXPECT_EQ(run.status, 0) << run.err;
    return file;
  }

  std::string dump(const std::string& file) {
    const ToolRun run = runVekdb({"dump", file});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }

  ScratchFolder dir;
};

// The steps build on one another: each reshapes the file that the one before it left. Views that a
// step does not name keep their rows, as authors does throughout, and a new view is added at the
// end.
TEST_F(VekdbGetAs, ReshapesInPlaceAndDumpShowsTheNewShape) {
  const std::string file = buildFile();
  EXPECT_FALSE(isRandomAccess(readFile(file)));
  struct Step {
    const char* description;
    const char* json;
  } steps[] = {
      // title and id keep their values, year goes, pages is new and empty.
      {"books[title:S,pages:I,id:I]",
       R"({"description":"books[title:S,pages:I,id:I],authors[name:S]","views":{)"
       R"("books":[{"title":"Zed","pages":0,"id":1},{"title":"Alpha","pages":0,"id":2},)"
       R"({"title":"Beta","pages":0,"id":3}],"authors":[{"name":"ann"},{"name":"bob"}]}})"},
      {"prizes[name:S,year:I]",
       R"({"description":"books[title:S,pages:I,id:I],authors[name:S],prizes[name:S,year:I]",)"
       R"("views":{"books":[{"title":"Zed","pages":0,"id":1},{"title":"Alpha","pages":0,"id":2},)"
       R"({"title":"Beta","pages":0,"id":3}],"authors":[{"name":"ann"},{"name":"bob"}],)"
       R"("prizes":[]}})"},
      // Without brackets: the view of that name goes, whatever the case of its letters.
      {"BOOKS", R"({"description":"authors[name:S],prizes[name:S,year:I]","views":{)"
                R"("authors":[{"name":"ann"},{"name":"bob"}],"prizes":[]}})"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.description);
    const ToolRun run = runVekdb({"getas", file, step.description});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    // The file started out sequential, so this shows that getas rewrites it in the random-access
    // layout, from the first step on.
    EXPECT_TRUE(isRandomAccess(readFile(file)));
    EXPECT_EQ(dump(file), std::string(step.json) + "\n");
    const ToolRun verify = runVekdb({"verify", file});
    EXPECT_EQ(verify.status, 0) << verify.err;
  }
  EXPECT_EQ(runVekdb({"describe", file}).out, "authors[name:S],prizes[name:S,year:I]\n");
}

TEST_F(VekdbGetAs, AFileInTheOtherByteOrderKeepsItsValues) {
  // a[x:I] with the rows 1000 and -2 at 16 bits, big-endian.
  const std::string bigEndian = {0x4C, 0x4A,       0x1A,       char(0x80), 0,          0,
                                 0,    0,          char(0x80), char(0x86), 0x61,       0x5B,
                                 0x78, 0x3A,       0x49,       0x5D,       char(0x82), char(0x84),
                                 0x03, char(0xE8), char(0xFF), char(0xFE)};
  const std::string file = dir / "big.vek";
  writeFile(file, bigEndian);
  const ToolRun run = runVekdb({"getas", file, "a[y:S,x:I]"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Both values would give away a reader that ignored the byte order: 1000 is 0x03E8 and would
  // come out as 0xE803, or -6141, and -2 as 0xFEFF, or -257.
  EXPECT_EQ(dump(file),
            R"({"description":"a[y:S,x:I]","views":{"a":[{"y":"","x":1000},{"y":"","x":-2}]}})"
            "\n");
}

TEST_F(VekdbGetAs, RefusalsLeaveTheFileAsItWas) {
  const std::string file = buildFile();
  const std::string before = readFile(file);
  // Cutting off the last three bytes leaves a file that can be opened but not loaded, hence status
  // 1 for it where the other cases expect 2.
  writeFile(dir / "damaged.vek", before.substr(0, before.size() - 3));
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"getas", file, "zz:I"}, 2, file + ": getAs: \"zz:I\" is not a view and names no top-level"},
      {{"getas", file, "books[1x:I]"}, 2, file + ": cannot give the storage this shape"},
      {{"getas", file, "books[x:I],authors[y:I]"}, 2, "',authors[y:I]' follows the first"},
      {{"getas", file}, 2, "getas: missing arguments"},
      {{"getas", dir / "missing.vek", "a[x:I]"}, 2, dir / "missing.vek" + ": cannot read"},
      {{"getas", dir / "folder", "a[x:I]"}, 2, dir / "folder" + ": is a folder"},
      {{"getas", dir / "damaged.vek", "a[x:I]"}, 1, dir / "damaged.vek" + ": "},
  };
  for (const Case& c : cases) {
    // Labels failures with the last argument, which is the shape asked for, or the file's path in
    // the case that gives no shape.
    SCOPED_TRACE(c.args.back());
    const ToolRun run = runVekdb(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, c.message)) << run.err;
  }
  // Checked once after the loop, since four of the cases were aimed at this file and none of them
  // may have changed it.
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(readFile(dir / "damaged.vek"), before.substr(0, before.size() - 3));
  // getas needs an existing file: a missing one is refused and not created with the requested
  // shape.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.vek"));
}

}  // namespace
}  // namespace vek::vekdb
