// The browser's command line: `vek [FILE]`, `vek --help`, `vek --version`. Parsing needs no
// display, so help, version and usage errors are answered before any window is made.
#pragma once

#include <string>
#include <vector>

namespace vek {

// Exit statuses: a refused datafile or a missing display is a failure, a command line the
// program does not understand is bad usage.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct CommandLine {
  enum class Action { browse, help, version, usageError };
  Action action = Action::browse;
  std::string datafile;  // empty: the embedded directory
  std::string error;     // for usageError
};

// args: the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string helpText();
std::string versionText();

}  // namespace vek
