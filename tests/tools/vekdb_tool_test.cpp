// vekdb as a black box: the executable run with arguments, judged by its output, its messages
// and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <functional>

#include <filesystem>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace vek::vekdb {
namespace {

// The count given to compare is clipped at the end of text, so a text shorter than prefix compares
// unequal instead of throwing. An empty prefix matches.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Bytes that compress in places and not in others, over several chunks.
std::string sampleBytes(size_t size) {
  std::string bytes;
  // The seed is fixed and the unsigned arithmetic wraps at 32 bits, so a given size yields the
  // same bytes on every run and a failure can be repeated.
  uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245 + 12345;
    // The choice and the byte below come from the upper bits, because the low bits of a generator
    // that wraps at a power of two repeat after a short period. About one step in three adds the
    // 15-byte text, the others a single byte.
    if ((state >> 16) % 3 == 0) {
      bytes += "repeated text, ";
    } else {
      bytes += static_cast<char>(state >> 24);
    }
  }
  // The last append can run up to 14 bytes past the end, so the excess is cut to give exactly the
  // size asked for.
  bytes.resize(size);
  return bytes;
}

// A real datafile of one text column, about rows * 15 bytes long, built by the tool itself.
std::string buildDatafile(const ScratchFolder& dir, const std::string& name, int rows) {
  // The first line names the column, the rest are the rows. The multiplication spreads the
  // numbers: row 1 is 7919, and row 13 is 102947 % 100003 = 2944. No two rows are equal below
  // 100003 rows, and the product fits an int for i up to 271181.
  std::string tsv = "s\n";
  for (int i = 0; i < rows; ++i) tsv += "row " + std::to_string(i * 7919 % 100003) + " of many\n";
  writeFile(dir / (name + ".tsv"), tsv);
  const ToolRun run =
      runVekdb({"build", dir / name, "--structure", "t[s:S]", "t=" + (dir / (name + ".tsv"))});
  // ASSERT_EQ returns without a value and so can't be used in a function that returns a string.
  // After a failed build the code goes on, and callers that depend on the size or the chunk count
  // assert it themselves.
  EXPECT_EQ(run.status, 0) << run.err;
  // The source text must go, because several tests compare the whole list of names in the folder
  // and expect just the datafile there.
  std::filesystem::remove(dir / (name + ".tsv"));
  return readFile(dir / name);
}

// Each name is looked for in the general help and is also asked for its own help page, so a
// command added to the tool is covered once it is listed here.
const char* const kCommands[] = {"describe", "dump",  "convert", "getas", "verify",
                                 "check",    "build", "pack",    "unpack"};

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
    // The third form has too few real arguments for some commands and an unknown option after -h.
    // It must still print the help with status 0, so a request for help wins over the usage errors
    // that BadUsageExitsWith2AndSaysWhy expects.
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

TEST(VekdbTool, VersionIsTheProjects) {
  const ToolRun run = runVekdb({"--version"});
  EXPECT_EQ(run.status, 0);
  // VEK_VERSION is joined to its neighbours by the compiler, so the macro has to expand to a
  // string literal.
  EXPECT_EQ(run.out, "vekdb " VEK_VERSION "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(contains(runVekdb({"--help"}).out, "'vekdb --version' prints the version"));
}

TEST(VekdbTool, BadUsageExitsWith2AndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    // Just the start of the message is compared, which leaves the tool free to add a hint after
    // it. The first case has no arguments at all: the usage text then goes to standard error with
    // status 2, whereas a request for help sends it to standard output with status 0.
    const char* message;
  } cases[] = {
      {{}, "Usage: vekdb COMMAND"},
      {{"frobnicate"}, "vekdb: no command 'frobnicate'"},
      {{"--version", "x"}, "vekdb: no command '--version'"},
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
  const std::string datafile = buildDatafile(dir, "data.vek", 1400);
  // These bounds fix the chunk count expected below. At 10000 datafile bytes a chunk, a size
  // between 20000 and 30000 needs three chunks, 100.bin to 102.bin. If the file format changes its
  // size, the test stops here and not at a puzzling count.
  ASSERT_GT(datafile.size(), 20000u);
  ASSERT_LT(datafile.size(), 30000u);

  ToolRun run = runVekdb({"pack", dir / "data.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(startsWith(run.out, "chunks: 3 (100.bin to 102.bin)\nstored: ")) << run.out;
  EXPECT_TRUE(contains(run.out, " of " + std::to_string(datafile.size()) + " datafile bytes ("))
      << run.out;

  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(readFile(dir / "back.vek"), datafile);

  // A shorter datafile packed into the same folder leaves no stale chunk behind, and other
  // files there alone.
  writeFile(dir / "chunks/notes.txt", "mine");
  // Half the rows give between 10000 and 20000 bytes, hence two chunks, 100.bin and 101.bin. The
  // 102.bin of the first pack is then stale and has to disappear, or a later unpack would find a
  // chunk too many.
  const std::string shorter = buildDatafile(dir, "short.vek", 700);
  ASSERT_GT(shorter.size(), 10000u);
  ASSERT_LT(shorter.size(), 20000u);
  run = runVekdb({"pack", dir / "short.vek", dir / "chunks"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");  // no --stats, no output
  EXPECT_FALSE(std::filesystem::exists(dir / "chunks/102.bin"));
  EXPECT_TRUE(std::filesystem::exists(dir / "chunks/notes.txt"));
  // unpack replaces the older output.
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile(dir / "back.vek"), shorter);
  // The whole list is compared, so a temporary file left beside the outputs would fail the test
  // too.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"back.vek", "chunks", "data.vek", "short.vek"}));
}

TEST(VekdbTool, AnEmptyDatafileIsNoChunks) {
  ScratchFolder dir;
  writeFile(dir / "empty.vek", "");
  ToolRun run = runVekdb({"pack", dir / "empty.vek", dir / "chunks", "--stats"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "chunks: 0\nstored: 0\npayload: 0 of 0 datafile bytes\n");
  // The manifest is written even when there are no chunks. It then holds the datafile's line, with
  // its size 0, and no line for a chunk.
  EXPECT_EQ(readFile(dir / "chunks/chunks.sha256"),
            "datafile 0 e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\n");
  // No chunks hold no datafile, not an empty one.
  run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
  // Status 1 means that the input was read and refused. Bad usage and files that can't be opened
  // or created give 2.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vekdb: " + (dir / "chunks/100.bin") + ": missing: the folder holds no chunks\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "back.vek"));
}

// The chunks run up to 65535.bin: a larger datafile is refused by its size before it is read (a
// sparse file stands for it), with the size a datafile may have, and nothing is written.
TEST(VekdbTool, PackRefusesADatafileTheChunksCannotCarry) {
  ScratchFolder dir;
  writeFile(dir / "huge.vek", "");
  // One byte over the limit. The numbers 100 to 65535 make 65436 chunks, and 65436 * 10000 =
  // 654360000 bytes. Resizing extends the file without writing its contents, so the test stays
  // quick where the file system supports sparse files.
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
  // The folder stays empty, so as an input of unpack it holds no chunks. The cases that unpack it
  // still expect a complaint about the output path with status 2, which means the output is
  // checked before the missing chunks are reported.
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
  // None of the failed runs may leave anything behind: no chunks folder, no output and no
  // temporary file.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"data.vek", "folder"}));
}

TEST(VekdbTool, UnpackRefusesDamagedOrMissingChunks) {
  ScratchFolder dir;
  // 35000 bytes make four chunks, 100.bin to 103.bin, so 101.bin has chunks on both sides. The
  // bytes are no real datafile, and pack accepts them all the same: it is unpack that checks
  // whether the chunks hold one.
  writeFile(dir / "data.vek", sampleBytes(35000));
  ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
  writeFile(dir / "old.vek", "old contents");

  // A chunk whose header claims more bytes than it holds.
  const std::string chunk = readFile(dir / "chunks/101.bin");
  // The manifest still lies in the folder and would not match either. The message expected is the
  // one about the chunk's own form, so that check has to report first.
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

TEST(VekdbTool, UnpackRefusesChunksThatEndBeforeTheDatafileDoes) {
  ScratchFolder dir;
  buildDatafile(dir, "data.vek", 2000);
  ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
  // The chunk removed below must be the last one. Removing it leaves no gap in the numbers, so the
  // search for a later chunk finds nothing and the count in the manifest is what gives the loss
  // away.
  ASSERT_TRUE(std::filesystem::exists(dir / "chunks/103.bin"));
  ASSERT_FALSE(std::filesystem::exists(dir / "chunks/104.bin"));
  writeFile(dir / "old.vek", "old contents");
  std::filesystem::remove(dir / "chunks/103.bin");
  ToolRun run = runVekdb({"unpack", dir / "chunks", dir / "old.vek"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vekdb: " + (dir / "chunks/103.bin") +
                         ": missing, but \"chunks.sha256\" lists 4 chunks\n");
  // Without the manifest, only the load finds the datafile cut short.
  std::filesystem::remove(dir / "chunks/chunks.sha256");
  run = runVekdb({"unpack", dir / "chunks", dir / "old.vek"});
  EXPECT_EQ(run.status, 1);
  // Only the start is fixed, as the reason that follows comes from loading the cut datafile.
  EXPECT_TRUE(startsWith(
      run.err, "vekdb: " + (dir / "chunks") + ": the chunks do not hold a whole datafile"))
      << run.err;
  EXPECT_EQ(readFile(dir / "old.vek"), "old contents");
}

// A chunk changed anywhere, bytes after a chunk's own, a chunk after the last: the manifest names
// the chunk. Without it, chunks after the datafile's end are still refused, and unpack warns that
// nothing shows the others undamaged.
TEST(VekdbTool, UnpackChecksTheChunksAgainstTheManifest) {
  ScratchFolder dir;
  const std::string datafile = buildDatafile(dir, "data.vek", 2000);
  ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
  const std::string chunk = readFile(dir / "chunks/102.bin");
  const std::string chunkPath = dir / "chunks/102.bin";
  struct Case {
    const char* what;
    // Runs after a fresh pack and after the manifest has been removed, if the round goes without
    // it, so it acts on otherwise undamaged chunks.
    std::function<void()> damage;
    std::string message;  // with the manifest; empty: unpacks
    std::string without;  // without it; empty: unpacks, with the warning
  };
  std::vector<Case> cases;
  // Offsets near the front, a third in, in the middle and on the last byte, so that a checksum
  // covering just part of the chunk would be noticed.
  for (size_t at : {size_t(2), chunk.size() / 3, chunk.size() / 2, chunk.size() - 1}) {
    std::string changed = chunk;
    // Flipping one bit guarantees that the byte differs while the length stays the same, so a
    // check of the size alone can't find it.
    changed[at] = char(changed[at] ^ 0x10);
    // The lambda copies what it uses because changed is gone after this turn of the loop, long
    // before the lambda runs. The later cases capture by reference, which holds since dir, chunk
    // and chunkPath outlive the list.
    cases.push_back({"a byte changed", [=] { writeFile(chunkPath, changed); },
                     chunkPath + ": does not match \"chunks.sha256\": it is damaged\n", "?"});
  }
  cases.push_back(
      {"junk after the chunk", [&] { writeFile(chunkPath, chunk + "junk"); },
       chunkPath + ": holds 4 bytes after the chunk's " + std::to_string(chunk.size()) + " bytes\n",
       ""});
  // The copy gets the number right after 103.bin, so there is no gap to complain about, and its
  // contents are a valid chunk. What is wrong with it is its position alone.
  cases.push_back(
      {"a chunk after the last",
       [&] { writeFile(dir / "chunks/104.bin", readFile(dir / "chunks/101.bin")); },
       dir / "chunks/104.bin" + ": lies past the last chunk \"chunks.sha256\" lists "
                                "(4 chunks)\n",
       dir / "chunks/104.bin" + ": lies past the end of the datafile the chunks before it hold\n"});
  const std::string warning = "vekdb: warning: " + (dir / "chunks") +
                              " has no chunks.sha256: nothing shows that the chunks are "
                              "undamaged (pack writes one)\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool withManifest : {true, false}) {
      // Packing again repairs the damage of the round before and brings back the manifest, so the
      // rounds don't depend on their order.
      ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
      std::filesystem::remove(dir / "chunks/104.bin");
      if (!withManifest) std::filesystem::remove(dir / "chunks/chunks.sha256");
      c.damage();
      // An output left by an earlier successful round would make the check that nothing was
      // written fail. Removing a file that doesn't exist is no error here.
      std::filesystem::remove(dir / "back.vek");
      const ToolRun run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
      const std::string& expected = withManifest ? c.message : c.without;
      if (expected == "?") continue;  // a changed byte may or may not show without the manifest
      if (expected.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, warning);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files, which are more
        // than 30000 bytes each.
        EXPECT_TRUE(readFile(dir / "back.vek") == datafile);
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "vekdb: " + expected);
        EXPECT_FALSE(std::filesystem::exists(dir / "back.vek"));
      }
    }
  }
}

// What stands under a chunk's name but is no file is named.
TEST(VekdbTool, UnpackNamesWhatAnEntryIs) {
  ScratchFolder dir;
  buildDatafile(dir, "data.vek", 2000);
  const std::string entry = dir / "chunks/101.bin";
  struct Case {
    std::function<void()> make;
    std::string is;
  } cases[] = {
      {[&] { std::filesystem::create_directory(entry); }, "a folder"},
      {[&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }, "a FIFO"},
      {[&] { std::filesystem::create_symlink("101.bin", entry); },
       "a symbolic link that leads nowhere"},
  };
  // The FIFO has no writer, and a plain open for reading would block on it, so unpack has to learn
  // the kind of the entry before it waits on an open. The link names itself: its target is
  // resolved from the chunks folder, which leads back to the link.
  for (const Case& c : cases) {
    ASSERT_EQ(runVekdb({"pack", dir / "data.vek", dir / "chunks"}).status, 0);
    // pack has just written a real 101.bin, and its name must be free before something else can be
    // created under it.
    std::filesystem::remove(entry);
    c.make();
    const ToolRun run = runVekdb({"unpack", dir / "chunks", dir / "back.vek"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vekdb: " + entry + ": is " + c.is + ", not a chunk file\n");
    // Clears the name so that the next pack can write its chunk there. The folder is empty, and
    // for a link it is the link itself that goes, so one call serves all three kinds.
    std::filesystem::remove(entry);
  }
}

// The file a command replaces keeps what the user set on it: its permissions, and a symbolic
// link in its place; of its hard links, the command warns.
TEST(VekdbTool, ReplacedFilesKeepTheirModeAndLinks) {
  ScratchFolder dir;
  const std::string datafile = buildDatafile(dir, "data.vek", 10);
  for (const std::filesystem::perms mode :
       {std::filesystem::perms(0600), std::filesystem::perms(0444), std::filesystem::perms(0640)}) {
    writeFile(dir / "out.vek", "old contents");
    std::filesystem::permissions(dir / "out.vek", mode);
    const ToolRun run =
        runVekdb({"convert", dir / "data.vek", dir / "out.vek", "--layout", "sequential"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "out.vek"), datafile);
    EXPECT_EQ(std::filesystem::status(dir / "out.vek").permissions(), mode);
    // The next round writes old contents under this name again, which would fail for an ordinary
    // user on the file left with mode 0444. The tool does replace such a file, as the new one
    // takes its place instead of being written into it.
    std::filesystem::remove(dir / "out.vek");
  }

  std::filesystem::create_directory(dir / "real");
  std::filesystem::copy_file(dir / "data.vek", dir / "real/data.vek");
  // A relative target is resolved from the folder that holds the link, so it is given without the
  // scratch folder's path.
  std::filesystem::create_symlink("real/data.vek", dir / "link.vek");
  ToolRun run = runVekdb({"convert", dir / "link.vek", dir / "link.vek", "--layout", "random"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.vek"));
  // The bytes are read through real/data.vek and not through the link, so the check concerns the
  // file the link leads to. The zeros are built by count because a literal would end at its first
  // zero byte.
  EXPECT_NE(readFile(dir / "real/data.vek").substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"data.vek", "link.vek", "real"}));

  // A dangling link names the file to create.
  std::filesystem::create_symlink("real/new.vek", dir / "new.vek");
  run = runVekdb({"convert", dir / "data.vek", dir / "new.vek", "--layout", "sequential"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "new.vek"));
  EXPECT_EQ(readFile(dir / "real/new.vek"), datafile);

  // Other names of a file replaced (hard links) keep its old contents; the command says so.
  writeFile(dir / "linked.vek", "old contents");
  // With these two the file has three names. The one being replaced is not counted, so the warning
  // speaks of 2.
  std::filesystem::create_hard_link(dir / "linked.vek", dir / "other.vek");
  std::filesystem::create_hard_link(dir / "linked.vek", dir / "third.vek");
  run = runVekdb({"convert", dir / "data.vek", dir / "linked.vek", "--layout", "sequential"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vekdb: warning: " + (dir / "linked.vek") +
                         " had 2 other names (hard links), which keep its old contents\n");
  EXPECT_EQ(readFile(dir / "linked.vek"), datafile);
  EXPECT_EQ(readFile(dir / "other.vek"), "old contents");
  // Replaced again, it has none.
  run = runVekdb({"convert", dir / "linked.vek", dir / "linked.vek", "--layout", "random"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

// A temporary file left by a killed command goes with the next write of the same output; one a
// running command still holds stays.
TEST(VekdbTool, StaleTemporaryFilesAreRemoved) {
  ScratchFolder dir;
  buildDatafile(dir, "data.vek", 10);
  writeFile(dir / ".out.vek.vekdb-tmp-aB3xYz", "left by a killed run");
  writeFile(dir / ".out.vek.vekdb-tmp-Held12", "still being written");
  writeFile(dir / ".other.vek.vekdb-tmp-aB3xYz", "another output's");
  // A write lock needs a descriptor open for writing, hence O_RDWR although nothing is written.
  const int held = ::open((dir / ".out.vek.vekdb-tmp-Held12").c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  // The zeroed fields matter: a start and a length of 0 cover the whole file however long it
  // grows, and F_OFD_SETLK requires l_pid to be 0.
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // The lock belongs to this open file and lasts until it is closed, so the close must come after
  // the run. It stands in for a second vekdb still at work on the same output.
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
  const ToolRun run =
      runVekdb({"convert", dir / "data.vek", dir / "out.vek", "--layout", "sequential"});
  ::close(held);
  ASSERT_EQ(run.status, 0) << run.err;
  // Of the three temporary files just the unlocked one for out.vek is gone. The one for other.vek
  // stays although nothing holds it, since a command cleans up for its own output alone.
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{".other.vek.vekdb-tmp-aB3xYz", ".out.vek.vekdb-tmp-Held12",
                                      "data.vek", "out.vek"}));
}

}  // namespace
}  // namespace vek::vekdb
