// check: the directory's rules on a datafile of the directory's shape.
#include <string>
#include <vector>

#include "engine/store/field.h"
#include "tools/vekdb/command.h"
#include "tools/vekdb/datafile_access.h"
#include "tools/vekdb/directory_rules.h"
#include "tools/vekdb/tool_error.h"

namespace vek::vekdb {
namespace {

const char* viewName(RuleFault::View view) {
  return view == RuleFault::authors ? "authors" : "products";
}

// Faults are gathered in one list and thrown together at the end as a FaultReport; runCommand
// prints them and turns the exception into the exit status.
int runCheck(const Arguments& args, Console& console) {
  const std::string& path = args.positional[0];
  const auto storage = openDatafile(path);
  // directoryShapeFaults takes a Field tree, so the stored description is parsed into one first.
  const std::unique_ptr<Field> root = Field::parse(Field::rootText(storage->description()));
  std::vector<std::string> faults;
  for (const std::string& shape : directoryShapeFaults(*root)) {
    faults.push_back(path + ": not the directory's shape: " + shape);
  }
  // The rules work on the views authors and products, so they run only on the right shape;
  // otherwise the report holds the shape faults alone.
  if (faults.empty()) {
    // Rows count from 0 in the code and from 1 in messages, so row 0 of authors reads "authors row
    // 1". The same namer serves the rule check and the line built below.
    const RowNamer name = [](RuleFault::View view, int row) {
      return std::string(viewName(view)) + " row " + std::to_string(row + 1);
    };
    readValues(path, [&] {
      for (const RuleFault& f : checkDirectoryRules(storage->viewRef("authors").asView(),
                                                    storage->viewRef("products").asView(), name)) {
        const std::string line = path + ": " + name(f.view, f.row) + " (" + f.property +
                                 "): " + (f.warning ? "warning: " : "") + f.problem;
        if (f.warning) {
          // Printed at once and kept out of faults, so a datafile with nothing but warnings still
          // ends with "ok" and exitSuccess.
          console.err << line << "\n";
        } else {
          faults.push_back(line);
        }
      }
    });
  }
  if (!faults.empty()) {
    // Taken before the move, because the order in which the two arguments are evaluated is
    // unspecified and faults could already be empty.
    const size_t n = faults.size();
    throw FaultReport(std::move(faults), "check: " + std::to_string(n) +
                                             (n == 1 ? " fault" : " faults") + " in " + path);
  }
  console.out << "ok\n";
  return exitSuccess;
}

}  // namespace

// Exactly one positional argument is accepted, which is why runCheck can read positional[0]
// directly.
Command checkCommand() {
  return Command{
      .name = "check",
      .summary = "Checks a directory datafile against the rules the browser relies on.",
      .usage = "check DATAFILE",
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
          "  - website and url are addresses the browser opens: they begin with http://,\n"
          "    https://, ftp:// or mailto:, or, for url, are relative.\n"
          "A list that is not in name order (authors by author, products by product) is\n"
          "reported as a warning only: the browser shows the rows as stored.\n"
          "Prints \"ok\" when every rule holds; at most 100 faults are shown.\n",
      .options = {},
      .minPositional = 1,
      .maxPositional = 1,
      .run = runCheck,
  };
}

}  // namespace vek::vekdb
