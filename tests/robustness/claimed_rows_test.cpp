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
#include <tuple>
#include <vector>

#include "common/list_limits.h"
#include "engine/core/array_handlers.h"
#include "engine/core/property.h"
#include "engine/core/row_index.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/datafile_format.h"
#include "engine/store/field.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "fuzz/checks/datafile_mutator.h"
#include "tests/support/allocations.h"
#include "tests/tools/tool_runner.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/directory_rules.h"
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

// The views and properties of a directory.
const char* const kDirectory =
    "authors[id:I,author:S,company:S,website:S,address_1:S,address_2:S,city_zip:S,country:S,"
    "phone:S,fax:S],products[id:I,seq:I,product:S,url:S,one_liner:S,keywords:S,graphic:S,"
    "machines:I]";

// A directory of the most authors and products in 221 bytes: check refuses its counts before its
// rules walk the rows.
TEST(ClaimedRows, CheckRefusesListsPastTheBrowsersLimitAtOnce) {
  ScratchFolder folder;
  const std::string path = folder / "directory.vek";
  writeFile(path,
            datafileOf(kDirectory, number(uint32_t(kMaxRowCount)) + std::string(10, '\x80') +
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

// A column of claimed rows that holds nothing: every row reads as the type's empty value, and
// each read is counted.
class EmptyColumn : public PropHandler {
 public:
  EmptyColumn(char type, long& reads) : empty_(makeArrayHandler(type)), reads_(reads) {}
  void defaultValue(ValueBuffer& out) const override { empty_->defaultValue(out); }
  void getValue(RowIndex, ValueBuffer& out) override {
    ++reads_;
    defaultValue(out);
  }
  void setValue(RowIndex, const ValueBuffer&) override {}
  int compareValue(RowIndex, const ValueBuffer& value) override { return value.empty() ? 0 : -1; }
  void insertValues(RowIndex, const ValueBuffer&, RowIndex) override {}
  void removeValues(RowIndex, RowIndex) override {}
  RowIndex rowsWithValues(RowIndex) override { return 0; }

 private:
  std::unique_ptr<PropHandler> empty_;  // of no rows: only its empty value is asked for
  long& reads_;
};

// The directory's view of that name with rows rows of empty columns, counting their reads.
View emptyView(const std::string& name, RowIndex rows, long& reads) {
  const std::unique_ptr<Field> root = Field::parse(Field::rootText(kDirectory));
  int index = 0;
  while (root->columnAt(index)->bareName() != name) ++index;
  const Field& fields = *root->columnAt(index);
  View view;
  for (int c = 0; c < fields.columnCount(); ++c) {
    const char type = fields.columnAt(c)->typeText()[0];
    view.rowSet()->addHandler(Property(type, fields.columnAt(c)->bareName()),
                              std::make_unique<EmptyColumn>(type, reads));
  }
  view.rowSet()->setRowCount(rows);
  return view;
}

// No author, and the most products a list shows, all empty: each product's id is no author's,
// and each but the first repeats its id and seq. The rules read two rows for the lot.
TEST(ClaimedRows, TheDirectoryRulesReadTwoOfTheRowsThatReadAlike) {
  long reads = 0;
  const View authors = emptyView("authors", 0, reads);
  const View products = emptyView("products", kMaxListRows, reads);
  std::vector<RuleFault> faults;
  checkDirectoryRules(
      authors, products, [](RuleFault::View, int row) { return "row " + std::to_string(row + 1); },
      {}, [&](RuleFault&& f) { faults.push_back(std::move(f)); });
  EXPECT_LE(reads, 64);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(
      std::tuple(faults[0].view, faults[0].row, faults[0].rows, faults[0].kind, faults[0].problem),
      std::tuple(RuleFault::products, 0, kMaxListRows, FaultKind::unknownAuthorId,
                 std::string("id 0 is the id of no author")));
  EXPECT_EQ(
      std::tuple(faults[1].view, faults[1].row, faults[1].rows, faults[1].kind, faults[1].problem),
      std::tuple(RuleFault::products, 1, kMaxListRows - 1, FaultKind::duplicateProduct,
                 std::string("id 0 and seq 0 are also those of the product on row 1")));
}

// The most authors and products a list shows in 223 bytes, all empty but the first author's
// name: check reports each rule the rows after the values break as one fault for all of them,
// in text and in JSON, without a heap that follows the rows.
TEST(ClaimedRows, CheckReportsTheRowsThatReadAlikeAsOneFault) {
  ScratchFolder folder;
  const std::string path = folder / "directory.vek";
  const std::string rows = number(uint32_t(kMaxListRows));
  writeFile(path,
            datafileOf(kDirectory, rows + number(0) + number(4) + std::string("Zed\0", 4) +
                                       std::string(8, '\x80') + rows + std::string(8, '\x80')));
  auto check = [&](std::vector<std::string> args) {
    std::ostringstream out, err;
    test::HeapWatch heap(1'000'000);
    const int status = runTool(std::span<const std::string>(args), out, err);
    EXPECT_EQ(status, int(exitBadData));
    return std::make_pair(out.str(), err.str());
  };
  EXPECT_EQ(check({"check", path}),
            std::make_pair(std::string(),
                           path +
                               ": authors row 2 (author): warning: not in name order: \"\" comes "
                               "after \"Zed\" on authors row 1 (1 row is out of order; the browser "
                               "shows the rows as stored)\n" +
                               path +
                               ": authors rows 2 to 16,777,216 (id): id 0 is also the id of the "
                               "author on authors row 1\n" +
                               path +
                               ": products rows 2 to 16,777,216 (seq): id 0 and seq 0 are also "
                               "those of the product on products row 1\n"
                               "vekdb: check: 2 faults in " +
                               path + "\n"));
  const std::string place = "{\"file\":\"" + path + "\",\"line\":null,\"column\":null,";
  EXPECT_EQ(
      check({"check", path, "--report=json"}),
      std::make_pair(
          place +
              "\"view\":\"authors\",\"row\":2,\"last_row\":16777216,\"property\":\"id\","
              "\"severity\":\"error\",\"kind\":\"duplicate-author-id\",\"message\":\"id 0 is also "
              "the id of the author on authors row 1\"}\n" +
              place +
              "\"view\":\"authors\",\"row\":2,\"property\":\"author\",\"severity\":\"warning\","
              "\"kind\":\"name-order\",\"message\":\"not in name order: \\\"\\\" comes after "
              "\\\"Zed\\\" on authors row 1 (1 row is out of order; the browser shows the rows as "
              "stored)\"}\n" +
              place +
              "\"view\":\"products\",\"row\":2,\"last_row\":16777216,\"property\":\"seq\","
              "\"severity\":\"error\",\"kind\":\"duplicate-id-and-seq\",\"message\":\"id 0 and "
              "seq 0 are also those of the product on products row 1\"}\n",
          "vekdb: check: 2 faults in " + path + "\n"));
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
