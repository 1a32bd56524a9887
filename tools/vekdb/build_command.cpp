// build: a datafile made from tab-separated text files, one per top-level view.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/tsv/tsv.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/tool_error.h"
#include "tools/vekdb/tsv_import.h"

namespace vek::vekdb {
namespace {

// A command-line text in the datafile's character set.
std::string fromCommandLine(const std::string& what, const std::string& text) {
  try {
    return utf8ToWindows1252(text);
  } catch (const EncodingError& e) {
    throw UsageError(what + ": " + e.what());
  }
}

// Reads and imports one TSV file. A file that cannot be read is bad usage; one whose contents
// are wrong is bad data.
void importFile(const View& rows, const Field& view, const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw fileError(file, "is a folder, not a file");
  try {
    importRows(rows, view, readTsvFile(file));
  } catch (const TsvError& e) {
    throw ToolError(e.line() > 0 ? exitBadData : exitBadUsage, e.what());
  }
}

int runBuild(const Arguments& args, Console&) {
  if (!args.has("structure")) throw UsageError("build: --structure is required");
  const Layout layout = layoutOption(args, Layout::sequential);
  const ImportStructure structure(fromCommandLine("--structure", args.value("structure")));

  struct Source {
    size_t view;  // index among the structure's top-level views
    std::string file;
  };
  std::vector<Source> sources;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    const std::string& arg = args.positional[i];
    const size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == arg.size()) {
      throw UsageError("build: '" + arg + "' is not VIEW=FILE.tsv");
    }
    const std::string name = fromCommandLine(arg, arg.substr(0, equals));
    const Field* view = structure.findView(name);
    if (view == nullptr) {
      std::string known;
      for (const Field* v : structure.views()) {
        known += (known.empty() ? "" : ", ") + windows1252ToUtf8(v->bareName());
      }
      throw UsageError("build: the structure has no view '" + arg.substr(0, equals) + "'" +
                       (known.empty() ? "" : "; its views are " + known));
    }
    size_t index = 0;
    while (structure.views()[index] != view) ++index;
    for (const Source& s : sources) {
      if (s.view == index) {
        throw UsageError("build: view '" + arg.substr(0, equals) + "' is given twice");
      }
    }
    sources.push_back({index, arg.substr(equals + 1)});
  }

  // Every file is read and checked before anything is written.
  std::vector<View> rows(structure.views().size());
  for (const Source& s : sources) importFile(rows[s.view], *structure.views()[s.view], s.file);
  writeDatafile(args.positional[0], layout,
                [&](Storage& storage) { fillStorage(storage, structure.text(), rows); });
  return exitSuccess;
}

}  // namespace

Command buildCommand() {
  return Command{
      .name = "build",
      .summary = "Builds a datafile from tab-separated text files.",
      .usage = "build OUT --structure TEXT [VIEW=FILE.tsv ...] [--layout sequential|random]",
      .details =
          "Writes the datafile OUT (created or replaced) with the structure TEXT, such as\n"
          "  authors[id:I,name:S],products[id:I,product:S,machines:I]\n"
          "and fills each top-level VIEW named with the rows of its FILE.tsv; views without a\n"
          "file stay empty.\n"
          "\n"
          "A TSV file is UTF-8 text, one row per line, cells separated by tabs. Its first line\n"
          "names the properties of its columns, in any order; properties it leaves out are\n"
          "empty in every row, and where a view has two properties of one name the header\n"
          "says which with its type, as in name:S. Cells are read by type: I a decimal\n"
          "integer, F and D a decimal number (or nan, inf, -inf), S any text whose characters\n"
          "Windows-1252 can hold (at most 2147483647 bytes), B and M hex digits, two per\n"
          "byte.\n"
          "\n"
          "A fault in a file is reported with its file, line and column, and then no OUT is\n"
          "written (an older OUT stays as it was).\n"
          "\n"
          "  --structure TEXT  the datafile's structure description (required)\n"
          "  --layout LAYOUT   sequential (the default) or random\n",
      .options = {{"structure", "TEXT"}, {"layout", "LAYOUT"}},
      .minPositional = 1,
      .maxPositional = SIZE_MAX,
      .run = runBuild,
  };
}

}  // namespace vek::vekdb
