// Commands that need the datafile's load and commit, which are not in the tree yet.
#include "tools/vekdb/command.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// Stands in the run slot of each command below. It throws instead of returning a status, so the
// message and exitBadUsage travel together in the ToolError.
int notYet(const Arguments&, Console&) {
  throw ToolError(exitBadUsage, "this command needs the datafile storage, not built yet");
}

// Fills Command by position, so the order of its fields matters here; the empty string is the
// details text, which these commands go without.
Command pending(std::string_view name, std::string_view summary, std::string_view usage,
                std::vector<OptionSpec> options, size_t minPositional, size_t maxPositional) {
  return Command{name,          summary,       usage, "", std::move(options),
                 minPositional, maxPositional, notYet};
}

}  // namespace

Command describeCommand() {
  return pending("describe", "Prints a datafile's structure description.", "describe FILE", {}, 1,
                 1);
}
Command dumpCommand() {
  return pending("dump", "Prints a whole datafile as one line of JSON.", "dump FILE", {}, 1, 1);
}
// Both file names are required; the layout is declared as an option that takes a value.
Command convertCommand() {
  return pending("convert", "Writes a datafile again in the layout asked for.",
                 "convert IN OUT --layout sequential|random", {{"layout", "LAYOUT"}}, 2, 2);
}
Command verifyCommand() {
  return pending("verify", "Reads every value of a datafile and says whether it is sound.",
                 "verify FILE", {}, 1, 1);
}
// OUT is the one required positional argument, and SIZE_MAX leaves the number of VIEW=FILE pairs
// after it open.
Command buildCommand() {
  return pending("build", "Builds a datafile from tab-separated text files.",
                 "build OUT --structure TEXT VIEW=FILE.tsv ... [--layout sequential|random]",
                 {{"structure", "TEXT"}, {"layout", "LAYOUT"}}, 1, SIZE_MAX);
}

}  // namespace vek::vekdb
