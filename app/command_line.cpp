/*
 * Sorts the arguments into the program's own options, toolkit options and at most one datafile, in
 * a single pass from left to right. Each argument is first offered to toolkitOption, and only what
 * that does not recognise is tried as an option of the program or as a file name. The first help,
 * version or usage error ends the pass.
 */
#include "app/command_line.h"

#include "app/settings.h"

namespace vek {

namespace {

// The toolkit's standard options (with one dash or two), those that take a value first. A value
// follows as the next argument, or after "=".
constexpr const char* kToolkitOptionsWithValue[] = {
    "style",           "stylesheet",  "platform",      "platformpluginpath",
    "platformtheme",   "plugin",      "qmljsdebugger", "session",
    "qwindowgeometry", "qwindowicon", "qwindowtitle",  "display",
    "geometry",        "title",       "icon",          "name",
    "visual",          "ncols",
};
constexpr const char* kToolkitFlags[] = {"reverse", "widgetcount", "nograb",
                                         "dograb",  "sync",        "cmap"};

// The toolkit option an argument names ("style" for "-style" and "--style=Fusion"), and whether
// its value came with it; empty for any other argument.
std::string toolkitOption(const std::string& arg, bool* valueAttached, bool* takesValue) {
  // rfind from position 0 can match only at the start, so this is a prefix test: "--style" gives
  // 2, "-style" 1 and "style" 0.
  size_t dashes = arg.rfind("--", 0) == 0 ? 2 : arg.rfind('-', 0) == 0 ? 1 : 0;
  if (dashes == 0) return {};
  std::string name = arg.substr(dashes);
  size_t equals = name.find('=');
  *valueAttached = equals != std::string::npos;
  if (*valueAttached) name.resize(equals);
  for (const char* option : kToolkitOptionsWithValue) {
    if (name == option) {
      *takesValue = true;
      return name;
    }
  }
  for (const char* flag : kToolkitFlags) {
    // A flag with a value attached, such as "-sync=1", does not match and ends up as an unknown
    // option.
    if (name == flag && !*valueAttached) {
      *takesValue = false;
      return name;
    }
  }
  // valueAttached may already be true here, as for "--foo=1", so the caller relies on the two
  // results only when the name is not empty.
  return {};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  auto usage = [&line](std::string error) {
    line.action = CommandLine::Action::usageError;
    line.error = std::move(error);
    return line;
  };
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool attached = false;
    bool takesValue = false;
    std::string toolkit = options ? toolkitOption(arg, &attached, &takesValue) : std::string();
    if (!toolkit.empty()) {
      line.toolkitArgs.push_back(arg);
      if (!takesValue || attached) continue;
      if (i + 1 == args.size()) return usage("option '" + arg + "' needs a value");
      // The next argument is taken as the value whatever it looks like: in "-title --help" the
      // toolkit gets "--help" as a title and no help is shown.
      line.toolkitArgs.push_back(args[++i]);
    } else if (options && arg == "--") {
      // From here on every argument is a file name, even "-style" or a second "--".
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // Later arguments are not looked at: "--help --foo" shows the help, while "--foo --help" is
      // a usage error.
      line.action = CommandLine::Action::help;
      return line;
    } else if (options && arg == "--version") {
      line.action = CommandLine::Action::version;
      return line;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here, because of the length test, and is taken as a datafile's
      // name.
      return usage("unknown option '" + arg + "'");
    } else if (!line.datafile.empty()) {
      return usage("only one datafile can be opened, not also '" + arg + "'");
    } else if (arg.empty()) {
      // An empty name has to be refused, since an empty datafile field means the embedded
      // directory.
      return usage("the datafile's name is empty");
    } else {
      line.datafile = arg;
    }
  }
  return line;
}

std::string helpText() {
  // The exit statuses at the end repeat the values of the kExit constants and have to change with
  // them.
  return "Usage: vek [OPTION]... [FILE]\n"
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
         "The standard options of Qt, the toolkit of its windows, go to Qt as they are: among\n"
         "them -style STYLE, -platform NAME, -display HOST:SCREEN, -geometry WxH+X+Y and\n"
         "-reverse (see the Qt documentation for the rest). Without -style, and without\n"
         "QT_STYLE_OVERRIDE in the environment, the windows take Qt's Fusion style.\n"
         "\n"
         "Keys: Ctrl+D shows the report of the author shown, F1 the About box, Escape goes back\n"
         "to Select, and Ctrl+Q or Ctrl+W quits.\n"
         "\n"
         "Exit status: 0 when the window was closed, 1 when FILE was refused or no display\n"
         "could be reached, 2 for a command line it does not understand.\n";
}

std::string versionText() {
  return "vek (The Off-line VEK) " + std::string(settings::version()) + "\n";
}

}  // namespace vek
