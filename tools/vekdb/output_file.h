// A file the tool creates or replaces as a whole: the contents go to a temporary file beside the
// target (".NAME.vekdb-tmp-XXXXXX"), which takes the target's name only when it is complete and
// on disk. A failure at any point (or an exception leaving the scope) removes the temporary file,
// so a failed command leaves no partial output behind and an older file of that name as it was;
// one left by a killed process is removed by the next write of the same target. A target that is
// a symbolic link is written through the link, and a replaced file keeps its mode and owner. A
// replaced file with other names (hard links) is replaced under this name only: the others keep
// the old contents, which linkNote says.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/io/file.h"

namespace vek::vekdb {

class OutputFile {
 public:
  // Creates the temporary file; a ToolError (bad usage) when the target's folder cannot take it
  // or the target is a folder.
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::filesystem::path& target() const { return target_; }
  // The temporary file's path, for writers that open the file themselves.
  const std::filesystem::path& temporaryPath() const { return temporary_; }
  // The temporary file, opened for reading and writing on first use.
  File& file();

  // Makes the written bytes durable, closes the file and renames it to the target; a ToolError
  // (bad usage) when that fails.
  void commit();
  // For a warning once committed: that the file replaced had other names, which keep its old
  // contents; empty when it had none.
  std::string linkNote() const;

 private:
  void discard();
  void releaseLock();

  std::filesystem::path target_;
  std::filesystem::path destination_;  // target_ with its symbolic links followed
  std::filesystem::path temporary_;
  std::unique_ptr<File> file_;
  int lock_ = -1;            // the temporary file's first descriptor, holding its lock
  uint64_t otherNames_ = 0;  // of the file replaced
  bool committed_ = false;
};

// Writes bytes as the whole new contents of target through an OutputFile.
void writeWholeFile(const std::filesystem::path& target, std::span<const uint8_t> bytes);
// The same through an OutputFile made earlier, which it commits.
void writeWholeFile(OutputFile& output, std::span<const uint8_t> bytes);

// Reads a whole file; a ToolError (bad usage) when it cannot be read.
std::vector<uint8_t> readWholeFile(const std::filesystem::path& path);

}  // namespace vek::vekdb
