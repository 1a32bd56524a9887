// Tab-separated text as the directory's editors write it (UTF-8, a header row of property names,
// one row per line), read into rows of cells in the character set of the datafile: Windows-1252,
// or for a UTF-8 directory UTF-8 in its composed form (NFC).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/charset.h"
#include "tools/tsv/fault_kind.h"
#include "tools/tsv/fit_charset.h"
#include "tools/tsv/windows1252.h"

namespace vek {

// A fault in a TSV file, located by file name, line (1 = the header; 0 when the fault concerns
// the file as a whole) and column (1 = the first cell; 0 when the fault concerns the line), with
// its kind and the property it concerns (UTF-8; empty when none).
// what() reads "FILE:LINE:COLUMN: PROBLEM", "FILE:LINE: PROBLEM" or "FILE: PROBLEM".
class TsvError : public std::runtime_error {
 public:
  TsvError(FaultKind kind, std::string file, long line, size_t column, std::string problem,
           std::string property = {});
  FaultKind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  long line() const { return line_; }
  size_t column() const { return column_; }
  const std::string& problem() const { return problem_; }
  const std::string& property() const { return property_; }
  // "FILE:LINE:COLUMN", "FILE:LINE" or "FILE": the place what() begins with.
  std::string place() const;

 private:
  FaultKind kind_;
  std::string file_;
  long line_;
  size_t column_;
  std::string problem_;
  std::string property_;
};

struct TsvRow {
  long line;                       // line number in the file, for messages
  std::vector<std::string> cells;  // in the table's charset, as many as the header has
};

// A cell that fitting changed.
struct FitChange {
  long line;
  size_t column;
  std::string original;  // UTF-8, as in the file
  std::string fitted;    // Windows-1252
  size_t characters;     // of original
  size_t dropped;        // characters of original without a form, left out
};

// "\"Żółw\" → \"Zółw\"": what fitting made of a cell, for its line of the build's output. A long
// text is shown from a little before its first change, with "..." where it is cut; a character
// that a reader would not see for what it is (a thin space, a combining accent) as "<U+2009>".
std::string describeFit(const FitChange& change);

struct TsvTable;

// Takes the rows of a scan as they are read, so that the caller can use each row at once and no
// table has to hold them all.
class TsvRowSink {
 public:
  virtual ~TsvRowSink() = default;
  // After the header row (table.header holds it), before any other row.
  virtual void header(const TsvTable& table) = 0;
  // Each row with as many cells as the header, in file order; row is valid during the call.
  virtual void row(const TsvTable& table, const TsvRow& row) = 0;
};

struct TsvOptions {
  // When given, characters without a Windows-1252 form take their nearest form
  // (fitToWindows1252), each changed cell is one of the table's fits, and fit counts them.
  FitTally* fit = nullptr;
  // Control characters (C0, DEL, C1) are faults: the directory's texts cannot hold them.
  bool refuseControls = false;
  // A cell quoted as a spreadsheet quotes it takes its quotes off, instead of a warning.
  bool unquote = false;
  // The character set of the cells. Windows-1252 refuses the characters it lacks (or fits them);
  // UTF-8 takes every character and stores the composed form (NFC).
  Charset charset = Charset::windows1252;
  // When given, the rows go to the sink as they are read, and the table's rows stay empty.
  TsvRowSink* sink = nullptr;
};

struct TsvTable {
  std::string file;                 // the name the table's messages use
  std::vector<std::string> header;  // the property names, Windows-1252 (the structure's)
  std::vector<TsvRow> rows;         // the rows with as many cells as the header
  size_t lines = 0;                 // the rows of the file, including those with a fault
  // What is wrong with the text, in file order. A row with the wrong number of cells is left out
  // of rows; a cell whose text is wrong stays, and is one of badCells.
  std::vector<TsvError> faults;
  std::set<std::pair<long, size_t>> badCells;  // (line, column)
  // Cells that look quoted by a spreadsheet, in file order (kind spreadsheetQuoting).
  std::vector<TsvError> warnings;
  std::vector<FitChange> fits;  // in file order
  size_t unquoted = 0;          // cells whose spreadsheet quoting was taken off
  // The character set of the rows' cells.
  Charset charset = Charset::windows1252;

  bool isBad(long line, size_t column) const { return badCells.count({line, column}) != 0; }
  // " (NAME)" naming the header's column (from 1) for a message, or "" when it has no name.
  std::string describeColumn(size_t column) const;
  // The header's name of a column (from 1) in UTF-8, or "" when it has none.
  std::string propertyOf(size_t column) const;
  // An error located at a cell of this table (column counts from 1), for callers that find
  // fault with a cell's meaning, such as a text in an integer column.
  TsvError errorAt(FaultKind kind, const TsvRow& row, size_t column,
                   const std::string& problem) const;
};

// quoteText or quoteUtf8 (engine/core/quoted_text.h), for a text in charset.
std::string quoteIn(Charset charset, std::string_view text, size_t limit = kQuotedCharacters);

// Reads TSV text. Lines end in "\n" or "\r\n"; the last line end is optional; a UTF-8 byte order
// mark at the start is skipped. Cells cannot quote: a tab always separates and a line end always
// ends the row. Faults: a missing header row, a file in UTF-16, a file whose lines end in "\r"
// alone, a blank line (of a file of more than one column), a row whose number of cells differs
// from the header's, invalid UTF-8, characters without a Windows-1252 form (all of a cell's in
// one fault) and digits of other scripts (in Windows-1252 only), a carriage return inside a cell
// and a zero character (stored texts end at a zero byte, so it would cut the cell short); with
// options, control characters. A cell that begins and ends with a double quote and holds a doubled
// one, a comma or nothing else looks quoted by a spreadsheet: a warning, or with options.unquote,
// the text the spreadsheet meant.
TsvTable scanTsv(std::string_view text, const std::string& fileName,
                 const TsvOptions& options = {});

class TsvLineReader;

// scanTsv over a text that arrives in pieces, with the same table at the end: each line is read
// as soon as its line end has come, so that only an unfinished line is held (and the first 512
// bytes, until the check for UTF-16 has them). A text without a line feed is held whole, as the
// check of lines that end in "\r" alone needs it.
class TsvScanner {
 public:
  TsvScanner(const std::string& fileName, const TsvOptions& options = {});
  ~TsvScanner();
  TsvScanner(const TsvScanner&) = delete;
  TsvScanner& operator=(const TsvScanner&) = delete;

  void feed(std::string_view bytes);
  // The table, once the last piece has come; nothing may be fed afterwards.
  TsvTable finish();

 private:
  void fileFault(FaultKind kind, long line, const std::string& problem);
  // Checks the first bytes, takes off the byte order mark and reads the lines they finish.
  void start();
  static std::string_view withoutReturn(std::string_view line);
  // Reads every line that bytes finish, after the unfinished one held, and holds the rest.
  void takeLines(std::string_view bytes);
  void line(std::string_view content);

  const TsvOptions options_;
  TsvTable table_;
  std::unique_ptr<TsvLineReader> reader_;
  TsvRow row_{0, {}};
  // The bytes not read yet: the first ones until they are checked, then an unfinished line.
  std::string held_;
  long line_ = 0;
  bool started_ = false;
  bool sawLineFeed_ = false;
  bool done_ = false;
};
// A file's whole text. Throws TsvError (kind unreadableFile, without a line) when it cannot be
// read.
std::string readTsvText(const std::filesystem::path& path);
// Reads and scans a file, in pieces; messages name it by its path as given. Throws as
// readTsvText does.
TsvTable scanTsvFile(const std::filesystem::path& path, const TsvOptions& options = {});

// As scanTsv and scanTsvFile, but a text with a fault throws the first one as a TsvError.
TsvTable parseTsv(std::string_view text, const std::string& fileName);
TsvTable readTsvFile(const std::filesystem::path& path);

// The text of the file that table was scanned from as it was read: every cell without a fault
// as its UTF-8 form after fitting and unquoting, every other cell and line as it stands, with
// "\n" line ends. A file with a fault of the whole file comes back as it was.
std::string tsvAsRead(const TsvTable& table, std::string_view text);

}  // namespace vek
