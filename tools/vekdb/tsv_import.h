// The rows of a datafile made from tab-separated text: a structure text gives the views and the
// types of their properties, and each TSV file fills one top-level view, its header row naming
// the properties of its columns.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/view.h"
#include "engine/store/field.h"
#include "tools/tsv/tsv.h"

namespace vek::vekdb {

// A structure text that a build can store and fill: it reads back exactly as written, every
// top-level field is a view (the datafile holds nothing else at the top), every other field is
// a view or a column of one with a type letter a column can hold (I, F, D, S, B or M), and no
// view has two properties of one name and type letter (they would be one property).
class ImportStructure {
 public:
  // text is the stored text in Windows-1252. Throws UsageError saying what is wrong with it.
  explicit ImportStructure(std::string text);

  const std::string& text() const { return text_; }
  // The top-level views in text order.
  const std::vector<const Field*>& views() const { return views_; }
  // The top-level view of that name, compared as the engine compares names; null when none.
  const Field* findView(std::string_view name) const;

 private:
  std::string text_;
  std::unique_ptr<Field> root_;
  std::vector<const Field*> views_;
};

// The property a column Field stands for in a row set: its type letter (V for a view) and bare
// name.
char columnType(const Field& column);

// Appends the rows of table to target, a view with the shape of viewField or an empty
// in-memory view (which gets the properties of viewField in column order). Properties the
// header does not name take their empty value; subviews stay empty. Throws TsvError naming the
// file, line and column of the first fault: a header name the view lacks (or that is ambiguous,
// or given twice, or names a subview), a cell that is not a value of its column's type, or rows
// past the kMaxRowCount a view can hold. target may hold some of the rows when that happens.
void importRows(const View& target, const Field& viewField, const TsvTable& table);

}  // namespace vek::vekdb
