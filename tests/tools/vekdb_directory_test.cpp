// The sample directory through the tools the build runs: built into a datafile, packed into
// chunks and unpacked again, the datafile comes back byte for byte; and the build tree holds the
// same datafile and chunks for the browser to embed.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "tool_runner.h"

namespace vek::vekdb {
namespace {

const std::string kSource = std::string(VEK_SOURCE_DIR) + "/resources/directory/";

std::string structureText() {
  std::string text = readFile(kSource + "structure.txt");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The number after "chunks: " in pack --stats output.
int chunkCount(const std::string& stats) {
  int n = -1;
  const size_t at = stats.find("chunks: ");
  if (at != std::string::npos)
    std::from_chars(stats.data() + at + 8, stats.data() + stats.size(), n);
  return n;
}

TEST(EmbeddedDirectory, BuildPackAndUnpackGiveTheDatafileBack) {
  ScratchFolder dir;
  ToolRun run =
      runVekdb({"build", dir / "directory.vek", "--structure", structureText(),
                "authors=" + kSource + "authors.tsv", "products=" + kSource + "products.tsv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string datafile = readFile(dir / "directory.vek");

  run = runVekdb({"pack", dir / "directory.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Like the directory the browser first shipped with, the sample takes over a hundred chunks.
  EXPECT_GT(chunkCount(run.out), 100) << run.out;
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(dir / "back.vek") == datafile) << "the unpacked datafile differs";

  // The build made the same datafile and left its chunks where the browser's resources take them.
  const std::filesystem::path build(VEK_BINARY_DIR);
  EXPECT_TRUE(readFile(build / "directory.vek") == datafile) << "the build's datafile differs";
  run = runVekdb({"unpack", (build / "rcdata").string(), dir / "embedded.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(dir / "embedded.vek") == datafile) << "the build's chunks differ";

  EXPECT_EQ(runVekdb({"verify", dir / "directory.vek"}).out, "ok\n");
}

TEST(EmbeddedDirectory, EveryProductNamesAnAuthor) {
  Storage storage((std::filesystem::path(VEK_BINARY_DIR) / "directory.vek").string(), false);
  ASSERT_EQ(storage.loadError(), "");
  EXPECT_EQ(storage.description(), structureText());
  const View authors = storage.viewRef("authors").asView();
  const View products = storage.viewRef("products").asView();
  ASSERT_GT(authors.rowCount(), 1000);
  ASSERT_GT(products.rowCount(), 1000);
  IntProperty id("id");
  std::set<int32_t> ids;
  for (int16_t r = 0; r < authors.rowCount(); ++r) ids.insert(authors[r][id].asInt());
  EXPECT_EQ(ids.size(), size_t(authors.rowCount())) << "two authors share an id";
  for (int16_t r = 0; r < products.rowCount(); ++r) {
    EXPECT_EQ(ids.count(products[r][id].asInt()), 1u) << "product row " << r;
  }
}

}  // namespace
}  // namespace vek::vekdb
