// Rows that a datafile claims without holding anything for them. A table without columns costs
// its row count and nothing more, so a small file can claim a great many rows: here a view t of
// 32767 rows whose subview v is a table without columns claiming 32767 rows in every row (about
// 10^9 rows in 98 KB), and the same claiming the most rows a table holds (about 7 * 10^13). Every
// command that walks a whole datafile finishes with work and memory in proportion to the bytes
// present, counted rather than timed: the walk over the values takes a few steps per cell, the
// heap grows by a bounded number of bytes per byte of the file, and dump streams what it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/core/row_index.h"
#include "engine/core/view.h"
#include "engine/io/memory_file.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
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
// hold a few hundred bytes each, fit; a walk over the rows, or a dump kept whole, would not.
constexpr size_t kHeapPerByte = 250;
// What dump may write before its output fails.
constexpr size_t kDumpTaken = 2 << 20;

// The sequential datafile of t[v[]] with claims rows in every nested table.
std::string claimingFile(RowIndex claims) {
  Storage storage;
  storage.core().root().setRootStructure("t[v[]]");
  View t = storage.viewRef("t").asView();
  t.setSize(kCells);
  ViewProperty v("v");
  for (RowIndex r = 0; r < kCells; ++r) t[r][v].asView().setSize(claims);
  MemoryFile out;
  storage.commitToStream(out);
  return std::string(out.bytes().begin(), out.bytes().end());
}

// Counts the walk's steps.
struct StepCounter : ValueVisitor {
  void beginView(const View&) override { ++steps; }
  void rowsWithoutColumns(RowIndex) override { ++steps; }
  void beginRow(RowIndex) override { ++steps; }
  void cell(const ValueRef&, int16_t, char) override { ++steps; }
  void endRow() override { ++steps; }
  void endView() override { ++steps; }
  long steps = 0;
};

// Takes limit bytes, then fails, as a full disk or a closed pipe does.
class LimitedOutput : public std::streambuf {
 public:
  explicit LimitedOutput(size_t limit) : limit_(limit) { taken_.reserve(limit); }
  const std::string& taken() const { return taken_; }

 protected:
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    const size_t n = std::min(size_t(count), limit_ - taken_.size());
    taken_.append(data, n);
    return std::streamsize(n);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) || taken_.size() == limit_) {
      return traits_type::eof();
    }
    taken_ += traits_type::to_char_type(c);
    return c;
  }

 private:
  size_t limit_;
  std::string taken_;
};

// The first bytes of the dump of the file with claims rows in every nested table.
std::string dumpStart(RowIndex claims, size_t size) {
  std::string out = R"({"description":"t[v[]]","views":{"t":[)";
  for (RowIndex r = 0; r < kCells && out.size() < size; ++r) {
    out += r > 0 ? R"(,{"v":[{})" : R"({"v":[{})";
    for (RowIndex i = 1; i < claims && out.size() < size; ++i) out += ",{}";
    out += "]}";
  }
  out.resize(std::min(out.size(), size));
  return out;
}

TEST(RowsWithoutColumns, CostTheBytesThatClaimThemInEveryWalk) {
  for (const RowIndex claims : {RowIndex{32767}, kMaxRowCount}) {
    SCOPED_TRACE(std::to_string(claims) + " rows in every nested table");
    ScratchFolder folder;
    const std::string sequential = folder / "claims.vek";
    const std::string random = folder / "claims-random.vek";
    writeFile(sequential, claimingFile(claims));
    const size_t allowance = kHeapPerByte * readFile(sequential).size();
    LimitedOutput limited(kDumpTaken);
    std::ostream out(&limited);
    std::ostringstream ignored;
    // Each in process, as the tool runs it, under the allowance.
    auto run = [&](const std::vector<std::string>& args, std::ostream& to) {
      SCOPED_TRACE(args[0] + " " + args[1]);
      std::ostringstream err;
      test::HeapWatch heap(allowance);
      const int status = runTool(std::span<const std::string>(args), to, err);
      EXPECT_LE(heap.peak(), allowance);
      return std::make_pair(status, err.str());
    };

    const std::vector<std::vector<std::string>> commands = {
        {"verify", sequential},
        {"convert", sequential, random, "--layout", "random"},
        {"verify", random},
        {"convert", random, folder / "again.vek", "--layout", "sequential"},
        {"getas", random, "t[v[],x:I]"},
        {"verify", random},
    };
    for (const std::vector<std::string>& command : commands) {
      EXPECT_EQ(run(command, ignored), std::make_pair(0, std::string()));
    }
    EXPECT_EQ(readFile(folder / "again.vek"), readFile(sequential));

    // The walk that verify and dump share: a few steps per cell, whatever the rows claimed.
    const auto storage = openDatafile(random);
    StepCounter counter;
    walkValues(storage->viewAt(0), counter);
    EXPECT_LE(counter.steps, 8 * long{kCells});

    // dump writes as it goes: a stream that stops taking bytes stops it.
    EXPECT_EQ(
        run({"dump", sequential}, out),
        std::make_pair(int(exitBadUsage), std::string("vekdb: cannot write to standard output\n")));
    EXPECT_TRUE(limited.taken() == dumpStart(claims, kDumpTaken));
  }
}

}  // namespace
}  // namespace vek::vekdb
