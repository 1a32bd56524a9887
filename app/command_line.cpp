/*
 * Turns the arguments into one CommandLine and supplies the help and version texts. The parser
 * goes from left to right and stops at the first argument that settles the matter: `a --help` asks
 * for help, but `a b --help` is a usage error at b. If nothing stops it, the action stays browse,
 * with or without a datafile.
 */
#include "app/command_line.h"

#include "app/settings.h"

namespace vek {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto usage = [&line](std::string error) {
    line.action = CommandLine::Action::usageError;
    line.error = std::move(error);
    return line;
  };
  bool options = true;
  for (const std::string& arg : args) {
    // After the first "--" the rest are taken as file names, so `-- -x` opens a file called -x.
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = CommandLine::Action::help;
      return line;
    } else if (options && arg == "--version") {
      line.action = CommandLine::Action::version;
      return line;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1, so it does not come here and counts as a file name.
      return usage("unknown option '" + arg + "'");
    } else if (!line.datafile.empty()) {
      return usage("only one datafile can be opened, not also '" + arg + "'");
    } else if (arg.empty()) {
      // An empty name has to be refused, because an empty datafile field stands for the embedded
      // directory.
      return usage("the datafile's name is empty");
    } else {
      line.datafile = arg;
    }
  }
  return line;
}

std::string helpText() {
  return "Usage: vek [FILE]\n"
         "The Off-line VEK: browse the directory of shareware authors, their companies and\n"
         "their products.\n"
         "\n"
         "Without FILE it shows the directory built into the program. With FILE it shows that\n"
         "datafile instead (either layout), read-only; a file that is not a datafile with the\n"
         "views \"authors\" and \"products\" the browser reads is refused.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "\n"
         "Exit status: 0 when the window was closed, 1 when FILE was refused or no display\n"
         "could be reached, 2 for a command line it does not understand.\n";
}

std::string versionText() {
  return "vek (The Off-line VEK) " + std::string(settings::version()) + "\n";
}

}  // namespace vek
