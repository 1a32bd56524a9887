#include "tools/vekdb/command.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>

#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

constexpr std::string_view kExitStatusHelp =
    "Exit status: 0 on success, 1 when a file's contents are wrong, 2 for a wrong command line\n"
    "or a file that cannot be read or written.\n";

void printToolHelp(std::ostream& os) {
  os << "Usage: vekdb COMMAND [ARGUMENTS]\n"
        "\n"
        "Inspects, checks, converts, reshapes, builds and packs datafiles.\n"
        "\n"
        "Commands:\n";
  size_t width = 0;
  for (const Command& c : commands()) width = std::max(width, c.name.size());
  for (const Command& c : commands()) {
    os << "  " << c.name << std::string(width + 2 - c.name.size(), ' ') << c.summary << "\n";
  }
  os << "\n"
        "A datafile a command writes is made beside it as .NAME.vekdb-tmp-XXXXXX and takes\n"
        "its name only once complete, so a failed or killed command leaves the old file as it\n"
        "was (the next write of the same file removes a temporary one a killed command left).\n"
        "A file replaced keeps its permissions and, where allowed, its owner; a symbolic link\n"
        "stays a link, and the file it points to is the one replaced. Other names of a file\n"
        "replaced (hard links) keep its old contents; the command warns of them.\n"
        "\n"
        "'vekdb COMMAND --help' or 'vekdb help COMMAND' describes a command;\n"
        "'vekdb --version' prints the version.\n"
        "\n"
     << kExitStatusHelp;
}

void printCommandHelp(const Command& c, std::ostream& os) {
  os << "Usage: vekdb " << c.usage << "\n\n" << c.summary << "\n";
  if (!c.details.empty()) os << "\n" << c.details;
  os << "\n" << kExitStatusHelp;
}

const Command* findCommand(std::string_view name) {
  for (const Command& c : commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const OptionSpec* findOption(const Command& c, std::string_view name) {
  for (const OptionSpec& o : c.options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// Parses the arguments after the command's name. Options may stand anywhere; "--" makes every
// later argument positional. Sets help instead when --help or -h is given.
Arguments parseArguments(const Command& c, std::span<const std::string> args, bool& help) {
  Arguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are too short for an option and count as positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns before the counts are checked, so "build --help" works without OUT. Arguments before
    // it are still parsed, and a fault in one of them is reported instead of the help.
    if (arg == "--help" || arg == "-h") {
      help = true;
      return parsed;
    }
    if (arg[1] != '-') throw UsageError(std::string(c.name) + ": unknown option '" + arg + "'");
    const size_t equals = arg.find('=');
    // For --layout=random the '=' is at 8, so substr(2, 6) gives "layout".
    const std::string name =
        arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* option = findOption(c, name);
    if (option == nullptr) {
      throw UsageError(std::string(c.name) + ": unknown option '--" + name + "'");
    }
    if (parsed.has(name)) {
      throw UsageError(std::string(c.name) + ": option '--" + name + "' given twice");
    }
    std::string value;
    // An empty valueName marks a flag, for which even "--fit-charset=" is refused.
    if (option->valueName.empty()) {
      if (equals != std::string::npos) {
        throw UsageError(std::string(c.name) + ": option '--" + name + "' takes no value");
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like, even "--"; the increment keeps the
      // loop from reading it again.
      value = args[++i];
    } else {
      throw UsageError(std::string(c.name) + ": option '--" + name + "' needs a " +
                       std::string(option->valueName));
    }
    // A flag is stored with an empty value, so callers ask has() for it, not value().
    parsed.options.emplace(name, std::move(value));
  }
  if (parsed.positional.size() < c.minPositional) {
    throw UsageError(std::string(c.name) + ": missing arguments");
  }
  if (parsed.positional.size() > c.maxPositional) {
    // More than maxPositional are present, so that index is in range and names the first one too
    // many.
    throw UsageError(std::string(c.name) + ": unexpected argument '" +
                     parsed.positional[c.maxPositional] + "'");
  }
  return parsed;
}

int runCommand(const Command& c, std::span<const std::string> args, Console& console) {
  try {
    bool help = false;
    const Arguments parsed = parseArguments(c, args, help);
    if (help) {
      printCommandHelp(c, console.out);
      return exitSuccess;
    }
    return c.run(parsed, console);
  } catch (const FaultReport& e) {
    const std::vector<std::string>& faults = e.faults();
    for (size_t i = 0; i < faults.size() && i < FaultReport::kShownFaults; ++i) {
      console.err << faults[i] << "\n";
    }
    const size_t shown = std::min(faults.size(), FaultReport::kShownFaults);
    if (e.total() > shown) console.err << "... and " << e.total() - shown << " more\n";
    console.err << "vekdb: " << e.what() << "\n";
    return e.status();
  } catch (const UsageError& e) {
    console.err << "vekdb: " << e.what() << "\n"
                << "Usage: vekdb " << c.usage << "\n"
                << "'vekdb " << c.name << " --help' tells more.\n";
    return e.status();
  } catch (const ToolError& e) {
    console.err << "vekdb: " << e.what() << "\n";
    return e.status();
  } catch (const std::bad_alloc&) {
    console.err << "vekdb: " << c.name << ": out of memory\n";
    return exitBadData;
  } catch (const std::exception& e) {
    console.err << "vekdb: " << c.name << ": " << e.what() << "\n";
    return exitBadData;
  }
}

}  // namespace

std::string Arguments::value(std::string_view option, std::string_view fallback) const {
  const auto it = options.find(option);
  // An option given with an empty value yields that empty text, not the fallback.
  return it == options.end() ? std::string(fallback) : it->second;
}

const std::vector<Command>& commands() {
  // Built on the first call and kept until the program ends, so pointers from findCommand stay
  // valid. The order here is the order in the help.
  static const std::vector<Command> all = {describeCommand(), dumpCommand(),   convertCommand(),
                                           getAsCommand(),    verifyCommand(), checkCommand(),
                                           buildCommand(),    packCommand(),   unpackCommand()};
  return all;
}

int runTool(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Console console{out, err};
  int status = exitSuccess;
  if (args.empty()) {
    // A missing command is a wrong command line, so the help goes to the error stream; when asked
    // for, it goes to out.
    printToolHelp(err);
    return exitBadUsage;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h" || (first == "help" && args.size() == 1)) {
    printToolHelp(out);
  } else if (first == "--version" && args.size() == 1) {
    out << "vekdb " << VEK_VERSION << "\n";
  } else if (first == "help") {
    // args[1] exists here, because "help" alone was answered above.
    const Command* c = findCommand(args[1]);
    if (c == nullptr) {
      err << "vekdb: help: no command '" << args[1] << "'\n";
      return exitBadUsage;
    }
    if (args.size() > 2) {
      err << "vekdb: help: unexpected argument '" << args[2] << "'\n";
      return exitBadUsage;
    }
    printCommandHelp(*c, out);
  } else if (const Command* c = findCommand(first)) {
    status = runCommand(*c, args.subspan(1), console);
  } else {
    err << "vekdb: no command '" << first << "'; 'vekdb --help' lists them\n";
    return exitBadUsage;
  }
  // Buffered output may fail only when it is flushed, so the stream is tested afterwards; a full
  // disk then turns a success into a failure status.
  out.flush();
  if (!out) {
    err << "vekdb: cannot write to standard output\n";
    return exitBadUsage;
  }
  return status;
}

}  // namespace vek::vekdb
