// The directories of the scale scenarios: written by tools/gen_directory.py at a number of products
// (with a tenth as many authors), in Windows-1252 and (with --charset utf-8, names in many scripts
// among them) in UTF-8, built into a datafile and packed into chunks by vekdb, once, under the
// build tree (bench-scale/<name>/, kept for later runs), and loaded on first use: the chunks in
// memory as the browser embeds them, the directory loaded from them, and the same rows in SQLite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/directory.h"
#include "bench/fts_peer.h"
#include "bench/sqlite_db.h"
#include "common/charset.h"
#include "engine/core/view.h"
#include "engine/io/resource_provider.h"

namespace vek::bench {

// One directory of the scale scenarios: its number of products and its texts' character set.
struct Scale {
  RowIndex products = 0;
  Charset charset = Charset::windows1252;
  friend auto operator<=>(const Scale&, const Scale&) = default;
};

// The numbers of products measured in this run: 10,000 and 100,000, and those --scale names.
const std::vector<RowIndex>& scaleSizes();
// The directories measured: each size in Windows-1252, then each in UTF-8.
std::vector<Scale> scales();
// Takes --scale=N[,N...] out of the arguments; false (with a message) for one that is not a size.
bool takeScaleArguments(int& argc, char** argv);
// "10k", "1M": the size in the names of the scenarios.
std::string sizeName(RowIndex products);
// "10,000": the size in the table.
std::string sizeLabel(RowIndex products);
// "10k" and "10k-utf8"; "10,000" and "10,000 UTF-8".
std::string scaleName(const Scale& scale);
std::string scaleLabel(const Scale& scale);
// "--scale-child=10000" or "--scale-child=10000,utf-8", and back (false for another argument).
std::string childArgument(const Scale& scale);
bool fromChildArgument(std::string_view arg, Scale& scale);

// Writes the directory's files when they are missing (the generator runs for minutes at a million
// products) and returns its folder: source/ with the generator's files, directory.vek
// as vekdb builds it, the same in the random-access layout, rcdata/ with its chunks and rcindex/
// with the word indexes of the browser's lists (vekindex).
std::string scaleFiles(const Scale& scale);
// Fills chunks with the directory's chunks (100, 101, ...) and the word indexes of the browser's
// lists beside them, as the program's image holds them.
void loadScaleChunks(const Scale& scale, MemoryResources& chunks);
// vekdb build of the directory's source files into out, as a command line.
std::vector<std::string> vekdbBuildCommand(const Scale& scale, const std::string& out);

class ScaleDirectory {
 public:
  static ScaleDirectory& of(const Scale& scale);

  RowIndex productCount() const { return products_.rowCount(); }
  // The datafile as vekdb built it (the sequential layout), and its size; the same in the
  // random-access layout.
  const std::string& datafile() const { return datafile_; }
  uint64_t datafileBytes() const { return datafileBytes_; }
  std::string randomAccessDatafile() const;
  // The chunks, in memory.
  ResourceProvider& chunks() { return chunks_; }
  // The directory loaded from the chunks, kept for the scenarios that only read it.
  const View& authors() const { return authors_; }
  const View& products() const { return products_; }

  // authors and products with every column, rowid = row + 1, in memory; and the same as one
  // vacuumed database image.
  Database& sqlite();
  const std::vector<uint8_t>& sqliteImage();
  const Scale& scale() const { return scale_; }
  // The FTS5 indexes of the two lists' search columns.
  FtsPeer& ftsProducts();
  FtsPeer& ftsAuthors();
  // The image the start-up peer opens: the tables with those indexes built (startup_peer.h).
  const std::vector<uint8_t>& searchImage();

 private:
  explicit ScaleDirectory(const Scale& scale);

  Scale scale_;
  std::string folder_;
  std::string datafile_;
  uint64_t datafileBytes_ = 0;
  MemoryResources chunks_;
  std::unique_ptr<Directory> directory_;
  View authors_;
  View products_;
  std::unique_ptr<Database> sqlite_;
  std::vector<uint8_t> image_;
  std::vector<uint8_t> searchImage_;
  std::unique_ptr<FtsPeer> ftsProducts_;
  std::unique_ptr<FtsPeer> ftsAuthors_;
};

// Fills chunks with the rcdata files of a folder (100.bin, 101.bin, ...).
void loadChunks(const std::string& folder, MemoryResources& chunks);

// Runs a program (found on the path) with its arguments and waits for it; its standard output
// goes to output when given. False when it cannot run or exits with a failure.
bool runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// A program's run as a process of its own: its wall time and its peak memory (resident set).
struct ProcessRun {
  double seconds = 0;
  double peakBytes = 0;
};
// Runs the program through a fresh vek-bench process (measureChild), whose own memory is small,
// so that the peak is the program's and not that of this process, which a child started from it
// would carry into its count. False when the program fails.
bool measureProgram(const std::vector<std::string>& argv, ProcessRun& run);
// The fresh process's side: runs argv, waits, and prints "seconds S peak BYTES".
int measureChild(int argc, char** argv);

}  // namespace vek::bench
