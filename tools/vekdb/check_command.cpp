// check: the directory's rules on a datafile of the directory's shape.
#include <string>
#include <vector>

#include "common/directory_columns.h"
#include "common/list_limits.h"
#include "common/number_text.h"
#include "engine/store/field.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/directory_rules.h"
#include "tools/vekdb/json_report.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

const char* viewName(RuleFault::View view) {
  return view == RuleFault::authors ? kAuthorsView : kProductsView;
}

int runCheck(const Arguments& args, Console& console) {
  const std::string& path = args.positional[0];
  const ReportFormat format = reportOption(args);
  const auto storage = openDatafile(path);
  const std::unique_ptr<Field> root = Field::parse(Field::rootText(storage->description()));
  // Faults past the cap are only counted, so that a file that claims many rows costs no memory
  // for them; JSON lines go out as they are found.
  std::vector<std::string> faults;
  size_t total = 0;
  // A finding of the view (empty for the whole file) and of rows rows from row, told in the
  // report's format.
  auto tell = [&](std::string_view view, int row, int rows, std::string_view property,
                  FaultKind kind, const std::string& problem) {
    const bool warning = severityOf(kind) == Severity::warning;
    if (!warning) ++total;
    if (format == ReportFormat::json) {
      console.out << rowFindingJson(path, view, row + 1, rows > 1 ? long(row) + rows : 0, property,
                                    kind, problem);
      return;
    }
    if (!warning && faults.size() == FaultReport::kShownFaults) return;
    std::string line = path + ": ";
    if (!view.empty()) {
      line += std::string(view) +
              (rows > 1 ? " rows " + withThousands(uint64_t(row) + 1) + " to " +
                              withThousands(uint64_t(row) + uint64_t(rows))
                        : " row " + std::to_string(row + 1)) +
              " (" + std::string(property) + "): ";
    }
    line += (warning ? "warning: " : "") + problem;
    if (warning) {
      console.err << line << "\n";
    } else {
      faults.push_back(std::move(line));
    }
  };
  for (const std::string& shape : directoryShapeFaults(*root)) {
    tell("", -1, 1, "", FaultKind::directoryShape, "not the directory's shape: " + shape);
  }
  // Refused by their counts before the rules walk the rows: a few bytes can claim billions.
  const bool shaped = total == 0;
  for (const char* view : {kAuthorsView, kProductsView}) {
    const RowIndex rows = shaped ? storage->viewRef(view).asView().rowCount() : 0;
    if (rows > kMaxListRows) {
      tell("", -1, 1, "", FaultKind::directoryShape,
           std::string(view) + " holds " + std::to_string(rows) +
               " rows, more than a list of the browser shows (" + std::to_string(kMaxListRows) +
               ")");
    }
  }
  if (total == 0) {
    const RowNamer name = [](RuleFault::View view, int row) {
      return std::string(viewName(view)) + " row " + std::to_string(row + 1);
    };
    readValues(path, [&] {
      RuleOptions options;
      std::string charsetFault;
      options.charset = charsetOf(*storage, &charsetFault);
      if (!charsetFault.empty()) {
        tell("", -1, 1, "", FaultKind::charsetView, charsetFault);
        return;
      }
      checkDirectoryRules(storage->viewRef(kAuthorsView).asView(),
                          storage->viewRef(kProductsView).asView(), name, options,
                          [&](RuleFault&& f) {
                            tell(viewName(f.view), f.row, f.rows, f.property, f.kind, f.problem);
                          });
    });
  }
  if (total > 0) {
    throw FaultReport(
        std::move(faults), format == ReportFormat::json ? 0 : total,
        "check: " + std::to_string(total) + (total == 1 ? " fault" : " faults") + " in " + path);
  }
  if (format == ReportFormat::text) console.out << "ok\n";
  return exitSuccess;
}

}  // namespace

Command checkCommand() {
  return Command{
      .name = "check",
      .summary = "Checks a directory datafile against the rules the browser relies on.",
      .usage = "check DATAFILE [--report text|json]",
      .details =
          "Reads DATAFILE, which must have the directory's shape: the top-level views authors\n"
          "and products with the properties the browser reads (authors: id:I, author,\n"
          "company, website, address_1, address_2, city_zip, country, phone, fax, all S;\n"
          "products: id:I, seq:I, product, url, one_liner, keywords, graphic, all S, and\n"
          "machines:I). Then checks, reporting every fault in one run by view and row\n"
          "(counting from 1):\n"
          "  - no two authors share an id;\n"
          "  - every product's id is the id of an author;\n"
          "  - no two products share an id and a seq;\n"
          "  - machines holds only the platforms' bits 1, 2, 4, 8, 16 and 32;\n"
          "  - a relative url (one without a colon) has a website of its author to resolve\n"
          "    against;\n"
          "  - a relative url does not begin like a host name (with www., or a first part\n"
          "    before its first / that holds a dot and ends in a letter), and stays on the\n"
          "    host of its author's website once it is put after it;\n"
          "  - website and url are addresses the browser opens: they begin with http://,\n"
          "    https://, ftp:// or mailto:, or, for url, are relative;\n"
          "  - the texts of authors and products hold no control character (C0, DEL, C1);\n"
          "  - a datafile whose view directory[charset:S] names UTF-8 holds valid UTF-8;\n"
          "    that view, when there is one, has one row naming UTF-8 or Windows-1252 (a\n"
          "    datafile without it holds Windows-1252).\n"
          "Views of more than 16777216 rows, which the browser refuses, are refused before\n"
          "the rules read them.\n"
          "The rows after the last value of the columns the rules read all hold empty\n"
          "values, and a rule they break is one fault for all of them (\"authors rows 2\n"
          "to 16,777,216 (id): ...\"): a file that claims many rows costs what it holds.\n"
          "A list that is not in name order (authors by author, products by product; for\n"
          "UTF-8 in the order of the Unicode root collation) is reported as a warning only:\n"
          "the browser shows the rows as stored.\n"
          "Prints \"ok\" when every rule holds; at most 100 faults are shown, and the number\n"
          "of the rest.\n"
          "\n"
          "  --report FORMAT  text (the default), or json: every fault and warning as a JSON\n"
          "                   line on standard output, with its file, view, row (and\n"
          "                   last_row for rows alike), property, severity, kind and\n"
          "                   message; standard error has only the summary\n",
      .options = {{"report", "FORMAT"}},
      .minPositional = 1,
      .maxPositional = 1,
      .run = runCheck,
  };
}

}  // namespace vek::vekdb
