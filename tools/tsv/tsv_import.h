// The rows of a datafile made from tab-separated text: a structure text gives the views and the
// types of their properties, and each TSV file fills one top-level view, its header row naming
// the properties of its columns.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/property.h"
#include "engine/core/row_set.h"
#include "engine/core/value_buffer.h"
#include "engine/core/view.h"
#include "engine/store/field.h"
#include "tools/tsv/tsv.h"

namespace vek {

// A structure text that a build cannot store or fill; what() says what is wrong with it, beginning
// "--structure: ".
class StructureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A structure text that a build can store and fill: it reads back exactly as written, every
// top-level field is a view (the datafile holds nothing else at the top), every other field is
// a view or a column of one with a type letter a column can hold (I, F, D, S, B or M; more of the
// type text only after a colon, as in name:S:x), and no view has two properties of one name and
// type letter (they would be one property).
class ImportStructure {
 public:
  // text is the stored text in Windows-1252. Throws StructureError.
  explicit ImportStructure(std::string text);

  const std::string& text() const { return text_; }
  // The parsed text; its top-level views are views().
  const Field& root() const { return *root_; }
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

// The most a view and a value can hold; a file past them is refused.
struct ImportLimits {
  int64_t rows = kMaxRowCount;
  size_t valueBytes = ValueBuffer::kMaxLength;  // of a stored text, or of B and M bytes
};

struct ImportOptions {
  ImportLimits limits;
  // The header must name every property of the view that a file can fill.
  bool everyColumn = false;
};

class TsvCellReader;

// Appends rows to target, a view with the shape of viewField or an empty in-memory view (which
// gets the properties of viewField in column order), as they come from a scan (its TsvRowSink):
// the same rows and faults as importRows gives for the whole table, so that a large file need
// not be held whole. finish ends it once the scan is done.
class RowImporter : public TsvRowSink {
 public:
  RowImporter(const View& target, const Field& viewField, std::vector<TsvError>& faults,
              const ImportOptions& options = {});
  ~RowImporter() override;
  RowImporter(const RowImporter&) = delete;
  RowImporter& operator=(const RowImporter&) = delete;

  void header(const TsvTable& table) override;
  void row(const TsvTable& table, const TsvRow& row) override;
  // With the whole table scanned: adds the faults of the file as a whole before those of its
  // cells, drops every row when more came than the view holds, and returns what importRows does.
  std::vector<size_t> finish(const TsvTable& table);
  // The line of the file each row appended came from, in row order.
  const std::vector<long>& lines() const { return lines_; }

 private:
  View target_;
  const Field& viewField_;
  std::vector<TsvError>& faults_;
  const ImportOptions options_;
  const RowIndex first_;
  std::vector<Property> properties_;
  std::vector<int> mapping_;
  bool mapped_ = false;
  bool headerSound_ = true;
  size_t headerFaultsEnd_ = 0;
  std::unique_ptr<TsvCellReader> reader_;
  std::vector<long> lines_;
  ValueBuffer value_;
};

// Appends the rows of table to target, a view with the shape of viewField or an empty
// in-memory view (which gets the properties of viewField in column order). Properties the
// header does not name take their empty value; subviews stay empty. Adds to faults every fault
// it finds, located by file, line and column: first those of the file as a whole (a header name
// the view lacks, or that is ambiguous, or given twice, or names a subview; a property the header
// leaves out, with everyColumn; more rows than the view can take), then each cell that is not a
// value of its column's type. table's own faults are not repeated, and the cells they mark are
// not read again. After a fault target may hold some of the rows, or none when they would not
// fit. Returns, for each column of viewField, the column of the file that fills it (counting from
// 1), or 0.
std::vector<size_t> importRows(const View& target, const Field& viewField, const TsvTable& table,
                               std::vector<TsvError>& faults, const ImportOptions& options = {});

// The same, for a table without faults of its own: throws the first fault as a TsvError.
void importRows(const View& target, const Field& viewField, const TsvTable& table);

}  // namespace vek
