// Tab-separated text as the directory's editors write it (UTF-8, a header row of property names,
// one row per line), read into rows of Windows-1252 cells, the character set of the datafile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/tsv/fit_charset.h"
#include "tools/tsv/windows1252.h"

namespace vek {

// A fault in a TSV file, located by file name, line (1 = the header; 0 when the fault concerns
// the file as a whole) and column (1 = the first cell; 0 when the fault concerns the line).
// what() reads "FILE:LINE:COLUMN: PROBLEM", "FILE:LINE: PROBLEM" or "FILE: PROBLEM".
class TsvError : public std::runtime_error {
 public:
  TsvError(std::string file, long line, size_t column, std::string problem);
  const std::string& file() const { return file_; }
  long line() const { return line_; }
  size_t column() const { return column_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  long line_;
  size_t column_;
  std::string problem_;
};

struct TsvRow {
  long line;                       // line number in the file, for messages
  std::vector<std::string> cells;  // Windows-1252, as many as the header has
};

struct TsvTable {
  std::string file;                 // the name the table's messages use
  std::vector<std::string> header;  // the property names, Windows-1252
  std::vector<TsvRow> rows;         // the rows with as many cells as the header
  size_t lines = 0;                 // the rows of the file, including those with a fault
  // What is wrong with the text, in file order. A row with the wrong number of cells is left out
  // of rows; a cell whose text is wrong stays, and is one of badCells.
  std::vector<TsvError> faults;
  std::set<std::pair<long, size_t>> badCells;  // (line, column)

  bool isBad(long line, size_t column) const { return badCells.count({line, column}) != 0; }
  // " (NAME)" naming the header's column (from 1) for a message, or "" when it has no name.
  std::string describeColumn(size_t column) const;
  // An error located at a cell of this table (column counts from 1), for callers that find
  // fault with a cell's meaning, such as a text in an integer column.
  TsvError errorAt(const TsvRow& row, size_t column, const std::string& problem) const;
};

// Reads TSV text. Lines end in "\n" or "\r\n"; the last line end is optional; a UTF-8 byte order
// mark at the start is skipped. Cells cannot quote: a tab always separates and a line end always
// ends the row. Faults: a missing header row, a file whose lines end in "\r" alone, a row whose
// number of cells differs from the header's, invalid UTF-8, a character without a Windows-1252
// form, a carriage return inside a cell and a zero character (stored texts end at a zero byte,
// so it would cut the cell short). With fit, characters without a Windows-1252 form take their
// nearest form (fitToWindows1252) and fit counts what changed.
TsvTable scanTsv(std::string_view text, const std::string& fileName, FitTally* fit = nullptr);
// Reads and scans a file; messages name it by its path as given. Throws TsvError without a line
// when the file cannot be read.
TsvTable scanTsvFile(const std::filesystem::path& path, FitTally* fit = nullptr);

// As scanTsv and scanTsvFile, but a text with a fault throws the first one as a TsvError.
TsvTable parseTsv(std::string_view text, const std::string& fileName);
TsvTable readTsvFile(const std::filesystem::path& path);

}  // namespace vek
