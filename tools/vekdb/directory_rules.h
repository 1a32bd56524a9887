// The rules a datafile keeps so that the browser can show it as the directory: its shape (the
// views and properties the browser reads, with their types), and what the rows of one view say
// about those of the other.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/charset.h"
#include "engine/core/view.h"
#include "engine/store/field.h"
#include "tools/tsv/fault_kind.h"

namespace vek::vekdb {

// What is wrong with a structure for the directory's shape: top-level views "authors" and
// "products" holding the directory's columns with their types (common/directory_columns.h; other
// views and properties may be added). Empty when it has that shape.
std::vector<std::string> directoryShapeFaults(const Field& root);

// Whether a structure is meant as the directory: it has a top-level view "authors" or
// "products". Any other structure is a datafile of its own, which the directory's rules leave
// alone.
bool isMeantAsDirectory(const Field& root);

// A place where a rule does not hold: a row of authors or of products, and the property whose
// value breaks it.
struct RuleFault {
  enum View { authors, products };
  View view;
  int row;  // counting from 0
  std::string property;
  FaultKind kind;  // a warning (nameOrder) is a matter of taste, not a fault
  std::string problem;
  // The rows it covers from row: more than one for rows that read alike, with the empty value in
  // every column that the rules read, and so break a rule all the same.
  int rows = 1;
};

// How a message names a row of a view: "line 12" of its file, or "row 12" of the datafile.
using RowNamer = std::function<std::string(RuleFault::View view, int row)>;

struct RuleOptions {
  // The texts' character set: it decides how they are read for control characters and quoted in
  // messages, and the name order (the engine's for Windows-1252, the root collation for UTF-8).
  Charset charset = Charset::windows1252;
  // Whether the cell of a property (by its name in the index) in a row was read; a rule that needs
  // a cell that was not skips the row, and a row whose id (or, of products, whose seq) was not
  // read is skipped whole. Without it, every cell was read, and the rows past the values of the
  // columns that the rules read are checked as one run.
  std::function<bool(RuleFault::View view, int row, std::string_view property)> wasRead;
  // Whether authors holds every author: when some were not read, a product's id that no author
  // has may be the id of one of them, and is not told.
  bool everyAuthorRead = true;
  // Whether the texts of both views are checked for control characters (C0, DEL, C1); a build
  // refuses them as it reads the files.
  bool controlCharacters = true;
};

// Checks the rows of a datafile of the directory's shape, and reports to report what breaks the
// rules in the order of the views and rows, as it finds them: every author id is unique; every
// product's id is an author's; no two products share an id and a seq; machines holds only the
// platforms' bits; a relative url has a website of its author to resolve against, does not begin
// with what looks like a host name, and stays on the website's host; website and url are
// addresses the browser opens (http, https, ftp or mailto), or for url a relative one; with
// options.controlCharacters, no text holds a control character (and a UTF-8 text is valid
// UTF-8). A list out of name order (authors by author, products by product) gives one warning for
// the list. The rows after the last value of the columns that the rules read
// (View::rowsWithValues) all read alike: a fault that one of them has, every later one has, and it
// is reported once for all of them, so that the cost follows the values stored rather than the
// rows a view claims.
void checkDirectoryRules(const View& authors, const View& products, const RowNamer& name,
                         const RuleOptions& options,
                         const std::function<void(RuleFault&&)>& report);

}  // namespace vek::vekdb
