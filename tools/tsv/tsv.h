// Tab-separated text as the directory's editors write it (UTF-8, a header row of property names,
// one row per line), read into rows of Windows-1252 cells, the character set of the datafile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vek {

// The longest cell a datafile text can hold, in Windows-1252 bytes (2^31 - 1).
inline constexpr size_t kMaxCellBytes = 2147483647;

// A text that is not valid UTF-8, or holds a character that Windows-1252 cannot represent.
// offset is the byte offset of the offending sequence in the converted text.
class EncodingError : public std::runtime_error {
 public:
  EncodingError(size_t offset, const std::string& problem)
      : std::runtime_error(problem), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

// Converts UTF-8 to Windows-1252. Every character of the code page converts, including the five
// bytes the code page leaves undefined (81, 8D, 8F, 90, 9D), which stand for the C1 controls of
// the same number, so that any byte string survives a trip through UTF-8 and back.
// Throws EncodingError for invalid UTF-8 (overlong forms, surrogates, truncated sequences) and
// for characters outside the code page.
std::string utf8ToWindows1252(std::string_view utf8);

// Converts Windows-1252 to UTF-8; never fails.
std::string windows1252ToUtf8(std::string_view bytes);

// A fault in a TSV file, located by file name, line (1 = the header) and column (1 = the first
// cell; 0 when the fault concerns the file as a whole). what() reads
// "FILE:LINE:COLUMN: PROBLEM", or "FILE: PROBLEM" when there is no line.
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
  std::vector<TsvRow> rows;

  // An error located at a cell of this table (column counts from 1), for callers that find
  // fault with a cell's meaning, such as a text in an integer column.
  TsvError errorAt(const TsvRow& row, size_t column, const std::string& problem) const;
};

// Parses TSV text. Lines end in "\n" or "\r\n"; the last line end is optional; a UTF-8 byte
// order mark at the start is skipped. Cells cannot quote: a tab always separates and a line end
// always ends the row. Throws TsvError naming fileName for a missing header row, a row whose
// number of cells differs from the header's, invalid UTF-8, a character without a Windows-1252
// form, a zero character (stored texts end at a zero byte, so it would cut the cell short), and a
// cell longer than kMaxCellBytes after conversion.
TsvTable parseTsv(std::string_view text, const std::string& fileName);

// Reads and parses a file; messages name it by its path as given. An unreadable file is a
// TsvError without a line.
TsvTable readTsvFile(const std::filesystem::path& path);

}  // namespace vek
