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
// products) and returns its folder.
std::string scaleFiles(const Scale& scale);
std::string scaleChunkFolder(const Scale& scale);

class ScaleDirectory {
 public:
  static ScaleDirectory& of(const Scale& scale);

  RowIndex productCount() const { return products_.rowCount(); }
  // The datafile as vekdb built it, and its size.
  const std::string& datafile() const { return datafile_; }
  uint64_t datafileBytes() const { return datafileBytes_; }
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

 private:
  explicit ScaleDirectory(const Scale& scale);

  Scale scale_;
  std::string datafile_;
  uint64_t datafileBytes_ = 0;
  MemoryResources chunks_;
  std::unique_ptr<Directory> directory_;
  View authors_;
  View products_;
  std::unique_ptr<Database> sqlite_;
  std::vector<uint8_t> image_;
  std::unique_ptr<FtsPeer> ftsProducts_;
  std::unique_ptr<FtsPeer> ftsAuthors_;
};

// Fills chunks with the rcdata files of a folder (100.bin, 101.bin, ...).
void loadChunks(const std::string& folder, MemoryResources& chunks);

// Runs a program (found on the path) with its arguments and waits for it; its standard output
// goes to output when given. False when it cannot run or exits with a failure.
bool runProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace vek::bench
