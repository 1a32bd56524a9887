// Runs the vekdb executable as a user would, with a scratch folder for the files it reads and
// writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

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

using test::ScratchFolder;

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vek::vekdb
