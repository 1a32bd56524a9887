// build: a datafile made from tab-separated text files, one per top-level view.
#include "tools/vekdb/build_command.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "tools/tsv/tsv.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/directory_rules.h"
#include "tools/vekdb/tool_error.h"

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

struct Source {
  size_t view;  // index among the structure's top-level views
  std::string file;
};

// The VIEW=FILE.tsv arguments, in the order given.
std::vector<Source> sourcesOf(const Arguments& args, const ImportStructure& structure) {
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
  return sources;
}

// A view filled from a file, and where its rows and properties came from in that file.
struct Imported {
  const TsvTable* table = nullptr;
  std::vector<size_t> fileColumns;  // per column of the view
};

// The faults of the directory's rules on the views, placed at the lines and columns of the files
// their rows came from. Warnings go to warnings, the rest to faults.
void checkRules(const ImportStructure& structure, const std::vector<View>& rows,
                const std::vector<Imported>& imported, std::vector<TsvError>& faults,
                std::vector<TsvError>& warnings) {
  size_t index[2];
  for (const RuleFault::View v : {RuleFault::authors, RuleFault::products}) {
    const Field* view = structure.findView(v == RuleFault::authors ? "authors" : "products");
    index[v] = 0;
    while (structure.views()[index[v]] != view) ++index[v];
  }
  // Rows come only from files: a view without a file has none, and no fault can name it.
  auto lineOf = [&](RuleFault::View v, int row) {
    return imported[index[v]].table->rows[size_t(row)].line;
  };
  const RowNamer name = [&](RuleFault::View v, int row) {
    return "line " + std::to_string(lineOf(v, row));
  };
  for (const RuleFault& f : checkDirectoryRules(rows[index[RuleFault::authors]],
                                                rows[index[RuleFault::products]], name)) {
    const Imported& source = imported[index[f.view]];
    const Field& view = *structure.views()[index[f.view]];
    size_t column = 0;
    for (int c = 0; c < view.columnCount(); ++c) {
      if (equalNoCase(view.columnAt(c)->bareName(), f.property))
        column = source.fileColumns[size_t(c)];
    }
    const TsvError e(
        source.table->file, lineOf(f.view, f.row), column,
        (f.warning ? "warning: " : "") + f.problem + source.table->describeColumn(column));
    (f.warning ? warnings : faults).push_back(e);
  }
}

// Orders faults by file (in the order of the command line), then those of a whole file first
// (the header's, then the rest), then by line and column.
void sortFaults(std::vector<TsvError>& faults, const std::vector<Source>& sources) {
  auto key = [&](const TsvError& e) {
    size_t file = 0;
    while (file < sources.size() && sources[file].file != e.file()) ++file;
    const int rank = e.line() == 1 ? 0 : e.line() <= 0 ? 1 : 2;
    return std::tuple(file, rank, e.line(), e.column());
  };
  std::stable_sort(faults.begin(), faults.end(),
                   [&](const TsvError& a, const TsvError& b) { return key(a) < key(b); });
}

std::string summaryOf(const std::vector<TsvError>& faults, const std::string& out,
                      bool fitCharset) {
  std::string text = "build: " + std::to_string(faults.size()) +
                     (faults.size() == 1 ? " fault" : " faults") + "; " + out + " is not written";
  const bool outsideCharset = std::any_of(faults.begin(), faults.end(), [](const TsvError& e) {
    return e.problem().find("has no Windows-1252 form") != std::string::npos;
  });
  if (outsideCharset && !fitCharset) {
    text += " (--fit-charset replaces the characters outside Windows-1252 by their nearest forms)";
  }
  return text;
}

}  // namespace

int buildDatafile(const Arguments& args, Console& console, const ImportLimits& limits) {
  if (!args.has("structure")) throw UsageError("build: --structure is required");
  const Layout layout = layoutOption(args, Layout::sequential);
  const ImportStructure structure(fromCommandLine("--structure", args.value("structure")));
  const bool directoryChecks =
      !args.has("no-directory-checks") && isMeantAsDirectory(structure.root());
  if (directoryChecks) {
    const std::vector<std::string> shape = directoryShapeFaults(structure.root());
    if (!shape.empty()) {
      std::string text;
      for (const std::string& s : shape) text += (text.empty() ? "" : "; ") + s;
      throw UsageError("build: --structure is not the directory's shape: " + text +
                       " (--no-directory-checks builds it as it is)");
    }
  }
  const std::vector<Source> sources = sourcesOf(args, structure);
  const bool fitCharset = args.has("fit-charset");

  // Every file is read and checked before anything is written.
  FitTally fitted;
  std::vector<TsvTable> tables;
  tables.reserve(sources.size());
  std::vector<TsvError> faults;
  std::vector<View> rows(structure.views().size());
  std::vector<Imported> imported(structure.views().size());
  for (const Source& s : sources) {
    std::error_code ec;
    if (std::filesystem::is_directory(s.file, ec)) {
      throw fileError(s.file, "is a folder, not a file");
    }
    try {
      tables.push_back(scanTsvFile(s.file, fitCharset ? &fitted : nullptr));
    } catch (const TsvError& e) {
      throw ToolError(exitBadUsage, e.what());
    }
    const TsvTable& table = tables.back();
    faults.insert(faults.end(), table.faults.begin(), table.faults.end());
    imported[s.view] = {&table, importRows(rows[s.view], *structure.views()[s.view], table, faults,
                                           {limits, directoryChecks})};
  }
  if (fitCharset) console.out << "--fit-charset: " << fitted.summary() << "\n";

  std::vector<TsvError> warnings;
  if (directoryChecks && faults.empty()) checkRules(structure, rows, imported, faults, warnings);
  for (const TsvError& w : warnings) console.err << w.what() << "\n";
  if (!faults.empty()) {
    sortFaults(faults, sources);
    std::vector<std::string> lines;
    for (const TsvError& e : faults) lines.push_back(e.what());
    throw FaultReport(std::move(lines), summaryOf(faults, args.positional[0], fitCharset));
  }
  const std::string note = writeDatafile(args.positional[0], layout, [&](Storage& storage) {
    fillStorage(storage, structure.text(), rows);
  });
  if (!note.empty()) console.err << "vekdb: warning: " << note << "\n";
  return exitSuccess;
}

namespace {

int runBuild(const Arguments& args, Console& console) {
  return buildDatafile(args, console, ImportLimits{});
}

}  // namespace

Command buildCommand() {
  return Command{
      .name = "build",
      .summary = "Builds a datafile from tab-separated text files.",
      .usage =
          "build OUT --structure TEXT [VIEW=FILE.tsv ...] [--layout sequential|random] "
          "[--fit-charset] [--no-directory-checks]",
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
          "integer, F and D a decimal number (or nan, inf, -inf; a number beyond the type's\n"
          "range is rounded, to an infinity or to zero), S any text whose characters\n"
          "Windows-1252 can hold, B and M hex digits, two per byte. A text, and the bytes of\n"
          "B and M, hold at most 2147483647 bytes.\n"
          "\n"
          "A structure with a top-level view authors or products is taken for the directory:\n"
          "unless --no-directory-checks is given, it must have the directory's shape (the\n"
          "views authors and products with the properties the browser reads), every file must\n"
          "name all of its view's properties, and the rows must keep the directory's rules,\n"
          "those of 'vekdb check'; the rules are checked once the files have no other fault.\n"
          "Datafiles of other shapes are built as they are.\n"
          "\n"
          "Every fault of every file is reported in one run, each with its file, line and\n"
          "column, those of a whole file (its header, its number of rows) first; then no OUT is\n"
          "written (an older OUT stays as it was). At most 100 are shown.\n"
          "\n"
          "  --structure TEXT       the datafile's structure description (required)\n"
          "  --layout LAYOUT        sequential (the default) or random\n"
          "  --fit-charset          replaces each character outside Windows-1252 by its\n"
          "                         nearest form there (letters lose the marks Windows-1252\n"
          "                         lacks, typographic spaces and dashes become plain ones)\n"
          "                         and drops those without one; prints how many cells\n"
          "                         changed and which characters were dropped\n"
          "  --no-directory-checks  builds views named authors or products without the\n"
          "                         directory's shape and rules\n",
      .options = {{"structure", "TEXT"},
                  {"layout", "LAYOUT"},
                  {"fit-charset", ""},
                  {"no-directory-checks", ""}},
      .minPositional = 1,
      .maxPositional = SIZE_MAX,
      .run = runBuild,
  };
}

}  // namespace vek::vekdb
