// Rows that a datafile claims without holding anything for them. A table costs its row count and
// the bytes of its columns; a column that holds no bytes (no column at all, an integer column that
// only ever held 0, a text column without texts) costs nothing however many rows its table has, so
// a small file can claim a great many rows. Every command that walks a whole datafile finishes with
// work and memory in proportion to the bytes present, counted rather than timed: the walk over
// the values takes a few steps per stored value, the heap grows by a bounded number of bytes per
// byte of the file, and dump, whose output would not be in proportion, refuses at once.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/row_index.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/datafile_format.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "fuzz/checks/datafile_mutator.h"
#include "tests/support/allocations.h"
#include "tests/tools/tool_runner.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/tool_error.h"
#include "tools/vekdb/value_walk.h"

namespace vek::vekdb {
namespace {

constexpr RowIndex kCells = 32767;
// The heap a command may take per byte of the file: two storages of the nested tables, which
// hold a few hundred bytes for each column of each (its Column and handler), fit; a walk over
// the rows, or a dump kept whole, would not.
constexpr size_t kHeapPerByte = 400;

std::string number(uint32_t value) {
  uint8_t bytes[datafile::kMaxNumberBytes];
  return std::string(reinterpret_cast<char*>(bytes), size_t(datafile::encodeNumber(value, bytes)));
}

// A sequential datafile: the header, the description and the view cells after it.
std::string datafileOf(const std::string& description, const std::string& cells) {
  uint8_t header[datafile::kHeaderSize];
  datafile::encodeHeader({}, header);
  return std::string(reinterpret_cast<char*>(header), sizeof header) + number(0) +
         number(uint32_t(description.size())) + description + cells;
}

// t with cells rows whose subview v claims claims rows in every row; nested is v's structure,
// whose columns all hold no bytes.
std::string nestedClaims(const std::string& nested, int columns, RowIndex claims,
                         RowIndex cells = kCells) {
  std::string bytes = number(uint32_t(cells));
  for (RowIndex r = 0; r < cells; ++r) {
    bytes += number(uint32_t(claims));
    for (int c = 0; c < columns; ++c) bytes += number(0);
  }
  return datafileOf("t[v[" + nested + "]]", bytes);
}

struct ClaimingFile {
  const char* what;
  std::string bytes;
  // What a walk of the stored values visits: a few steps for each.
  long storedValues;
  // A new shape for the file's view, which keeps some of its columns.
  std::string reshaped = "t[v[],x:I]";
};

std::vector<ClaimingFile> claimingFiles() {
  const std::string kAllTypes = "x:I,f:F,d:D,s:S,b:B,m:M";
  std::vector<ClaimingFile> files;
  for (const RowIndex claims : {RowIndex{32767}, kMaxRowCount}) {
    files.push_back({"no columns", nestedClaims("", 0, claims), kCells});
    // 32767 x 32767 rows of one 0-bit column: 131 KB.
    files.push_back({"a 0-bit column", nestedClaims("x:I", 1, claims), kCells});
  }
  constexpr RowIndex kFewerCells = 4096;
  files.push_back({"columns of every type, empty",
                   nestedClaims(kAllTypes, 8, kMaxRowCount, kFewerCells), kFewerCells});
  // One table of the most rows, whose only value is a text in its first row: 50 bytes.
  const std::string none = number(0);
  files.push_back(
      {"one text in the first row",
       datafileOf("t[" + kAllTypes + "]", number(uint32_t(kMaxRowCount)) + none + none + none +
                                              number(1) + "a" + none + none + none + none),
       1, "t[s:S,x:I]"});
  return files;
}

// Counts the walk's steps.
struct StepCounter : ValueVisitor {
  void beginView(const View&) override { ++steps; }
  void beginRow(RowIndex) override { ++steps; }
  void cell(const ValueRef&, int16_t, char) override { ++steps; }
  void endRow() override { ++steps; }
  void emptyRows(RowIndex) override { ++steps; }
  void endView() override { ++steps; }
  long steps = 0;
};

TEST(ClaimedRows, CostTheBytesThatClaimThemInEveryWalk) {
  for (const ClaimingFile& file : claimingFiles()) {
    SCOPED_TRACE(file.what);
    ScratchFolder folder;
    const std::string sequential = folder / "claims.vek";
    const std::string random = folder / "claims-random.vek";
    writeFile(sequential, file.bytes);
    const size_t allowance = 1'000'000 + kHeapPerByte * file.bytes.size();
    // Each in process, as the tool runs it, under the allowance.
    auto run = [&](const std::vector<std::string>& args) {
      SCOPED_TRACE(args[0] + " " + args[1]);
      std::ostringstream out, err;
      test::HeapWatch heap(allowance);
      const int status = runTool(std::span<const std::string>(args), out, err);
      EXPECT_LE(heap.peak(), allowance);
      EXPECT_LE(out.str().size(), 3u);
      return std::make_pair(status, err.str());
    };

    const std::vector<std::vector<std::string>> commands = {
        {"verify", sequential},
        {"convert", sequential, random, "--layout", "random"},
        {"verify", random},
        {"convert", random, folder / "again.vek", "--layout", "sequential"},
        {"getas", random, file.reshaped},
        {"verify", random},
    };
    for (const std::vector<std::string>& command : commands) {
      EXPECT_EQ(run(command), std::make_pair(0, std::string()));
    }
    EXPECT_TRUE(readFile(folder / "again.vek") == readFile(sequential));

    // The walk that verify and dump share: a few steps per stored value, whatever the rows
    // claimed.
    const auto storage = openDatafile(sequential);
    StepCounter counter;
    walkValues(storage->viewAt(0), counter, WalkCells::stored);
    EXPECT_LE(counter.steps, 8 * file.storedValues + 8);

    // Its dump would write billions of empty values: refused before it writes anything.
    const auto [status, message] = run({"dump", sequential});
    EXPECT_EQ(status, int(exitBadData));
    EXPECT_NE(message.find("claims.vek: its views claim "), std::string::npos) << message;
    EXPECT_NE(message.find(" empty values that the file does not hold (most of them in \"t\")"),
              std::string::npos)
        << message;
  }
}

// A directory of the most authors and products in 221 bytes: check refuses its counts before its
// rules walk the rows.
TEST(ClaimedRows, CheckRefusesListsPastTheBrowsersLimitAtOnce) {
  ScratchFolder folder;
  const std::string path = folder / "directory.vek";
  writeFile(path,
            datafileOf("authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,"
                       "city_zip:S,country:S,phone:S,fax:S],products[id:I,seq:I,product:S,url:S,"
                       "one_liner:S,keywords:S,graphic:S,machines:I]",
                       number(uint32_t(kMaxRowCount)) + std::string(10, '\x80') +
                           number(uint32_t(kMaxRowCount)) + std::string(8, '\x80')));
  std::ostringstream out, err;
  const std::vector<std::string> args = {"check", path};
  test::HeapWatch heap(1'000'000);
  EXPECT_EQ(runTool(std::span<const std::string>(args), out, err), int(exitBadData));
  EXPECT_EQ(err.str(), path +
                           ": authors holds 2147483647 rows, more than a list of the browser "
                           "shows (16777216)\n" +
                           path +
                           ": products holds 2147483647 rows, more than a list of the "
                           "browser shows (16777216)\n"
                           "vekdb: check: 2 faults in " +
                           path + "\n");
}

// The fuzz targets' own mutation turns the row counts of a datafile into each of the great counts
// in turn, and leaves the description as it was.
TEST(ClaimedRows, TheFuzzMutationClaimsEveryGreatCount) {
  Storage storage;
  storage.core().root().setRootStructure("t[x:I,s:S]");
  storage.viewRef("t").asView().setSize(3);
  MemoryFile file;
  storage.commitToStream(file);
  std::set<RowIndex> counts;
  for (uint32_t seed = 0; seed < 1000; ++seed) {
    std::vector<uint8_t> bytes = file.bytes();
    bytes.resize(bytes.size() + 8);
    bytes.resize(fuzz::mutateRowCount(bytes.data(), file.bytes().size(), bytes.size(), seed));
    ASSERT_FALSE(bytes.empty());
    MemoryFile mutated(bytes);
    Storage loaded;
    if (!loaded.loadFrom(mutated)) continue;
    EXPECT_EQ(loaded.description(), "t[x:I,s:S]");
    counts.insert(loaded.viewRef("t").asView().rowCount());
  }
  EXPECT_EQ(counts,
            (std::set<RowIndex>{1 << 24, (1 << 24) + 1, (1 << 30) - 1, 1 << 30, kMaxRowCount}));
}

}  // namespace
}  // namespace vek::vekdb
