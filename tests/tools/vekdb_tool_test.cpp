// vekdb as a black box: the executable run with arguments, judged by its output, its messages
// and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace vek::vekdb {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Bytes that compress in places and not in others, over several chunks.
std::string sampleBytes(size_t size) {
  std::string bytes;
  uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245 + 12345;
    if ((state >> 16) % 3 == 0) {
      bytes += "repeated text, ";
    } else {
      bytes += static_cast<char>(state >> 24);
    }
  }
  bytes.resize(size);
  return bytes;
}

const char* const kCommands[] = {"describe", "dump",  "convert", "getas",
                                 "verify",   "build", "pack",    "unpack"};

TEST(VekdbTool, HelpGoesToStandardOutput) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
    const ToolRun run = runVekdb(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_TRUE(startsWith(run.out, "Usage: vekdb COMMAND")) << run.out;
    for (const char* command : kCommands) EXPECT_TRUE(contains(run.out, command)) << command;
    EXPECT_EQ(run.err, "");
  }
  for (const char* command : kCommands) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {command, "--help"}, {"help", command}, {command, "a", "-h", "--bogus"}}) {
      const ToolRun run = runVekdb(args);
      EXPECT_EQ(run.status, 0) << command;
      EXPECT_TRUE(startsWith(run.out, "Usage: vekdb " + std::string(command))) << run.out;
      EXPECT_TRUE(contains(run.out, "Exit status: 0")) << command;
      EXPECT_EQ(run.err, "") << command;
    }
  }
}

TEST(VekdbTool, BadUsageExitsWith2AndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "Usage: vekdb COMMAND"},
      {{"frobnicate"}, "vekdb: no command 'frobnicate'"},
      {{"help", "frobnicate"}, "vekdb: help: no command 'frobnicate'"},
      {{"help", "pack", "unpack"}, "vekdb: help: unexpected argument 'unpack'"},
      {{"pack", "a"}, "vekdb: pack: missing arguments"},
      {{"pack", "a", "b", "c"}, "vekdb: pack: unexpected argument 'c'"},
      {{"pack", "a", "b", "--fast"}, "vekdb: pack: unknown option '--fast'"},
      {{"pack", "a", "b", "-x"}, "vekdb: pack: unknown option '-x'"},
      {{"pack", "a", "b", "--stats", "--stats"}, "vekdb: pack: option '--stats' given twice"},
      {{"pack", "a", "b", "--stats=yes"}, "vekdb: pack: option '--stats' takes no value"},
      {{"convert", "a", "b", "--layout"}, "vekdb: convert: option '--layout' needs a LAYOUT"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runVekdb(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_TRUE(startsWith(run.err, c.message)) << run.err;
  }
}

TEST(VekdbTool, PackAndUnpackGiveBackTheDatafile) {
  ScratchFolder dir;
  const std::string datafile = sampleBytes(25000);
  writeFile(dir / "data.vek", datafile);

  ToolRun run = runVekdb({"pack", dir / "data.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(startsWith(run.out, "chunks: 3 (100.bin to 102.bin)\nstored: ")) << run.out;
  EXPECT_TRUE(contains(run.out, " of 25000 datafile bytes (")) << run.out;

  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(readFile(dir / "back.vek"), datafile);

  // A shorter datafile packed into the same folder leaves no stale chunk behind, and other
  // files there alone.
  writeFile(dir / "chunks/notes.txt", "mine");
  writeFile(dir / "short.vek", datafile.substr(0, 12000));
  run = runVekdb({"pack", dir / "short.vek", dir / "chunks"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");  // no --stats, no output
  EXPECT_FALSE(std::filesystem::exists(dir / "chunks/102.bin"));
  EXPECT_TRUE(std::filesystem::exists(dir / "chunks/notes.txt"));
  // unpack replaces the older output.
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "back.vek"), datafile.substr(0, 12000));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"back.vek", "chunks", "data.vek", "short.vek"}));
}

TEST(VekdbTool, AnEmptyDatafileIsNoChunks) {
  ScratchFolder dir;
  writeFile(dir / "empty.vek", "");
  ToolRun run = runVekdb({"pack", dir / "empty.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "chunks: 0\nstored: 0\npayload: 0 of 0 datafile bytes\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "chunks"));
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "back.vek"), "");
}

// The chunks run up to 65535.bin: a larger datafile is refused by its size before it is read (a
// sparse file stands for it), with the size a datafile may have, and nothing is written.
TEST(VekdbTool, PackRefusesADatafileTheChunksCannotCarry) {
  ScratchFolder dir;
  writeFile(dir / "huge.vek", "");
  std::filesystem::resize_file(dir / "huge.vek", 654360001);
  const ToolRun run = runVekdb({"pack", dir / "huge.vek", dir / "chunks"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vekdb: " + (dir / "huge.vek") +
                         ": the datafile is 654360001 bytes; the embedded chunks 100 to 65535 "
                         "carry at most 654360000 bytes (10000 a chunk)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "chunks"));
}

TEST(VekdbTool, UnreadableFilesExitWith2NamingThem) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "folder");
  writeFile(dir / "data.vek", "abc");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"pack", dir / "missing.vek", dir / "chunks"},
       "vekdb: " + (dir / "missing.vek") + ": cannot open: No such file or directory"},
      {{"pack", dir / "folder", dir / "chunks"},
       "vekdb: " + (dir / "folder") + ": is a folder, not a file"},
      {{"pack", dir / "data.vek", dir / "data.vek/chunks"}, "vekdb: " + (dir / "data.vek")},
      {{"unpack", dir / "nowhere", dir / "out.vek"},
       "vekdb: " + (dir / "nowhere") + ": no such folder"},
      {{"unpack", dir / "data.vek", dir / "out.vek"},
       "vekdb: " + (dir / "data.vek") + ": is not a folder"},
      {{"unpack", dir / "folder", dir / "nowhere/out.vek"},
       "vekdb: " + (dir / "nowhere/out.vek") + ": cannot create"},
      {{"unpack", dir / "folder", dir / "folder"},
       "vekdb: " + (dir / "folder") + ": is a folder, not a file"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runVekdb(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(startsWith(run.err, c.message)) << run.err;
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"data.vek", "folder"}));
}

TEST(VekdbTool, UnpackRefusesDamagedOrMissingChunks) {
  ScratchFolder dir;
  writeFile(dir / "data.vek", sampleBytes(35000));
  ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
  writeFile(dir / "old.vek", "old contents");

  // A chunk whose header claims more bytes than it holds.
  const std::string chunk = readFile(dir / "chunks/101.bin");
  writeFile(dir / "chunks/101.bin", chunk.substr(0, chunk.size() / 2));
  ToolRun run = runVekdb({"unpack", dir / "chunks", dir / "old.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vekdb: " + (dir / "chunks/101.bin") + ": damaged chunk\n");

  // A gap in the numbers before further chunks.
  std::filesystem::remove(dir / "chunks/101.bin");
  run = runVekdb({"unpack", dir / "chunks", dir / "old.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vekdb: " + (dir / "chunks/101.bin") + ": missing, but 102.bin follows it\n");

  // Neither run touched the output.
  EXPECT_EQ(readFile(dir / "old.vek"), "old contents");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"chunks", "data.vek", "old.vek"}));
}

}  // namespace
}  // namespace vek::vekdb
