// Runs the vekdb executable as a user would, and a scratch folder for the files it reads and
// writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vek::vekdb {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with these arguments (no shell between), standard input empty.
ToolRun runProgram(const std::string& path, const std::vector<std::string>& args);
// Runs the vekdb executable.
ToolRun runVekdb(const std::vector<std::string>& args);

// A fresh empty folder, removed with everything in it at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vek::vekdb
