#include "tools/tsv/tsv.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/io/posix_file.h"

namespace vek {
namespace {

std::string describeColumn(const std::vector<std::string>& header, size_t column) {
  if (column >= 1 && column <= header.size() && !header[column - 1].empty()) {
    return " (" + windows1252ToUtf8(header[column - 1]) + ")";
  }
  return "";
}

// Reads the cells of one line into a table.
class LineReader {
 public:
  LineReader(TsvTable& table, FitTally* fit) : table_(table), fit_(fit) {}

  // The cell at column of line, in Windows-1252; a fault marks it bad.
  std::string cell(std::string_view text, long line, size_t column) {
    auto ofTheCell = [&] { return " of the cell" + describeColumn(table_.header, column); };
    std::string out;
    try {
      if (fit_ != nullptr) {
        FitResult fitted = fitToWindows1252(text);
        fit_->add(fitted);
        out = std::move(fitted.text);
      } else {
        out = utf8ToWindows1252(text);
      }
    } catch (const EncodingError& e) {
      return fault(line, column,
                   std::string(e.what()) + " at character " +
                       std::to_string(characterNumber(text, e.offset())) + ofTheCell());
    }
    if (const size_t cr = text.find('\r'); cr != std::string_view::npos) {
      return fault(line, column,
                   "carriage return (\\r) at character " +
                       std::to_string(characterNumber(text, cr)) + ofTheCell() +
                       "; a cell cannot hold a line end");
    }
    if (const size_t zero = text.find('\0'); zero != std::string_view::npos) {
      return fault(line, column,
                   "zero character at character " + std::to_string(characterNumber(text, zero)) +
                       ofTheCell() + "; a stored text cannot hold it");
    }
    return out;
  }

 private:
  std::string fault(long line, size_t column, const std::string& problem) {
    table_.faults.emplace_back(table_.file, line, column, problem);
    table_.badCells.insert({line, column});
    return {};
  }

  TsvTable& table_;
  FitTally* fit_;
};

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::string readWholeText(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Before any open: a FIFO would wait for a writer.
  if (const char* kind = nonRegularKind(name)) {
    throw TsvError(name, 0, 0, std::string("is ") + kind + ", not a file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TsvError(name, 0, 0, std::string("cannot open: ") + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw TsvError(name, 0, 0, std::string("cannot read: ") + std::strerror(errno));
  return content.str();
}

void throwFirstFault(const TsvTable& table) {
  if (table.faults.empty()) return;
  throw *std::min_element(
      table.faults.begin(), table.faults.end(), [](const TsvError& a, const TsvError& b) {
        return std::pair(a.line(), a.column()) < std::pair(b.line(), b.column());
      });
}

}  // namespace

TsvError::TsvError(std::string file, long line, size_t column, std::string problem)
    : std::runtime_error(file +
                         (line <= 0 ? ""
                          : column == 0
                              ? ":" + std::to_string(line)
                              : ":" + std::to_string(line) + ":" + std::to_string(column)) +
                         ": " + problem),
      file_(std::move(file)),
      line_(line),
      column_(column),
      problem_(std::move(problem)) {}

std::string TsvTable::describeColumn(size_t column) const {
  return vek::describeColumn(header, column);
}

TsvError TsvTable::errorAt(const TsvRow& row, size_t column, const std::string& problem) const {
  return TsvError(file, row.line, column, problem + describeColumn(column));
}

TsvTable scanTsv(std::string_view text, const std::string& fileName, FitTally* fit) {
  TsvTable table;
  table.file = fileName;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.empty()) {
    table.faults.emplace_back(fileName, 1, 0, "no header row");
    return table;
  }
  if (const size_t cr = text.find('\r'); text.find('\n') == std::string_view::npos &&
                                         cr != std::string_view::npos && cr + 1 < text.size()) {
    table.faults.emplace_back(fileName, 0, 0,
                              "its lines end in \\r alone; save it with \\n or \\r\\n line ends");
    return table;
  }

  LineReader reader(table, fit);
  long line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    size_t end = text.find('\n', pos);
    std::string_view content =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);

    const std::vector<std::string_view> raw = splitTabs(content);
    if (line == 1) {
      for (size_t c = 0; c < raw.size(); ++c) {
        table.header.push_back(reader.cell(raw[c], line, c + 1));
      }
      continue;
    }
    ++table.lines;
    const size_t expected = table.header.size();
    if (raw.size() != expected) {
      // Point at the first missing cell, or at the first one too many.
      const size_t column = raw.size() < expected ? raw.size() + 1 : expected + 1;
      table.faults.emplace_back(fileName, line, column,
                                std::to_string(raw.size()) +
                                    (raw.size() == 1 ? " cell" : " cells") +
                                    " where the header has " + std::to_string(expected));
      continue;
    }
    TsvRow row{line, {}};
    row.cells.reserve(expected);
    for (size_t c = 0; c < raw.size(); ++c) row.cells.push_back(reader.cell(raw[c], line, c + 1));
    table.rows.push_back(std::move(row));
  }
  return table;
}

TsvTable scanTsvFile(const std::filesystem::path& path, FitTally* fit) {
  return scanTsv(readWholeText(path), path.string(), fit);
}

TsvTable parseTsv(std::string_view text, const std::string& fileName) {
  TsvTable table = scanTsv(text, fileName);
  throwFirstFault(table);
  return table;
}

TsvTable readTsvFile(const std::filesystem::path& path) {
  TsvTable table = scanTsvFile(path);
  throwFirstFault(table);
  return table;
}

}  // namespace vek
