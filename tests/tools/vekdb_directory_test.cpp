// The directories through the tools the build runs: the sample, built into a datafile, packed
// into chunks and unpacked again, comes back byte for byte; and the build tree holds the datafile
// and chunks of the directory it was configured with (VEK_DIRECTORY), for the browser to embed.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/view.h"
#include "engine/store/store.h"
#include "tool_runner.h"

namespace vek::vekdb {
namespace {

const std::filesystem::path kSample = std::filesystem::path(VEK_SOURCE_DIR) / "resources/directory";
const std::filesystem::path kBuild(VEK_BINARY_DIR);

std::string structureText(const std::filesystem::path& directory) {
  std::string text = readFile(directory / "structure.txt");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// `vekdb build` of a directory's folder as the build runs it: each TSV file fills the view of its
// name, with the folder's settings when it has them.
ToolRun buildDirectory(const std::filesystem::path& directory, const std::string& out) {
  std::vector<std::string> args{"build", out, "--structure", structureText(directory)};
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".tsv") {
      args.push_back(entry.path().stem().string() + "=" + entry.path().string());
    }
  }
  if (std::filesystem::exists(directory / "settings.txt")) {
    args.push_back("--settings=" + (directory / "settings.txt").string());
  }
  return runVekdb(args);
}

// The number after "chunks: " in pack --stats output.
int chunkCount(const std::string& stats) {
  int n = -1;
  const size_t at = stats.find("chunks: ");
  if (at != std::string::npos)
    std::from_chars(stats.data() + at + 8, stats.data() + stats.size(), n);
  return n;
}

TEST(EmbeddedDirectory, TheSampleBuildsPacksAndUnpacksByteForByte) {
  ScratchFolder dir;
  ToolRun run = buildDirectory(kSample, dir / "directory.vek");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no warning either: the sample is in name order
  const std::string datafile = readFile(dir / "directory.vek");

  run = runVekdb({"pack", dir / "directory.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Like the directory the browser first shipped with, the sample takes over a hundred chunks.
  EXPECT_GT(chunkCount(run.out), 100) << run.out;
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(dir / "back.vek") == datafile) << "the unpacked datafile differs";

  EXPECT_EQ(runVekdb({"verify", dir / "directory.vek"}).out, "ok\n");
  EXPECT_EQ(runVekdb({"check", dir / "directory.vek"}).out, "ok\n");
}

TEST(EmbeddedDirectory, TheBuildEmbedsTheDirectoryItWasConfiguredWith) {
  ScratchFolder dir;
  ToolRun run = buildDirectory(VEK_DIRECTORY, dir / "directory.vek");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string datafile = readFile(dir / "directory.vek");
  EXPECT_TRUE(readFile(kBuild / "directory.vek") == datafile) << "the build's datafile differs";
  run = runVekdb({"unpack", (kBuild / "rcdata").string(), dir / "embedded.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile(dir / "embedded.vek") == datafile) << "the build's chunks differ";
  run = runVekdb({"check", (kBuild / "directory.vek").string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(EmbeddedDirectory, EveryProductNamesAnAuthor) {
  Storage storage((kBuild / "directory.vek").string(), false);
  ASSERT_EQ(storage.loadError(), "");
  EXPECT_EQ(storage.description(), structureText(VEK_DIRECTORY));
  const View authors = storage.viewRef("authors").asView();
  const View products = storage.viewRef("products").asView();
  IntProperty id("id");
  std::set<int32_t> ids;
  for (int r = 0; r < authors.rowCount(); ++r) ids.insert(authors[r][id].asInt());
  EXPECT_EQ(ids.size(), size_t(authors.rowCount())) << "two authors share an id";
  for (int r = 0; r < products.rowCount(); ++r) {
    EXPECT_EQ(ids.count(products[r][id].asInt()), 1u) << "product row " << r;
  }
}

}  // namespace
}  // namespace vek::vekdb
