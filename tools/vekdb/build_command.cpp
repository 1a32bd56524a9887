// build: a datafile made from tab-separated text files, one per top-level view.
#include "tools/vekdb/build_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "common/charset.h"
#include "common/directory_columns.h"
#include "engine/core/collation.h"
#include "engine/core/owned_row.h"
#include "engine/core/property.h"
#include "engine/store/store.h"
#include "engine/store/table_node.h"
#include "tools/tsv/tsv.h"
#include "tools/tsv/tsv_import.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/directory_rules.h"
#include "tools/vekdb/directory_settings.h"
#include "tools/vekdb/json_report.h"
#include "tools/vekdb/output_file.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

// A command-line text in the datafile's character set.
std::string fromCommandLine(const std::string& what, const std::string& text) {
  // An EncodingError left alone would reach runCommand's handler for std::exception and end as bad
  // data; as a UsageError it is shown with the command's usage, and what tells which argument is
  // meant.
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
  // Starts at 1 because positional[0] is the datafile to write.
  for (size_t i = 1; i < args.positional.size(); ++i) {
    const std::string& arg = args.positional[i];
    // The first '=' splits, so authors=a=b.tsv names the file a=b.tsv. An empty view or file name
    // is refused.
    const size_t equals = arg.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == arg.size()) {
      throw UsageError("build: '" + arg + "' is not VIEW=FILE.tsv");
    }
    // Names in the structure are Windows-1252, so the typed name is converted before the lookup;
    // the file name stays as typed.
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
    // Turns the pointer into an index, relying on findView to return one of the pointers in
    // views().
    size_t index = 0;
    while (structure.views()[index] != view) ++index;
    // Compared by index, not by the text typed, because a view has a single slot in the rows and
    // imported of buildDatafile.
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
  std::vector<long> lines;          // per row of the view
};

// The findings of a build, before they are sorted and shown.
struct Findings {
  std::vector<TsvError> faults;
  std::vector<TsvError> warnings;
  std::vector<TsvError> notes;  // what fitting did
};

size_t indexOfView(const ImportStructure& structure, const char* name) {
  const Field* view = structure.findView(name);
  size_t index = 0;
  while (structure.views()[index] != view) ++index;
  return index;
}

// The column of the file of view that fills its property name (from 1), or 0.
size_t fileColumnOf(const Field& view, const Imported& source, std::string_view name) {
  for (int c = 0; c < view.columnCount(); ++c) {
    if (equalNoCase(view.columnAt(c)->bareName(), name)) return source.fileColumns[size_t(c)];
  }
  return 0;
}

// Whether a Windows-1252 text holds a letter or a digit.
bool hasLetterOrDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
           b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A || b == 0x9C ||
           b == 0x9E || b == 0x9F || b == 0xAA || b == 0xB5 || b == 0xBA ||
           (b >= 0xC0 && b != 0xD7 && b != 0xF7);
  });
}

// What fitting did to the cells of a table, as notes, and where it went too far, as faults: a cell
// that lost more than half of its characters, and a name of the directory's lists (the columns
// named in nameColumns, from 1) left without a letter or digit, which the browser would show as
// an empty line.
void checkFits(const TsvTable& table, const std::vector<size_t>& nameColumns, Findings& findings,
               std::vector<TsvError>& fitFaults) {
  for (const FitChange& c : table.fits) {
    const std::string property = table.propertyOf(c.column);
    findings.notes.emplace_back(FaultKind::fitted, table.file, c.line, c.column, describeFit(c),
                                property);
    const bool name =
        std::find(nameColumns.begin(), nameColumns.end(), c.column) != nameColumns.end();
    if (name && !hasLetterOrDigit(c.fitted)) {
      fitFaults.emplace_back(
          FaultKind::fitLeavesNoLetter, table.file, c.line, c.column,
          "fitting " + quoteUtf8(c.original) + " to Windows-1252 leaves no letter or digit" +
              table.describeColumn(c.column) + "; write the name in letters Windows-1252 has",
          property);
    } else if (c.dropped * 2 > c.characters) {
      fitFaults.emplace_back(FaultKind::fitDropsMost, table.file, c.line, c.column,
                             "fitting " + quoteUtf8(c.original) + " to Windows-1252 drops " +
                                 std::to_string(c.dropped) + " of its " +
                                 std::to_string(c.characters) + " characters" +
                                 table.describeColumn(c.column) +
                                 "; write it in letters Windows-1252 has",
                             property);
    }
  }
}

// The directory's rules on the views, placed at the lines and columns of the files their rows
// came from. They run on every row whose id (and seq) were read; a rule that needs a cell that
// was refused (one that any fault names) skips the row.
void checkRules(const ImportStructure& structure, const std::vector<View>& rows,
                const std::vector<Imported>& imported, Charset charset, Findings& findings) {
  const size_t index[2] = {indexOfView(structure, kAuthorsView),
                           indexOfView(structure, kProductsView)};
  // The cells that a fault names, per view.
  std::set<std::pair<long, size_t>> refused[2];
  for (const TsvError& e : findings.faults) {
    for (const RuleFault::View v : {RuleFault::authors, RuleFault::products}) {
      const TsvTable* table = imported[index[v]].table;
      if (table != nullptr && e.file() == table->file && e.line() > 1 && e.column() > 0) {
        refused[v].insert({e.line(), e.column()});
      }
    }
  }
  // Rows come only from files: a view without a file has none, and no rule asks about it.
  auto lineOf = [&](RuleFault::View v, int row) { return imported[index[v]].lines[size_t(row)]; };
  RuleOptions options;
  options.charset = charset;
  options.controlCharacters = false;  // refused as the files were read
  options.wasRead = [&](RuleFault::View v, int row, std::string_view property) {
    const size_t column = fileColumnOf(*structure.views()[index[v]], imported[index[v]], property);
    return column != 0 && refused[v].count({lineOf(v, row), column}) == 0;
  };
  if (const TsvTable* authors = imported[index[RuleFault::authors]].table) {
    const View& view = rows[index[RuleFault::authors]];
    options.everyAuthorRead =
        size_t(view.rowCount()) == imported[index[RuleFault::authors]].lines.size() &&
        std::none_of(authors->faults.begin(), authors->faults.end(),
                     [](const TsvError& e) { return e.kind() == FaultKind::cellCount; });
    for (int r = 0; r < view.rowCount() && options.everyAuthorRead; ++r) {
      options.everyAuthorRead = options.wasRead(RuleFault::authors, r, column::kAuthorId.name);
    }
  }
  const RowNamer name = [&](RuleFault::View v, int row) {
    return "line " + std::to_string(lineOf(v, row));
  };
  checkDirectoryRules(
      rows[index[RuleFault::authors]], rows[index[RuleFault::products]], name, options,
      [&](RuleFault&& f) {
        const Imported& source = imported[index[f.view]];
        const size_t column = fileColumnOf(*structure.views()[index[f.view]], source, f.property);
        TsvError e(f.kind, source.table->file, lineOf(f.view, f.row), column,
                   f.problem + source.table->describeColumn(column), f.property);
        (severityOf(f.kind) == Severity::warning ? findings.warnings : findings.faults)
            .push_back(std::move(e));
      });
}

// Orders findings by file (in the order of the command line), then those of a whole file first
// (the header's, then the rest), then by line and column; those of one place keep their order.
void sortFindings(std::vector<TsvError>& findings, const std::vector<Source>& sources) {
  auto key = [&](const TsvError& e) {
    size_t file = 0;
    while (file < sources.size() && sources[file].file != e.file()) ++file;
    const int rank = e.line() == 1 ? 0 : e.line() <= 0 ? 1 : 2;
    return std::tuple(file, rank, e.line(), e.column());
  };
  std::stable_sort(findings.begin(), findings.end(),
                   [&](const TsvError& a, const TsvError& b) { return key(a) < key(b); });
}

std::string summaryOf(const std::vector<TsvError>& faults, const std::string& out,
                      bool fitCharset) {
  std::string text = "build: " + std::to_string(faults.size()) +
                     (faults.size() == 1 ? " fault" : " faults") + "; " + out + " is not written";
  const bool outsideCharset = std::any_of(faults.begin(), faults.end(), [](const TsvError& e) {
    return e.kind() == FaultKind::outsideCharset;
  });
  if (outsideCharset && !fitCharset) {
    text +=
        " (--fit-charset, or \"fit-charset = yes\" in the directory's settings.txt, replaces "
        "the characters outside Windows-1252 by their nearest forms; --charset utf-8, or "
        "\"charset = utf-8\", keeps them)";
  }
  return text;
}

// Prints at most kShownFaults lines of findings to out, and how many more there were.
void printCapped(std::ostream& out, const std::vector<TsvError>& findings, bool asWarnings) {
  for (size_t i = 0; i < findings.size() && i < FaultReport::kShownFaults; ++i) {
    if (asWarnings) {
      out << findings[i].place() << ": warning: " << findings[i].problem() << "\n";
    } else {
      out << findings[i].what() << "\n";
    }
  }
  if (findings.size() > FaultReport::kShownFaults) {
    out << "... and " << findings.size() - FaultReport::kShownFaults << " more"
        << (asWarnings ? " warnings" : "") << "\n";
  }
}

// Where --write-fitted puts the file read from source, refusing a folder that would replace a
// source or take two files of one name.
std::vector<std::filesystem::path> fittedPaths(const std::filesystem::path& folder,
                                               const std::vector<Source>& sources) {
  std::vector<std::filesystem::path> paths;
  for (const Source& s : sources) {
    const std::filesystem::path target = folder / std::filesystem::path(s.file).filename();
    std::error_code ec;
    if (std::filesystem::equivalent(target, s.file, ec)) {
      throw UsageError("--write-fitted: " + target.string() +
                       " is a file the build reads; name another folder");
    }
    if (std::find(paths.begin(), paths.end(), target) != paths.end()) {
      throw UsageError("--write-fitted: two files would be written as " + target.string());
    }
    paths.push_back(target);
  }
  return paths;
}

// Tells what the build found, but for its faults, which the command's failure tells: in text, the
// fit lines and summaries on standard output and the warnings on standard error; in JSON, every
// finding on standard output and the summaries on standard error.
void tellFindings(Console& console, ReportFormat format, const Findings& findings,
                  const std::vector<Source>& sources, const std::optional<std::string>& fitSummary,
                  std::optional<size_t> unquoted) {
  if (format == ReportFormat::json) {
    std::vector<TsvError> all = findings.notes;
    all.insert(all.end(), findings.warnings.begin(), findings.warnings.end());
    all.insert(all.end(), findings.faults.begin(), findings.faults.end());
    sortFindings(all, sources);
    for (const TsvError& e : all) console.out << findingJson(e);
  } else {
    if (fitSummary) printCapped(console.out, findings.notes, false);
  }
  std::ostream& told = format == ReportFormat::json ? console.err : console.out;
  if (fitSummary) told << "--fit-charset: " << *fitSummary << "\n";
  if (unquoted) {
    told << "--unquote: " << *unquoted << (*unquoted == 1 ? " cell" : " cells") << " unquoted\n";
  }
  if (format == ReportFormat::text) printCapped(console.err, findings.warnings, true);
}

// Writes each table as it was read from its text to its path in folder, which it creates.
void writeFittedFiles(const std::string& folder, const std::vector<std::filesystem::path>& paths,
                      const std::vector<TsvTable>& tables, const std::vector<std::string>& texts,
                      std::ostream& told) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw fileError(folder, "cannot create: " + ec.message());
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string text = tsvAsRead(tables[i], texts[i]);
    writeWholeFile(paths[i], std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    told << "--write-fitted: wrote " << paths[i].string() << "\n";
  }
}

// The character set of the texts: --charset, else the folder's setting, else Windows-1252. UTF-8
// holds every character, so fitting is refused with it.
Charset charsetFor(const Arguments& args, const DirectorySettings& settings) {
  Charset charset = settings.charset.value_or(Charset::windows1252);
  if (args.has("charset")) {
    const std::optional<Charset> named = charsetNamed(args.value("charset"));
    if (!named) {
      throw UsageError("--charset must be utf-8 or windows-1252, not '" + args.value("charset") +
                       "'");
    }
    charset = *named;
  }
  if (charset == Charset::utf8) {
    const char* fit = args.has("fit-charset")    ? "--fit-charset"
                      : args.has("write-fitted") ? "--write-fitted"
                      : settings.fitCharset      ? "\"fit-charset = yes\" in the settings"
                                                 : nullptr;
    if (fit != nullptr) {
      throw UsageError(std::string("build: ") + fit +
                       " fits texts to Windows-1252, and UTF-8 holds every character; leave "
                       "one of the two out");
    }
  }
  return charset;
}

constexpr std::string_view kCharsetViewText = "directory[charset:S]";

// The structure text, with the view that names the character set for UTF-8 (unless the text has
// it already). A Windows-1252 datafile has no such view, as before UTF-8 came. The view comes
// first, so that a reader knows the character set before it reads the views it names.
std::string withCharsetView(std::string text, Charset charset) {
  if (charset != Charset::utf8) return text;
  const ImportStructure given(text);
  if (given.findView(kCharsetView) != nullptr) return text;
  return text.empty() ? std::string(kCharsetViewText) : std::string(kCharsetViewText) + "," + text;
}

// The index of the view that names the character set, which the build fills; none for
// Windows-1252. The view must be the build's own: exactly charset:S, and no file fills it.
std::optional<size_t> charsetViewOf(const ImportStructure& structure, Charset charset,
                                    const std::vector<Source>& sources) {
  if (charset != Charset::utf8) return std::nullopt;
  const Field* view = structure.findView(kCharsetView);
  if (view->columnCount() != 1 || columnType(*view->columnAt(0)) != 'S' ||
      !equalNoCase(view->columnAt(0)->bareName(), kCharsetProperty)) {
    throw UsageError(
        "build: --structure has a view directory of its own, but with --charset "
        "utf-8 the build writes the view " +
        std::string(kCharsetViewText) + " that names the texts' character set");
  }
  const size_t index = indexOfView(structure, "directory");
  for (const Source& s : sources) {
    if (s.view == index) {
      throw UsageError(
          "build: the view directory names the texts' character set; the build "
          "fills it, not a file");
    }
  }
  return index;
}

}  // namespace

int buildDatafile(const Arguments& args, Console& console, const ImportLimits& limits) {
  if (!args.has("structure")) throw UsageError("build: --structure is required");
  const Layout layout = layoutOption(args, Layout::sequential);
  const ReportFormat format = reportOption(args);
  const DirectorySettings settings =
      args.has("settings") ? readDirectorySettings(args.value("settings")) : DirectorySettings{};
  const Charset charset = charsetFor(args, settings);
  const ImportStructure structure = [&] {
    try {
      return ImportStructure(
          withCharsetView(fromCommandLine("--structure", args.value("structure")), charset));
    } catch (const StructureError& e) {
      throw UsageError(e.what());
    }
  }();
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
  const std::optional<size_t> charsetView = charsetViewOf(structure, charset, sources);
  const bool writeFitted = args.has("write-fitted");
  const bool fitCharset = args.has("fit-charset") || settings.fitCharset || writeFitted;
  const bool unquote = args.has("unquote") || settings.unquote;
  const std::vector<std::filesystem::path> fitted =
      writeFitted ? fittedPaths(args.value("write-fitted"), sources)
                  : std::vector<std::filesystem::path>();

  // Every file is read and checked before anything is written. The rows go straight into the
  // storage that is written, each as it is read: nothing holds a file whole, or its rows twice
  // (but for --write-fitted, which writes the files again from their rows).
  FitTally tally;
  std::vector<TsvTable> tables;
  tables.reserve(sources.size());
  std::vector<std::string> texts;  // kept for --write-fitted
  Findings findings;
  Storage built;
  built.core().root().setRootStructure(structure.text());
  std::vector<View> rows(structure.views().size());
  for (size_t v = 0; v < rows.size(); ++v) rows[v] = built.viewAt(int16_t(v));
  std::vector<Imported> imported(structure.views().size());
  for (const Source& s : sources) {
    std::error_code ec;
    if (std::filesystem::is_directory(s.file, ec)) {
      throw fileError(s.file, "is a folder, not a file");
    }
    const Field& view = *structure.views()[s.view];
    const bool directoryView = directoryChecks && (equalNoCase(view.bareName(), kAuthorsView) ||
                                                   equalNoCase(view.bareName(), kProductsView));
    std::vector<TsvError> importFaults;
    RowImporter importer(rows[s.view], view, importFaults, {limits, directoryChecks});
    TsvOptions options{fitCharset ? &tally : nullptr, directoryView, unquote, charset};
    try {
      if (writeFitted) {
        texts.push_back(readTsvText(s.file));
        tables.push_back(scanTsv(texts.back(), s.file, options));
        importer.header(tables.back());
        for (const TsvRow& row : tables.back().rows) importer.row(tables.back(), row);
      } else {
        options.sink = &importer;
        tables.push_back(scanTsvFile(s.file, options));
      }
    } catch (const TsvError& e) {
      throw ToolError(exitBadUsage, e.what());
    }
    const TsvTable& table = tables.back();
    std::vector<size_t> fileColumns = importer.finish(table);
    findings.faults.insert(findings.faults.end(), table.faults.begin(), table.faults.end());
    findings.warnings.insert(findings.warnings.end(), table.warnings.begin(), table.warnings.end());
    findings.faults.insert(findings.faults.end(), importFaults.begin(), importFaults.end());
    imported[s.view] = {&table, std::move(fileColumns), importer.lines()};
    std::vector<size_t> nameColumns;
    if (directoryView) {
      for (const char* name : {column::kAuthor.name, column::kProduct.name}) {
        if (const size_t c = fileColumnOf(view, imported[s.view], name); c != 0) {
          nameColumns.push_back(c);
        }
      }
    }
    std::vector<TsvError> fitFaults;
    checkFits(table, nameColumns, findings, fitFaults);
    findings.faults.insert(findings.faults.end(), fitFaults.begin(), fitFaults.end());
  }
  if (directoryChecks) checkRules(structure, rows, imported, charset, findings);
  if (charsetView) {
    OwnedRow row;
    row[StringProperty(kCharsetProperty)].setString(charsetName(charset));
    rows[*charsetView].add(row);
  }

  sortFindings(findings.faults, sources);
  sortFindings(findings.warnings, sources);
  size_t unquoted = 0;
  for (const TsvTable& t : tables) unquoted += t.unquoted;
  tellFindings(console, format, findings, sources,
               fitCharset ? tally.summary() : std::optional<std::string>(),
               unquote ? unquoted : std::optional<size_t>());
  if (writeFitted) {
    std::ostream& told = format == ReportFormat::json ? console.err : console.out;
    writeFittedFiles(args.value("write-fitted"), fitted, tables, texts, told);
  }

  const std::vector<TsvError>& faults = findings.faults;
  if (!faults.empty()) {
    std::vector<std::string> lines;
    if (format == ReportFormat::text) {
      for (const TsvError& e : faults) lines.push_back(e.what());
    }
    throw FaultReport(std::move(lines), summaryOf(faults, args.positional[0], fitCharset));
  }
  const std::string note = writeDatafile(args.positional[0], layout, built);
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
          "[--charset utf-8|windows-1252] [--fit-charset] [--write-fitted DIR] [--unquote] "
          "[--settings FILE] "
          "[--report text|json] [--no-directory-checks]",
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
          "range is rounded, to an infinity or to zero), S any text whose characters the\n"
          "datafile's character set can hold (--charset), B and M hex digits, two per byte.\n"
          "A text, and the bytes of B and M, hold at most 2147483647 bytes. A cell that begins and "
          "ends with a double\n"
          "quote and holds a doubled one, a comma or nothing else looks quoted by a\n"
          "spreadsheet, and gets a warning.\n"
          "\n"
          "A structure with a top-level view authors or products is taken for the directory:\n"
          "unless --no-directory-checks is given, it must have the directory's shape (the\n"
          "views authors and products with the properties the browser reads), every file must\n"
          "name all of its view's properties, the texts of authors and products hold no\n"
          "control character, and the rows must keep the directory's rules, those of\n"
          "'vekdb check'. The rules run on every row whose id (and seq) were read; a rule that\n"
          "needs a cell with a fault of its own skips the row. Datafiles of other shapes are\n"
          "built as they are.\n"
          "\n"
          "Every fault of every file is reported in one run, each with its file, line and\n"
          "column, those of a whole file (its header, its number of rows) first; then no OUT is\n"
          "written (an older OUT stays as it was). At most 100 are shown, and the number of\n"
          "the rest; warnings likewise.\n"
          "\n"
          "  --structure TEXT       the datafile's structure description (required)\n"
          "  --layout LAYOUT        sequential (the default) or random\n"
          "  --charset CHARSET      the texts' character set in the datafile: windows-1252\n"
          "                         (the default), or utf-8, which holds every character:\n"
          "                         each text is stored in its composed form (NFC), and the\n"
          "                         datafile gets the view directory[charset:S] with one row\n"
          "                         \"UTF-8\", which the browser and vekdb go by\n"
          "  --fit-charset          replaces each character outside Windows-1252 by its\n"
          "                         nearest form there (letters lose the marks Windows-1252\n"
          "                         lacks, typographic spaces and dashes become plain ones,\n"
          "                         digits of other scripts 0 to 9) and drops those without\n"
          "                         one; prints a line FILE:LINE:COLUMN: \"BEFORE\" -> \"AFTER\"\n"
          "                         for each cell it changed (at most 100), then how many\n"
          "                         changed and which characters were dropped. A fit that\n"
          "                         drops more than half of a cell's characters, or leaves an\n"
          "                         author or product name without a letter or digit, is a\n"
          "                         fault; control characters are never fitted\n"
          "  --write-fitted DIR     fits as --fit-charset does and writes each TSV file, as\n"
          "                         the build read it, into DIR under its own name (cells\n"
          "                         with a fault as they were), whether or not the build\n"
          "                         has faults; building those files needs no fitting\n"
          "  --unquote              reads a cell that looks quoted by a spreadsheet as the\n"
          "                         text the spreadsheet meant\n"
          "  --settings FILE        the directory folder's settings.txt: lines\n"
          "                         \"charset = utf-8\", \"fit-charset = yes\" and \"unquote =\n"
          "                         yes\" give the options of those names (\"no\" leaves the\n"
          "                         last two off; the command line's --charset wins)\n"
          "  --report FORMAT        text (the default), or json: every fault, warning and\n"
          "                         fit as a JSON line on standard output, with its file,\n"
          "                         line, column, property, severity, kind and message;\n"
          "                         standard error has only the summaries\n"
          "  --no-directory-checks  builds views named authors or products without the\n"
          "                         directory's shape and rules\n",
      .options = {{"structure", "TEXT"},
                  {"layout", "LAYOUT"},
                  {"charset", "CHARSET"},
                  {"fit-charset", ""},
                  {"write-fitted", "DIR"},
                  {"unquote", ""},
                  {"settings", "FILE"},
                  {"report", "FORMAT"},
                  {"no-directory-checks", ""}},
      .minPositional = 1,
      .maxPositional = SIZE_MAX,
      .run = runBuild,
  };
}

}  // namespace vek::vekdb
