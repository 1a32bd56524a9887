// The command framework of vekdb: each command declares its arguments and help text, the
// framework parses the command line against that declaration, prints help, runs the command and
// turns its failure into a message on standard error and an exit status.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vek::vekdb {

// Where a command writes: results to out, diagnostics to err.
struct Console {
  std::ostream& out;
  std::ostream& err;
};

// An option of a command: a flag ("--stats") when valueName is empty, else an option that takes
// one value ("--layout random" or "--layout=random").
struct OptionSpec {
  std::string_view name;       // without the leading dashes
  std::string_view valueName;  // as the help shows it, e.g. "TEXT"
};

// A command line after parsing: the positional arguments in order and the options given.
struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> options;  // flags map to ""

  bool has(std::string_view option) const { return options.find(option) != options.end(); }
  // The option's value, or fallback when it was not given.
  std::string value(std::string_view option, std::string_view fallback = {}) const;
};

struct Command {
  std::string_view name;
  std::string_view summary;  // one line in the tool's help
  std::string_view usage;    // the synopsis after "vekdb ", e.g. "pack DATAFILE DIR [--stats]"
  std::string_view details;  // the rest of the command's help, ending in a line end
  std::vector<OptionSpec> options;
  size_t minPositional = 0;
  size_t maxPositional = 0;  // SIZE_MAX for any number
  // Runs the command; fails with ToolError. Returns the exit status.
  int (*run)(const Arguments& args, Console& console) = nullptr;
};

// The tool's commands, in the order of its help.
const std::vector<Command>& commands();

// The tool as a function: args are the arguments after the program name. Returns the exit
// status; nothing escapes.
int runTool(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The commands themselves, one file each.
Command describeCommand();
Command dumpCommand();
Command convertCommand();
Command getAsCommand();
Command verifyCommand();
Command checkCommand();
Command buildCommand();
Command packCommand();
Command unpackCommand();

}  // namespace vek::vekdb
