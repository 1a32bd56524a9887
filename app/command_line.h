// The browser's command line: `vek [OPTION]... [FILE]`, `vek --help`, `vek --version`, where the
// options beside ours are the toolkit's standard ones (-style, -platform, -display, ...), which
// go to the toolkit as they are. Parsing needs no display, so help, version and usage errors are
// answered before any window is made.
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
  // The toolkit's options and their values, in order, as given.
  std::vector<std::string> toolkitArgs;
};

// args: the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string helpText();
std::string versionText();

}  // namespace vek
