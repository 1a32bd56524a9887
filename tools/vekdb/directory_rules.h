// The rules a datafile keeps so that the browser can show it as the directory: its shape (the
// views and properties the browser reads, with their types), and what the rows of one view say
// about those of the other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/view.h"
#include "engine/store/field.h"

namespace vek::vekdb {

// What is wrong with a structure for the directory's shape: top-level views "authors" and
// "products" holding the properties of the browser's index with their types (other views and
// properties may be added). Empty when it has that shape.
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
  std::string problem;
  bool warning;  // a matter of taste, not a fault
};

// How a message names a row of a view: "line 12" of its file, or "row 12" of the datafile.
using RowNamer = std::function<std::string(RuleFault::View view, int row)>;

// Checks the rows of a datafile of the directory's shape, and returns what breaks the rules in
// the order of the views and rows: every author id is unique; every product's id is an author's;
// no two products share an id and a seq; machines holds only the platforms' bits; a relative url
// has a website of its author to resolve against; website and url are addresses the browser
// opens (http, https, ftp or mailto), or for url a relative one. A list out of name order (authors
// by author, products by product) gives one warning for the list.
std::vector<RuleFault> checkDirectoryRules(const View& authors, const View& products,
                                           const RowNamer& name);

}  // namespace vek::vekdb
